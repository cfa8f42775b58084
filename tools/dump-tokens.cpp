// dump-tokens: prints the tokens of Java files as the formatter sees them,
// one Token per line: its toks before, the token itself and its toks
// after, each as index:kind:text with line breaks and tabs made visible.
// Usage: dump-tokens FILE.java...
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/FormatterException.h"
#include "java/JavaInput.h"

using namespace zd;

namespace {

std::string visible(StringView text) {
  String out;
  for (char16_t c : text) {
    if (c == u'\n') {
      out += u"\\n";
    } else if (c == u'\r') {
      out += u"\\r";
    } else if (c == u'\t') {
      out += u"\\t";
    } else {
      out += c;
    }
  }
  return toUtf8(out);
}

std::string describe(const Tok& tok) {
  std::string kind = tok.getKind() ? std::string(frontend::tokenKindName(*tok.getKind())) : "-";
  return std::to_string(tok.getIndex()) + ":" + kind + ":'" + visible(tok.getText()) + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: dump-tokens FILE.java...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": could not read\n";
      status = 2;
      continue;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<String> text = decodeUtf8(bytes.str());
    if (!text) {
      std::cerr << argv[i] << ": not UTF-8\n";
      status = 2;
      continue;
    }
    try {
      JavaInput input(*text);
      if (argc > 2) std::cout << "== " << argv[i] << "\n";
      for (const Token& token : input.getTokens()) {
        const Tok& tok = token.getTok();
        std::cout << input.getLineNumber(tok.getPosition()) << ":" << input.getColumnNumber(tok.getPosition()) << "  ";
        for (const Tok* t : token.getToksBefore()) std::cout << describe(*t) << " ";
        std::cout << "[" << describe(tok) << "]";
        for (const Tok* t : token.getToksAfter()) std::cout << " " << describe(*t);
        std::cout << "\n";
      }
    } catch (const FormatterException& e) {
      std::cerr << argv[i] << ":" << e.what() << "\n";
      status = 2;
    }
  }
  return status;
}
