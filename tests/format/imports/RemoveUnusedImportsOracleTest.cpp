// Unused-import removal against the JDK's compiler front end: for every file
// of the JDK sample, tests/oracle/UnusedImportsDump.java collects with the
// JDK's parser and documentation-comment trees the names that code and
// comment references use and the imports found unused; ours must agree. So
// must it on the comments of tests/oracle/doc-comment-shapes.txt. Skips
// without a JDK.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "JdkSample.h"
#include "base/FormatterException.h"
#include "format/imports/RemoveUnusedImports.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

// Compares our unused-import analysis with what a Java program run on the JDK reports for the same
// files. A test gathers or writes its files, dumpWithTheJdk runs the program over them and turns
// its printed lines into one Expected per path, and expectAgreement parses each file with our
// front end and compares names in code, names in documentation comments and the start positions of
// unused imports. The path string is the key that joins both sides, so the same list of files must
// go to both functions.
struct Expected {
  bool parseError = false;
  std::set<std::string> names;
  std::set<std::string> javadoc;
  std::set<int> unused;
};

// Drops the one-letter tag and the space after it, then splits on whitespace: "N Foo Bar" gives
// Bar and Foo. A line with only its tag gives an empty set.
std::set<std::string> words(const std::string& line) {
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

// Empty exactly when both sets are equal. With A and B as ours and B and C as theirs the result is
// " +A -C": plus marks a name only we found, minus one only the JDK found.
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

// Runs tests/oracle/UnusedImportsDump.java over the files and reads what it
// printed per file.
std::map<std::string, Expected> dumpWithTheJdk(const fs::path& jdk, const std::vector<fs::path>& files,
                                               const std::string& name) {
  // The name keeps the list and output of one test apart from those of another in the same build
  // directory.
  fs::path list = fs::path(ZD_BINARY_DIR) / (name + ".list");
  fs::path dump = fs::path(ZD_BINARY_DIR) / (name + ".out");
  {
    // The inner block closes the stream, so the list is fully written before the command reads it.
    std::ofstream out(list);
    for (const auto& f : files) out << f.string() << "\n";
  }
  // The paths go in through a list file, so the command line stays short however many files there
  // are.
  std::string command = "'" + (jdk / "bin/java").string() +
                        "' --add-exports jdk.compiler/com.sun.tools.javac.tree=ALL-UNNAMED '" +
                        (fs::path(ZD_SOURCE_DIR) / "tests/oracle/UnusedImportsDump.java").string() + "' '@" +
                        list.string() + "' > '" + dump.string() + "'";
  std::map<std::string, Expected> expected;
  // On failure the map goes back empty, and the size check in expectAgreement then stops the
  // comparison.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return expected;
  }
  std::ifstream in(dump);
  std::string line, file;
  while (std::getline(in, line)) {
    // An "F" line sets the file that the following lines belong to, until the next "F" line.
    if (line.starts_with("F "))
      file = line.substr(2);
    else if (line == "E")
      expected[file].parseError = true;
    else if (line.starts_with("N"))
      expected[file].names = words(line);
    else if (line.starts_with("J"))
      expected[file].javadoc = words(line);
    else if (line.starts_with("U")) {
      // Unused imports are printed as numbers, compared later with the start positions of our
      // import trees.
      for (const auto& p : words(line)) expected[file].unused.insert(std::stoi(p));
    }
  }
  return expected;
}

std::string readFile(const fs::path& path) {
  // Binary mode leaves line endings as they are, which matters because imports are identified by
  // their position in the text.
  std::ifstream source(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << source.rdbuf();
  return bytes.str();
}

// Compares our names and unused imports with the JDK's, file by file.
void expectAgreement(const std::vector<fs::path>& files, const std::map<std::string, Expected>& expected) {
  // ASSERT returns from this function, so a dump with too few files is reported here instead of by
  // an exception from the lookup below.
  ASSERT_EQ(expected.size(), files.size());
  int agreeing = 0;
  for (const auto& f : files) {
    const Expected& e = expected.at(f.string());
    String text = fromUtf8(readFile(f));
    // A file the JDK could not parse must fail in our parser as well; there are no names to
    // compare, and it is not counted as agreeing.
    if (e.parseError) {
      EXPECT_THROW(RemoveUnusedImports::parse(text), FormatterException) << f;
      continue;
    }
    try {
      frontend::ParseResult result = RemoveUnusedImports::parse(text);
      frontend::CompilationUnitTree& unit = *result.getCompilationUnit();
      auto names = RemoveUnusedImports::collectUsedNames(unit);
      std::set<int> unused;
      for (const frontend::ImportTree* i : unit.getImports()) {
        if (RemoveUnusedImports::isUnused(unit, names.usedNames, names.usedInJavadoc, *i)) {
          unused.insert(i->getStartPosition());
        }
      }
      std::string namesDiff = difference(asUtf8(names.usedNames), e.names);
      std::string javadocDiff = difference(asUtf8(names.usedInJavadoc), e.javadoc);
      EXPECT_EQ(namesDiff, "") << f << ": names in code";
      // A short text is printed along with the difference, so a failing comment shape can be read
      // straight from the test output.
      EXPECT_EQ(javadocDiff, "") << f << ": names in documentation comments"
                                 << (text.size() < 1000 ? "\n" + toUtf8(text) : "");
      EXPECT_EQ(unused, e.unused) << f << ": unused imports";
      if (namesDiff.empty() && javadocDiff.empty() && unused == e.unused) ++agreeing;
    } catch (const FormatterException& x) {
      ADD_FAILURE() << f << ": " << x.what();
    }
  }
  std::cout << agreeing << " of " << files.size() << " files agree\n";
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
  // Directory iteration has no specified order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  expectAgreement(files, dumpWithTheJdk(jdk, files, "unused-imports-oracle"));
}

// The comments of tests/oracle/doc-comment-shapes.txt, one per file, each
// with an import of every capitalised word in it, so that a name found in
// one comment cannot hide a name missed in another.
std::vector<fs::path> writeDocCommentShapes(const fs::path& dir) {
  std::string all = readFile(fs::path(ZD_SOURCE_DIR) / "tests/oracle/doc-comment-shapes.txt");
  std::vector<std::string> comments(1);
  std::istringstream in(all);
  std::string line;
  while (std::getline(in, line)) {
    // A "====" line starts the next comment and lines beginning with "#" are left out, so neither
    // ends up in a generated file.
    if (line == "====") {
      comments.emplace_back();
    } else if (!line.starts_with("#")) {
      comments.back() += line + "\n";
    }
  }
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<fs::path> files;
  for (const std::string& comment : comments) {
    std::set<std::string> words;
    // Each pass takes a whole run of letters, digits and underscores, or steps over one other
    // character. From "@see Foo#bar(Baz_1)" it keeps Foo and Baz_1, while see and bar start in
    // lower case and are passed over.
    for (size_t i = 0; i < comment.size();) {
      size_t end = i;
      while (end < comment.size() && (std::isalnum(static_cast<unsigned char>(comment[end])) || comment[end] == '_')) {
        ++end;
      }
      bool wordStart = i == 0 || !(std::isalnum(static_cast<unsigned char>(comment[i - 1])) || comment[i - 1] == '_');
      if (end > i && wordStart && std::isupper(static_cast<unsigned char>(comment[i]))) {
        words.insert(comment.substr(i, end - i));
      }
      i = end > i ? end : i + 1;
    }
    std::string text = "package p;\n\n";
    for (const std::string& w : words) text += "import a." + w + ";\n";
    // The comment stands directly before the class, so that it is read as the documentation of X.
    text += "\n" + comment + "class X {}\n";
    char name[32];
    // Numbering starts at case001.java and follows the order of the comments in the shapes file,
    // so a failing file name leads back to its comment.
    std::snprintf(name, sizeof name, "case%03zu.java", files.size() + 1);
    files.push_back(dir / name);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(files.back(), std::ios::binary) << text;
  }
  return files;
}

TEST(RemoveUnusedImportsOracleTest, AgreesWithTheJdkOnDocCommentShapes) {
  fs::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm";
  std::vector<fs::path> files = writeDocCommentShapes(fs::path(ZD_BINARY_DIR) / "doc-comment-shapes");
  expectAgreement(files, dumpWithTheJdk(jdk, files, "doc-comment-shapes-oracle"));
}

}  // namespace
}  // namespace zd
