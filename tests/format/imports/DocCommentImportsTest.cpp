// Which doc comments of the input the formatter reads, as written, for the
// removal of its output's imports: those directly before their
// declarations, each written as one documentation comment of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "format/imports/DocCommentImports.h"
#include "format/imports/RemoveUnusedImports.h"
#include "java/JavaInput.h"

namespace zd {
namespace {

TEST(DocCommentImports, WholeDocCommentIsOneDocCommentOfItsText) {
  struct {
    const char16_t* text;
    bool whole;
  } cases[] = {
      {u"/** a */", true}, {u"/***/", true},  {u"/**\n * @see A\n */", true}, {u"/**/", false},
      {u"/* a */", false}, {u"/// a", false}, {u"/** a */ /* b */", false},   {u"/** a \\u002a/ */", false},
      {u"/** a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(DocCommentImports::isWholeDocComment(c.text), c.whole);
  }
}

// The doc comments directly before their declarations are watched; one
// with a comment after it is not.
TEST(DocCommentImports, WatchesTheDocCommentsDirectlyBeforeTheirDeclarations) {
  const String text =
      u"/** A X */\nclass A {\n  /** f X */\n  // a note\n  int f;\n\n  /** g X */ @Deprecated int g;\n\n"
      u"  /** h X */\n  /* more */\n  int h;\n\n  /** i {@link X} */\n\n  int i;\n\n  /** j XY, aX */\n  int j;\n}\n";
  JavaInput input(text);
  frontend::ParseResult parse = RemoveUnusedImports::parse(text);
  std::optional<DocCommentImports> check = DocCommentImports::of(input, *parse.getCompilationUnit(), {u"X"});
  ASSERT_TRUE(check.has_value());
  std::vector<String> watched;
  for (int k : check->commentToks()) {
    auto tok = std::ranges::find(input.getToks(), k, &Tok::getIndex);
    ASSERT_NE(tok, input.getToks().end());
    watched.emplace_back(tok->getText());
  }
  EXPECT_EQ(watched, (std::vector<String>{u"/** A X */", u"/** g X */", u"/** i {@link X} */", u"/** j XY, aX */"}));

  // With none such, there is nothing to watch.
  const String noted = u"/** A X */\n// a note\nclass A {}\n";
  JavaInput notedInput(noted);
  frontend::ParseResult notedParse = RemoveUnusedImports::parse(noted);
  EXPECT_FALSE(DocCommentImports::of(notedInput, *notedParse.getCompilationUnit(), {u"X"}).has_value());
}

}  // namespace
}  // namespace zd
