#include "java/JavaInput.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "base/AsciiRuns.h"
#include "base/Chars.h"
#include "base/Errors.h"
#include "base/FormatterException.h"
#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "base/UnitSearch.h"
#include "java/JavaCommentsHelper.h"

namespace zd {

using frontend::TokenKind;

namespace {

// The position of a tok's last unit, which a token's span closes on; the
// empty end tok's own position.
int lastUnit(const Tok& tok) { return tok.length() == 0 ? tok.getPosition() : tok.getPosition() + tok.length() - 1; }

bool isSlashSlash(StringView s) { return s.size() >= 2 && s[0] == u'/' && s[1] == u'/'; }

char32_t firstCodePoint(StringView s) { return codePointAt(s, 0); }

// chars::isJavaWhitespace of one unit, with the common ASCII answers at once.
bool isJavaWhitespaceUnit(char16_t c) {
  if (c < 0x80) return c == u' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
  return chars::isJavaWhitespace(c);
}

// The operators and separators lie between these two in the kinds' order.
constexpr TokenKind kFirstOperator = TokenKind::ARROW;
constexpr TokenKind kLastOperator = TokenKind::MONKEYS_AT;

// Whether four units packed in a word may be the digits of a line
// terminator's escape, "000a" or "000d" in either case: a unit that reads as
// '0', 'a' or 'd' with its 0x20 bit set stands for several units, so a
// match is only a maybe.
bool mayBeLineTerminatorDigits(uint64_t units) {
  constexpr uint64_t kCaseBits = 0x0020002000200020u;
  constexpr uint64_t kLineFeed = std::bit_cast<uint64_t>(std::array<char16_t, 4>{u'0', u'0', u'0', u'a'});
  constexpr uint64_t kCarriageReturn = std::bit_cast<uint64_t>(std::array<char16_t, 4>{u'0', u'0', u'0', u'd'});
  const uint64_t folded = units | kCaseBits;
  return folded == kLineFeed || folded == kCarriageReturn;
}

bool isAsciiNameStart(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }

// Whether a token's text is one identifier, keyword or number rather than
// an operator: it starts with an identifier start or a decimal digit, or
// with a '.' and a digit.
bool startsWordOrNumber(StringView s) {
  const char16_t c0 = s[0];
  if (c0 < 0x80) {
    if (isAsciiNameStart(c0)) return true;
    if (c0 >= '0' && c0 <= '9') return true;
    return c0 == u'.' && s.size() >= 2 && chars::isDecimalDigit(firstCodePoint(s.substr(1)));
  }
  char32_t cp = firstCodePoint(s);
  return chars::isJavaIdentifierStart(cp) || chars::isDecimalDigit(cp);
}

// Cuts white space into the body of each line, when it has one, and the
// line's break ("\r\n" whole).
void cutAtBreaks(StringView s, std::vector<StringView>& pieces) {
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    size_t lineBreak = Newlines::findBreak(s, i);
    if (lineBreak > i) pieces.push_back(s.substr(i, lineBreak - i));
    if (lineBreak == n) break;
    size_t breakLength = s[lineBreak] == u'\r' && lineBreak + 1 < n && s[lineBreak + 1] == u'\n' ? 2 : 1;
    pieces.push_back(s.substr(lineBreak, breakLength));
    i = lineBreak + breakLength;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The tokenizer.

bool JavaInput::isSpaces(const Tok& tok) { return !tok.isToken() && !tok.isNewline() && !tok.isComment(); }

FormatterException JavaInput::error(StringView text, int position, String message) {
  frontend::LineMap map(text);
  return FormatterException(
      FormatterDiagnostic::create(map.getLineNumber(position), map.getColumnNumber(position), std::move(message)));
}

// The checks of a gap of white space: no Unicode escape in it, and nothing
// but white space after a U+001A.
void JavaInput::checkWhitespace(StringView text, int position, StringView gap) {
  const size_t endOfInput = findUnit(gap, 0, u'\x1a', u'\x1a', u'\x1a');
  const size_t backslash = findUnit(gap.substr(0, endOfInput), 0, u'\\', u'\\', u'\\');
  if (backslash < endOfInput) {
    throw error(text, position + static_cast<int>(backslash), u"Unicode escapes not allowed in whitespace");
  }
  // Text after the U+001A would be laid out as white space and lost.
  for (size_t i = endOfInput; i < gap.size(); ++i) {
    if (!chars::isJavaWhitespace(gap[i]) && gap[i] != u'\x1a') {
      throw error(text, position + static_cast<int>(i), u"Text after the end-of-input character U+001A");
    }
  }
}

bool JavaInput::isUnicodeLineTerminatorEscape(StringView s, int i) {
  size_t j = static_cast<size_t>(i) + 1;
  if (j >= s.size() || s[j] != u'u') return false;
  while (j < s.size() && s[j] == u'u') ++j;
  if (j + 4 > s.size()) return false;
  StringView digits = s.substr(j, 4);
  if (digits[0] != u'0' || digits[1] != u'0' || digits[2] != u'0') return false;
  char16_t last = digits[3];
  return last == u'a' || last == u'A' || last == u'd' || last == u'D';
}

int JavaInput::indexOfUnicodeLineTerminatorEscape(StringView s) {
  // Most literals hold no backslash at all: the search for one settles them.
  size_t i = findUnit(s, 0, u'\\', u'\\', u'\\');
  while (i < s.size()) {
    if (s[i] != u'\\') {
      i = findUnit(s, i, u'\\', u'\\', u'\\');
      continue;
    }
    // Mostly a lone backslash that begins an escape of four digits that is
    // plainly neither a line feed's nor a carriage return's, with no
    // backslash before its end: such an escape is passed over at once, its
    // four units tested together in a word.
    if (i + 6 <= s.size() && s[i + 1] == u'u' && s[i + 2] != u'u') {
      uint64_t digits;
      std::memcpy(&digits, s.data() + i + 2, sizeof digits);
      if (!wordHoldsUnit(digits, u'\\') && !mayBeLineTerminatorDigits(digits)) {
        i += 6;
        continue;
      }
    }
    size_t j = i;
    while (j < s.size() && s[j] == u'\\') ++j;
    // In a run of odd length the last backslash begins an escape.
    if ((j - i) % 2 == 1 && isUnicodeLineTerminatorEscape(s, static_cast<int>(j - 1))) {
      return static_cast<int>(j - 1);
    }
    i = j;
  }
  return -1;
}

int JavaInput::indexOfIgnorable(StringView s) {
  for (size_t i = 0; i < s.size();) {
    // Printable ASCII is never ignorable.
    if (s[i] >= 0x20 && s[i] < 0x7F) {
      ++i;
      continue;
    }
    int units;
    char32_t cp = codePointAt(s, i, &units);
    if (chars::isIdentifierIgnorable(cp)) return static_cast<int>(i);
    i += units;
  }
  return -1;
}

void JavaInput::checkLiteral(StringView text, int position, TokenKind kind, StringView literal) {
  int escape = indexOfUnicodeLineTerminatorEscape(literal);
  StringView description;
  StringView delimiter;
  if (kind == TokenKind::CHARLITERAL) {
    description = u"character literal";
    delimiter = u"'";
  } else if (Newlines::firstBreak(literal) != -1 || escape != -1) {
    description = u"text block";
    delimiter = u"\"\"\"";
  } else {
    description = u"string literal";
    delimiter = u"\"";
  }
  auto fail = [&](int index, StringView what) {
    throw error(text, position + std::max(index, 0),
                String(u"Unicode escapes not allowed in ") + String(description) + String(what));
  };
  if (!literal.starts_with(delimiter)) fail(indexOf(literal, u'\\'), u" delimiters");
  if (!literal.ends_with(delimiter)) fail(lastIndexOf(literal, u'\\'), u" delimiters");
  if (escape != -1) fail(escape, u" line terminators");
}

std::vector<Tok> JavaInput::buildToks(StringView text, TokenKindSet stopTokens) {
  frontend::ScannedText scan(text);
  return buildToks(text, stopTokens, scan, 0, nullptr);
}

JavaInput::TokCounts JavaInput::countToks(frontend::JavaScanner& scanner) const {
  // What forEachToken hands buildToks, counted as buildToks cuts it: a
  // token is one tok, or one a character for an operator of several; a
  // comment is one (a merged one is less); a gap of white space is a tok
  // for each line break and one for each piece between breaks that is not
  // empty. Such a piece starts where a gap does, at the end of a token or a
  // comment, or just past a break, and there it starts with a blank unit:
  // the count looks at those units alone, never at a whole gap.
  const StringView text = scanner.text();
  const size_t n = text.size();
  const char16_t* const units = text.data();
  // The blank units but line breaks: space, tab, vertical tab, form feed,
  // the end-of-input character and the separators U+001C to U+001F.
  constexpr uint64_t kBlanks = (uint64_t{1} << u' ') | (uint64_t{1} << u'\t') | (uint64_t{1} << u'\v') |
                               (uint64_t{1} << u'\f') | (uint64_t{1} << 0x1A) | (uint64_t{0xF} << 0x1C);
  auto opensPiece = [&](size_t i) -> size_t { return i < n && units[i] <= u' ' && ((kBlanks >> units[i]) & 1); };
  const std::vector<int>& starts = lineMap_->getLineStarts();
  size_t count = 1 + opensPiece(0);  // the end tok, and a piece at the start
  size_t tokens = 1;                 // the end tok
  for (size_t i = 1; i < starts.size(); ++i) count += 1 + opensPiece(starts[i]);
  // The breaks inside a comment or a text block are none of a gap's. The
  // comments are counted from the scanner's list of them, in source order,
  // and the text blocks on a walk of the tokens after them: neither holds
  // the other, so each walk of the line starts leaves out its own.
  size_t nextStart = 1;
  auto leaveOutBreaksIn = [&](int pos, int end) {
    while (nextStart < starts.size() && starts[nextStart] <= pos) ++nextStart;
    for (; nextStart < starts.size() && starts[nextStart] < end; ++nextStart)
      count -= 1 + opensPiece(starts[nextStart]);
  };
  scanner.scanToEnd();
  for (const frontend::Comment& c : scanner.comments()) {
    count += 1 + opensPiece(c.endPos);
    if (c.style != frontend::CommentStyle::LINE) leaveOutBreaksIn(c.pos, c.endPos);
  }
  nextStart = 1;
  // Every token but the last, EOF, in plain loops over the scan's chunks.
  size_t left = scanner.scannedTokenCount() - 1;
  for (size_t chunk = 0; left > 0; ++chunk) {
    const std::span<const frontend::Token> ts = scanner.scannedChunk(chunk);
    const size_t n = std::min(left, ts.size());
    left -= n;
    for (size_t i = 0; i < n; ++i) {
      const frontend::Token& t = ts[i];
      // The kind tells an operator or a separator, cut into its characters,
      // from a name, a keyword or a literal, one tok, without a look at the
      // text: they differ only for a token with a Unicode escape, which the
      // tokenizer refuses, or with a lexical error, which leaves the end tok
      // alone.
      const bool cutIntoCharacters = static_cast<unsigned>(t.kind) - static_cast<unsigned>(kFirstOperator) <=
                                     static_cast<unsigned>(kLastOperator) - static_cast<unsigned>(kFirstOperator);
      const size_t toks = cutIntoCharacters ? static_cast<size_t>(t.endPos - t.pos) : 1;
      if (t.isTextBlock) [[unlikely]]
        leaveOutBreaksIn(t.pos, t.endPos);
      count += toks + opensPiece(t.endPos);
      tokens += toks;
    }
  }
  return TokCounts{count, tokens};
}

// The tokenizer's state for its general steps. The toks are cut into slots
// made ahead, from the count of a whole text (a guess for a text cut up to a
// stop, with room made when it runs out), the first `used` of them holding
// the toks so far: buildToks cuts the common toks itself, keeping where it
// writes in a register, and hands its state over here for every other.
struct JavaInput::TokCut {
  StringView text;
  std::vector<Tok>& toks;
  size_t used = 0;
  int charI = 0;
  int kN = 0;
  // Whether the shortcuts for plain white space and plain names are left
  // out (buildToksTheGeneralWay).
  bool generalOnly = false;
  std::vector<StringView> pieces;  // of a gap that is not plain white space
  CutBreaks* breaks = nullptr;     // noted for a whole text's line ranges

  void noteBreak() {
    if (breaks != nullptr) breaks->nextNumbers.push_back(kN);
  }
  void noteSpanning(int k, int position, size_t length) {
    if (breaks != nullptr) breaks->spanning.push_back(CutBreaks::Spanning{k, position, static_cast<int>(length)});
  }

  void makeRoom() {
    if (used == toks.size()) toks.resize(std::max<size_t>(16, toks.size() * 2));
  }
  void add(Tok::Known known, int index, StringView s, bool isToken, std::optional<TokenKind> kind) {
    makeRoom();
    toks[used++] = Tok(index, s, charI, isToken, kind, known);
    charI += static_cast<int>(s.size());
  }
  // A tok whose shape is looked for in its text.
  void add(int index, StringView s, bool isToken, std::optional<TokenKind> kind) {
    makeRoom();
    toks[used++] = Tok(index, s, charI, isToken, kind);
    charI += static_cast<int>(s.size());
  }
  Tok::Known breakKnown() const { return breakAfter(used == 0 ? nullptr : &toks[used - 1]); }
  // The grouping into tokens attaches no line break that follows a
  // parameter comment, directly or after other such breaks: the break says
  // so itself, so that a token's attached toks stay a run of the tok list.
  static Tok::Known breakAfter(const Tok* last) {
    if (last != nullptr && (last->isDetached() || (last->isSlashStarComment() && isParamComment(*last)))) {
      return Tok::Known::DETACHED_NEWLINE;
    }
    return Tok::Known::NEWLINE;
  }
  // A gap of spaces, tabs, form feeds and line breaks alone, cut into the
  // body of each line and its break ("\r\n" whole) as toks at once; false,
  // with nothing added, at any other unit.
  bool addPlainWhitespace(StringView gap);
  // A gap of white space between the toks of tokens and comments.
  void addGap(int from, int to);
  void addRawTok(const JavacTokens::RawTok& t);
  // Merges a line comment into the trailing line comment before it when it
  // starts in the same column; true when merged.
  bool mergeTrailingComment(StringView commentText);
};

bool JavaInput::TokCut::mergeTrailingComment(StringView commentText) {
  if (used < 3) return false;
  const Tok& previous = toks[used - 3];
  const Tok& newline = toks[used - 2];
  const Tok& spaces = toks[used - 1];
  if (!previous.isSlashSlashComment() || !newline.isNewline() || !isSpaces(spaces)) return false;
  int position = previous.getPosition();
  int lineStart = position;  // just past the last '\n' or '\r' at or before position
  if (lineStart >= static_cast<int>(text.size())) lineStart = static_cast<int>(text.size()) - 1;
  while (lineStart >= 0 && text[lineStart] != u'\n' && text[lineStart] != u'\r') --lineStart;
  ++lineStart;
  StringView before = text.substr(lineStart, position - lineStart);
  if (std::all_of(before.begin(), before.end(), [](char16_t c) { return chars::isGuavaWhitespace(c); })) {
    return false;  // the comment stands alone on its line
  }
  if (before.size() != spaces.getText().size()) return false;
  if (JavaCommentsHelper::lineCommentPrefix(previous.getSourceText()) !=
      JavaCommentsHelper::lineCommentPrefix(commentText)) {
    return false;
  }
  if (NonNlsMarkers::isMarkersOnly(previous.getSourceText()) || NonNlsMarkers::isMarkersOnly(commentText)) {
    return false;
  }
  // The four toks lie next to each other in the text: the merged comment
  // is a view of them all.
  const char16_t* begin = previous.getSourceText().data();
  StringView merged(begin, static_cast<size_t>(commentText.data() + commentText.size() - begin));
  const Tok tok(previous.getIndex(), merged, previous.getPosition(), false, previous.getKind());
  used -= 3;
  toks[used++] = tok;
  // The line break is the merged comment's now.
  if (breaks != nullptr) {
    if (!breaks->nextNumbers.empty()) breaks->nextNumbers.pop_back();
    if (!breaks->spanning.empty() && breaks->spanning.back().k == tok.getIndex()) {
      breaks->spanning.back().length = tok.length();
    } else {
      noteSpanning(tok.getIndex(), tok.getPosition(), merged.size());
    }
  }
  return true;
}

bool JavaInput::TokCut::addPlainWhitespace(StringView gap) {
  const size_t n = gap.size();
  // The common gap before the first token of a line first: one line break
  // and the indentation after it.
  if (gap[0] == u'\n' || gap[0] == u'\r') {
    const size_t breakLength = gap[0] == u'\r' && n > 1 && gap[1] == u'\n' ? 2 : 1;
    size_t i = skipFourSpaceGroups(gap.data(), breakLength, n);
    while (i < n && (gap[i] == u' ' || gap[i] == u'\t')) ++i;
    if (i == n) {
      add(breakKnown(), -1, gap.substr(0, breakLength), false, std::nullopt);
      noteBreak();
      if (n > breakLength) add(Tok::Known::PLAIN, -1, gap.substr(breakLength), false, std::nullopt);
      return true;
    }
  }
  const size_t mark = used;
  const int charMark = charI;
  const size_t breaksMark = breaks != nullptr ? breaks->nextNumbers.size() : 0;
  size_t bodyStart = 0;
  for (size_t i = 0; i < n; ++i) {
    // An indentation, four spaces at a time.
    i = skipFourSpaceGroups(gap.data(), i, n);
    if (i == n) break;
    const char16_t c = gap[i];
    if (c == u' ' || c == u'\t' || c == u'\f') continue;
    if (c != u'\n' && c != u'\r') {
      used = mark;
      charI = charMark;
      if (breaks != nullptr) breaks->nextNumbers.resize(breaksMark);
      return false;
    }
    if (i > bodyStart) add(Tok::Known::PLAIN, -1, gap.substr(bodyStart, i - bodyStart), false, std::nullopt);
    const size_t breakLength = c == u'\r' && i + 1 < n && gap[i + 1] == u'\n' ? 2 : 1;
    add(breakKnown(), -1, gap.substr(i, breakLength), false, std::nullopt);
    noteBreak();
    i += breakLength - 1;
    bodyStart = i + 1;
  }
  if (n > bodyStart) add(Tok::Known::PLAIN, -1, gap.substr(bodyStart), false, std::nullopt);
  return true;
}

void JavaInput::TokCut::addGap(int from, int to) {
  const StringView gap(text.data() + from, static_cast<size_t>(to - from));
  if (!generalOnly && (gap[0] == u' ' || gap[0] == u'\n' || gap[0] == u'\t' || gap[0] == u'\r') &&
      addPlainWhitespace(gap)) {
    return;
  }
  addRawTok(JavacTokens::RawTok{std::nullopt, from, to});
}

void JavaInput::TokCut::addRawTok(const JavacTokens::RawTok& t) {
  constexpr Tok::Known kPlain = Tok::Known::PLAIN;
  StringView orig(text.data() + t.pos, static_cast<size_t>(t.endPos - t.pos));
  // The scanner's tokens first, the most of the raw toks; a token never
  // starts with white space or a comment (a lexical error aside, whose
  // text is not kept).
  if (t.kind) {
    if (t.kind == TokenKind::CHARLITERAL || t.kind == TokenKind::STRINGLITERAL) {
      checkLiteral(text, t.pos, *t.kind, orig);
      noteSpanning(kN, charI, orig.size());
      add(kPlain, kN++, orig, true, t.kind);
      return;
    }
    // A name the scanner read as the raw text itself, with an ASCII start,
    // holds no escape and no ignorable character (either would have made
    // its value a translated copy): it is one tok, with nothing to check.
    const StringView value = t.token != nullptr ? t.token->value() : StringView();
    if (!generalOnly && !orig.empty() && sameView(value, orig) && isAsciiNameStart(orig[0])) {
      add(kPlain, kN++, orig, true, t.kind);
      return;
    }
    // Printable ASCII other than a backslash is always allowed; only a
    // token with some other unit is looked at closely.
    if (!std::all_of(orig.begin(), orig.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F && c != u'\\'; })) {
      const size_t backslash = findUnit(orig, 0, u'\\', u'\\', u'\\');
      if (backslash < orig.size()) {
        throw error(text, t.pos + static_cast<int>(backslash),
                    u"Unicode escapes not allowed in identifiers, keywords, operators, or numeric literals");
      }
      int ignorable = indexOfIgnorable(orig);
      if (ignorable != -1) {
        throw error(text, t.pos + ignorable, u"Ignorable characters not allowed in identifiers or keywords");
      }
    }
    // Identifiers, keywords and numbers are one tok, and so is a
    // one-character operator; a longer operator is cut into its characters,
    // which keep no kind. The first character is classified by code point,
    // so a supplementary letter starts an identifier. None of these can
    // hold a line break without a lexical error.
    if (orig.size() == 1 || startsWordOrNumber(orig)) {
      add(kPlain, kN++, orig, true, t.kind);
      return;
    }
    for (size_t i = 0; i < orig.size(); ++i) add(kPlain, kN++, orig.substr(i, 1), true, std::nullopt);
    return;
  }
  const char16_t c0 = orig[0];
  // The scanner ends the input at a U+001A where a token could start, so
  // a gap that holds one runs to the end of the text; the language ignores
  // it there, and it is white space like the rest of the gap.
  if (isJavaWhitespaceUnit(c0) || c0 == u'\x1a') {
    if (!generalOnly && addPlainWhitespace(orig)) return;
    checkWhitespace(text, t.pos, orig);
    pieces.clear();
    cutAtBreaks(orig, pieces);
    // A body never starts with a break, and a break is a piece alone.
    for (StringView s : pieces) {
      if (s[0] == u'\n' || s[0] == u'\r') {
        add(breakKnown(), -1, s, false, std::nullopt);
        noteBreak();
      } else {
        add(-1, s, false, std::nullopt);
      }
    }
    return;
  }
  if (isSlashSlash(orig) || (orig.starts_with(u"/*") && orig.ends_with(u"*/"))) {
    StringView comment = orig;
    std::optional<StringView> extraNewline;
    if (isSlashSlash(orig) && (orig.back() == u'\n' || orig.back() == u'\r')) {
      std::optional<StringView> ending = Newlines::getLineEnding(orig);
      verify(ending.has_value());
      comment = orig.substr(0, orig.size() - ending->size());
      extraNewline = orig.substr(orig.size() - ending->size());
    }
    if (isSlashSlash(comment) && mergeTrailingComment(comment)) {
      charI += static_cast<int>(comment.size());
    } else {
      noteSpanning(kN, charI, comment.size());
      add(kN++, comment, false, t.kind);
    }
    if (extraNewline) {
      add(Tok::Known::NEWLINE, -1, *extraNewline, false, std::nullopt);
      noteBreak();
    }
    return;
  }
  int i = orig.starts_with(u"/*") ? lastIndexOf(orig, u'\\') : indexOf(orig, u'\\');
  throw error(text, t.pos + std::max(i, 0), u"Unicode escapes not allowed in whitespace or comment delimiters");
}

std::vector<Tok> JavaInput::buildToks(StringView text, TokenKindSet stopTokens, frontend::ScannedText& scan,
                                      size_t expectedToks, CutBreaks* breaks) {
  return cutToks<false>(text, stopTokens, scan, expectedToks, breaks);
}

std::vector<Tok> JavaInput::buildToksTheGeneralWay(StringView text, TokenKindSet stopTokens) {
  frontend::ScannedText scan(text);
  return cutToks<true>(text, stopTokens, scan, 0, nullptr);
}

template <bool kGeneralOnly>
std::vector<Tok> JavaInput::cutToks(StringView text, TokenKindSet stopTokens, frontend::ScannedText& scan,
                                    size_t expectedToks, CutBreaks* breaks) {
  const bool stopsBeforeTheEnd = stopTokens.any();
  stopTokens.set(static_cast<size_t>(TokenKind::EOF_));
  // Every caller hands over a scan at its first token. It is scanned up to
  // the stop first (a whole text's count has completed it already), so
  // that the walk below reads the scanned tokens in their chunks. A text
  // with a lexical error before the stop gives the end tok alone (the parse
  // reports the error), whatever the tokenizer would make of it or refuse
  // in it: with the scan at the stop before any tok is made, a refusal
  // stands only when the scan met no error.
  frontend::JavaScanner& scanner = scan.scanner();
  if (!scanner.scannedToEnd()) {
    while (!stopTokens[static_cast<size_t>(scanner.token().kind)]) scanner.nextToken();
    scanner.rewind();
  }
  // Without a count, room for about two toks a token and comment scanned,
  // made more as it runs out.
  if (expectedToks == 0) expectedToks = 2 * (scanner.scannedTokenCount() + scanner.comments().size()) + 16;
  std::vector<Tok> toks(expectedToks);
  TokCut cut{text, toks, 0, 0, 0, kGeneralOnly, {}, breaks};
  // Where the common steps write, their position in the text and the next
  // tok number: locals, which the general steps get and give back, so that
  // none of them lives in memory between two toks.
  Tok* base = toks.data();
  Tok* out = base;
  Tok* limit = base + toks.size();
  int charI = 0;
  int kN = 0;
  auto handOver = [&]() __attribute__((always_inline)) {
    cut.used = static_cast<size_t>(out - base);
    cut.charI = charI;
    cut.kN = kN;
  };
  auto takeBack = [&]() __attribute__((always_inline)) {
    base = toks.data();
    out = base + cut.used;
    limit = base + toks.size();
    charI = cut.charI;
    kN = cut.kN;
  };
  constexpr Tok::Known kPlain = Tok::Known::PLAIN;
  // A tok whose shape is known here: a real token, spaces, or one line
  // break. Nearly every tok is made here, from a dozen places: a call each
  // had cost more than the tok.
  auto add = [&](Tok::Known known, int index, const char16_t* s, size_t n, bool isToken, std::optional<TokenKind> kind)
      __attribute__((always_inline)) {
    if (out == limit) [[unlikely]] {
      handOver();
      cut.makeRoom();
      takeBack();
    }
    *out++ = Tok(index, StringView(s, n), charI, isToken, kind, known);
    charI += static_cast<int>(n);
  };
  // Most raw toks are a plain name or keyword, a one-character operator or
  // separator, a number, an operator of several characters or a gap of
  // spaces and line breaks: those are cut here at once, as the general
  // steps would cut them; every other token and gap, and every comment,
  // goes through TokCut.
  const char16_t* const units = text.data();
  auto isPlainAscii = [](const char16_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (s[i] < 0x20 || s[i] >= 0x7F || s[i] == u'\\') return false;
    }
    return true;
  };
  auto addGap = [&](int from, int to) __attribute__((always_inline)) {
    const char16_t* const g = units + from;
    const size_t n = static_cast<size_t>(to - from);
    if (!kGeneralOnly) {
      if (n == 1 && g[0] == u' ') {
        add(kPlain, -1, g, 1, false, std::nullopt);
        return;
      }
      // One line break and the indentation after it, the gap before most
      // lines' first token.
      if (g[0] == u'\n' || g[0] == u'\r') {
        const size_t breakLength = g[0] == u'\r' && n > 1 && g[1] == u'\n' ? 2 : 1;
        size_t i = skipFourSpaceGroups(g, breakLength, n);
        while (i < n && (g[i] == u' ' || g[i] == u'\t')) ++i;
        if (i == n) {
          add(TokCut::breakAfter(out == base ? nullptr : out - 1), -1, g, breakLength, false, std::nullopt);
          if (breaks != nullptr) breaks->nextNumbers.push_back(kN);
          if (n > breakLength) add(kPlain, -1, g + breakLength, n - breakLength, false, std::nullopt);
          return;
        }
      }
    }
    handOver();
    cut.addGap(from, to);
    takeBack();
  };
  auto addToken = [&](const frontend::Token& t) __attribute__((always_inline)) {
    const size_t size = static_cast<size_t>(t.endPos - t.pos);
    const char16_t* const s = units + t.pos;
    const char16_t c0 = size == 0 ? u'\0' : s[0];
    if (!kGeneralOnly && c0 > 0x20 && c0 < 0x7F) {
      if (isAsciiNameStart(c0)) {
        if (sameView(t.value(), StringView(s, size))) {
          add(kPlain, kN++, s, size, true, t.kind);
          return;
        }
      } else if (c0 >= u'0' && c0 <= u'9') {
        if (isPlainAscii(s, size)) {
          add(kPlain, kN++, s, size, true, t.kind);
          return;
        }
      } else if (c0 == u'.') {
        // A member access: one character, which the general steps keep
        // whole too; a number or an ellipsis goes to them.
        if (size == 1) {
          add(kPlain, kN++, s, 1, true, t.kind);
          return;
        }
      } else if (c0 != u'"' && c0 != u'\'' && c0 != u'\\' && isPlainAscii(s, size)) {
        if (size == 1) {
          add(kPlain, kN++, s, 1, true, t.kind);
        } else {
          for (size_t i = 0; i < size; ++i) add(kPlain, kN++, s + i, 1, true, std::nullopt);
        }
        return;
      }
    }
    // A string literal that is no text block and opens and closes with raw
    // quotes passes checkLiteral: the scanner ends such a literal with an
    // error at a line end, raw or escaped, so it holds neither, and its
    // delimiters are the quotes. Holding no break, it spans no lines.
    if (!kGeneralOnly && t.kind == TokenKind::STRINGLITERAL && !t.isTextBlock && c0 == u'"' && size >= 2 &&
        s[size - 1] == u'"') {
      add(kPlain, kN++, s, size, true, t.kind);
      return;
    }
    handOver();
    cut.addRawTok(JavacTokens::RawTok{t.kind, t.pos, t.endPos, &t});
    takeBack();
  };
  try {
    if (!text.empty()) {
      int end = static_cast<int>(text.size());
      // The toks up to each token and the token's own, to the stop.
      const size_t chunks = scanner.scannedChunkCount();
      bool stopped = false;
      for (size_t chunk = 0; chunk < chunks && !stopped; ++chunk) {
        for (const frontend::Token& t : scanner.scannedChunk(chunk)) {
          if (t.hasComments()) {
            for (const frontend::Comment& c : scanner.commentsOf(t)) {
              if (charI < c.pos) addGap(charI, c.pos);
              handOver();
              cut.addRawTok(JavacTokens::RawTok{std::nullopt, c.pos, c.endPos});
              takeBack();
            }
          }
          if (t.kind == TokenKind::EOF_ || (stopsBeforeTheEnd && stopTokens[static_cast<size_t>(t.kind)])) {
            if (t.kind != TokenKind::EOF_) end = t.pos;
            stopped = true;
            break;
          }
          if (charI < t.pos) addGap(charI, t.pos);
          addToken(t);
        }
      }
      if (charI < end) addGap(charI, end);
    }
  } catch (...) {
    if (!scan.log().hasErrors()) throw;
  }
  if (scan.log().hasErrors()) {
    if (breaks != nullptr) *breaks = CutBreaks();
    toks.clear();
    toks.emplace_back(0, StringView(), 0, true, std::nullopt);
    return toks;
  }
  toks.resize(static_cast<size_t>(out - base));
  toks.emplace_back(kN, text.substr(charI, 0), charI, true, std::nullopt);
  return toks;
}

// ---------------------------------------------------------------------------
// Grouping and look-ups.

bool JavaInput::isParamComment(const Tok& tok) {
  // \/\*[A-Za-z0-9\s_\-]+=\s*\*\/ over the whole text.
  StringView s = tok.getText();
  if (!tok.isSlashStarComment() || s.size() < 5 || !s.ends_with(u"*/")) return false;
  const size_t nameStart = 2;
  const size_t end = s.size() - 2;
  auto isNameChar = [](char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || chars::isRegexSpace(c) ||
           c == '_' || c == '-';
  };
  // Only spaces may follow the '=' ('=' is no name character, so the
  // greedy name gives back nothing past it): the '=' is the first
  // character before the trailing spaces. Looking from the end settles a
  // long comment, which is no such comment, without reading all of it.
  size_t eq = end;
  while (eq > nameStart && chars::isRegexSpace(s[eq - 1])) --eq;
  if (eq == nameStart || s[eq - 1] != u'=') return false;
  --eq;
  if (eq < nameStart + 1) return false;
  for (size_t k = nameStart; k < eq; ++k) {
    if (!isNameChar(s[k])) return false;
  }
  return true;
}

void JavaInput::buildTokens(size_t tokenCount) {
  Tok* const base = toks_.data();
  Tok* const end = base + toks_.size();
  // There is one token per real tok; every other tok but a detached break
  // is attached to one, and a token's attached toks are the runs of the tok
  // list on either side of its tok (a detached break inside a run is
  // stepped over by whoever walks it). The toks are marked with the runs,
  // which the tokens find from the marks (Token::getToksBefore).
  tokens_.reserve(tokenCount);
  // Each block of numbers gets the first token numbered in it or later.
  numberBlocks_.resize((static_cast<size_t>(kN_) >> kNumberBlockShift) + 1);
  size_t block = 0;
  Tok* at = base;
  while (at != end) {
    Tok* const before = at;
    while (!at->isToken()) at++->markGrouping(Tok::kLeadsNext);
    Tok* const tok = at++;
    const size_t upTo = static_cast<size_t>(tok->getIndex()) >> kNumberBlockShift;
    for (; block <= upTo; ++block) numberBlocks_[block] = static_cast<uint32_t>(tokens_.size());
    // The toks after it run up to a line break. White space is cut at line
    // breaks, so among the others only a comment can hold one, and only a
    // comment can be left for the next token.
    while (at != end && !at->isToken()) {
      const Tok& t = *at;
      if (!t.isComment()) {
        ++at;
        if (t.isNewline()) break;
        continue;
      }
      if (t.isSlashStarComment()) {
        const StringView text = tok->getText();
        if (text == u"(" || text == u"<" || text == u".") break;
        if (t.isJavadocComment() && text == u";") break;
        // A comment that names the next token's argument goes with that
        // token, and so do the (detached) line breaks after it.
        if (isParamComment(t)) break;
      }
      ++at;
      if (Newlines::containsBreaks(t.getText())) break;
    }
    tok->markGrouping((tok != before ? Tok::kHasBefore : 0) | (at != tok + 1 ? Tok::kHasAfter : 0));
    tokens_.push_back(Token(tok, Token::Marked{}));
  }
}

JavaInput::JavaInput(String text) : JavaInput(std::make_shared<const String>(std::move(text))) {}

JavaInput::JavaInput(std::shared_ptr<const String> text) : JavaInput(std::move(text), nullptr) {}

JavaInput::JavaInput(std::shared_ptr<const String> text, std::unique_ptr<frontend::ScannedText> scan)
    : sharedText_(std::move(text)), text_(*sharedText_) {
  size_t tokenCount = 0;
  toks_ = buildToksOfText(text_, std::move(scan), tokenCount);
  // A line starts at each start of the line map but a last one at the end
  // of the text, after a final break (or of an empty text).
  const std::vector<int>& starts = lineMap_->getLineStarts();
  lineCount_ = static_cast<int>(starts.size()) - (static_cast<size_t>(starts.back()) == text_.size() ? 1 : 0);
  buildTokens(tokenCount);
  const size_t blocks = (text_.size() >> kBlockShift) + 1;
  blocks_.resize(blocks);
  // Each block's start lies in the last tok that starts at or before it.
  // Only the end tok is empty, so a block holds the starts of as many toks
  // as it has units at most: the search looks that far past the last
  // block's tok, and the look back for a numbered tok goes no further.
  const auto from = [](int value, const Tok& tok) { return value < tok.getPosition(); };
  size_t tok = 0;
  int numberedBefore = -1;  // before toks_[tok]
  for (size_t block = 0; block < blocks; ++block) {
    const int start = static_cast<int>(block << kBlockShift);
    const size_t limit = std::min(toks_.size(), tok + (size_t{1} << kBlockShift) + 2);
    const auto it = std::upper_bound(toks_.begin() + static_cast<std::ptrdiff_t>(tok) + 1,
                                     toks_.begin() + static_cast<std::ptrdiff_t>(limit), start, from);
    const size_t next = static_cast<size_t>(it - toks_.begin()) - 1;
    for (size_t i = next; i > tok; --i) {
      if (toks_[i - 1].getIndex() >= 0) {
        numberedBefore = toks_[i - 1].getIndex();
        break;
      }
    }
    tok = next;
    blocks_[block] = Block{static_cast<uint32_t>(tok), numberedBefore};
  }
}

std::vector<Tok> JavaInput::buildToksOfText(StringView text, std::unique_ptr<frontend::ScannedText> scan,
                                            size_t& tokenCount) {
  // A kept scan gives the tokens and comments a fresh one would, with no
  // diagnostics, only when it read these very units to the end without an
  // error; the toks view the text, not the scan.
  const bool reuse = scan && scan->isCleanScanOf(text);
  if (reuse) {
    scan->scanner().rewind();
  } else {
    scan = std::make_unique<frontend::ScannedText>(text);
  }
  sharedLineMap_ = scan->lineMap();
  lineMap_ = &sharedLineMap_->get();
  const TokCounts counts = countToks(scan->scanner());
  CutBreaks breaks;
  breaks.nextNumbers.reserve(static_cast<size_t>(lineMap_->getLineCount()));
  std::vector<Tok> toks = buildToks(text, TokenKindSet(), *scan, counts.toks, &breaks);
  if (scan->isCompleteAndClean()) scan_ = std::move(scan);
  kN_ = toks.back().getIndex();
  // A text with a lexical error has the end tok alone.
  tokenCount = toks.size() == 1 ? 1 : counts.tokens;
  computeLineRanges(breaks);
  return toks;
}

void JavaInput::computeLineRanges(const CutBreaks& breaks) {
  // What computeRanges finds from a count of the breaks in every tok, found
  // from the breaks alone: the tokenizer cuts white space at line breaks,
  // so among the toks without a number only a line-break tok holds one, and
  // among the numbered ones only a comment or a text block (any other token
  // with a break is a lexical error, which leaves the end tok alone). The
  // numbered toks are numbered in order, so a line holds those from the
  // first number after its start (or the one its start lies in) to the last
  // before its end; the end tok closes the last line.
  lineRanges_.assign(static_cast<size_t>(lineMap_->getLineCount()), LineRange{-1, -1});
  int lineI = 0;
  int first = 0;  // the first number a tok on line lineI may have
  auto close = [&](int end) {
    if (first >= end) return;
    // Every line is one of the line map's, which the ranges have room for:
    // the call that makes room is for safety alone.
    if (static_cast<size_t>(lineI) < lineRanges_.size()) {
      lineRanges_[static_cast<size_t>(lineI)] = LineRange{first, end};
    } else {
      setLineRange(lineI, first, end);
    }
  };
  // The breaks in a comment or a text block are the line starts just past
  // its first unit up to just past its end: neither starts or ends inside a
  // "\r\n", so the line map counts them as the plain count does.
  const std::vector<int>& starts = lineMap_->getLineStarts();
  size_t nextStart = 0;
  auto span = [&](const CutBreaks::Spanning& tok) {
    const int end = tok.position + tok.length;
    while (nextStart < starts.size() && starts[nextStart] <= tok.position) ++nextStart;
    for (; nextStart < starts.size() && starts[nextStart] <= end; ++nextStart) {
      close(tok.k + 1);
      ++lineI;
      first = tok.k;
    }
  };
  size_t spanning = 0;
  for (const int next : breaks.nextNumbers) {
    // A numbered tok lies before the break when it is numbered below it.
    for (; spanning < breaks.spanning.size() && breaks.spanning[spanning].k < next; ++spanning) {
      span(breaks.spanning[spanning]);
    }
    close(next);
    ++lineI;
    first = next;
  }
  for (; spanning < breaks.spanning.size(); ++spanning) span(breaks.spanning[spanning]);
  close(kN_ + 1);
  // The lines after the end tok's, none but after a lexical error, are cut
  // off, as if never reached.
  lineRanges_.resize(static_cast<size_t>(lineI + 1), LineRange{-1, -1});
}

void JavaInput::setLineRange(int line, int first, int end) {
  if (static_cast<size_t>(line) >= lineRanges_.size()) {
    lineRanges_.resize(static_cast<size_t>(line) + 1, LineRange{-1, -1});
  }
  lineRanges_[line] = LineRange{first, end};
}

const RangeMap<const Token*>& JavaInput::getPositionTokenMap() const {
  if (!positionTokenMap_) {
    positionTokenMap_ = std::make_unique<RangeMap<const Token*>>();
    for (const Token& token : tokens_) {
      const Tok& end = token.endTok();
      positionTokenMap_->putAfterLast(Range::closed(token.startTok().getPosition(), lastUnit(end)), &token);
    }
  }
  return *positionTokenMap_;
}

const std::unordered_map<int, int>& JavaInput::getPositionToColumnMap() const {
  if (!positionToColumnMap_) {
    positionToColumnMap_ = std::make_unique<std::unordered_map<int, int>>();
    positionToColumnMap_->reserve(toks_.size());
    for (const Tok& tok : toks_) positionToColumnMap_->emplace(tok.getPosition(), columnOf(tok));
  }
  return *positionToColumnMap_;
}

JavaInput::Located JavaInput::locate(int position) const {
  // The toks that start in the block lie between its first one and the
  // next block's: a search among those few.
  const size_t block = static_cast<size_t>(position) >> kBlockShift;
  const size_t from = blocks_[block].firstTok;
  const size_t to = block + 1 < blocks_.size() ? blocks_[block + 1].firstTok : toks_.size() - 1;
  auto it = std::upper_bound(toks_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                             toks_.begin() + static_cast<std::ptrdiff_t>(to) + 1, position,
                             [](int value, const Tok& tok) { return value < tok.getPosition(); });
  return Located{static_cast<size_t>(it - toks_.begin()) - 1, block};
}

int JavaInput::numberedBefore(const Located& at) const {
  // Most often the tok just before, else the one the block knows.
  const size_t from = blocks_[at.block].firstTok;
  for (size_t i = at.tok; i > from; --i) {
    if (toks_[i - 1].getIndex() >= 0) return toks_[i - 1].getIndex();
  }
  return blocks_[at.block].numberedBefore;
}

const Token* JavaInput::tokenAt(int position) const {
  if (position < 0 || position > static_cast<int>(text_.size())) return nullptr;
  const Located at = locate(position);
  const Tok& tok = toks_[at.tok];
  if (tok.getIndex() >= 0) {
    // Past its last unit only when the tokenizer gave the end tok alone.
    return position <= lastUnit(tok) ? &tokenOf(tok.getIndex()) : nullptr;
  }
  // Spaces or a line break: inside a token's span when the numbered toks on
  // either side are that token's (a numbered tok, the end tok at least,
  // follows every other).
  const int before = numberedBefore(at);
  if (before < 0) return nullptr;
  const Token& token = tokenOf(before);
  return &token == &tokenOf(before + 1) ? &token : nullptr;
}

int JavaInput::columnAt(int position) const {
  auto it = std::lower_bound(toks_.begin(), toks_.end(), position,
                             [](const Tok& tok, int value) { return tok.getPosition() < value; });
  if (it == toks_.end() || it->getPosition() != position) return -1;
  return columnOf(*it);
}

const Token& JavaInput::tokenOf(int k) const {
  // A token's index is its tok's number less the comments numbered before
  // it, so the token of number k lies among the few that the comments leave
  // room for (with no comment it is the k-th), and among those that the
  // block of k starts and the next block's start.
  const size_t block = static_cast<size_t>(k) >> kNumberBlockShift;
  // Most blocks number no comment: then the token is as far past the
  // block's first one as k is past the block's first number.
  const size_t guess = numberBlocks_[block] + (static_cast<size_t>(k) & ((size_t{1} << kNumberBlockShift) - 1));
  if (guess < tokens_.size() && tokens_[guess].getTok().getIndex() == k) return tokens_[guess];
  const int comments = kN_ + 1 - static_cast<int>(tokens_.size());
  const int first = std::max<int>(k - comments, static_cast<int>(numberBlocks_[block]));
  const int last = block + 1 < numberBlocks_.size() ? std::min<int>(k, static_cast<int>(numberBlocks_[block + 1]))
                                                    : std::min<int>(k, static_cast<int>(tokens_.size()) - 1);
  // The first token whose tok is numbered k or more: the end tok, numbered
  // kN, is one.
  const auto it = std::lower_bound(tokens_.begin() + first, tokens_.begin() + last + 1, k,
                                   [](const Token& t, int value) { return t.getTok().getIndex() < value; });
  if (it->getTok().getIndex() == k) return *it;
  // A comment: before that token's tok, or after the one before it.
  if (it != tokens_.begin() && std::prev(it)->endTok().getIndex() >= k) return *std::prev(it);
  return *it;
}

const Token& JavaInput::getToken(int k) const {
  if (k < 0 || k > kN_) {
    throw IndexError("index " + std::to_string(k) + " out of bounds for length " + std::to_string(kN_ + 1));
  }
  return tokenOf(k);
}

StringView JavaInput::getLine(int i) const {
  if (i < 0 || i >= getLineCount()) throw std::out_of_range("line " + std::to_string(i) + " out of range");
  const std::vector<int>& starts = lineMap_->getLineStarts();
  const size_t start = static_cast<size_t>(starts[static_cast<size_t>(i)]);
  const size_t end = static_cast<size_t>(i) + 1 < starts.size() ? static_cast<size_t>(starts[i + 1]) : text_.size();
  return StringView(text_).substr(start, end - start);
}

StringView JavaInput::getLineSeparator() const {
  if (lineSeparator_.empty()) lineSeparator_ = Newlines::guessLineSeparator(text_);
  return lineSeparator_;
}

Range JavaInput::characterRangeToTokenRange(int offset, int length) const {
  const int64_t requestedEnd = static_cast<int64_t>(offset) + length;
  if (requestedEnd > static_cast<int64_t>(text_.size())) {
    char message[128];
    std::snprintf(message, sizeof message, "invalid length %d, offset + length (%lld) is outside the file", length,
                  static_cast<long long>(requestedEnd));
    throw FormatterException(fromUtf8(message));
  }
  if (offset < 0) {
    char message[96];
    std::snprintf(message, sizeof message, "invalid offset %d, it is outside the file", offset);
    throw FormatterException(fromUtf8(message));
  }
  if (length < 0) return EMPTY_RANGE;
  if (length == 0) length = 1;
  const int end = offset + length;  // closed-open; no overflow, end <= text length
  // The first token whose span reaches offset: that of the numbered tok at
  // offset, or of the first one after it.
  const Located at = locate(offset);
  const Tok& tok = toks_[at.tok];
  int firstK = tok.getIndex();
  if (firstK >= 0) {
    if (offset > lastUnit(tok)) return EMPTY_RANGE;  // the end tok alone, of a text with a lexical error
  } else {
    firstK = numberedBefore(at) + 1;
  }
  const Token& first = tokenOf(firstK);
  if (first.startTok().getPosition() >= end) return EMPTY_RANGE;
  // The last token whose span starts before end: that of the last numbered
  // tok that does.
  const Located atEnd = locate(end - 1);
  const int lastK = toks_[atEnd.tok].getIndex() >= 0 ? toks_[atEnd.tok].getIndex() : numberedBefore(atEnd);
  return Range::closedOpen(first.getTok().getIndex(), tokenOf(lastK).getTok().getIndex() + 1);
}

RangeSet JavaInput::characterRangesToTokenRanges(const std::vector<Range>& characterRanges) const {
  RangeSet tokenRanges;
  for (const Range& range : characterRanges) {
    Range r = range.canonical();
    tokenRanges.add(characterRangeToTokenRange(r.lowerEndpoint(), r.upperEndpoint() - r.lowerEndpoint()));
  }
  return tokenRanges;
}

String JavaInput::toString() const {
  String s = u"JavaInput{tokens=[";
  for (size_t i = 0; i < tokens_.size(); ++i) {
    if (i > 0) s += u", ";
    s += tokens_[i].toString();
  }
  return s + u"], super=" + InputOutput::toString() + u"}";
}

}  // namespace zd
