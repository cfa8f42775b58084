// dump-tree: parses Java files with our front end and prints, per file, its
// error diagnostics and its syntax tree in the canonical text form that
// tests/oracle/TreeDump.java prints for the JDK's (testing/TreeDump.h).
// scripts/compare-trees compares the two.
//
// Usage: dump-tree [--fold] FILE... | @LISTFILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Text.h"
#include "frontend/parse/JavaParser.h"
#include "testing/TreeDump.h"

using namespace zd;
using namespace zd::frontend;

namespace {

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ParseOptions options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--fold") {
      options.allowStringFolding = true;
    } else if (!a.empty() && a[0] == '@') {
      std::ifstream list(a.substr(1));
      std::string line;
      while (std::getline(list, line)) {
        if (!line.empty()) files.push_back(line);
      }
    } else {
      files.push_back(a);
    }
  }
  std::string out;
  for (const std::string& f : files) {
    out += "=== " + f + "\n";
    std::string bytes;
    if (!readFile(f, bytes)) {
      out += "UNREADABLE\n";
      continue;
    }
    ParseResult result = parse(fromUtf8(bytes), options);
    dumpParse(result, out);
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
