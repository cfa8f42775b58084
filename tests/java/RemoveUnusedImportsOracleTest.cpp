// Unused-import removal against the JDK's compiler front end: for every file
// of the JDK sample, tests/oracle/UnusedImportsDump.java collects with the
// JDK's parser and documentation-comment trees the names that code and
// comment references use and the imports found unused; ours must agree.
// Skips without a JDK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "JdkSample.h"
#include "java/FormatterException.h"
#include "java/RemoveUnusedImports.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

struct Expected {
  bool parseError = false;
  std::set<std::string> names;
  std::set<std::string> javadoc;
  // Start positions of the imports, compared directly with getStartPosition(), so an import is
  // identified by where it stands and not by the name it imports.
  std::set<int> unused;
};

std::set<std::string> words(const std::string& line) {
  // Skips the tag letter and the space after it. A bare "N" has size 1, where substr(2) would
  // throw std::out_of_range, so it yields an empty set.
  std::istringstream in(line.size() > 1 ? line.substr(2) : "");
  std::set<std::string> out;
  std::string w;
  while (in >> w) out.insert(w);
  return out;
}

std::set<std::string> asUtf8(const RemoveUnusedImports::NameSet& names) {
  std::set<std::string> out;
  for (const String& n : names) out.insert(toUtf8(n));
  return out;
}

// Marks words only we have with "+" and words only the JDK has with "-": {a, b} against {b, c}
// gives " +a -c". The result is empty exactly when the sets are equal.
std::string difference(const std::set<std::string>& ours, const std::set<std::string>& theirs) {
  std::string out;
  for (const auto& w : ours) {
    if (!theirs.contains(w)) out += " +" + w;
  }
  for (const auto& w : theirs) {
    if (!ours.contains(w)) out += " -" + w;
  }
  return out;
}

TEST(RemoveUnusedImportsOracleTest, AgreesWithTheJdkOnItsSample) {
  fs::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm";
  fs::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK sample";

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(sample)) {
    if (entry.path().extension() == ".java") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps the list and the order of failures
  // the same from run to run.
  std::sort(files.begin(), files.end());
  fs::path list = fs::path(ZD_BINARY_DIR) / "unused-imports-oracle.list";
  fs::path dump = fs::path(ZD_BINARY_DIR) / "unused-imports-oracle.out";
  {
    // The inner scope closes and flushes the list before the Java process reads it.
    std::ofstream out(list);
    for (const auto& f : files) out << f.string() << "\n";
  }
  // The --add-exports option is needed because jdk.compiler does not export its internal tree
  // package to ordinary code. The file list goes in through an @ argument, and standard output
  // becomes the dump.
  std::string command = "'" + (jdk / "bin/java").string() +
                        "' --add-exports jdk.compiler/com.sun.tools.javac.tree=ALL-UNNAMED '" +
                        (fs::path(ZD_SOURCE_DIR) / "tests/oracle/UnusedImportsDump.java").string() + "' '@" +
                        list.string() + "' > '" + dump.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::map<std::string, Expected> expected;
  std::ifstream in(dump);
  std::string line, file;
  // An F line names the file that the lines after it belong to, so order matters. An F line alone
  // creates no map entry.
  while (std::getline(in, line)) {
    if (line.starts_with("F "))
      file = line.substr(2);
    else if (line == "E")
      expected[file].parseError = true;
    else if (line.starts_with("N"))
      expected[file].names = words(line);
    else if (line.starts_with("J"))
      expected[file].javadoc = words(line);
    else if (line.starts_with("U")) {
      for (const auto& p : words(line)) expected[file].unused.insert(std::stoi(p));
    }
  }
  // Catches files the dump left out. Without this check the lookup below would quietly create an
  // empty record for them.
  ASSERT_EQ(expected.size(), files.size());

  int agreeing = 0;
  for (const auto& f : files) {
    // The key is the same path string that was written to the list, so the dump has to echo it
    // unchanged.
    const Expected& e = expected[f.string()];
    std::ifstream source(f, std::ios::binary);
    std::ostringstream bytes;
    bytes << source.rdbuf();
    String text = fromUtf8(bytes.str());
    if (e.parseError) {
      EXPECT_THROW(RemoveUnusedImports::parse(text), FormatterException) << f;
      continue;
    }
    try {
      platform::ParseResult result = RemoveUnusedImports::parse(text);
      platform::CompilationUnitTree& unit = *result.getCompilationUnit();
      auto names = RemoveUnusedImports::collectUsedNames(unit);
      std::set<int> unused;
      for (const platform::ImportTree* i : unit.getImports()) {
        if (RemoveUnusedImports::isUnused(unit, names.usedNames, names.usedInJavadoc, *i)) {
          unused.insert(i->getStartPosition());
        }
      }
      std::string namesDiff = difference(asUtf8(names.usedNames), e.names);
      std::string javadocDiff = difference(asUtf8(names.usedInJavadoc), e.javadoc);
      EXPECT_EQ(namesDiff, "") << f << ": names in code";
      EXPECT_EQ(javadocDiff, "") << f << ": names in documentation comments";
      EXPECT_EQ(unused, e.unused) << f << ": unused imports";
      if (namesDiff.empty() && javadocDiff.empty() && unused == e.unused) ++agreeing;
    } catch (const FormatterException& x) {
      // Catching the exception per file lets the remaining files still be compared.
      ADD_FAILURE() << f << ": " << x.what();
    }
  }
  // Files with an expected parse error are never counted as agreeing, so the first number can be
  // below the second in a passing run.
  std::cout << agreeing << " of " << files.size() << " files agree\n";
}

}  // namespace
}  // namespace zd
