/*
 * Collects the raw tokens that forEachToken hands out into a list, from a source text or a
 * scanner.
 */
#include "java/JavacTokens.h"

#include "frontend/lex/JavaScanner.h"

namespace zd {

using frontend::TokenKind;

std::vector<JavacTokens::RawTok> JavacTokens::getTokens(StringView source, frontend::Log& log,
                                                        TokenKindSet stopTokens) {
  if (source.empty()) return {};
  frontend::JavaScanner scanner(source, log);
  return getTokens(scanner, stopTokens);
}

std::vector<JavacTokens::RawTok> JavacTokens::getTokens(frontend::JavaScanner& scanner, TokenKindSet stopTokens) {
  std::vector<RawTok> toks;
  toks.reserve(scanner.text().size() / 3 + 4);
  // The token pointer is left null because the list may outlive the scanner, as it does in the
  // overload above.
  forEachToken(scanner, stopTokens, [&](const RawTok& t) { toks.push_back(RawTok{t.kind, t.pos, t.endPos}); });
  return toks;
}

}  // namespace zd
