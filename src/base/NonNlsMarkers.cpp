/*
 * Reads and builds markers, with one matcher behind both ways of reading. isMarkersOnly chains
 * matches from the first unit to the last, while numbers searches for the prefix and passes over
 * what does not match.
 */
#include "base/NonNlsMarkers.h"

namespace zd::NonNlsMarkers {

namespace {

constexpr StringView kPrefix = u"//$NON-NLS-";

// Matches one marker at i; on success sets *end past it and *number.
bool matchMarker(StringView text, size_t i, size_t* end, int* number) {
  if (text.compare(i, kPrefix.size(), kPrefix) != 0 || text.size() - i < kPrefix.size()) return false;
  size_t j = i + kPrefix.size();
  size_t digitsStart = j;
  int value = 0;
  // Nine digits keep value within an int, at most 999999999; a tenth would stand where the "$"
  // must be, and the match fails.
  while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - digitsStart < 9) {
    value = value * 10 + (text[j] - '0');
    ++j;
  }
  size_t digits = j - digitsStart;
  if (digits == 0 || j >= text.size() || text[j] != '$') return false;
  *end = j + 1;
  *number = value;
  return true;
}

}  // namespace

bool isMarkersOnly(StringView text) {
  if (text.substr(0, kPrefix.size()) != kPrefix) return false;
  size_t i = 0;
  size_t end;
  int n;
  if (!matchMarker(text, i, &end, &n)) return false;
  i = end;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j == i) return false;
    // Blanks after the last marker fail here too, since no marker follows them.
    if (!matchMarker(text, j, &end, &n)) return false;
    i = end;
  }
  return true;
}

std::vector<int> numbers(StringView text) {
  std::vector<int> out;
  size_t i = 0;
  while (true) {
    size_t at = text.find(kPrefix, i);
    if (at == StringView::npos) break;
    size_t end;
    int n;
    if (matchMarker(text, at, &end, &n)) {
      out.push_back(n);
      i = end;
    } else {
      // Only the prefix matched, so the search resumes one unit further on.
      i = at + 1;
    }
  }
  return out;
}

String marker(int n) { return String(kPrefix) + toString16(n) + u"$"; }

}  // namespace zd::NonNlsMarkers
