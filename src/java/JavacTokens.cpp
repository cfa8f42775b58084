#include "java/JavacTokens.h"

#include "frontend/lex/JavaScanner.h"

namespace zd {

using platform::TokenKind;

std::vector<JavacTokens::RawTok> JavacTokens::getTokens(StringView source, platform::Log& log,
                                                        TokenKindSet stopTokens) {
  if (source.empty()) return {};
  platform::JavaScanner scanner(source, log);
  return getTokens(scanner, stopTokens);
}

std::vector<JavacTokens::RawTok> JavacTokens::getTokens(platform::JavaScanner& scanner, TokenKindSet stopTokens) {
  std::vector<RawTok> toks;
  const StringView source = scanner.text();
  if (source.empty()) return toks;
  stopTokens.set(static_cast<size_t>(TokenKind::EOF_));
  toks.reserve(source.size() / 3 + 4);
  int end = static_cast<int>(source.size());
  int last = 0;
  for (;;) {
    const platform::Token& t = scanner.token();
    for (const platform::Comment& c : scanner.commentsOf(t)) {
      if (last < c.pos) toks.push_back(RawTok{std::nullopt, last, c.pos});
      toks.push_back(RawTok{std::nullopt, c.pos, c.endPos});
      last = c.endPos;
    }
    if (stopTokens.test(static_cast<size_t>(t.kind))) {
      if (t.kind != TokenKind::EOF_) end = t.pos;
      break;
    }
    if (last < t.pos) toks.push_back(RawTok{std::nullopt, last, t.pos});
    toks.push_back(RawTok{t.kind, t.pos, t.endPos});
    last = t.endPos;
    scanner.nextToken();
  }
  if (last < end) toks.push_back(RawTok{std::nullopt, last, end});
  return toks;
}

}  // namespace zd
