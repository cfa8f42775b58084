// JavacTokens: the source text as raw tokens, the scanner's tokens with the
// comments and the white-space gaps between them filled in, so that together
// they cover the text from offset 0 without gap or overlap, up to its end or
// up to the first token of a stop kind. Comments keep their exact source
// characters; a last line comment that no line break follows is a comment
// like any other. Lexical errors go to the given log; the tokenizer looks at
// it and decides.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "base/Text.h"
#include "frontend/lex/Diagnostics.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/lex/TokenKind.h"

namespace zd {

// A set of token kinds, one bit each.
using TokenKindSet = std::bitset<256>;

inline TokenKindSet tokenKindSet(std::initializer_list<frontend::TokenKind> kinds) {
  TokenKindSet set;
  for (frontend::TokenKind k : kinds) set.set(static_cast<size_t>(k));
  return set;
}

class JavacTokens {
 public:
  struct RawTok {
    // The scanner's kind for a real token; nothing for a comment or a gap.
    std::optional<frontend::TokenKind> kind;
    int pos;
    int endPos;
    // The scanner's token of a real token, while the scanner lives (null in
    // the lists getTokens makes, and for comments and gaps).
    const frontend::Token* token = nullptr;

    friend bool operator==(const RawTok& a, const RawTok& b) {
      return a.kind == b.kind && a.pos == b.pos && a.endPos == b.endPos;
    }
  };

  // The raw tokens of source; EOF is always a stop kind. When a stop kind
  // ends the scan, the list ends with the gap before the stopping token (its
  // comments included).
  static std::vector<RawTok> getTokens(StringView source, frontend::Log& log, TokenKindSet stopTokens = {});
  // The same from a scanner at the start of its text (its log receives the
  // errors); the scanner is left at the stopping token.
  static std::vector<RawTok> getTokens(frontend::JavaScanner& scanner, TokenKindSet stopTokens = {});
  // The raw tokens that getTokens lists, handed to fn one at a time as the
  // scanner reaches them, for a reader that needs no list of them.
  template <class Fn>
  static void forEachToken(frontend::JavaScanner& scanner, TokenKindSet stopTokens, Fn&& fn);
};

template <class Fn>
void JavacTokens::forEachToken(frontend::JavaScanner& scanner, TokenKindSet stopTokens, Fn&& fn) {
  const StringView source = scanner.text();
  if (source.empty()) return;
  stopTokens.set(static_cast<size_t>(frontend::TokenKind::EOF_));
  int end = static_cast<int>(source.size());
  int last = 0;
  for (;;) {
    const frontend::Token& t = scanner.token();
    for (const frontend::Comment& c : scanner.commentsOf(t)) {
      if (last < c.pos) fn(RawTok{std::nullopt, last, c.pos});
      fn(RawTok{std::nullopt, c.pos, c.endPos});
      last = c.endPos;
    }
    if (stopTokens.test(static_cast<size_t>(t.kind))) {
      if (t.kind != frontend::TokenKind::EOF_) end = t.pos;
      break;
    }
    if (last < t.pos) fn(RawTok{std::nullopt, last, t.pos});
    fn(RawTok{t.kind, t.pos, t.endPos, &t});
    last = t.endPos;
    scanner.nextToken();
  }
  if (last < end) fn(RawTok{std::nullopt, last, end});
}

}  // namespace zd
