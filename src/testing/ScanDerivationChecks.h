// ScanDerivationChecks: what must hold when the scan of an edited text is
// derived from the scan of the text before the edits (ScannedText::derive):
// it gives up (null), or it is what a fresh scan of the edited text gives,
// token for token and comment for comment, with the same line map, and a
// JavaInput walking it has the toks, tokens and line ranges of one walking
// the fresh scan. The edits are of the shapes string reflow makes (a
// literal split or joined, a literal replaced, line breaks and spaces
// beside a token) and of shapes it does not (comments, unicode escapes,
// text blocks, the end of the text, units anywhere), one to four at once,
// and a derived scan is sometimes derived again, as reflow's later passes
// do. The fuzz target runs it on mutated sources, the regression test on
// the inputs it once broke.
#pragma once

#include <string_view>
#include <vector>

#include "testing/FormatChecks.h"

namespace zd::fuzz {

// The failures for one input, given as UTF-8 bytes (other bytes check
// nothing); the edits are picked by a hash of the bytes, so that the same
// input always makes the same edits.
std::vector<CheckFailure> checkScanDerivation(std::string_view bytes);

}  // namespace zd::fuzz
