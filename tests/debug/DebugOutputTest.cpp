// The debug dump of the layout search: the document as JSON, the recorded
// search, the op stream and the hue of a token.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "debug/DebugRenderer.h"
#include "debug/JsonDocVisitor.h"
#include "debug/JsonSink.h"
#include "layout/doc/DocFixture.h"

namespace zd {
namespace {

using doc::Json;
using zd::testing::DocFixture;

// The first object of the given type in the tree, depth first.
const Json* findType(const Json& node, const std::string& type) {
  // A node without a type reads as an empty string and so matches no type asked for. The pointer
  // returned leads into the tree passed in, which must outlive it.
  if (node.is_object() && node.value("type", "") == type) return &node;
  if (node.is_object() && node.contains("docs")) {
    for (const Json& child : node["docs"]) {
      if (const Json* found = findType(child, type)) return found;
    }
  }
  return nullptr;
}

// The visitor reads the breaks from the state it is given, so the starting state shows them
// undecided and the state returned by computeBreaks shows them as laid out.
TEST(DebugOutputTest, DocumentAsJson) {
  DocFixture f;
  f.ops("[+4 aaaa ^#1 bbbb _ ]");
  doc::Level* root = f.build();
  // Not laid out: every break is undecided.
  Json json = doc::JsonDocVisitor(doc::State::startingState()).visit(root);
  EXPECT_EQ(json["type"], "level");
  EXPECT_EQ(json["flat"], "aaaa bbbb ");
  EXPECT_EQ(json["isOneLine"], false);
  const Json* brk = findType(json, "break");
  ASSERT_NE(brk, nullptr);
  std::vector<std::string> keys;
  for (auto it = brk->begin(); it != brk->end(); ++it) keys.push_back(it.key());
  // Compares the keys in the order they are iterated, which is the order they were written in and
  // not the alphabetical one.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"type", "flat", "breakState", "plusIndent", "optTag", "evalPlusIndent", "id"}));
  EXPECT_EQ((*brk)["flat"], " ");
  EXPECT_EQ((*brk)["breakState"]["broken"], false);
  // A break not taken has no indent of its own, shown as -1.
  EXPECT_EQ((*brk)["breakState"]["newIndent"], -1);
  EXPECT_TRUE((*brk)["optTag"].is_object());
  EXPECT_NE(findType(json, "space"), nullptr);
  EXPECT_EQ((*findType(json, "token"))["flat"], "aaaa");

  // Laid out in 6 columns, the break is taken.
  doc::Level* laidOut = f.build();
  doc::NoopSink noop;
  doc::ExplorationNode node = doc::Obs::createRoot(noop);
  // The flat text aaaa bbbb needs 9 columns, so 6 force the break.
  doc::State broken = laidOut->computeBreaks(f.commentsHelper, 6, doc::State::startingState(), node);
  Json decided = doc::JsonDocVisitor(broken).visit(laidOut);
  EXPECT_EQ((*findType(decided, "break"))["breakState"]["broken"], true);

  DocFixture plain;
  plain.ops("a ^ b");
  // Without a #1 after the ^ the break has no tag; the key stays, with null as its value.
  Json plainJson = doc::JsonDocVisitor(doc::State()).visit(plain.build());
  const Json* untagged = findType(plainJson, "break");
  ASSERT_NE(untagged, nullptr);
  EXPECT_TRUE((*untagged)["optTag"].is_null());

  // A comment shows its flat text (a space added after the slashes) and, once
  // laid out, the text the comments helper wrote for its column.
  DocFixture commented;
  // The level opened here is closed by the second ops call, so the comment lands inside it.
  commented.ops("[ aaa _");
  commented.comment(u"//note", true);
  commented.ops("] !");
  doc::Level* withComment = commented.build();
  doc::ExplorationNode commentNode = doc::Obs::createRoot(noop);
  doc::State commentState =
      withComment->computeBreaks(commented.commentsHelper, 40, doc::State::startingState(), commentNode);
  Json commentJson = doc::JsonDocVisitor(commentState).visit(withComment);
  const Json* comment = findType(commentJson, "comment");
  ASSERT_NE(comment, nullptr);
  std::vector<std::string> commentKeys;
  for (auto it = comment->begin(); it != comment->end(); ++it) commentKeys.push_back(it.key());
  EXPECT_EQ(commentKeys, (std::vector<std::string>{"type", "flat", "text", "id"}));
  EXPECT_EQ((*comment)["flat"], "// note");
  EXPECT_EQ((*comment)["text"], "//note");
}

// The recorded search alternates: an exploration holds levels, a level holds the explorations
// tried for it, and each child names its parent by id. The root has neither a parent nor an
// incoming state, so both keys are left out instead of being null.
TEST(DebugOutputTest, SearchRecordedAsNestedNodes) {
  DocFixture f;
  f.ops("[+2 aaaa ^ bbbb ]");
  JsonSink sink;
  // On one line the text needs 9 columns; broken, the second line is 2 of indent and 4 of text,
  // which just fills the 6.
  EXPECT_EQ(f.layout(6, sink), "aaaa\n  bbbb");
  Json root = Json::parse(sink.getOutput());
  EXPECT_EQ(root["type"], "exploration");
  EXPECT_EQ(root["humanDescription"], "(initial node)");
  EXPECT_EQ(root["startColumn"], 0);
  EXPECT_FALSE(root.contains("parentId"));
  EXPECT_FALSE(root.contains("incomingState"));
  ASSERT_EQ(root["children"].size(), 1u);
  const Json& level = root["children"][0];
  EXPECT_EQ(level["type"], "level");
  EXPECT_EQ(level["parentId"], root["id"]);
  ASSERT_FALSE(level["children"].empty());
  const Json& exploration = level["children"][0];
  EXPECT_EQ(exploration["parentId"], level["id"]);
  EXPECT_TRUE(exploration.contains("incomingState"));
  EXPECT_TRUE(exploration.contains("result"));
  // The level points at the exploration it settled on by id, here the first one tried.
  EXPECT_EQ(level["acceptedExplorationId"], exploration["id"]);
  std::vector<std::string> keys;
  for (auto it = level.begin(); it != level.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"type", "id", "levelId", "parentId", "flat", "toString", "incomingState",
                                            "openOp", "evaluatedIndent", "children", "acceptedExplorationId"}));
  // A sink that recorded nothing still gives valid JSON, so its output can be put into the dump as
  // it is.
  EXPECT_EQ(JsonSink().getOutput(), "null");
}

// The three exact values agree with (id + 1) * 65 modulo 360: for 7, 520 - 360 = 160.
TEST(DebugOutputTest, HueOfAnId) {
  EXPECT_EQ(DebugRenderer::computeHue(0), 65);
  EXPECT_EQ(DebugRenderer::computeHue(1), 130);
  EXPECT_EQ(DebugRenderer::computeHue(7), 160);
  // Ids at the edges: a negative one could give a negative remainder, and adding 1 to the largest
  // int does not fit an int. The hue must stay within 0 to 359 all the same.
  for (int id : {-1, 12345, 2147483647}) {
    int64_t hue = DebugRenderer::computeHue(id);
    EXPECT_GE(hue, 0);
    EXPECT_LT(hue, 360);
  }
}

TEST(DebugOutputTest, OpsAndDumpFile) {
  DocFixture f;
  f.ops("[ a ^#1 b ]");
  std::string ops = DebugRenderer::opsJson(f.opList());
  Json parsed = Json::parse(ops);
  // One entry for each op, in stream order: open, a, the break, b, close.
  ASSERT_EQ(parsed.size(), 5u);
  EXPECT_EQ(parsed[0]["type"], "openOp");
  EXPECT_EQ(parsed[1]["type"], "token");
  EXPECT_EQ(parsed[1]["text"], "a");
  EXPECT_TRUE(parsed[2].contains("breakTag"));
  EXPECT_EQ(parsed[4]["type"], "closeOp");
  // The exact spacing is checked on the raw text, since parsing would hide it.
  EXPECT_EQ(ops.substr(0, 4), "[ {\n");
  EXPECT_EQ(DebugRenderer::opsJson({}), "[ ]");

  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zd-debug-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  doc::Level* root = f.build();
  doc::NoopSink noop;
  doc::ExplorationNode node = doc::Obs::createRoot(noop);
  doc::State state = root->computeBreaks(f.commentsHelper, 100, doc::State::startingState(), node);
  // The output lines are set by hand, so the dump can be checked without a formatter run; the line
  // a b appears in it with a break added.
  struct Lines : InputOutput {
    Lines() { setLines({u"a b"}); }
  } output;
  // The input is written as a quoted string with its quotes escaped, while the last argument goes
  // in unquoted, as JSON already made: null ends up as a bare null.
  DebugRenderer::render(dir, u"say \"hi\"", f.opList(), *root, state, output, "null");
  std::ifstream in(DebugRenderer::getOutputFile(dir));
  std::stringstream text;
  text << in.rdbuf();
  std::string dump = text.str();
  const std::string head = "window.zavezidoJavaFormat = {\njavaInput: \"say \\\"hi\\\"\",\nops: [";
  EXPECT_EQ(dump.substr(0, head.size()), head);
  EXPECT_NE(dump.find("javaOutput: \"a b\\n\",\nformatterDecisions: null\n};\n"), std::string::npos);
  std::filesystem::remove_all(dir);
  // Render does not create the directory it writes to; one that is missing ends in an exception,
  // not in a dump silently lost.
  EXPECT_THROW(DebugRenderer::render(dir / "missing", u"", {}, *root, state, output, "null"), UncheckedIOError);
}

}  // namespace
}  // namespace zd
