// Properties of the source rewrites over a sample of the JDK's sources: no
// expected texts, only what must hold for every file. Skips without a JDK.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "JdkSample.h"
#include "base/Chars.h"
#include "base/Newlines.h"
#include "format/imports/ImportOrderer.h"
#include "format/imports/RemoveUnusedImports.h"
#include "format/modifiers/ModifierOrderer.h"
#include "java/JavaInput.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

// Checks three source rewrites by what must stay true of their output when run over real sources.
// Each test takes the sorted list of .java files from sampleFiles, which is empty when no JDK is
// found or its sample is not available, and skips in that case. It then rewrites each file,
// compares the result with the input, and rewrites the result again to see that a second pass
// changes nothing.
std::vector<fs::path> sampleFiles() {
  fs::path jdk = testsupport::findJdk();
  if (jdk.empty()) return {};
  fs::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) return {};
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(sample)) {
    if (entry.path().extension() == ".java") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Being a set, this ignores the order and repetition of imports, so sorted and unsorted texts
// compare equal as long as no import is lost or invented.
std::set<String> importLines(StringView text) {
  std::set<String> lines;
  for (StringView line : Newlines::lines(text)) {
    if (line.starts_with(u"import ")) lines.insert(chars::trimTrailingWhitespace(line));
  }
  return lines;
}

TEST(RewritesCorpusTest, ImportSortingKeepsEveryImportAndTheRest) {
  std::vector<fs::path> files = sampleFiles();
  if (files.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm";
  TokenKindSet classStart =
      tokenKindSet({frontend::TokenKind::CLASS, frontend::TokenKind::INTERFACE, frontend::TokenKind::ENUM});
  int changed = 0;
  for (const fs::path& file : files) {
    String text = testsupport::readSource(file);
    String sorted = ImportOrderer::reorderImports(text, JavaFormatterOptions::Style::DOZ);
    if (sorted != text) ++changed;
    EXPECT_EQ(importLines(sorted), importLines(text)) << file;
    // The last token marks where the first type declaration starts; from there on the text must
    // come through unchanged, as the tail of the sorted text.
    int bodyStart = JavaInput::buildToks(text, classStart).back().getPosition();
    EXPECT_TRUE(StringView(sorted).ends_with(StringView(text).substr(bodyStart))) << file;
    EXPECT_EQ(ImportOrderer::reorderImports(sorted, JavaFormatterOptions::Style::DOZ), sorted) << file;
    if (sorted != text) {
      EXPECT_NO_THROW(RemoveUnusedImports::parse(sorted)) << file;
    }
  }
  // Without this, a sorter that returned every text untouched would pass all the checks above.
  EXPECT_GT(changed, 0);
}

TEST(RewritesCorpusTest, UnusedImportRemovalLeavesAParsingTextWithNothingMoreToRemove) {
  std::vector<fs::path> files = sampleFiles();
  if (files.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm";
  for (const fs::path& file : files) {
    String text = testsupport::readSource(file);
    String removed = RemoveUnusedImports::removeUnusedImports(text);
    // The checks below are for texts that lost something: they must be strictly shorter, still
    // parse, and have nothing left to remove.
    if (removed == text) continue;
    EXPECT_LT(removed.size(), text.size()) << file;
    EXPECT_NO_THROW(RemoveUnusedImports::parse(removed)) << file;
    EXPECT_EQ(RemoveUnusedImports::removeUnusedImports(removed), removed) << file;
  }
}

TEST(RewritesCorpusTest, ModifierOrderingKeepsLengthAndIsStable) {
  std::vector<fs::path> files = sampleFiles();
  if (files.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm";
  for (const fs::path& file : files) {
    auto input = std::make_shared<JavaInput>(testsupport::readSource(file));
    std::vector<Range> whole{Range::closedOpen(0, length(input->getText()))};
    auto ordered = ModifierOrderer::reorderModifiers(input, whole);
    EXPECT_EQ(ordered->getText().size(), input->getText().size()) << file;
    EXPECT_EQ(ordered->getTokens().size(), input->getTokens().size()) << file;
    // The second pass must hand back the very same object, not an equal copy. The range still
    // covers the whole text because the length did not change.
    EXPECT_EQ(ModifierOrderer::reorderModifiers(ordered, whole), ordered) << file;
  }
}

}  // namespace
}  // namespace zd
