// scan-tokens: prints our scanner's view of Java source files in the same
// line-oriented form as the JDK oracle (tests/oracle/TokenDump.java), so
// that scripts/compare-tokens can diff the two. File names are read from
// standard input, one per line.
//
//   FILE name
//   C STYLE pos endPos deprecated
//   T KIND pos endPos radix value
//   E pos code message
//   END
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/Text.h"
#include "frontend/lex/JavaScanner.h"

using namespace zd;
using namespace zd::frontend;

namespace {

std::string escape(StringView s) {
  std::string out;
  char buf[8];
  for (char16_t c : s) {
    if (c >= 0x21 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

bool hasValue(TokenKind kind) {
  switch (kind) {
    case TokenKind::IDENTIFIER:
    case TokenKind::UNDERSCORE:
    case TokenKind::INTLITERAL:
    case TokenKind::LONGLITERAL:
    case TokenKind::FLOATLITERAL:
    case TokenKind::DOUBLELITERAL:
    case TokenKind::CHARLITERAL:
    case TokenKind::STRINGLITERAL:
      return true;
    default:
      return false;
  }
}

void dump(const String& text, std::string& out) {
  Log log;
  JavaScanner scanner(text, log);
  std::vector<Token> tokens = scanner.scanAll();
  for (const Token& t : tokens) {
    for (const Comment& c : scanner.commentsOf(t)) {
      out += "C " + std::string(commentStyleName(c.style)) + " " + std::to_string(c.pos) + " " +
             std::to_string(c.endPos) + " " + (c.deprecated ? "1" : "0") + "\n";
    }
    if (t.kind == TokenKind::EOF_) {
      out += "T EOF " + std::to_string(t.pos) + "\n";
      break;
    }
    out += "T " + std::string(tokenKindName(t.kind)) + " " + std::to_string(t.pos) + " " + std::to_string(t.endPos) +
           " " + std::to_string(t.radix) + " " + (hasValue(t.kind) ? escape(t.value()) : std::string()) + "\n";
  }
  for (const Diagnostic& d : log.diagnostics()) {
    out += "E " + std::to_string(d.pos) + " " + d.code + " " + escape(d.message) + "\n";
  }
}

}  // namespace

int main() {
  std::string name;
  std::string out;
  while (std::getline(std::cin, name)) {
    if (name.empty()) continue;
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out += "FILE " + name + "\n";
    std::optional<String> text = decodeUtf8(bytes.str());
    if (!text) {
      out += "E -1 not.utf8 not UTF-8\n";
    } else {
      dump(*text, out);
    }
    out += "END\n";
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
