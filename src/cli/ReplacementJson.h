// ReplacementJson: the replacement output of the command line, one JSON
// array without white space: per replacement an object with "replaceRange"
// (lowerEndpoint, lowerBoundType, upperEndpoint, upperBoundType) and
// "replacementString". Strings escape '"' and '\\', write \b \t \n \f \r,
// every other character below U+0020 as \u00XX in upper-case hex, and all
// else as it is.
#pragma once

#include <vector>

#include "base/Text.h"
#include "java/Replacement.h"

namespace zd {

String writeFormatReplacements(const std::vector<Replacement>& replacements);

}  // namespace zd
