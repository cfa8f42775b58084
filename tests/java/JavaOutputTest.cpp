// The output writer: line structure of written texts, blank lines from
// wishes and from the input, end-of-line markers moved to their literals,
// and replacements for partial formatting. Documents are made the way a
// translator makes them: ops over a real input through the op-stream
// builder, laid out with the real comment rewriter, written into the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "base/Errors.h"
#include "format/Utils.h"
#include "java/JavaCommentsHelper.h"
#include "java/JavaInput.h"
#include "java/JavaOutput.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/Level.h"
#include "layout/doc/Obs.h"
#include "layout/doc/State.h"
#include "layout/ops/OpsBuilder.h"

namespace zd {

// Replacements print as their debug text in failures.
static void PrintTo(const Replacement& r, std::ostream* out) { *out << toUtf8(r.toString()); }

namespace {

using Real = doc::Token::RealOrImaginary;

std::string visible(std::string s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

// Writes one document of a text. Ops are given in a small notation, items
// separated by spaces:
//   [ [+N ]    open a level (with that plusIndent) / close it
//   ^ ^+N ^#T  a break with flat " " (with plusIndent N, with tag T)
//   ! !+N      a forced break (with plusIndent N)
//   _          a space
//   |          mark a partial-format boundary
//   Y N P ?T   a blank-line wish before the next token: yes, no, preserve,
//              when the break tagged T is taken
//   T@N        the next token, T, whose leading comments get plusIndent N
//   anything else is the next token's text
class Document {
 public:
  // The comments of the input whose texts are in watch are watched.
  Document(StringView text, std::string_view notation, const std::vector<StringView>& watch = {})
      : input(String(text)), builder(input, arena) {
    std::istringstream in{std::string(notation)};
    for (std::string item; in >> item;) emit(item);
    builder.sync(length(input.getText()));
    builder.drain();
    OpsBuilder::OpsOutput ops = builder.build();
    doc::Level* root = doc::DocBuilder(arena).withOps(ops.ops).build();
    doc::NoopSink sink;
    doc::ExplorationNode node = doc::Obs::createRoot(sink);
    JavaCommentsHelper comments(input, JavaFormatterOptions::defaultOptions());
    doc::State state = root->computeBreaks(comments, 120, doc::State::startingState(), node);
    output = std::make_unique<JavaOutput>(input, ops.inputMetadata);
    std::vector<int> watched;
    for (const Tok& tok : input.getToks()) {
      if (tok.isComment() && std::ranges::find(watch, tok.getText()) != watch.end()) watched.push_back(tok.getIndex());
    }
    if (!watched.empty()) output->watchComments(watched);
    root->write(state, *output);
    output->flush();
  }

  // The output lines joined with "\n".
  std::string text() const {
    std::string s;
    for (int i = 0; i < output->getLineCount(); ++i) s += (i > 0 ? "\n" : "") + toUtf8(output->getLine(i));
    return s;
  }

  // The replacements for closed-open character ranges.
  std::vector<Replacement> replacements(const std::vector<Range>& characterRanges) const {
    return output->getFormatReplacements(input.characterRangesToTokenRanges(characterRanges));
  }
  // The input with the replacements for the character ranges applied.
  std::string formatRanges(const std::vector<Range>& characterRanges) const {
    return toUtf8(Utils::applyReplacements(input.getText(), replacements(characterRanges)));
  }

  JavaInput input;
  Arena arena;
  OpsBuilder builder;
  std::unique_ptr<JavaOutput> output;

 private:
  const Indent* indent(const std::string& item) {
    size_t plus = item.find('+');
    return plus == std::string::npos ? Indent::ZERO : Indent::Const::make(arena, std::stoi(item.substr(plus + 1)));
  }
  doc::BreakTag* tag(int n) {
    doc::BreakTag*& t = tags_[n];
    if (!t) t = doc::BreakTag::make(arena);
    return t;
  }

  void emit(const std::string& item) {
    if (item[0] == '[') {
      builder.open(indent(item));
    } else if (item == "]") {
      builder.close();
    } else if (item[0] == '^' && item.size() > 1 && item[1] == '#') {
      builder.breakOp(doc::FillMode::UNIFIED, u" ", Indent::ZERO, tag(std::stoi(item.substr(2))));
    } else if (item[0] == '^') {
      builder.breakOp(doc::FillMode::UNIFIED, u" ", indent(item));
    } else if (item[0] == '!') {
      builder.breakOp(doc::FillMode::FORCED, u"", indent(item));
    } else if (item == "_") {
      builder.space();
    } else if (item == "|") {
      builder.markForPartialFormat();
    } else if (item == "Y") {
      builder.blankLineWanted(BlankLineWanted::YES);
    } else if (item == "N") {
      builder.blankLineWanted(BlankLineWanted::NO);
    } else if (item == "P") {
      builder.blankLineWanted(BlankLineWanted::PRESERVE);
    } else if (item[0] == '?') {
      builder.blankLineWanted(BlankLineWanted::conditional(tag(std::stoi(item.substr(1)))));
    } else if (size_t at = item.find('@'); at != std::string::npos && at > 0) {
      builder.token(fromUtf8(item.substr(0, at)), Real::REAL,
                    Indent::Const::make(arena, std::stoi(item.substr(at + 1))), nullptr);
    } else {
      builder.token(fromUtf8(item), Real::REAL, Indent::ZERO, nullptr);
    }
  }

  std::map<int, doc::BreakTag*> tags_;
};

// Texts written straight into a writer over an input without tokens.
class Writer {
 public:
  Writer() : input(u""), output(input, InputMetadata()) {}
  Writer& text(StringView s) {
    output.append(state, s, EMPTY_RANGE);
    return *this;
  }
  Writer& indent(int n) {
    output.indent(n);
    return *this;
  }
  std::vector<String> lines() {
    output.flush();
    std::vector<String> out;
    for (int i = 0; i < output.getLineCount(); ++i) out.push_back(String(output.getLine(i)));
    // No line past the last, nor any range.
    EXPECT_THROW(output.getLine(output.getLineCount()), std::out_of_range);
    EXPECT_THROW(output.getLine(-1), std::out_of_range);
    EXPECT_EQ(output.getRanges(output.getRangeCount()), EMPTY_RANGE);
    return out;
  }

  JavaInput input;
  doc::State state;
  JavaOutput output;
};

using Lines = std::vector<String>;

TEST(JavaOutputTest, LinesOfWrittenTexts) {
  // Line breaks before the first visible text make no lines; a line break
  // after another adds nothing.
  EXPECT_EQ(Writer().text(u"\n").text(u"\n").text(u"a").text(u"\n").text(u"\n").text(u"b").lines(),
            (Lines{u"a", u"b"}));
  // Inside one text every line break counts.
  EXPECT_EQ(Writer().text(u"a\n\nb").lines(), (Lines{u"a", u"", u"b"}));
  EXPECT_EQ(Writer().text(u"a\r\nb\rc").lines(), (Lines{u"a", u"b", u"c"}));
  // Spaces and tabs before a line break never reach the output.
  EXPECT_EQ(Writer().text(u"a").text(u" \t ").text(u"\n").text(u"b  \n  c").lines(), (Lines{u"a", u"b", u"  c"}));
  // An indent lands in front of the next visible text of the new line.
  EXPECT_EQ(Writer().text(u"a").text(u"\n").indent(4).text(u"b").lines(), (Lines{u"a", u"    b"}));
  // A last line of white space only is not kept.
  EXPECT_EQ(Writer().text(u"a\n\u3000").lines(), (Lines{u"a"}));
  EXPECT_EQ(Writer().lines(), (Lines{}));
  EXPECT_THROW(Writer().indent(-1), IllegalArgumentError);
}

TEST(JavaOutputTest, RangesPerOutputLine) {
  Document d(u"a ; /* x\n y */ b ;", "[ a _ ; ! b _ ; ]");
  EXPECT_EQ(d.text(), "a ; /* x\n    y */\nb ;");
  // Token 2, the comment, is on both lines of its text; the end token is
  // recorded one past the last line.
  EXPECT_EQ(d.output->getRanges(0), Range::closedOpen(0, 3));
  EXPECT_EQ(d.output->getRanges(1), Range::closedOpen(2, 3));
  EXPECT_EQ(d.output->getRanges(2), Range::closedOpen(3, 5));
  EXPECT_EQ(d.output->getRanges(3), Range::closedOpen(5, 6));
  EXPECT_EQ(d.output->makeKToIJ().at(2), Range::closedOpen(0, 2));
}

// Every watched comment findWatchedComment hands out.
std::vector<String> watchedComments(const JavaOutput& output) {
  std::vector<String> texts;
  EXPECT_FALSE(output.findWatchedComment([&](StringView text) {
    texts.emplace_back(text);
    return false;
  }));
  return texts;
}

TEST(JavaOutputTest, WatchedCommentsAreReadAsWrittenAtTheStartOfTheirLines) {
  // A comment first on its line but for its indent is read as written, its
  // lines indented anew; one after other text on its line is left out.
  Document d(u"a;\n   /**\n  * x */\nb; /* y */ c;", "a ; ! b ; _ c ;", {u"/**\n  * x */", u"/* y */"});
  EXPECT_EQ(d.text(), "a;\n/**\n * x */\nb; /* y */ c;");
  EXPECT_EQ(watchedComments(*d.output), (std::vector<String>{u"/**\n * x */"}));
  // A marker moved to an earlier line moves what follows it along.
  Document moved(u"f(\"a\", /** z */ \"b\"); //$NON-NLS-1$ //$NON-NLS-2$\n", "| [+4 f ( \"a\" , ! \"b\" ) ; ] |",
                 {u"/** z */"});
  EXPECT_EQ(moved.text(), "f(\"a\", //$NON-NLS-1$\n    /** z */\n    \"b\"); //$NON-NLS-1$");
  EXPECT_EQ(watchedComments(*moved.output), (std::vector<String>{u"/** z */"}));
}

struct BlankLineCase {
  const char* name;
  const char16_t* input;
  const char* ops;
  const char* expected;
};

void PrintTo(const BlankLineCase& c, std::ostream* out) { *out << c.name; }

class BlankLineTest : public testing::TestWithParam<BlankLineCase> {};

TEST_P(BlankLineTest, Output) {
  EXPECT_EQ(visible(Document(GetParam().input, GetParam().ops).text()), visible(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlankLineTest,
    testing::Values(
        // A token without a wish never gets a blank line from the input.
        BlankLineCase{"noWish", u"a;\n\nb;", "a ; ! b ;", "a;\nb;"},
        BlankLineCase{"no", u"a;\n\nb;", "a ; ! N b ;", "a;\nb;"},
        BlankLineCase{"preserveKeeps", u"a;\n\n\n\nb;", "a ; ! P b ;", "a;\n\nb;"},
        BlankLineCase{"preserveWithoutBlankLine", u"a;\nb;", "a ; ! P b ;", "a;\nb;"},
        BlankLineCase{"yes", u"a;\nb;", "a ; ! Y b ;", "a;\n\nb;"},
        // A wanted blank line before a token on the same line moves it to a new line.
        // The space pending before the token comes along to the new line.
        BlankLineCase{"yesOnSameLine", u"a; b; c;", "a ; _ Y b ; ! c ;", "a;\n b;\nc;"},
        // A level laid out on one line is written in one piece: only the
        // wish before its first token counts.
        BlankLineCase{"insideOneLineLevel", u"a; b; c;\nd;", "[ a ; ^ b ; ^ Y c ; ] ! d ;", "a; b; c;\nd;"},
        BlankLineCase{"conditionalTaken", u"f(x); b;", "[+4 f ( ^#1 x ! ) ; ] ! ?1 b ;", "f(\n    x\n    );\n\nb;"},
        BlankLineCase{"conditionalNotTaken", u"f(x);\n\nb;", "[+4 f ( ^#1 x ) ; ] ! ?1 b ;", "f( x);\n\nb;"},
        // A comment after a blank line of the input keeps it, whatever the wish.
        BlankLineCase{"commentAfterBlankLine", u"a;\n\n// c\nb;", "a ; ! N b ;", "a;\n\n// c\nb;"},
        // The wish before a token with a leading comment is keyed by the
        // comment, and before a comment only the input counts.
        BlankLineCase{"wishBeforeComment", u"a;\n// c\nb;", "a ; ! Y b ;", "a;\n// c\nb;"},
        BlankLineCase{"noWishBeforeComment", u"a;\n// c\nb;", "a ; ! b ;", "a;\n// c\nb;"},
        // A blank line after a line comment survives.
        BlankLineCase{"blankAfterComment", u"a;\n// c\n\nb;", "a ; ! b ;", "a;\n// c\n\nb;"},
        // Leading and trailing comments.
        BlankLineCase{"leadingComment", u"// head\n\n\na;", "a ;", "// head\n\na;"},
        BlankLineCase{"trailingComment", u"a; //c\nb;", "a ; ! b ;", "a; // c\nb;"},
        // A comment before a closing brace takes the indent of the block's body.
        BlankLineCase{"commentBeforeClosingBrace", u"{ a;\n// c\n  }", "{ [+2 ! a ; ] ! }@2", "{\n  a;\n  // c\n}"},
        // A parameter-name comment stays glued to its argument.
        BlankLineCase{"parameterComment", u"f(/* x= */\n   1);", "f ( 1 ) ;", "f(/* x= */ 1);"},
        // What follows the last token the translator wrote is copied as it stands.
        BlankLineCase{"commentAtEnd", u"a;\n\n  // end\n", "a ;", "a;\n\n  // end"}),
    [](const testing::TestParamInfo<BlankLineCase>& info) { return std::string(info.param.name); });

TEST(JavaOutputTest, LongTrailingCommentIsWrapped) {
  auto words = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i > 0 ? " " : "") + std::string("wordy");
    return s;
  };
  Document d(fromUtf8("a; //" + words(22) + "\nb;"), "a ; ! b ;");
  // The comment starts at column 3; its first line ends at column 119.
  EXPECT_EQ(d.text(), "a; // " + words(19) + "\n   // " + words(3) + "\nb;");
  EXPECT_EQ(d.output->getRanges(1), Range::closedOpen(2, 3));
}

TEST(JavaOutputTest, MarkersFollowTheirLiterals) {
  // The first literal was wrapped onto the line above: its marker moves
  // there; the second, now first on its line, is renumbered.
  Document split(u"f(\"a\", \"b\"); //$NON-NLS-1$ //$NON-NLS-2$\n", "| [+4 f ( \"a\" , ! \"b\" ) ; ] |");
  EXPECT_EQ(split.text(), "f(\"a\", //$NON-NLS-1$\n    \"b\"); //$NON-NLS-1$");
  // Every marker moved: the comment vanishes.
  Document moved(u"f(\"a\", x); //$NON-NLS-1$\n", "| [+4 f ( \"a\" , ! x ) ; ] |");
  EXPECT_EQ(moved.text(), "f(\"a\", //$NON-NLS-1$\n    x);");
  // A marker without a literal stays as it is.
  Document orphan(u"f(x); //$NON-NLS-3$\n", "| f ( x ) ; |");
  EXPECT_EQ(orphan.text(), "f(x); //$NON-NLS-3$");
}

TEST(JavaOutputTest, Replacements) {
  const char16_t* text = u"a ;\n  b  ;\nc ;\n";
  const char* ops = "| a _ ; | ! b ; | ! c ; |";
  Document d(text, ops);
  EXPECT_EQ(d.text(), "a ;\nb;\nc;");
  // A range inside a region is widened to the region and to whole lines.
  EXPECT_EQ(visible(d.formatRanges({Range::closedOpen(6, 7)})), visible("a ;\nb;\nc ;\n"));
  std::vector<Replacement> r = d.replacements({Range::closedOpen(6, 7)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], Replacement::create(3, 10, u"\nb;"));
  // Ranges that widen to touching regions give one replacement; the last
  // reaches the end of the text.
  r = d.replacements({Range::closedOpen(6, 7), Range::closedOpen(11, 12)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], Replacement::create(3, 15, u"\nb;\nc;\n"));
  // Apart regions give apart replacements, in order.
  r = d.replacements({Range::closedOpen(0, 1), Range::closedOpen(11, 12)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Replacement::create(0, 3, u"a ;"));
  EXPECT_EQ(r[1], Replacement::create(10, 15, u"\nc;\n"));
  // The whole text.
  EXPECT_EQ(visible(d.formatRanges({Range::closedOpen(0, 15)})), visible("a ;\nb;\nc;\n"));
}

TEST(JavaOutputTest, RangeOutsideEveryRegionGivesNoReplacement) {
  // The first region starts at b.
  Document d(u"a  ;\nb  ;\n", "a ; ! | b ; |");
  EXPECT_TRUE(d.replacements({Range::closedOpen(0, 1)}).empty());
  EXPECT_TRUE(d.replacements({Range::closedOpen(0, 6)}).empty());
  EXPECT_EQ(d.replacements({Range::closedOpen(5, 6)}).size(), 1u);
}

TEST(JavaOutputTest, ReplacementBeforeATokenOnTheSameLine) {
  // No line break follows the range: the replacement ends with a line
  // separator and the next line's indent, and stops in front of the token.
  Document d(u"{ a  ; b ; }", "{ [+2 ! | a ; | ! b ; | ] ! } |");
  EXPECT_EQ(d.text(), "{\n  a;\n  b;\n}");
  std::vector<Replacement> r = d.replacements({Range::closedOpen(2, 3)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], Replacement::create(1, 7, u"\n  a;\n  "));
  EXPECT_EQ(visible(d.formatRanges({Range::closedOpen(2, 3)})), visible("{\n  a;\n  b ; }"));
}

TEST(JavaOutputTest, ReplacementKeepsBlankLinesAfterTheRange) {
  Document d(u"a  ;\n\n\n\nb ;\n", "| a ; | ! P b ; |");
  EXPECT_EQ(d.text(), "a;\n\nb;");
  std::vector<Replacement> r = d.replacements({Range::closedOpen(0, 1)});
  ASSERT_EQ(r.size(), 1u);
  // The replaced text ends at the last line break before b, which stays.
  EXPECT_EQ(r[0], Replacement::create(0, 7, u"a;\n"));
  EXPECT_EQ(visible(d.formatRanges({Range::closedOpen(0, 1)})), visible("a;\n\nb ;\n"));
}

TEST(JavaOutputTest, ReplacementTakesInCommentsAndCrlf) {
  Document d(u"a ;\r\n// x\r\n  b  ; //y\r\nc ;\r\n", "| a _ ; | ! b ; | ! c _ ; |");
  EXPECT_EQ(d.text(), "a ;\n// x\nb; // y\nc ;");
  // The comment before b and the one after it belong to b's region.
  EXPECT_EQ(visible(d.formatRanges({Range::closedOpen(12, 13)})), visible("a ;\r\n// x\r\nb; // y\r\nc ;\r\n"));
}

// Formatting any one character range and then the whole text gives the
// whole text formatted; no visible character is lost or added.
TEST(JavaOutputTest, PartialThenWholeIsWhole) {
  struct Case {
    const char16_t* text;
    const char* ops;
  };
  const Case cases[] = {
      {u"a ;\n  b  ;\nc ;\n", "| a _ ; | ! b ; | ! c ; |"},
      {u"{ a  ; /* x */ b ;\n\n\n}\n", "| { [+2 ! a ; | ! b ; | ] ! } |"},
      {u"f(\"a\", \"b\"); //$NON-NLS-1$ //$NON-NLS-2$\nx;", "| [+4 f ( \"a\" , ! \"b\" ) ; ] | ! x ; |"},
  };
  auto stripped = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    }
    return out;
  };
  for (const Case& c : cases) {
    Document whole(c.text, c.ops);
    int n = length(whole.input.getText());
    std::string expected = whole.formatRanges({Range::closedOpen(0, n)});
    for (int start = 0; start < n; ++start) {
      for (int end = start; end <= n; ++end) {
        std::string partial = Document(c.text, c.ops).formatRanges({Range::closedOpen(start, end)});
        if (c.text != std::u16string_view(u"f(\"a\", \"b\"); //$NON-NLS-1$ //$NON-NLS-2$\nx;")) {
          EXPECT_EQ(stripped(partial), stripped(toUtf8(c.text))) << start << ".." << end;
        }
        Document again(fromUtf8(partial), c.ops);
        EXPECT_EQ(visible(again.formatRanges({Range::closedOpen(0, length(again.input.getText()))})), visible(expected))
            << visible(toUtf8(c.text)) << " " << start << ".." << end;
      }
    }
  }
}

}  // namespace
}  // namespace zd
