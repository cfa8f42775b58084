// NonNlsMarkers: the syntax of end-of-line markers "//$NON-NLS-n$" (n of 1
// to 9 ASCII digits) that tie a string literal to a comment at the end of its
// line. The one place that recognises marker-only comments, lists marker
// numbers and builds a marker.
#pragma once

#include <vector>

#include "base/Text.h"

namespace zd::NonNlsMarkers {

// One marker, then any number of (spaces or tabs, one marker), nothing else.
bool isMarkersOnly(StringView text);

// The numbers of all markers in the text, left to right.
std::vector<int> numbers(StringView text);

// "//$NON-NLS-" + n + "$".
String marker(int n);

}  // namespace zd::NonNlsMarkers
