// print-trees: prints, per Java file, hashes of what string reflow reads of
// it: the printed tree of its parse with folding, the folded print of its
// parse without folding, and its reflow edits at a column limit of 100; and
// "WALKS DIFFER" where the reflower's pruned walk meets other literals than
// the full walk. Comparing the lines of two builds over the JDK shows
// whether a change to the printer or to the reflower left them as they were.
//
//   print-trees PATH...
#include <cstdio>
#include <functional>
#include <iostream>

#include "JavaFiles.h"
#include "base/FormatterException.h"
#include "base/Text.h"
#include "format/reflow/AncestorScanner.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/tree/Pretty.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

// Each string literal and "+" holding a quote the walk meets, with the trees
// above it.
class Recorder : public StringWrapper::AncestorScanner {
 public:
  explicit Recorder(StringView text) : text_(text) {}
  Recorder(StringView text, bool) : AncestorScanner(text), text_(text) {}
  void visitLiteral(frontend::LiteralTree* literal) override {
    if (literal->getKind() == frontend::Kind::STRING_LITERAL) record();
  }
  void visitBinary(frontend::BinaryTree* tree) override {
    if (tree->getKind() == frontend::Kind::PLUS &&
        text_.substr(tree->getStartPosition(), tree->getEndPosition() - tree->getStartPosition()).find(u'"') !=
            StringView::npos)
      record();
    AncestorScanner::visitBinary(tree);
  }
  std::vector<std::vector<const frontend::Tree*>> seen;

 private:
  void record() {
    std::vector<const frontend::Tree*> chain;
    for (frontend::TreePathPtr path = currentPath(); path; path = path->getParentPath())
      chain.push_back(path->getLeaf());
    seen.push_back(std::move(chain));
  }
  StringView text_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) tools::collectJavaFiles(argv[i], files);
  std::hash<String> hash;
  for (const fs::path& file : files) {
    std::optional<String> text = tools::readJavaText(file);
    if (!text) continue;
    try {
      frontend::ParseResult folded = StringWrapper::parse(*text, true);
      frontend::ParseResult plain = StringWrapper::parse(*text, false);
      size_t a = hash(frontend::printTree(folded.getCompilationUnit()));
      size_t b = hash(frontend::printFoldedTree(plain.getCompilationUnit()));
      Recorder full(*text);
      full.scan(plain.getCompilationUnit());
      Recorder pruned(*text, true);
      pruned.scan(plain.getCompilationUnit());
      if (full.seen != pruned.seen) std::printf("%s WALKS DIFFER\n", file.c_str());
      String edits;
      StringWrapper::getReflowReplacements(100, 4, *text).forEach([&](const Range& range, const String& with) {
        edits += fromUtf8(std::to_string(range.lowerEndpoint()) + ":" + std::to_string(range.upperEndpoint()) + "=");
        edits += with;
        edits += u'\n';
      });
      std::printf("%s %zx %zx %zx\n", file.c_str(), a, b, hash(edits));
    } catch (const FormatterException&) {
      std::printf("%s unparsed\n", file.c_str());
    }
  }
}
