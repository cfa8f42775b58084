// check-reflow: runs one pass of the string reflower over every given Java
// file (directories are searched for *.java) with the command line's limit
// and indent width, and checks that the result parses, that its string
// constants, folded as the front end folds them, are those of the input,
// and that the printed trees with folding are equal, as the proof of every
// reflow pass requires.
// Files that do not parse are counted and passed over. Prints counts, the
// time spent, and the first few offending files.
//
//   check-reflow [--limit N] [--show N] PATH...
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "JavaFiles.h"
#include "base/FormatterException.h"
#include "base/Text.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/tree/Pretty.h"
#include "frontend/tree/TreeScanner.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

struct Constants : frontend::TreeScanner {
  std::vector<String> values;
  void visitLiteral(frontend::LiteralTree* literal) override {
    if (literal->getKind() == frontend::Kind::STRING_LITERAL) values.emplace_back(literal->stringValue());
  }
};

String printedTree(StringView text) {
  frontend::ParseResult parsed = StringWrapper::parse(text, true);
  return frontend::printTree(parsed.getCompilationUnit());
}

std::vector<String> foldedConstants(StringView text) {
  frontend::ParseResult parsed = StringWrapper::parse(text, true);
  Constants constants;
  constants.scan(parsed.getCompilationUnit());
  return std::move(constants.values);
}

}  // namespace

int main(int argc, char** argv) {
  int limit = 120;
  int show = 5;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--limit") && i + 1 < argc) {
      limit = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--show") && i + 1 < argc) {
      show = std::atoi(argv[++i]);
    } else {
      tools::collectJavaFiles(argv[i], files);
    }
  }
  int unparsed = 0, unchanged = 0, changed = 0, bad = 0;
  long edits = 0;
  auto started = std::chrono::steady_clock::now();
  for (const fs::path& file : files) {
    std::optional<String> text = tools::readJavaText(file);
    if (!text) {
      ++unparsed;
      continue;
    }
    std::vector<String> before;
    StringWrapper::ReflowEdits reflow;
    try {
      before = foldedConstants(*text);
      reflow = StringWrapper::getReflowReplacements(limit, 8, *text);
    } catch (const FormatterException&) {
      ++unparsed;
      continue;
    }
    String output = StringWrapper::applyReplacements(*text, reflow);
    if (output == *text) {
      ++unchanged;
      continue;
    }
    ++changed;
    edits += static_cast<long>(reflow.size());
    std::string problem;
    try {
      std::vector<String> after = foldedConstants(output);
      if (after != before) {
        problem = "string constants changed";
        for (size_t k = 0; k < std::min(after.size(), before.size()); ++k) {
          if (after[k] != before[k]) {
            problem += ": \"" + toUtf8(before[k]) + "\" became \"" + toUtf8(after[k]) + "\"";
            break;
          }
        }
      } else if (printedTree(output) != printedTree(*text)) {
        problem = "printed trees differ";
      }
    } catch (const FormatterException& e) {
      problem = std::string("result does not parse: ") + e.what();
    }
    if (!problem.empty()) {
      if (bad++ < show) std::cout << file.string() << ": " << problem << "\n";
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << files.size() << " files: " << changed << " changed (" << edits << " edits), " << unchanged
            << " unchanged, " << unparsed << " not parsed, " << bad << " bad; " << seconds << " s\n";
  return bad == 0 ? 0 : 1;
}
