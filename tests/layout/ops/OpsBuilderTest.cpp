// The op-stream builder over real inputs: staying in step with the tokens,
// its failure texts, its questions about the source, and the placing of
// comments by build(). Ops are written by hand as a translator would.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/Errors.h"
#include "java/JavaInput.h"
#include "layout/doc/Comment.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/DocFixture.h"
#include "layout/doc/ReservedWidth.h"
#include "layout/ops/FormattingError.h"
#include "layout/ops/OpsBuilder.h"

namespace zd {
namespace {

using doc::FillMode;
using Real = doc::Token::RealOrImaginary;

// A short text per op: T(text) for a token (t(text) when imaginary),
// C(text) / C'(text) for a comment / trailing comment, M(literals) for a
// marker comment, B!/B^/B~ with flat and indent for breaks, _ for a space,
// R(n) for a reserved width, [ and ] for open and close.
std::string describe(const Op* op) {
  switch (op->opKind()) {
    case OpKind::OPEN_OP:
      return "[";
    case OpKind::CLOSE_OP:
      return "]";
    case OpKind::COMMENT_FENCE:
      return "FENCE";
    case OpKind::TOKEN: {
      auto* t = static_cast<const doc::Token*>(op);
      return (t->realOrImaginary() == Real::REAL ? "T(" : "t(") + toUtf8(t->getToken().getTok().getText()) + ")";
    }
    case OpKind::COMMENT: {
      auto* c = static_cast<const doc::Comment*>(op);
      if (!c->nonNlsLiterals().empty()) {
        std::string s = "M(";
        for (int l : c->nonNlsLiterals()) s += std::to_string(l) + ",";
        return s + ")";
      }
      std::string text;
      for (char ch : toUtf8(c->tok().getText())) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
      return (c->trailing() ? "C'(" : "C(") + text + ")";
    }
    case OpKind::BREAK: {
      auto* b = static_cast<const doc::Break*>(op);
      std::string s = b->fillMode() == FillMode::FORCED ? "B!" : b->fillMode() == FillMode::UNIFIED ? "B^" : "B~";
      if (!b->flat().empty()) s += "'" + toUtf8(b->flat()) + "'";
      int n = b->evalPlusIndent(doc::State());
      if (n != 0) s += std::to_string(n);
      return s;
    }
    case OpKind::NON_BREAKING_SPACE:
      return "_";
    case OpKind::RESERVED_WIDTH:
      return "R(" + std::to_string(static_cast<const doc::ReservedWidth*>(op)->width()) + ")";
    default:
      return "?";
  }
}

std::string describe(const OpList& ops) {
  std::string s;
  for (const Op* op : ops) s += (s.empty() ? "" : " ") + describe(op);
  return s;
}

// Emits ops from a notation like the document fixture's: [ and [+N open,
// ] closes, ^ ~ ! are breaks with flat " ", " " and "", _ is a space, ~~
// a break to fill with flat "", FENCE a comment fence; anything else is the
// next token's text (real).
class HandTranslator {
 public:
  // Like a translator, marks the start of the first partial-format region.
  explicit HandTranslator(StringView text) : input(String(text)), builder(input, arena) {
    builder.markForPartialFormat();
  }

  HandTranslator& emit(std::string_view notation) {
    std::istringstream in{std::string(notation)};
    for (std::string item; in >> item;) {
      if (item[0] == '[') {
        int n = item.size() > 1 ? std::stoi(item.substr(1)) : 0;
        builder.open(n == 0 ? Indent::ZERO : Indent::Const::make(arena, n));
      } else if (item == "]") {
        builder.close();
      } else if (item == "^") {
        builder.breakOp(u" ");
      } else if (item == "~") {
        builder.breakToFill(u" ");
      } else if (item == "~~") {
        builder.breakToFill();
      } else if (item == "!") {
        builder.forcedBreak();
      } else if (item == "_") {
        builder.space();
      } else if (item == "FENCE") {
        builder.fenceComments();
      } else {
        builder.token(fromUtf8(item), Real::REAL, Indent::ZERO, nullptr);
      }
    }
    return *this;
  }

  OpsBuilder::OpsOutput finish() {
    builder.sync(static_cast<int>(input.getText().size()));
    builder.drain();
    return builder.build();
  }

  // Lays the finished stream out and writes it.
  std::string layOut(const OpsBuilder::OpsOutput& out, int maxWidth) {
    doc::Level* root = doc::DocBuilder(arena).withOps(out.ops).build();
    doc::NoopSink sink;
    doc::ExplorationNode node = doc::Obs::createRoot(sink);
    testing::VerbatimCommentsHelper comments;
    doc::State state = root->computeBreaks(comments, maxWidth, doc::State::startingState(), node);
    testing::RecordingOutput output;
    root->write(state, output);
    return output.utf8();
  }

  JavaInput input;
  Arena arena;
  OpsBuilder builder;
};

std::string formattingMessage(auto&& f) {
  try {
    f();
  } catch (const FormattingError& e) {
    return e.what();
  }
  return "no formatting error";
}

TEST(OpsBuilderTest, TokensStayInStepWithTheInput) {
  HandTranslator t(u"int x;");
  t.builder.guessToken(u"final");                                   // not there: nothing added
  t.builder.token(u"int", Real::IMAGINARY, Indent::ZERO, nullptr);  // there: added as real
  t.emit("_ x");
  EXPECT_EQ(t.builder.peekToken(), u";");
  EXPECT_EQ(t.builder.peekToken(1), u"");
  EXPECT_EQ(t.builder.peekToken(2), std::nullopt);
  EXPECT_EQ(formattingMessage([&] { t.builder.token(u")", Real::REAL, Indent::ZERO, nullptr); }),
            "1:1: error: expected token: ';'; generated ) instead\n");
  t.emit(";");
  OpsBuilder::OpsOutput out = t.finish();
  // drain adds the end-of-input token only.
  EXPECT_EQ(describe(out.ops), "T(int) _ T(x) T(;) t()");
  EXPECT_EQ(t.layOut(out, 100), "int x;");
}

// Open ops with only an indent are values the builder may hand out more than
// once: each still carries the indent asked for, however many indents come
// and go, and nested levels of one such op are laid out each on its own.
TEST(OpsBuilderTest, PlainOpenOpsKeepTheirIndent) {
  HandTranslator t(u"a b c d e f g h");
  std::vector<const Indent*> indents{Indent::ZERO};
  for (int n : {2, 4, 6, 8, 10}) indents.push_back(Indent::Const::make(t.arena, n));
  std::vector<const Indent*> asked;
  for (int i : {0, 1, 2, 3, 4, 5, 0, 1, 5, 5, 2, 0}) {
    t.builder.open(indents[i]);
    asked.push_back(indents[i]);
  }
  for (size_t i = 0; i < asked.size(); ++i) t.builder.close();
  t.emit("[ a ^ [ b ^ c ] ^ [ d ^ e ] ] ^ [+4 f ^ [+4 g ^ h ] ]");
  OpsBuilder::OpsOutput out = t.finish();
  std::vector<const Indent*> got;
  for (const Op* op : out.ops) {
    if (op->isOpenOp()) got.push_back(static_cast<const OpenOp*>(op)->plusIndent());
  }
  got.resize(asked.size());
  EXPECT_EQ(got, asked);
  EXPECT_EQ(t.layOut(out, 100), "a b c d e f g h");
  EXPECT_EQ(t.layOut(out, 3), "a\nb c\nd e\nf\n    g\n        h");
}

// Open ops from builders are values the builder may hand out more than once
// too: each op of the stream equals what its builder builds, equal builders
// share one op, and a name read from a buffer that changes is taken by its
// text, not its address.
TEST(OpsBuilderTest, OpenOpsFromBuildersAreTheOpsTheyBuild) {
  HandTranslator t(u"a");
  const Indent* four = Indent::Const::make(t.arena, 4);
  char16_t buffer[8] = u"name 0";
  std::vector<OpenOp::Builder> asked;
  for (int round = 0; round < 3; ++round) {
    asked.push_back(OpenOp::builder().plusIndent(four).debugName(u"argList"));
    asked.push_back(OpenOp::builder().plusIndent(Indent::ZERO).debugName(u"argList"));
    asked.push_back(OpenOp::builder().plusIndent(four).debugName(u"argList").columnLimitBeforeLastBreak(80));
    asked.push_back(OpenOp::builder().plusIndent(four).debugName(u"argList").isSimple(false));
    asked.push_back(
        OpenOp::builder().plusIndent(four).breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true)));
    asked.push_back(
        OpenOp::builder().plusIndent(four).breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(false)));
    asked.push_back(OpenOp::builder().plusIndent(four));
  }
  std::vector<String> names;
  for (int i = 0; i < 3; ++i) {
    buffer[5] = static_cast<char16_t>(u'0' + i);
    names.push_back(String(buffer, 6));
  }
  std::vector<const OpenOp*> opened;
  for (const OpenOp::Builder& b : asked) {
    t.builder.open(b);
    t.builder.close();
  }
  for (const String& name : names) {
    buffer[5] = name[5];
    t.builder.open(StringView(buffer, 6), four);
    t.builder.close();
  }
  t.emit("a");
  OpsBuilder::OpsOutput out = t.finish();
  for (const Op* op : out.ops) {
    if (op->isOpenOp()) opened.push_back(static_cast<const OpenOp*>(op));
  }
  ASSERT_EQ(opened.size(), asked.size() + names.size());
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(*opened[i], *asked[i].build(t.arena)) << "open " << i;
    for (size_t j = 0; j < i; ++j) {
      EXPECT_EQ(*opened[i] == *opened[j], *asked[i].build(t.arena) == *asked[j].build(t.arena)) << i << ", " << j;
    }
  }
  // The seven values asked three times each are seven ops.
  std::set<const OpenOp*> distinct(opened.begin(), opened.begin() + static_cast<std::ptrdiff_t>(asked.size()));
  EXPECT_EQ(distinct.size(), 7u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(opened[asked.size() + i]->debugName(), StringView(names[i]));
  }
  EXPECT_THROW(t.builder.open(OpenOp::builder()), IllegalStateError);
}

// A name opened with a new conditional indent each time (one for each of
// many break tags, as the translator does) builds an op each time, and the
// op the name takes with a constant indent stays shared among them.
TEST(OpsBuilderTest, ConditionalIndentsLeaveTheConstantOneShared) {
  HandTranslator t(u"a");
  const Indent* four = Indent::Const::make(t.arena, 4);
  auto plain = [&] { return OpenOp::builder().plusIndent(four).debugName(u"argList"); };
  t.builder.open(plain());
  t.builder.close();
  for (int i = 0; i < 20; ++i) {
    const Indent* conditional = Indent::If::make(t.arena, doc::BreakTag::make(t.arena), four, Indent::ZERO);
    t.builder.open(OpenOp::builder().plusIndent(conditional).debugName(u"argList"));
    t.builder.close();
    t.builder.open(plain());
    t.builder.close();
  }
  t.emit("a");
  std::vector<const OpenOp*> opened;
  for (const Op* op : t.finish().ops) {
    if (op->isOpenOp()) opened.push_back(static_cast<const OpenOp*>(op));
  }
  ASSERT_EQ(opened.size(), 41u);
  std::set<const OpenOp*> conditionals;
  for (size_t i = 0; i < opened.size(); i += 2) EXPECT_EQ(opened[i], opened[0]) << "open " << i;
  for (size_t i = 1; i < opened.size(); i += 2) conditionals.insert(opened[i]);
  EXPECT_EQ(conditionals.size(), 20u);
}

TEST(OpsBuilderTest, OperatorsAreOneTokenPerCharacter) {
  HandTranslator t(u"a >>= b");
  t.emit("a _");
  t.builder.op(u">>=");
  t.emit("_ b");
  EXPECT_EQ(describe(t.finish().ops), "T(a) _ T(>) T(>) T(=) _ T(b) t()");
}

TEST(OpsBuilderTest, FailuresPointIntoTheText) {
  {
    // Before the first sync the position is clamped to the start.
    HandTranslator t(u"int x;");
    EXPECT_EQ(formattingMessage([&] { t.builder.token(u"long", Real::REAL, Indent::ZERO, nullptr); }),
              "1:1: error: expected token: 'int'; generated long instead\n");
  }
  {
    HandTranslator t(u"int x;\nint y;");
    t.emit("int");
    t.builder.sync(4);  // the position of x: fine
    EXPECT_EQ(formattingMessage([&] { t.builder.sync(5); }), "1:6: error: did not generate token \"x\"\n");
    EXPECT_EQ(t.builder.peekToken(), u";");  // the skipped token was passed
  }
  {
    // After drain the position is one past the end; it is clamped to the end.
    HandTranslator t(u"int x;");
    t.emit("[ int _ x ;");
    EXPECT_EQ(formattingMessage([&] { t.finish(); }), "1:7: error: saw 1 unclosed ops\n");
  }
  {
    HandTranslator t(u"x");
    EXPECT_THROW(t.builder.close(), IllegalStateError);
    EXPECT_THROW(t.builder.mostRecentTokenFollowedByNewline(), IllegalStateError);
  }
  HandTranslator t(u"x");
  t.builder.fenceComments();
  doc::DocBuilder docs(t.arena);
  try {
    OpsBuilder::CommentFence::FENCE.add(docs);
    FAIL();
  } catch (const IllegalStateError& e) {
    EXPECT_STREQ(e.what(), "build() drops comment fences");
  }
}

TEST(OpsBuilderTest, MetadataOfTheStream) {
  HandTranslator t(u"/* a */ int x;\n\nint y;");
  doc::BreakTag* a = doc::BreakTag::make(t.arena);
  doc::BreakTag* b = doc::BreakTag::make(t.arena);
  t.builder.markForPartialFormat();
  t.builder.markForPartialFormat();  // no token between: nothing
  // Wishes for the first token are keyed by its leading comment.
  t.builder.blankLineWanted(BlankLineWanted::YES);
  t.builder.blankLineWanted(BlankLineWanted::NO);
  t.emit("int _ x ;");
  EXPECT_TRUE(t.builder.mostRecentTokenFollowedByNewline());
  t.builder.markForPartialFormat();
  t.builder.blankLineWanted(BlankLineWanted::conditional(a));
  t.builder.blankLineWanted(BlankLineWanted::conditional(b));
  t.emit("int _ y ;");
  OpsBuilder::OpsOutput out = t.finish();
  const InputMetadata& m = out.inputMetadata;
  ASSERT_EQ(m.blankLines().size(), 2u);
  EXPECT_EQ(m.blankLines().at(0), BlankLineWanted::YES);
  EXPECT_TRUE(std::ranges::equal(m.blankLines().at(4).tags(), std::vector<const doc::BreakTag*>{a, b}));
  // Two regions: the first statement with its comment, then the rest.
  ASSERT_EQ(m.partialFormatRanges().asRanges().size(), 2u);
  EXPECT_EQ(m.partialFormatRanges().asRanges()[0], Range::closed(0, 3));
  EXPECT_EQ(m.partialFormatRanges().asRanges()[1], Range::closed(4, 7));
}

TEST(OpsBuilderTest, SizesAndColumnsAsWritten) {
  HandTranslator t(u"f(a, /* c */ b);\n  /* d */ g();");
  // The comment trails the comma: ", /* c */" is 9 wide, "a, /* c */ b" 12.
  EXPECT_EQ(t.builder.actualSize(3, 1), 9);
  EXPECT_EQ(t.builder.actualSize(2, 12), 12);
  // g starts, in effect, at its comment on the same line.
  EXPECT_EQ(t.builder.actualColumn(27), 2);
  EXPECT_THROW(t.builder.actualSize(200, 1), NullValueError);
}

// Each of "\r\n", "\r" and "\n" ends a line, as the input counts them.
TEST(OpsBuilderTest, OnOneLineStopsAtEveryLineEnd) {
  HandTranslator t(u"a(b,\r\nc,\rd,\ne, f);");
  struct Case {
    int from, to;
    bool onOneLine;
  };
  for (const Case& c : {Case{0, 4, true}, Case{2, 6, false}, Case{6, 7, true}, Case{6, 9, false}, Case{9, 12, false},
                        Case{12, 15, true}, Case{3, 3, true}, Case{0, 18, false}}) {
    EXPECT_EQ(t.builder.onOneLine(c.from, c.to), c.onOneLine) << c.from << " " << c.to;
  }
}

// The builder finds the token at a position from its own place in the
// tokens before it asks the input: the answers stay the input's, from
// anywhere in the text, whichever token is next.
TEST(OpsBuilderTest, SizesAndColumnsAreTheInputsFromEveryPlace) {
  // The size and start column as the input's own token lookup gives them;
  // nothing when no token covers a position.
  auto expected = [](const JavaInput& input, int position, int length) -> std::optional<std::pair<int, int>> {
    const Token* first = input.tokenAt(position);
    const Token* last = input.tokenAt(position + length - 1);
    if (!first || !last) return std::nullopt;
    int start = first->getTok().getPosition();
    for (const Tok* tok : first->getToksBefore()) {
      if (tok->isComment()) start = std::min(start, tok->getPosition());
    }
    int end = last->getTok().getPosition() + last->getTok().length();
    for (const Tok* tok : last->getToksAfter()) {
      if (tok->isComment()) end = std::max(end, tok->getPosition() + tok->length());
    }
    int column = first->getTok().getPosition();
    for (const Tok* tok : first->getToksBefore()) {
      if (input.getLineNumber(tok->getPosition()) != input.getLineNumber(first->getTok().getPosition())) break;
      if (tok->isComment()) column = std::min(column, tok->getPosition());
    }
    return std::pair(end - start, input.getColumnNumber(column) - 1);
  };
  for (const char* text : {"f(a, /* c */ b);\n  /* d */ g();", "x = a >> b >>> c; // t\ny", "/** d */ class C {}\n",
                           "h(/* x */ /* y */ b,\n  /* p\n q */ c, // r\n  d);", "k(a,\r\n\t/* b */ c,\r\r  d);"}) {
    const String source = fromUtf8(text);
    const int size = static_cast<int>(source.size());
    for (size_t emitted : {size_t{0}, size_t{3}, size_t{100}}) {
      HandTranslator t(source);
      for (size_t i = 0; i < emitted && t.builder.peekToken(); ++i) {
        t.builder.token(*t.builder.peekToken(), Real::REAL, Indent::ZERO, nullptr);
      }
      for (int position = 0; position < size; ++position) {
        // Whether the input's token there has a text, blanks and comments
        // in a token's span included.
        const Token* covering = t.input.tokenAt(position);
        for (StringView text : {u",", u"a", u"b", u"c", u"d", u")", u";"}) {
          EXPECT_EQ(t.builder.tokenAtHasText(position, text), covering && covering->getTok().getText() == text)
              << toUtf8(text) << " " << position;
        }
        for (int length = 1; position + length <= size; ++length) {
          const auto want = expected(t.input, position, length);
          if (!want) {
            EXPECT_THROW(t.builder.actualSize(position, length), NullValueError) << text << " " << position;
            continue;
          }
          EXPECT_EQ(t.builder.actualSize(position, length), want->first) << text << " " << position << " " << length;
          if (length == 1) {
            EXPECT_EQ(t.builder.actualColumn(position), want->second) << text << " " << position;
          }
        }
      }
    }
  }
}

TEST(InputMetadataTest, RegionsMergeOnlyWhenTheyMeet) {
  JavaInput input(u"a b c d e f g h");
  auto token = [&](int k) -> const Token& { return input.getToken(k); };
  InputMetadataBuilder b;
  b.markForPartialFormat(token(2), token(4));
  InputMetadata before = b.build();
  b.markForPartialFormat(token(4), token(7));
  EXPECT_EQ(b.build().partialFormatRanges().asRanges(), (std::vector<Range>{Range::closed(2, 7)}));
  EXPECT_EQ(before.partialFormatRanges().asRanges(), (std::vector<Range>{Range::closed(2, 4)}));
  InputMetadataBuilder apart;
  apart.markForPartialFormat(token(2), token(4));
  apart.markForPartialFormat(token(6), token(7));
  EXPECT_EQ(apart.regionContaining(5), std::nullopt);
  EXPECT_EQ(apart.regionContaining(6), Range::closed(6, 7));
  InputMetadataBuilder taken = apart;
  EXPECT_EQ(std::move(taken).build(), apart.build());
  InputMetadataBuilder following;
  following.markForPartialFormat(token(2), token(4));
  following.markForPartialFormat(token(5), token(7));
  EXPECT_EQ(following.build().partialFormatRanges().asRanges().size(), 2u);
  EXPECT_EQ(InputMetadata().toString(), u"InputMetadata[blankLines={}, partialFormatRanges=[]]");
}

// Wishes may come at any index order (the op list assembly adds its own after
// the walk); each index keeps the merge of its wishes in the order they came,
// as a map merged on every call would.
TEST(InputMetadataTest, WishesMergeInTheOrderTheyCameWhateverTheIndexOrder) {
  Arena arena;
  const doc::BreakTag* a = doc::BreakTag::make(arena);
  const doc::BreakTag* b = doc::BreakTag::make(arena);
  const doc::BreakTag* c = doc::BreakTag::make(arena);
  std::vector<BlankLineWanted> wishes{BlankLineWanted::conditional(a),
                                      BlankLineWanted::conditional(b),
                                      BlankLineWanted::conditional(c),
                                      BlankLineWanted::YES,
                                      BlankLineWanted::NO,
                                      BlankLineWanted::PRESERVE};
  // Each call: token index, wish.
  std::vector<std::vector<std::pair<int, int>>> sequences{
      {{5, 0}, {2, 3}, {5, 1}},
      {{5, 0}, {7, 1}, {5, 2}, {7, 4}, {1, 5}, {5, 1}},
      {{9, 0}, {3, 1}, {9, 2}, {3, 0}, {3, 4}, {9, 3}},
      {{4, 0}, {4, 1}, {2, 5}, {4, 2}, {2, 0}},
      {{1, 3}, {2, 0}, {3, 1}, {3, 2}},
      // Many runs, each a wish behind the one before.
      {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 4}, {9, 1}, {4, 0}, {8, 2}, {3, 5}, {7, 0}},
  };
  for (const auto& sequence : sequences) {
    InputMetadataBuilder builder;
    std::map<int, BlankLineWanted> expected;
    for (auto [k, w] : sequence) {
      builder.blankLine(k, wishes[w]);
      auto it = expected.find(k);
      if (it == expected.end()) {
        expected.emplace(k, wishes[w]);
      } else {
        it->second = it->second.merge(wishes[w]);
      }
    }
    EXPECT_EQ(builder.build().blankLines(), BlankLineWishes(expected));
    InputMetadataBuilder taken = builder;
    EXPECT_EQ(std::move(taken).build(), builder.build());
    EXPECT_EQ(taken.build(), InputMetadata());
  }
}

// Where build() puts comments: each case is a text, the ops a translator
// writes for it, and the final op stream.
struct AssemblyCase {
  const char* name;
  const char* text;
  const char* ops;
  const char* expected;
};

void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }

class AssemblyTest : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(AssemblyTest, PlacesComments) {
  const AssemblyCase& c = GetParam();
  HandTranslator t(fromUtf8(c.text));
  t.emit(c.ops);
  EXPECT_EQ(describe(t.finish().ops), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblyTest,
    ::testing::Values(
        AssemblyCase{"a line comment above a statement goes before the levels opened in front of it", "x;\n// c\ny;",
                     "x ; ! [ [ y ; ] ]", "T(x) T(;) B! B! C(// c) B! B! [ [ T(y) T(;) ] ] t()"},
        AssemblyCase{"a block comment on the token's line", "x; /* c */ y;", "x ; ! y ;",
                     "T(x) T(;) _ C'(/* c */) B! T(y) T(;) t()"},
        AssemblyCase{"a block comment before a token on its line", "x;\n/* c */ y;", "x ; ! y ;",
                     "T(x) T(;) B! B^ C(/* c */) _ T(y) T(;) t()"},
        AssemblyCase{"a trailing line comment goes after the levels closed behind its token", "f(x) // c\n;",
                     "[ f ( [ x ) ] ] ;", "[ T(f) T(() [ T(x) T()) ] ] _ C'(// c) B! T(;) t()"},
        AssemblyCase{"a space after a forced break is dropped", "x; y", "x ; ! _ y", "T(x) T(;) B! T(y) t()"},
        AssemblyCase{"a comment fence keeps leading comments inside the level", "x;\n// c\ny;", "x ; ! [ FENCE y ; ]",
                     "T(x) T(;) B! [ B! C(// c) B! B! T(y) T(;) ] t()"},
        AssemblyCase{"a javadoc comment is followed by a forced break", "x;\n/** d */\ny;", "x ; ! y ;",
                     "T(x) T(;) B! B^ C(/** d */) B! B! T(y) T(;) t()"},
        AssemblyCase{"a marker comment reserves room beside its literal", "s = \"a\"; //$NON-NLS-1$\n",
                     "s _ = _ \"a\" ;", "T(s) _ T(=) _ T(\"a\") R(14) T(;) _ M(2,) B! t()"},
        AssemblyCase{"a marker without its literal reserves nothing", "f(\"a\", \"b\"); //$NON-NLS-3$\n",
                     "f ( \"a\" , _ \"b\" ) ;", "T(f) T(() T(\"a\") T(,) _ T(\"b\") T()) T(;) _ M(-1,) B! t()"},
        AssemblyCase{"a marker after an operator stays with the operand before it",
                     "s = \"a\" + //$NON-NLS-1$\n    \"b\";", "s _ = _ [ \"a\" ^ + _ \"b\" ] ;",
                     "T(s) _ T(=) _ [ T(\"a\") R(14) _ M(2,) B! T(+) _ T(\"b\") ] T(;) t()"},
        AssemblyCase{"the comments of the end of input are copied as written", "x;\n// c\n  ", "x ;",
                     "T(x) T(;) C(// c) B! C(\\n) B! C(  ) t()"}));

// build() looks only at the tokens this names: it must name every token
// with a comment on either side, wherever the comments stand, in order.
TEST(OpsBuilderTest, TokensBesideCommentsNamesEveryTokenWithOne) {
  const std::vector<std::string> texts{
      "class C {}",
      "// first\nclass C {}",
      "class C {} // last",
      "class C {}\n/* after */\n\n// end",
      "/* a */ /* b */ class /* c */ C /* d */ { /** e */ ; }",
      "class C { void f() { g(/* x= */ 1, /* y= */\n 2); } }",
      "class C { int x; // one\n  // two\n  int y; }",
      "class C { List<List<String>>/* t */ x; int y = a >>/* s */ 2; }",
      "// only a comment",
      "",
  };
  for (const std::string& text : texts) {
    JavaInput input(fromUtf8(text));
    const std::vector<Token>& tokens = input.getTokens();
    auto hasComment = [](AttachedToks toks) {
      for (const Tok* tok : toks) {
        if (tok->isComment()) return true;
      }
      return false;
    };
    for (size_t count : {tokens.size(), tokens.size() > 1 ? tokens.size() - 1 : size_t{0}}) {
      const std::vector<uint32_t> named = OpsBuilder::tokensBesideComments(tokens, count);
      EXPECT_TRUE(std::is_sorted(named.begin(), named.end()) &&
                  std::adjacent_find(named.begin(), named.end()) == named.end())
          << text;
      for (size_t m = 0; m < count; ++m) {
        if (hasComment(tokens[m].getToksBefore()) || hasComment(tokens[m].getToksAfter())) {
          EXPECT_TRUE(std::binary_search(named.begin(), named.end(), m)) << text << ": token " << m;
        }
      }
      if (!named.empty()) {
        EXPECT_LT(named.back(), count) << text;
      }
    }
  }
}

TEST(OpsBuilderTest, BlankLinesAfterComments) {
  HandTranslator line(u"x;\n// c\n\ny;");
  line.emit("x ; ! y ;");
  OpsBuilder::OpsOutput out = line.finish();
  ASSERT_EQ(out.inputMetadata.blankLines().size(), 1u);
  EXPECT_EQ(out.inputMetadata.blankLines().begin()->second, BlankLineWanted::YES);
  HandTranslator javadoc(u"x;\n/** d */\n\ny;");
  javadoc.emit("x ; ! y ;");
  EXPECT_TRUE(javadoc.finish().inputMetadata.blankLines().empty());
}

TEST(OpsBuilderTest, TrailingBlockCommentWithItsOwnIndent) {
  HandTranslator t(u"x /* c */ y");
  const Indent* four = Indent::Const::make(t.arena, 4);
  t.builder.token(u"x", Real::REAL, Indent::ZERO, four);
  t.emit("^ y");
  // The break after the comment's forced break is dropped.
  EXPECT_EQ(describe(t.finish().ops), "T(x) B!4 C'(/* c */) B! T(y) t()");
}

// A token op added from outside need not be the next token's: the comments
// of every token op's token are placed beside it all the same.
TEST(OpsBuilderTest, CommentsBesideTokenOpsAddedFromOutside) {
  HandTranslator t(u"x; // c\ny;");
  t.emit("x ;");
  t.builder.add(doc::Token::make(t.arena, t.input.getTokens()[1], Real::REAL, Indent::ZERO));
  t.emit("! y ;");
  EXPECT_EQ(describe(t.finish().ops), "T(x) T(;) _ C'(// c) B! T(;) _ C'(// c) B! B! T(y) T(;) t()");
}

TEST(OpsBuilderTest, AStreamWithCommentsNestsLaysOutAndWrites) {
  HandTranslator t(u"class A {\n  int x = f(aaaa, /* c */ bbbb); // one\n}\n");
  t.emit("class _ A _ { [2 ! int _ x _ = _ f ( [4 ~~ aaaa , ~ bbbb ] ) ; ] ! }");
  OpsBuilder::OpsOutput out = t.finish();
  EXPECT_EQ(t.layOut(out, 100), "class A {\n  int x = f(aaaa, /* c */ bbbb); // one\n}");
  EXPECT_EQ(t.layOut(out, 24), "class A {\n  int x = f(\n      aaaa, /* c */\n      bbbb); // one\n}");
}

}  // namespace
}  // namespace zd
