/*
 * Maps token kinds to their names and back through one table that the ZD_TOKEN_KINDS list fills,
 * so a kind's numeric value is also the index of its name.
 */
#include "frontend/lex/TokenKind.h"

#include <array>

namespace zd::platform {

namespace {
constexpr std::array<std::string_view, static_cast<size_t>(TokenKind::CUSTOM) + 1> kNames = {
#define ZD_TOKEN_KIND_NAME(name, text) text,
    ZD_TOKEN_KINDS(ZD_TOKEN_KIND_NAME)
#undef ZD_TOKEN_KIND_NAME
};
}  // namespace

std::string_view tokenKindName(TokenKind kind) { return kNames[static_cast<size_t>(kind)]; }

std::optional<TokenKind> tokenKindByName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<TokenKind>(i);
  }
  return std::nullopt;
}

}  // namespace zd::platform
