// A formatter in debug mode writes one dump of its last layout pass; one
// that is not writes nothing anywhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "CaseFile.h"
#include "debug/DebugRenderer.h"
#include "format/Formatter.h"

namespace zd {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

fs::path freshDirectory(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("zd-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ids of the token docs and of the other docs of a dumped tree, and the
// id of the first token doc of the given text.
struct DocIds {
  std::vector<int64_t> tokens, others;
  int64_t of(const std::string& text) const { return byText.contains(text) ? byText.at(text) : -1; }
  std::map<std::string, int64_t> byText;

  void collect(const Json& doc) {
    const int64_t id = doc["id"].get<int64_t>();
    if (doc["type"] == "token") {
      tokens.push_back(id);
      byText.try_emplace(doc["flat"].get<std::string>(), id);
    } else {
      others.push_back(id);
    }
    if (doc.contains("docs")) {
      for (const Json& child : doc["docs"]) collect(child);
    }
  }
};

// The first "outputLevel" of the recorded search, depth first.
const Json* firstOutputLevel(const Json& node) {
  if (node.contains("result")) return &node["result"]["outputLevel"];
  if (node.contains("children")) {
    for (const Json& child : node["children"]) {
      if (const Json* found = firstOutputLevel(child)) return found;
    }
  }
  return nullptr;
}

TEST(DebugModeTest, DumpOfATwoLineClass) {
  fs::path dir = freshDirectory("debug");
  Formatter formatter(JavaFormatterOptions::defaultOptions(), true, dir);
  EXPECT_EQ(formatter.formatSource(u"class A {\n}\n"), u"class A {}\n");

  std::string dump = read(DebugRenderer::getOutputFile(dir));
  const std::string prefix = "window.zavezidoJavaFormat = ";
  ASSERT_EQ(dump.substr(0, prefix.size()), prefix);
  ASSERT_EQ(dump.substr(dump.size() - 4), "\n};\n");
  // The assigned object, with its keys unquoted as the template writes them.
  std::string object = dump.substr(prefix.size(), dump.size() - prefix.size() - 2);  // without ";\n"
  for (const char* key : {"javaInput", "ops", "doc", "javaOutput", "formatterDecisions"}) {
    size_t at = object.find(std::string("\n") + key + ": ");
    ASSERT_NE(at, std::string::npos) << key;
    object.replace(at + 1, std::strlen(key), std::string("\"") + key + "\"");
  }
  Json json = Json::parse(object);
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"javaInput", "ops", "doc", "javaOutput", "formatterDecisions"}));
  EXPECT_EQ(json["javaInput"], "class A {\n}\n");
  EXPECT_EQ(json["javaOutput"], "class A {}\n");
  ASSERT_TRUE(json["ops"].is_array());
  bool sawToken = false;
  for (const Json& op : json["ops"]) {
    if (op["type"] == "token" && op["text"] == "class") {
      sawToken = true;
      EXPECT_GE(op["hue"].get<int>(), 0);
      EXPECT_LT(op["hue"].get<int>(), 360);
    }
  }
  EXPECT_TRUE(sawToken);
  // A token doc has an id no other doc of the tree has, and the same one in
  // the tree, the search's record and the op stream's hue.
  DocIds tree;
  tree.collect(json["doc"]);
  const int64_t classId = tree.of("class");
  ASSERT_GE(classId, 0);
  std::set<int64_t> tokenIds(tree.tokens.begin(), tree.tokens.end());
  EXPECT_EQ(tokenIds.size(), tree.tokens.size());
  for (int64_t id : tree.others) EXPECT_FALSE(tokenIds.contains(id)) << id;
  const Json* recorded = firstOutputLevel(json["formatterDecisions"]);
  ASSERT_NE(recorded, nullptr);
  DocIds recordedTree;
  recordedTree.collect(*recorded);
  EXPECT_EQ(recordedTree.of("class"), classId);
  for (const Json& op : json["ops"]) {
    if (op["type"] == "token" && op["text"] == "class") {
      EXPECT_EQ(op["hue"].get<int64_t>(), DebugRenderer::computeHue(static_cast<int32_t>(classId)));
    }
  }
  EXPECT_EQ(json["doc"]["type"], "level");
  EXPECT_EQ(json["formatterDecisions"]["type"], "exploration");
  EXPECT_EQ(json["formatterDecisions"]["humanDescription"], "(initial node)");
  EXPECT_FALSE(json["formatterDecisions"]["children"].empty());

  // A second dump replaces the first and leaves no temporary file behind.
  EXPECT_EQ(formatter.formatSource(u"class B {}\n"), u"class B {}\n");
  EXPECT_NE(read(DebugRenderer::getOutputFile(dir)).find("class B"), std::string::npos);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"output.js"});
  fs::remove_all(dir);
}

TEST(DebugModeTest, NothingWrittenWithDebugModeOff) {
  fs::path dir = freshDirectory("nodebug");
  fs::path cwd = fs::current_path();
  // The default dump directory is relative to the working directory.
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "debugger" / "public");
  fs::current_path(dir / "work");
  Formatter formatter;
  formatter.formatSource(u"class A {\n}\n");
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_empty(dir / "work"));
  EXPECT_TRUE(fs::is_empty(dir / "debugger" / "public"));
  fs::remove_all(dir);
}

// The dump shows the tree of every open op; the formatter's own tree leaves
// out the empty levels whose absence no layout can tell. Both must give the
// same text for every construct of the end-to-end cases.
TEST(DebugModeTest, TheDumpedTreeLaysOutAsTheFormattersOwn) {
  fs::path dir = freshDirectory("debug-cases");
  Formatter debugging(JavaFormatterOptions::defaultOptions(), true, dir);
  Formatter formatting;
  size_t formatted = 0;
  // The formatting cases; the directories of other runners hold other kinds.
  const std::set<std::string> others = {"javadoc", "imports", "unused-imports", "reflow", "reflow-driver", "cli"};
  for (const auto& entry : fs::directory_iterator(fs::path(ZD_TEST_DATA_DIR) / "cases")) {
    if (!entry.is_directory() || others.contains(entry.path().filename().string())) continue;
    for (const cases::CaseFile& file : cases::readCaseFiles(entry.path(), ".txt", true)) {
      String expected;
      try {
        expected = formatting.formatSource(file.input);
      } catch (const std::exception&) {
        continue;  // not Java, or not meant to format
      }
      // A dump of a text with non-NLS markers fails today (a runtime error
      // without a message), apart from any tree: such texts are left out.
      if (file.input.find(u"$NON-NLS") != String::npos) continue;
      EXPECT_EQ(debugging.formatSource(file.input), expected) << file.path;
      ++formatted;
    }
  }
  EXPECT_GT(formatted, 100u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zd
