/*
 * Finds where a line comment's leading slashes end, and from that decides whether a space is
 * missing and how long its first word reaches.
 */
#include "layout/doc/CommentsHelper.h"

#include "base/Chars.h"

namespace zd {

namespace {

// Slashes followed by "noinspection" or "$NON-NLS-" digits "$".
bool noSpaceNeeded(StringView text, size_t slashes) {
  StringView rest = text.substr(slashes);
  if (rest.starts_with(u"noinspection")) return true;
  constexpr StringView kMarker = u"$NON-NLS-";
  if (!rest.starts_with(kMarker)) return false;
  size_t i = kMarker.size();
  size_t digits = i;
  while (i < rest.size() && chars::isRegexDigit(rest[i])) ++i;
  // At least one digit and the closing '$' are required: "$NON-NLS-1$" matches, "$NON-NLS-$" does
  // not. Text after that '$' is not looked at.
  return i > digits && i < rest.size() && rest[i] == '$';
}

}  // namespace

bool CommentsHelper::missesSpace(StringView text) {
  size_t slashes = lineCommentPrefix(text).size();
  // With fewer than two slashes, as in a block comment, or nothing after them, there is no place
  // for a space.
  if (slashes < 2 || slashes >= text.size()) return false;
  char16_t next = text[slashes];
  if (chars::isGuavaWhitespace(next) || next == '/') return false;
  return !noSpaceNeeded(text, slashes);
}

String CommentsHelper::addMissingSpace(StringView text) {
  if (!missesSpace(text)) return String(text);
  const size_t slashes = lineCommentPrefix(text).size();
  String out(text.substr(0, slashes));
  out += u' ';
  out += text.substr(slashes);
  return out;
}

int CommentsHelper::firstWordLength(StringView comment) {
  size_t p = lineCommentPrefix(comment).size();
  // Starts past the character after the slashes, usually a space that would end the word at once:
  // "// foo bar" gives 6.
  for (size_t i = p + 1; i < comment.size(); ++i) {
    if (chars::isBreakingWhitespace(comment[i])) return static_cast<int>(i);
  }
  return static_cast<int>(comment.size());
}

StringView CommentsHelper::lineCommentPrefix(StringView line) {
  size_t n = 0;
  while (n < line.size() && line[n] == '/') ++n;
  return line.substr(0, n);
}

}  // namespace zd
