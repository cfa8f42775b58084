#include "frontend/lex/JavaScanner.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/AsciiRuns.h"
#include "base/Chars.h"
#include "base/Newlines.h"
#include "base/UnitSearch.h"

#if defined(__GNUC__)
#define ZD_NOINLINE __attribute__((noinline))
#else
#define ZD_NOINLINE
#endif

namespace zd::frontend {

namespace {

constexpr int32_t kEnd = -1;  // the reader's character at the end of input

struct Keyword {
  StringView name;
  TokenKind kind;
};

// Every keyword, in order of its first letter; "_" stands alone.
constexpr Keyword kKeywords[] = {
    // clang-format off
    {u"abstract", TokenKind::ABSTRACT},     {u"assert", TokenKind::ASSERT},
    {u"boolean", TokenKind::BOOLEAN},       {u"break", TokenKind::BREAK},
    {u"byte", TokenKind::BYTE},             {u"case", TokenKind::CASE},
    {u"catch", TokenKind::CATCH},           {u"char", TokenKind::CHAR},
    {u"class", TokenKind::CLASS},           {u"const", TokenKind::CONST},
    {u"continue", TokenKind::CONTINUE},     {u"default", TokenKind::DEFAULT},
    {u"do", TokenKind::DO},                 {u"double", TokenKind::DOUBLE},
    {u"else", TokenKind::ELSE},             {u"enum", TokenKind::ENUM},
    {u"extends", TokenKind::EXTENDS},       {u"false", TokenKind::FALSE},
    {u"final", TokenKind::FINAL},           {u"finally", TokenKind::FINALLY},
    {u"float", TokenKind::FLOAT},           {u"for", TokenKind::FOR},
    {u"goto", TokenKind::GOTO},             {u"if", TokenKind::IF},
    {u"implements", TokenKind::IMPLEMENTS}, {u"import", TokenKind::IMPORT},
    {u"instanceof", TokenKind::INSTANCEOF}, {u"int", TokenKind::INT},
    {u"interface", TokenKind::INTERFACE},   {u"long", TokenKind::LONG},
    {u"native", TokenKind::NATIVE},         {u"new", TokenKind::NEW},
    {u"null", TokenKind::NULL_},            {u"package", TokenKind::PACKAGE},
    {u"private", TokenKind::PRIVATE},       {u"protected", TokenKind::PROTECTED},
    {u"public", TokenKind::PUBLIC},         {u"return", TokenKind::RETURN},
    {u"short", TokenKind::SHORT},           {u"static", TokenKind::STATIC},
    {u"strictfp", TokenKind::STRICTFP},     {u"super", TokenKind::SUPER},
    {u"switch", TokenKind::SWITCH},         {u"synchronized", TokenKind::SYNCHRONIZED},
    {u"this", TokenKind::THIS},             {u"throw", TokenKind::THROW},
    {u"throws", TokenKind::THROWS},         {u"transient", TokenKind::TRANSIENT},
    {u"true", TokenKind::TRUE},             {u"try", TokenKind::TRY},
    {u"void", TokenKind::VOID},             {u"volatile", TokenKind::VOLATILE},
    {u"while", TokenKind::WHILE},
    // clang-format on
};

// For each small letter and length, the set of kKeywords (bit k for
// kKeywords[k]) of that first letter and length: the look-up runs once per
// identifier, so it compares the one to three candidates of the right
// first letter and length instead of hashing the name.
constexpr size_t kMaxKeywordLength = 12;
struct KeywordIndex {
  uint64_t byLetterAndLength[26][kMaxKeywordLength + 1] = {};
  constexpr KeywordIndex() {
    for (size_t k = 0; k < std::size(kKeywords); ++k) {
      byLetterAndLength[kKeywords[k].name[0] - u'a'][kKeywords[k].name.size()] |= uint64_t{1} << k;
    }
  }
};
constexpr KeywordIndex kKeywordIndex;
static_assert(std::size(kKeywords) <= 64, "a keyword set fits in 64 bits");

// The keyword kind of an identifier's name, IDENTIFIER when it is none. Every
// keyword starts with a small letter (or is "_") and has at most 12 units.
// Inlined: it runs once per identifier, and a call had cost a fifth of it.
inline __attribute__((always_inline)) TokenKind keywordOrIdentifier(StringView name) {
  if (name.size() > kMaxKeywordLength || name.empty()) return TokenKind::IDENTIFIER;
  const char16_t c0 = name[0];
  if (c0 == u'_') return name.size() == 1 ? TokenKind::UNDERSCORE : TokenKind::IDENTIFIER;
  if (c0 < u'a' || c0 > u'z') return TokenKind::IDENTIFIER;
  const size_t last = name.size() - 1;
  for (uint64_t set = kKeywordIndex.byLetterAndLength[c0 - u'a'][name.size()]; set != 0; set &= set - 1) {
    const Keyword& keyword = kKeywords[std::countr_zero(set)];
    // A few units compared in place, the last one first: a name that is
    // no keyword mostly differs there already, and a call to compare
    // memory had cost more than the whole look-up.
    if (name[last] != keyword.name[last]) continue;
    size_t i = 1;
    while (i < last && name[i] == keyword.name[i]) ++i;
    if (i >= last) return keyword.kind;
  }
  return TokenKind::IDENTIFIER;
}

// The ASCII units that end an identifier: neither a part of it, nor
// ignorable in it (chars::isIdentifierIgnorable), nor a backslash that may
// start an escape.
constexpr std::array<bool, 128> kAsciiIdentifierEnd = [] {
  std::array<bool, 128> end{};
  for (int c = 0; c < 128; ++c) {
    const bool part =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    const bool ignorable = c <= 0x08 || (c >= 0x0E && c <= 0x1B) || c == 0x7F;
    end[c] = !part && !ignorable && c != '\\';
  }
  return end;
}();

// The ASCII units that continue an identifier: letters, digits, '_', '$'.
constexpr std::array<bool, 128> kAsciiIdentifierPart = [] {
  std::array<bool, 128> part{};
  for (int c = 0; c < 128; ++c) {
    part[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
  }
  return part;
}();

// What a token is, as far as the ASCII unit it starts with tells: one
// look-up per token instead of a chain of comparisons.
enum class StartClass : uint8_t {
  OTHER,         // no token starts with it: an illegal character
  SPACE,         // white space between tokens
  END,           // U+001A, the end of the input
  NAME,          // a letter, '_' or '$'
  DIGIT,         // a number
  SINGLE,        // a token of this one unit: ( ) { } [ ] ; ,
  DOT,           // ".", "...", or a number such as ".5"
  SLASH,         // a comment, "/" or "/="
  QUOTE,         // a character literal
  DOUBLE_QUOTE,  // a string literal or a text block
  OPERATOR,      // any other operator, or '@'
};

constexpr std::array<StartClass, 128> kStartClasses = [] {
  std::array<StartClass, 128> classes{};
  for (int c = 0; c < 128; ++c) {
    StartClass k = StartClass::OTHER;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$') {
      k = StartClass::NAME;
    } else if (c >= '0' && c <= '9') {
      k = StartClass::DIGIT;
    } else if (c == ' ' || c == '\t' || c == '\f' || c == '\n' || c == '\r') {
      k = StartClass::SPACE;
    } else if (c == 0x1A) {
      k = StartClass::END;
    } else if (c == '.') {
      k = StartClass::DOT;
    } else if (c == '/') {
      k = StartClass::SLASH;
    } else if (c == '\'') {
      k = StartClass::QUOTE;
    } else if (c == '"') {
      k = StartClass::DOUBLE_QUOTE;
    } else if (std::string_view("()[]{};,").find(static_cast<char>(c)) != std::string_view::npos) {
      k = StartClass::SINGLE;
    } else if (std::string_view("=!<>&|+-*^%:?~@").find(static_cast<char>(c)) != std::string_view::npos) {
      k = StartClass::OPERATOR;
    }
    classes[c] = k;
  }
  return classes;
}();

// The kind of each StartClass::SINGLE token.
constexpr std::array<TokenKind, 128> kSingleKinds = [] {
  std::array<TokenKind, 128> kinds{};
  kinds['('] = TokenKind::LPAREN;
  kinds[')'] = TokenKind::RPAREN;
  kinds['{'] = TokenKind::LBRACE;
  kinds['}'] = TokenKind::RBRACE;
  kinds['['] = TokenKind::LBRACKET;
  kinds[']'] = TokenKind::RBRACKET;
  kinds[';'] = TokenKind::SEMI;
  kinds[','] = TokenKind::COMMA;
  return kinds;
}();

inline bool isSpaceUnit(char16_t c) { return c == ' ' || c == '\t' || c == '\f' || c == '\n' || c == '\r'; }

// The end of the run of ASCII identifier characters (letters, digits, '_'
// and '$') that starts at p: most names are a few to a dozen of them, so
// eight units are classified at once where SSE2 is at hand.
int asciiIdentifierRunEnd(const char16_t* buf, int p, int len) {
#if defined(__SSE2__)
  // A range test is one addition and one signed 16-bit comparison: the
  // addition moves the range to the bottom of the signed units, where
  // nothing else lands. Folding in 0x20 maps exactly the capital letters
  // onto the small ones within 'a'..'z'.
  const __m128i caseBit = _mm_set1_epi16(0x20);
  const __m128i toLetters = _mm_set1_epi16(static_cast<int16_t>(0x8000 - 'a'));
  const __m128i pastLetters = _mm_set1_epi16(static_cast<int16_t>(-0x8000 + 26));
  const __m128i toDigits = _mm_set1_epi16(static_cast<int16_t>(0x8000 - '0'));
  const __m128i pastDigits = _mm_set1_epi16(static_cast<int16_t>(-0x8000 + 10));
  const __m128i underscore = _mm_set1_epi16('_');
  const __m128i dollar = _mm_set1_epi16('$');
  for (; p + 8 <= len; p += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + p));
    const __m128i letter = _mm_cmplt_epi16(_mm_add_epi16(_mm_or_si128(units, caseBit), toLetters), pastLetters);
    const __m128i digit = _mm_cmplt_epi16(_mm_add_epi16(units, toDigits), pastDigits);
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi16(units, underscore), _mm_cmpeq_epi16(units, dollar));
    const uint32_t part = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), sign)));
    if (part != 0xFFFFu) return p + std::countr_zero(~part & 0xFFFFu) / 2;
  }
#endif
  while (p < len && buf[p] < 0x80 && kAsciiIdentifierPart[buf[p]]) ++p;
  return p;
}

// The value of each ASCII hexadecimal digit, -1 for every other unit.
constexpr std::array<int8_t, 128> kHexValues = [] {
  std::array<int8_t, 128> values{};
  for (int c = 0; c < 128; ++c) {
    values[c] = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
  }
  return values;
}();

// The value of the four hexadecimal digits at s, or -1 when one is none.
inline int hexQuad(const char16_t* s) {
  if ((s[0] | s[1] | s[2] | s[3]) >= 0x80) return -1;
  const int a = kHexValues[s[0]], b = kHexValues[s[1]], c = kHexValues[s[2]], d = kHexValues[s[3]];
  if ((a | b | c | d) < 0) return -1;
  return a << 12 | b << 8 | c << 4 | d;
}

// The first unit at or after p that ends a run of a string literal's plain
// characters: a quote, a backslash or a line end (or len). The literals of
// a resource bundle are long runs of them between escapes.
int stringRunEnd(const char16_t* buf, int p, int len) {
  return static_cast<int>(
      findAnyUnit(StringView(buf, static_cast<size_t>(len)), static_cast<size_t>(p), u'"', u'\\', u'\n', u'\r'));
}

inline bool isAsciiLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isAsciiDigit(int32_t c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(int32_t c) { return c >= 0 && c < 128 && kHexValues[c] >= 0; }
// The value of a hexadecimal digit (isHexDigit).
inline int hexValue(int32_t c) { return kHexValues[c]; }
inline bool isLineEnd(int32_t c) { return c == '\n' || c == '\r'; }
inline bool isHorizontalSpace(int32_t c) { return c == ' ' || c == '\t' || c == '\f'; }
inline bool isHighSurrogate(int32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(int32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The digit value of c in the given radix (10 is used for the decimal
// digits of every radix up to 10), or -1; non-ASCII decimal digits count.
int digitValue(int32_t c, int radix) {
  if (c < 0) return -1;
  int v;
  if (isAsciiDigit(c)) {
    v = c - '0';
  } else if (radix == 16 && isHexDigit(c)) {
    v = hexValue(c);
  } else if (c >= 0x80 && chars::isDecimalDigit(static_cast<char32_t>(c))) {
    v = u_charDigitValue(c);
  } else {
    return -1;
  }
  return v < std::max(radix, 10) ? v : -1;
}

}  // namespace

std::string_view commentStyleName(CommentStyle style) {
  switch (style) {
    case CommentStyle::LINE:
      return "LINE";
    case CommentStyle::BLOCK:
      return "BLOCK";
    case CommentStyle::JAVADOC_BLOCK:
      return "JAVADOC_BLOCK";
    case CommentStyle::JAVADOC_LINE:
      return "JAVADOC_LINE";
  }
  return "LINE";
}

// The lexer proper. Its reader translates Unicode escapes one character at
// a time: `cur_.ch` is the current character (a UTF-16 unit, or kEnd),
// `cur_.pos` its raw offset and `cur_.next` the raw offset after it. A
// backslash can start an escape only when an even number of raw backslashes
// stands right before it; the reader remembers the parity of the last run
// of plain backslashes, so that no run is ever counted twice.
class JavaScanner::Lexer {
 public:
  Lexer(StringView text, Log& log, std::vector<Comment>& comments, std::vector<std::pair<int, size_t>>& manyComments)
      : buf_(text.data()),
        len_(static_cast<int>(text.size())),
        text_(text),
        log_(log),
        comments_(comments),
        manyComments_(manyComments) {
    read(0);
  }

  // Scans the next token into t, a slot of the scanner's token list.
  // Inline in the scanner's two steps, one token and the rest of the text:
  // a whole scan then keeps its frame across tokens instead of making one
  // for each.
  inline __attribute__((always_inline)) void readToken(Token& t);
  // Reads on from a raw offset as a new lexer would, no backslash run
  // before it counting.
  void restartAt(int p) {
    cur_ = Cursor{};
    read(p);
  }

 private:
  struct Cursor {
    int pos = 0;
    int next = 0;
    int32_t ch = kEnd;
    int bsEnd = -1;      // just past the last plain backslash
    bool bsOdd = false;  // the run of raw backslashes ending there is odd
  };

  // The reader.
  void read(int p) {
    cur_.pos = p;
    if (p >= len_) {
      cur_.pos = len_;
      cur_.ch = kEnd;
      cur_.next = len_;
      return;
    }
    char16_t u = buf_[p];
    if (u != u'\\') {
      cur_.ch = u;
      cur_.next = p + 1;
      return;
    }
    readBackslash(p);
  }
  void readBackslash(int p);
  void advance() { read(cur_.next); }
  bool fromEscape() const { return cur_.next - cur_.pos != 1; }
  int32_t peek() {
    Cursor saved = cur_;
    advance();
    int32_t c = cur_.ch;
    cur_ = saved;
    return c;
  }
  // The code point at the cursor and the number of reader steps it takes.
  char32_t codePoint(int* steps) {
    *steps = 1;
    int32_t c = cur_.ch;
    if (isHighSurrogate(c)) {
      int32_t n = peek();
      if (isLowSurrogate(n)) {
        *steps = 2;
        return static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (n - 0xDC00));
      }
    }
    return static_cast<char32_t>(c);
  }

  void error(int pos, const char* code, StringView message) { log_.error(pos, code, String(message)); }

  Token make(TokenKind kind, int start, int radix = 0, StringView value = {}) {
    Token t;
    t.kind = kind;
    t.pos = start;
    t.endPos = cur_.pos;
    t.radix = static_cast<uint8_t>(radix);
    t.setValue(value);
    t.commentCount = 0;
    t.isTextBlock = false;
    return t;
  }
  // A copy of a cooked value that lives as long as the lexer.
  StringView keep(StringView s) {
    if (s.empty()) return StringView(u"", 0);
    if (s.size() > valueRoom_) addValueBlock(s.size());
    char16_t* const to = valueFree_;
    std::memcpy(to, s.data(), s.size() * sizeof(char16_t));
    valueFree_ += s.size();
    valueRoom_ -= s.size();
    return StringView(to, s.size());
  }
  // A new block for the values, of room for at least n units.
  void addValueBlock(size_t n);
  StringView rawView(int start, int end) const { return text_.substr(start, end - start); }

  // At "/" followed by "/" or "*": adds the comment to the list, or answers
  // false, adding none, for an unclosed one.
  bool skipComment();
  void skipToLineEnd() {
    while (cur_.ch != kEnd && !isLineEnd(cur_.ch)) skipRawUnitsBut(u'\n', u'\r');
  }
  // Moves past the current character and then past every raw unit that is
  // neither a nor b nor a backslash: such units read as themselves, so this
  // is advancing one character at a time without the reader's work.
  void skipRawUnitsBut(char16_t a, char16_t b) { read(static_cast<int>(findUnit(text_, cur_.next, a, b, u'\\'))); }
  bool isDeprecated(int start, int end) const;

  // Writes a token of one unit or more that needs no value into t.
  void setPlain(Token& t, TokenKind kind, int start) {
    t.pos = start;
    t.endPos = cur_.pos;
    t.setValue(StringView());
    t.kind = kind;
    t.isTextBlock = false;
    t.radix = 0;
  }
  // The common identifier, raw ASCII, is read at once and written into t
  // in place; false, with nothing read, for any other, which goes to
  // scanOtherIdentifier, whose larger frame the common one does not pay for.
  inline __attribute__((always_inline)) bool scanPlainIdentifier(Token& t, int start);
  ZD_NOINLINE Token scanOtherIdentifier(int start);
  // A token that starts with a character outside ASCII.
  ZD_NOINLINE Token scanNonAsciiStart(int start);
  // At '.': ".", "..." or a number.
  Token scanDot(int start);
  Token scanNumber(int start);
  bool scanDigits(int radix, bool leadingUnderscoreAllowed);
  Token scanOperator(int start);
  Token scanCharLiteral(int start);
  Token scanString(int start);
  Token scanTextBlock(int start);
  // Reads one character or escape of a character or string literal into
  // sb_; false after an illegal escape.
  bool scanLiteralChar();
  // From the raw offset p, just past a character of a string literal that
  // is neither a quote nor a backslash nor a line end, appends to sb_ the
  // run of such characters that follows, raw units and Unicode escapes,
  // and returns the offset where the run ends, for the reader to go on
  // there. A unit that stops the run is read the general way, so a quote,
  // a line end, any other escape and every diagnostic stay the reader's and
  // scanLiteralChar's.
  int scanStringRun(int p);
  Token illegalCharacter(int start);

  const char16_t* buf_;
  int len_;
  StringView text_;
  Log& log_;
  std::vector<Comment>& comments_;
  std::vector<std::pair<int, size_t>>& manyComments_;
  Cursor cur_;
  String sb_;
  // The cooked values (names with escapes, numbers, literals with escapes),
  // copied one after another into blocks that never move: a text of the
  // locale data holds thousands, and each had been an allocation of its own.
  std::vector<std::unique_ptr<char16_t[]>> valueBlocks_;
  char16_t* valueFree_ = nullptr;
  size_t valueRoom_ = 0;
  size_t nextValueBlock_ = 256;
  int brokenEscapes_ = 0;  // illegal Unicode escapes met so far
  // After a character literal that was empty, broken by a line end or held
  // an illegal escape, the front end does not report the next unclosed
  // character literal; any good token ends that.
  bool quietUnclosedChar_ = false;
};

void JavaScanner::Lexer::addValueBlock(size_t n) {
  // Each block twice the size of the one before, up to 16K units, so that a
  // text with few values keeps little room and one with many makes few
  // blocks.
  const size_t size = std::max(n, nextValueBlock_);
  nextValueBlock_ = std::min<size_t>(2 * nextValueBlock_, 16 * 1024);
  valueBlocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
  valueFree_ = valueBlocks_.back().get();
  valueRoom_ = size;
}

void JavaScanner::Lexer::readBackslash(int p) {
  bool precededByOdd = (p == cur_.bsEnd && cur_.bsOdd);
  if (!precededByOdd && p + 1 < len_ && buf_[p + 1] == u'u') {
    int q = p + 1;
    while (q < len_ && buf_[q] == u'u') ++q;
    int value = 0;
    for (int k = 0; k < 4; ++k) {
      if (q < len_ && isHexDigit(buf_[q])) {
        value = value * 16 + hexValue(buf_[q]);
        ++q;
      } else {
        // The broken escape is dropped; reading goes on at the character
        // that broke it.
        log_.error(q, "compiler.err.illegal.unicode.esc", u"illegal unicode escape");
        ++brokenEscapes_;
        read(q);
        return;
      }
    }
    cur_.pos = p;
    cur_.ch = value;
    cur_.next = q;
    return;
  }
  cur_.pos = p;
  cur_.ch = u'\\';
  cur_.next = p + 1;
  cur_.bsEnd = p + 1;
  cur_.bsOdd = !precededByOdd;
}

void JavaScanner::Lexer::readToken(Token& t) {
  // Counted here rather than from the list's size, which is two loads and
  // a division by the record's size before and after every token.
  size_t count = 0;
  for (;;) {
    const int start = cur_.pos;
    const int32_t ch = cur_.ch;
    if (static_cast<uint32_t>(ch) >= 0x80) {
      if (ch == kEnd) {
        t = make(TokenKind::EOF_, start);
        t.endPos = start;
      } else {
        t = scanNonAsciiStart(start);
      }
      break;
    }
    switch (kStartClasses[ch]) {
      case StartClass::SPACE: {
        // Raw white space reads as itself: it is passed over at once, the
        // spaces of an indentation four at a time.
        int p = cur_.next;
        for (;;) {
          p = static_cast<int>(skipFourSpaceGroups(buf_, static_cast<size_t>(p), static_cast<size_t>(len_)));
          if (p >= len_ || !isSpaceUnit(buf_[p])) break;
          ++p;
        }
        read(p);
        continue;
      }
      case StartClass::END:
        // U+001A ends the input wherever a token could start.
        t = make(TokenKind::EOF_, start);
        t.endPos = start;
        break;
      case StartClass::NAME:
        if (!scanPlainIdentifier(t, start)) t = scanOtherIdentifier(start);
        break;
      case StartClass::SINGLE:
        advance();
        setPlain(t, kSingleKinds[ch], start);
        break;
      case StartClass::DIGIT:
        t = scanNumber(start);
        break;
      case StartClass::SLASH: {
        const int32_t n = peek();
        if (n == '/' || n == '*') {
          if (skipComment()) {
            ++count;
            continue;
          }
          t = make(TokenKind::ERROR, start);
          break;
        }
        t = scanOperator(start);
        break;
      }
      case StartClass::OPERATOR:
        t = scanOperator(start);
        break;
      case StartClass::DOT: {
        // Mostly a member access: a raw ASCII unit after it that is neither
        // a digit nor a '.' nor a backslash settles that at once.
        const int q = cur_.next;
        const char16_t u = q < len_ ? buf_[q] : u'.';
        if (u < 0x80 && u != u'.' && u != u'\\' && (u < u'0' || u > u'9')) {
          advance();
          setPlain(t, TokenKind::DOT, start);
        } else {
          t = scanDot(start);
        }
        break;
      }
      case StartClass::QUOTE:
        t = scanCharLiteral(start);
        break;
      case StartClass::DOUBLE_QUOTE:
        t = scanString(start);
        break;
      case StartClass::OTHER:
        t = illegalCharacter(start);
        break;
    }
    break;
  }
  if (t.kind != TokenKind::ERROR) quietUnclosedChar_ = false;
  if (count < Token::kManyComments) {
    t.commentCount = static_cast<uint8_t>(count);
  } else {
    t.commentCount = Token::kManyComments;
    manyComments_.emplace_back(t.pos, count);
  }
}

Token JavaScanner::Lexer::illegalCharacter(int start) {
  int steps;
  codePoint(&steps);
  String message = u"illegal character: '";
  for (int i = 0; i < steps; ++i) {
    int32_t c = cur_.ch;
    if (c >= 0x20 && c < 0x7F) {
      message += static_cast<char16_t>(c);
    } else {
      static const char16_t* hex = u"0123456789abcdef";
      message += u"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) message += hex[(c >> shift) & 0xF];
    }
    advance();
  }
  message += u"'";
  log_.error(start, "compiler.err.illegal.char", message);
  return make(TokenKind::ERROR, start);
}

bool JavaScanner::Lexer::skipComment() {
  const int start = cur_.pos;
  advance();
  if (cur_.ch == '/') {
    advance();
    bool doc = cur_.ch == '/';
    skipToLineEnd();
    int end = cur_.pos;
    if (doc) {
      // A markdown documentation comment goes on over the following lines
      // that start, after horizontal white space, with "///".
      for (;;) {
        Cursor saved = cur_;
        if (cur_.ch == '\r') {
          advance();
          if (cur_.ch == '\n') advance();
        } else if (cur_.ch == '\n') {
          advance();
        } else {
          break;
        }
        while (isHorizontalSpace(cur_.ch)) advance();
        bool more = false;
        if (cur_.ch == '/') {
          advance();
          if (cur_.ch == '/') {
            advance();
            more = cur_.ch == '/';
          }
        }
        if (!more) {
          cur_ = saved;
          break;
        }
        skipToLineEnd();
        end = cur_.pos;
      }
    }
    comments_.push_back(Comment{doc ? CommentStyle::JAVADOC_LINE : CommentStyle::LINE, start, end, false});
    return true;
  }
  // "/*"
  advance();
  const bool doc = cur_.ch == '*';
  // A documentation comment's skip stops at its raw '@' units too, at no
  // cost, since the search looks for three units anyway: only a comment
  // that holds "@deprecated" somewhere is searched for the tag opening a
  // line, and most hold none.
  static constexpr StringView kTag = u"@deprecated";
  const char16_t alsoStopAt = doc ? u'@' : u'*';
  bool holdsTag = false;
  for (;;) {
    if (cur_.ch == kEnd) {
      log_.error(start, "compiler.err.unclosed.comment", u"unclosed comment");
      return false;
    }
    if (cur_.ch == '*') {
      advance();
      if (cur_.ch == '/') {
        advance();
        break;
      }
    } else {
      if (doc && cur_.ch == '@' && !fromEscape() && text_.substr(cur_.pos, kTag.size()) == kTag) holdsTag = true;
      skipRawUnitsBut(u'*', alsoStopAt);
    }
  }
  int end = cur_.pos;
  comments_.push_back(Comment{doc ? CommentStyle::JAVADOC_BLOCK : CommentStyle::BLOCK, start, end,
                              holdsTag && isDeprecated(start, end)});
  return true;
}

// A "@deprecated" tag that opens a line of the comment, after white space
// and leading stars, and is followed by white space or the comment's end.
bool JavaScanner::Lexer::isDeprecated(int start, int end) const {
  if (end - start < 5) return false;
  StringView body = text_.substr(start + 3, end - start - 5);
  static constexpr StringView tag = u"@deprecated";
  const size_t n = body.size();
  // Most documentation comments hold no such tag anywhere: a search for its
  // '@' settles them without looking at every line.
  size_t at = findUnit(body, 0, u'@', u'@', u'@');
  while (at < n && body.substr(at, tag.size()) != tag) at = findUnit(body, at + 1, u'@', u'@', u'@');
  if (at == n) return false;
  size_t i = 0;
  while (i < n) {
    while (i < n && (body[i] == ' ' || body[i] == '\t' || body[i] == '\f')) ++i;
    while (i < n && body[i] == '*') ++i;
    while (i < n && (body[i] == ' ' || body[i] == '\t' || body[i] == '\f')) ++i;
    if (body.substr(i, tag.size()) == tag) {
      size_t after = i + tag.size();
      if (after == n || chars::isJavaWhitespace(body[after]) || body[after] == '*') return true;
    }
    i = Newlines::findBreak(body, i);
    while (i < n && (body[i] == '\n' || body[i] == '\r')) ++i;
  }
  return false;
}

bool JavaScanner::Lexer::scanPlainIdentifier(Token& t, int start) {
  // Raw ASCII identifier characters up to a raw ASCII character that can
  // neither continue the identifier nor be ignored in it nor start an
  // escape; the name is then the raw text.
  if (cur_.next != start + 1) return false;
  const int p = asciiIdentifierRunEnd(buf_, start, len_);
  if (p < len_) {
    const char16_t u = buf_[p];
    if (u >= 0x80 || !kAsciiIdentifierEnd[u]) return false;
    // No backslash: the unit reads as itself, without the reader's tests.
    cur_.pos = p;
    cur_.ch = u;
    cur_.next = p + 1;
  } else {
    read(p);
  }
  // Within the text by construction: no bounds check of a substring.
  const StringView name(buf_ + start, static_cast<size_t>(p - start));
  t.pos = start;
  t.endPos = p;
  t.setValue(name);
  t.kind = keywordOrIdentifier(name);
  t.isTextBlock = false;
  t.radix = 0;
  return true;
}

Token JavaScanner::Lexer::scanNonAsciiStart(int start) {
  int steps;
  const char32_t cp = codePoint(&steps);
  // A name that starts outside ASCII is never the plain kind.
  if (chars::isJavaIdentifierStart(cp)) return scanOtherIdentifier(start);
  if (chars::isDecimalDigit(cp)) return scanNumber(start);
  return illegalCharacter(start);
}

Token JavaScanner::Lexer::scanDot(int start) {
  const int32_t n = peek();
  if (digitValue(n, 10) >= 0) return scanNumber(start);
  if (n == '.') {
    advance();
    const int second = cur_.pos;
    advance();
    if (cur_.ch == '.') {
      advance();
      return make(TokenKind::ELLIPSIS, start);
    }
    error(second, "compiler.err.illegal.dot", u"illegal '.'");
    return make(TokenKind::ERROR, start);
  }
  advance();
  return make(TokenKind::DOT, start);
}

Token JavaScanner::Lexer::scanOtherIdentifier(int start) {
  const int brokenBefore = brokenEscapes_;
  bool cooked = false;
  sb_.clear();
  for (;;) {
    int32_t c = cur_.ch;
    if (c == kEnd) break;
    if (c < 0x80) {
      if (isAsciiLetter(c) || isAsciiDigit(c) || c == '_' || c == '$') {
        if (fromEscape()) cooked = true;
        sb_ += static_cast<char16_t>(c);
        advance();
        continue;
      }
      if (chars::isIdentifierIgnorable(static_cast<char32_t>(c))) {
        cooked = true;
        advance();
        continue;
      }
      break;
    }
    int steps;
    char32_t cp = codePoint(&steps);
    if (!chars::isJavaIdentifierPart(cp)) break;
    if (chars::isIdentifierIgnorable(cp)) {
      cooked = true;
    } else {
      if (fromEscape()) cooked = true;
      sb_ += static_cast<char16_t>(c);
    }
    advance();
    if (steps == 2) {
      if (fromEscape()) cooked = true;
      if (!chars::isIdentifierIgnorable(cp)) sb_ += static_cast<char16_t>(cur_.ch);
      advance();
    }
  }
  if (brokenEscapes_ != brokenBefore) cooked = true;
  StringView name = cooked ? keep(sb_) : rawView(start, cur_.pos);
  return make(keywordOrIdentifier(name), start, 0, name);
}

// Digits of the radix (decimal digits for radixes up to 10) and
// underscores between them, appended to sb_. An underscore that leads
// (unless allowed) or trails the run is illegal.
bool JavaScanner::Lexer::scanDigits(int radix, bool leadingUnderscoreAllowed) {
  bool any = false;
  int lastUnderscore = -1;
  for (;;) {
    int32_t c = cur_.ch;
    if (c == '_') {
      if (!any && !leadingUnderscoreAllowed && lastUnderscore < 0) {
        log_.error(cur_.pos, "compiler.err.illegal.underscore", u"illegal underscore");
      }
      lastUnderscore = cur_.pos;
      advance();
      continue;
    }
    int d = digitValue(c, radix);
    if (d < 0) break;
    if (c >= 0x80) {
      log_.error(cur_.pos, "compiler.err.illegal.nonascii.digit", u"illegal non-ASCII digit");
      sb_ += static_cast<char16_t>('0' + d);
    } else {
      sb_ += static_cast<char16_t>(c);
    }
    any = true;
    lastUnderscore = -1;
    advance();
  }
  if (lastUnderscore >= 0) log_.error(lastUnderscore, "compiler.err.illegal.underscore", u"illegal underscore");
  return any;
}

Token JavaScanner::Lexer::scanNumber(int start) {
  sb_.clear();
  int radix = 10;
  bool isFloat = false;
  auto malformed = [&] { log_.error(start, "compiler.err.malformed.fp.lit", u"malformed floating-point literal"); };
  // The suffix of an integer literal.
  auto integer = [&](int r) {
    TokenKind kind = TokenKind::INTLITERAL;
    if (cur_.ch == 'l' || cur_.ch == 'L') {
      advance();
      kind = TokenKind::LONGLITERAL;
    }
    return make(kind, start, r, keep(sb_));
  };
  if (cur_.ch == '0') {
    int32_t n = peek();
    if (n == 'x' || n == 'X') {
      advance();
      advance();
      radix = 16;
      bool digits = scanDigits(16, false);
      bool dot = false;
      bool fraction = false;
      if (cur_.ch == '.') {
        dot = true;
        sb_ += u'.';
        advance();
        fraction = scanDigits(16, false);
      }
      if (!digits && !fraction) {
        log_.error(start, "compiler.err.invalid.hex.number",
                   u"hexadecimal numbers must contain at least one hexadecimal digit");
        if (dot) return make(TokenKind::ERROR, start);
        return integer(16);
      }
      if (cur_.ch == 'p' || cur_.ch == 'P') {
        sb_ += static_cast<char16_t>(cur_.ch);
        advance();
        if (cur_.ch == '+' || cur_.ch == '-') {
          sb_ += static_cast<char16_t>(cur_.ch);
          advance();
        }
        if (!scanDigits(10, false)) malformed();
      } else if (dot) {
        malformed();
      } else {
        return integer(16);
      }
      TokenKind kind = TokenKind::DOUBLELITERAL;
      if (cur_.ch == 'f' || cur_.ch == 'F') {
        kind = TokenKind::FLOATLITERAL;
        sb_ += static_cast<char16_t>(cur_.ch);
        advance();
      } else if (cur_.ch == 'd' || cur_.ch == 'D') {
        sb_ += static_cast<char16_t>(cur_.ch);
        advance();
      }
      return make(kind, start, 16, keep(sb_));
    }
    if (n == 'b' || n == 'B') {
      advance();
      advance();
      if (!scanDigits(2, false)) {
        log_.error(start, "compiler.err.invalid.binary.number",
                   u"binary numbers must contain at least one binary digit");
      }
      return integer(2);
    }
    // Octal, or a decimal floating-point literal with leading zeros.
    sb_ += u'0';
    advance();
    scanDigits(8, true);
    radix = 8;
  } else if (cur_.ch != '.') {
    scanDigits(10, false);
  }
  if (cur_.ch == '.') {
    isFloat = true;
    sb_ += u'.';
    advance();
    scanDigits(10, false);
  }
  if (cur_.ch == 'e' || cur_.ch == 'E') {
    isFloat = true;
    size_t mark = sb_.size();
    sb_ += static_cast<char16_t>(cur_.ch);
    advance();
    if (cur_.ch == '+' || cur_.ch == '-') {
      sb_ += static_cast<char16_t>(cur_.ch);
      advance();
    }
    if (!scanDigits(10, false)) {
      malformed();
      sb_.resize(mark);
    }
  }
  TokenKind kind;
  if (cur_.ch == 'f' || cur_.ch == 'F') {
    kind = TokenKind::FLOATLITERAL;
  } else if (cur_.ch == 'd' || cur_.ch == 'D') {
    kind = TokenKind::DOUBLELITERAL;
  } else if (isFloat) {
    return make(TokenKind::DOUBLELITERAL, start, 10, keep(sb_));
  } else {
    return integer(radix);
  }
  sb_ += static_cast<char16_t>(cur_.ch);
  advance();
  return make(kind, start, 10, keep(sb_));
}

Token JavaScanner::Lexer::scanOperator(int start) {
  const int32_t c = cur_.ch;
  advance();
  const int32_t n = cur_.ch;
  auto take = [&](TokenKind kind) {
    advance();
    return make(kind, start);
  };
  switch (c) {
    case '=':
      if (n == '=') return take(TokenKind::EQEQ);
      return make(TokenKind::EQ, start);
    case '!':
      if (n == '=') return take(TokenKind::BANGEQ);
      return make(TokenKind::BANG, start);
    case '<':
      if (n == '=') return take(TokenKind::LTEQ);
      if (n == '<') {
        advance();
        if (cur_.ch == '=') return take(TokenKind::LTLTEQ);
        return make(TokenKind::LTLT, start);
      }
      return make(TokenKind::LT, start);
    case '>':
      if (n == '=') return take(TokenKind::GTEQ);
      if (n == '>') {
        advance();
        if (cur_.ch == '=') return take(TokenKind::GTGTEQ);
        if (cur_.ch == '>') {
          advance();
          if (cur_.ch == '=') return take(TokenKind::GTGTGTEQ);
          return make(TokenKind::GTGTGT, start);
        }
        return make(TokenKind::GTGT, start);
      }
      return make(TokenKind::GT, start);
    case '&':
      if (n == '&') return take(TokenKind::AMPAMP);
      if (n == '=') return take(TokenKind::AMPEQ);
      return make(TokenKind::AMP, start);
    case '|':
      if (n == '|') return take(TokenKind::BARBAR);
      if (n == '=') return take(TokenKind::BAREQ);
      return make(TokenKind::BAR, start);
    case '+':
      if (n == '+') return take(TokenKind::PLUSPLUS);
      if (n == '=') return take(TokenKind::PLUSEQ);
      return make(TokenKind::PLUS, start);
    case '-':
      if (n == '-') return take(TokenKind::SUBSUB);
      if (n == '=') return take(TokenKind::SUBEQ);
      if (n == '>') return take(TokenKind::ARROW);
      return make(TokenKind::SUB, start);
    case '*':
      if (n == '=') return take(TokenKind::STAREQ);
      return make(TokenKind::STAR, start);
    case '/':
      if (n == '=') return take(TokenKind::SLASHEQ);
      return make(TokenKind::SLASH, start);
    case '^':
      if (n == '=') return take(TokenKind::CARETEQ);
      return make(TokenKind::CARET, start);
    case '%':
      if (n == '=') return take(TokenKind::PERCENTEQ);
      return make(TokenKind::PERCENT, start);
    case ':':
      if (n == ':') return take(TokenKind::COLCOL);
      return make(TokenKind::COLON, start);
    case '?':
      return make(TokenKind::QUES, start);
    case '~':
      return make(TokenKind::TILDE, start);
    default:  // '@'
      return make(TokenKind::MONKEYS_AT, start);
  }
}

bool JavaScanner::Lexer::scanLiteralChar() {
  if (cur_.ch != '\\') {
    sb_ += static_cast<char16_t>(cur_.ch);
    advance();
    return true;
  }
  advance();
  int32_t c = cur_.ch;
  switch (c) {
    case 'b':
      sb_ += u'\b';
      break;
    case 't':
      sb_ += u'\t';
      break;
    case 'n':
      sb_ += u'\n';
      break;
    case 'f':
      sb_ += u'\f';
      break;
    case 'r':
      sb_ += u'\r';
      break;
    case 's':
      sb_ += u' ';
      break;
    case '\'':
    case '"':
    case '\\':
      sb_ += static_cast<char16_t>(c);
      break;
    default:
      if (c >= '0' && c <= '7') {
        int value = c - '0';
        advance();
        if (cur_.ch >= '0' && cur_.ch <= '7') {
          value = value * 8 + (cur_.ch - '0');
          advance();
          if (c <= '3' && cur_.ch >= '0' && cur_.ch <= '7') {
            value = value * 8 + (cur_.ch - '0');
            advance();
          }
        }
        sb_ += static_cast<char16_t>(value);
        return true;
      }
      log_.error(cur_.pos, "compiler.err.illegal.esc.char", u"illegal escape character");
      if (c != kEnd && !isLineEnd(c)) advance();
      return false;
  }
  advance();
  return true;
}

Token JavaScanner::Lexer::scanCharLiteral(int start) {
  advance();
  sb_.clear();
  if (cur_.ch == '\'') {
    log_.error(start, "compiler.err.empty.char.lit", u"empty character literal");
    quietUnclosedChar_ = true;
    advance();
    return make(TokenKind::ERROR, start);
  }
  auto unclosed = [&] {
    if (quietUnclosedChar_) {
      // Quietly, up to a closing quote on the same line.
      while (cur_.ch != kEnd && cur_.ch != '\'' && !isLineEnd(cur_.ch)) advance();
      if (cur_.ch == '\'') advance();
    } else {
      log_.error(start, "compiler.err.unclosed.char.lit", u"unclosed character literal");
    }
    return make(TokenKind::ERROR, start);
  };
  if (cur_.ch == kEnd) return unclosed();
  bool ok = true;
  if (isLineEnd(cur_.ch)) {
    log_.error(start, "compiler.err.illegal.line.end.in.char.lit", u"illegal line end in character literal");
    ok = false;
  }
  if (!scanLiteralChar()) ok = false;
  if (!ok) quietUnclosedChar_ = true;
  if (cur_.ch == '\'') {
    advance();
    if (!ok) return make(TokenKind::ERROR, start);
    return make(TokenKind::CHARLITERAL, start, 0, keep(sb_));
  }
  return unclosed();
}

int JavaScanner::Lexer::scanStringRun(int p) {
  // The unit before p is no raw backslash (it is the character before the
  // run, or an escape's last digit), so a backslash at p starts an escape.
  for (;;) {
    if (p < len_ && buf_[p] == u'\\') {
      // Escapes mostly follow one another (a word of a non-Latin script).
      if (p + 6 > len_ || buf_[p + 1] != u'u') return p;
      const int value = hexQuad(buf_ + p + 2);
      if (value < 0 || value == '"' || value == '\\' || isLineEnd(value)) return p;
      sb_ += static_cast<char16_t>(value);
      p += 6;
      continue;
    }
    const int end = stringRunEnd(buf_, p, len_);
    if (end == p) return p;
    sb_.append(buf_ + p, static_cast<size_t>(end - p));
    p = end;
  }
}

Token JavaScanner::Lexer::scanString(int start) {
  advance();
  sb_.clear();
  if (cur_.ch == '"') {
    advance();
    if (cur_.ch == '"') return scanTextBlock(start);
    return make(TokenKind::STRINGLITERAL, start, 0, StringView());
  }
  const int brokenBefore = brokenEscapes_;
  auto unclosed = [&] {
    log_.error(start, "compiler.err.unclosed.str.lit", u"unclosed string literal");
    return make(TokenKind::ERROR, start);
  };
  // While every character is a raw unit, the value is the raw text: runs of
  // plain units are passed over without a copy, and the value so far is
  // copied out of the text only where an escape comes.
  for (;;) {
    const int32_t c = cur_.ch;
    if (c == '"' && !fromEscape()) {
      const int end = cur_.pos;
      advance();
      return make(TokenKind::STRINGLITERAL, start, 0, rawView(start + 1, end));
    }
    if (c == kEnd || isLineEnd(c)) {
      return unclosed();
    }
    if (c == '\\' || fromEscape()) {
      sb_.assign(buf_ + start + 1, static_cast<size_t>(cur_.pos - start - 1));
      break;
    }
    const int end = stringRunEnd(buf_, cur_.next, len_);
    read(end);
    if (brokenEscapes_ != brokenBefore) {
      // The broken escape at end is dropped from the value.
      sb_.assign(buf_ + start + 1, static_cast<size_t>(end - start - 1));
      break;
    }
  }
  bool ok = true;
  for (;;) {
    const int32_t c = cur_.ch;
    if (c == '"') {
      advance();
      break;
    }
    if (c == kEnd || isLineEnd(c)) {
      return unclosed();
    }
    if (c == '\\') {
      if (!scanLiteralChar()) ok = false;
      continue;
    }
    // A plain character, and the run of them after it at once.
    sb_ += static_cast<char16_t>(c);
    read(scanStringRun(cur_.next));
  }
  if (!ok) return make(TokenKind::ERROR, start);
  return make(TokenKind::STRINGLITERAL, start, 0, keep(sb_));
}

namespace {

// Removes incidental white space from the content of a text block (its
// lines joined by "\n", escapes not yet interpreted): the smallest
// indentation of the non-blank lines and of the last line goes, and so
// does trailing white space; blank lines become empty.
String stripIndent(StringView content) {
  std::vector<StringView> lines;
  size_t begin = 0;
  for (;;) {
    size_t nl = content.find(u'\n', begin);
    if (nl == StringView::npos) {
      lines.push_back(content.substr(begin));
      break;
    }
    lines.push_back(content.substr(begin, nl - begin));
    begin = nl + 1;
  }
  auto leading = [](StringView line) {
    size_t i = 0;
    while (i < line.size() && chars::isJavaWhitespace(line[i])) ++i;
    return i;
  };
  size_t min = SIZE_MAX;
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t lead = leading(lines[i]);
    bool blank = lead == lines[i].size();
    if (!blank || i + 1 == lines.size()) min = std::min(min, lead);
  }
  if (min == SIZE_MAX) min = 0;
  String out;
  out.reserve(content.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += u'\n';
    StringView line = lines[i];
    if (leading(line) == line.size()) continue;
    line.remove_prefix(min);
    size_t end = line.size();
    while (end > 0 && chars::isJavaWhitespace(line[end - 1])) --end;
    out.append(line.substr(0, end));
  }
  return out;
}

// Interprets the escapes of a text block's content; "\" before a line
// break joins the lines.
String translateEscapes(StringView s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c != u'\\' || i + 1 == s.size()) {
      out += c;
      continue;
    }
    char16_t e = s[++i];
    switch (e) {
      // clang-format off
      case u'b': out += u'\b'; break;
      case u't': out += u'\t'; break;
      case u'n': out += u'\n'; break;
      case u'f': out += u'\f'; break;
      case u'r': out += u'\r'; break;
      case u's': out += u' '; break;
      case u'\n': break;
      // clang-format on
      default:
        if (e >= u'0' && e <= u'7') {
          int value = e - u'0';
          if (i + 1 < s.size() && s[i + 1] >= u'0' && s[i + 1] <= u'7') {
            value = value * 8 + (s[++i] - u'0');
            if (e <= u'3' && i + 1 < s.size() && s[i + 1] >= u'0' && s[i + 1] <= u'7') {
              value = value * 8 + (s[++i] - u'0');
            }
          }
          out += static_cast<char16_t>(value);
        } else {
          out += e;
        }
    }
  }
  return out;
}

}  // namespace

Token JavaScanner::Lexer::scanTextBlock(int start) {
  advance();  // the third quote
  while (isHorizontalSpace(cur_.ch)) advance();
  if (!isLineEnd(cur_.ch)) {
    log_.error(cur_.pos, "compiler.err.illegal.text.block.open",
               u"illegal text block open delimiter sequence, missing line terminator");
    return make(TokenKind::ERROR, start);
  }
  if (cur_.ch == '\r') {
    advance();
    if (cur_.ch == '\n') advance();
  } else {
    advance();
  }
  String content;
  bool ok = true;
  for (;;) {
    int32_t c = cur_.ch;
    if (c == kEnd) {
      log_.error(start, "compiler.err.unclosed.text.block", u"unclosed text block");
      return make(TokenKind::ERROR, start);
    }
    if (c == '"') {
      advance();
      if (cur_.ch == '"') {
        Cursor saved = cur_;
        advance();
        if (cur_.ch == '"') {
          advance();
          break;
        }
        cur_ = saved;
      }
      content += u'"';
      continue;
    }
    if (c == '\r') {
      content += u'\n';
      advance();
      if (cur_.ch == '\n') advance();
      continue;
    }
    if (c == '\\') {
      content += u'\\';
      advance();
      int32_t e = cur_.ch;
      if (e == kEnd) {
        log_.error(cur_.pos, "compiler.err.illegal.esc.char", u"illegal escape character");
        continue;
      }
      if (isLineEnd(e)) {
        content += u'\n';
        advance();
        if (e == '\r' && cur_.ch == '\n') advance();
        continue;
      }
      bool valid = e == 'b' || e == 't' || e == 'n' || e == 'f' || e == 'r' || e == 's' || e == '\'' || e == '"' ||
                   e == '\\' || (e >= '0' && e <= '7');
      if (!valid) {
        log_.error(cur_.pos, "compiler.err.illegal.esc.char", u"illegal escape character");
        ok = false;
      }
      content += static_cast<char16_t>(e);
      advance();
      continue;
    }
    content += static_cast<char16_t>(c);
    advance();
  }
  if (!ok) return make(TokenKind::ERROR, start);
  Token t = make(TokenKind::STRINGLITERAL, start, 0, keep(translateEscapes(stripIndent(content))));
  t.isTextBlock = true;
  return t;
}

JavaScanner::JavaScanner(StringView text, Log& log)
    : text_(text), log_(log), lexer_(std::make_unique<Lexer>(text, log, comments_, manyComments_)) {
  scanNext();
  previous_ = current_;
}

JavaScanner::JavaScanner(StringView text, Log& log, Unscanned)
    : text_(text), log_(log), lexer_(std::make_unique<Lexer>(text, log, comments_, manyComments_)) {}

void JavaScanner::adoptValuesOf(JavaScanner& other) {
  adoptedLexers_.push_back(std::move(other.lexer_));
  for (std::unique_ptr<Lexer>& lexer : other.adoptedLexers_) adoptedLexers_.push_back(std::move(lexer));
  other.adoptedLexers_.clear();
}

JavaScanner::~JavaScanner() = default;

// Inline in the one-token step and the look-ahead: a lazy scan then makes
// one frame per token, not two.
inline __attribute__((always_inline)) const Token& JavaScanner::scanOne() {
  Token& t = tokens_.grow();
  lexer_->readToken(t);
  return t;
}

const Token& JavaScanner::scanUpTo(size_t want) {
  while (tokens_.size() <= want) {
    if (tokens_.back().kind == TokenKind::EOF_) return tokens_.back();
    scanOne();
  }
  return tokens_[want];
}

void JavaScanner::scanNext() { current_ = &scanOne(); }

void JavaScanner::lexFrom(int pos) { lexer_->restartAt(pos); }

void JavaScanner::lexOne() { scanOne(); }

ZD_NOINLINE void JavaScanner::TokenList::addChunk() {
  chunks_.push_back(std::make_unique_for_overwrite<Token[]>(kChunk));
}

std::span<const Comment> JavaScanner::commentsBefore(const Token& token) const {
  // A token's comments lie between the token before it and the token
  // itself, so they end where the comments at or after its position begin.
  // (A parser that splits a ">>" moves a copy's position into the token,
  // past no comment.)
  size_t count = token.commentCount;
  if (count == Token::kManyComments) {
    // The last token with that many that starts at or before the position.
    const auto after = std::upper_bound(manyComments_.begin(), manyComments_.end(), token.pos,
                                        [](int pos, const std::pair<int, size_t>& m) { return pos < m.first; });
    count = std::prev(after)->second;
  }
  // Readers walk the tokens in order, so a token's comments mostly start
  // where those of the last token asked about ended: that guess is checked
  // in two steps, and the end searched for only when it fails.
  size_t end = commentsCursor_ + count;
  const bool guessed = end <= comments_.size() && comments_[end - 1].pos < token.pos &&
                       (end == comments_.size() || comments_[end].pos >= token.pos);
  if (!guessed) {
    end = static_cast<size_t>(std::lower_bound(comments_.begin(), comments_.end(), token.pos,
                                               [](const Comment& c, int pos) { return c.pos < pos; }) -
                              comments_.begin());
  }
  commentsCursor_ = end;
  return std::span<const Comment>(comments_).subspan(end - count, count);
}

const Comment* JavaScanner::docComment(const Token& token) const {
  auto comments = commentsOf(token);
  for (auto it = comments.rbegin(); it != comments.rend(); ++it) {
    if (it->style == CommentStyle::JAVADOC_BLOCK || it->style == CommentStyle::JAVADOC_LINE) return &*it;
  }
  return nullptr;
}

void JavaScanner::rewind() {
  currentIndex_ = 0;
  current_ = &tokens_[0];
  previous_ = current_;
}

void JavaScanner::scanToEnd() {
  if (tokens_.back().kind == TokenKind::EOF_) return;
  // The slots of a chunk are written in turn and counted once, without the
  // list's indexing per token.
  Lexer& lexer = *lexer_;
  for (;;) {
    const std::span<Token> slots = tokens_.freeSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
      lexer.readToken(slots[i]);
      if (slots[i].kind == TokenKind::EOF_) {
        tokens_.fill(i + 1);
        return;
      }
    }
    tokens_.fill(slots.size());
  }
}

std::vector<Token> JavaScanner::scanAll() {
  scanToEnd();
  std::vector<Token> all;
  all.reserve(tokens_.size());
  for (size_t i = 0; i < tokens_.size(); ++i) all.push_back(tokens_[i]);
  return all;
}

}  // namespace zd::frontend
