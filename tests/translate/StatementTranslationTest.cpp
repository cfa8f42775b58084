// The translator's guards on statement parts that only their parents may
// write: a catch clause or a union type reached through the tree dispatch
// is a formatting error naming the construct, raised through scan().
#include <gtest/gtest.h>

#include "base/Arena.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/TreeScanner.h"
#include "java/JavaInput.h"
#include "layout/ops/FormattingError.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/java21/Java21InputAstVisitor.h"

namespace zd {
namespace {

using namespace frontend;

// The first node of a kind in a tree.
class FirstOfKind : public TreeScanner {
 public:
  explicit FirstOfKind(Kind kind) : kind_(kind) {}
  using TreeScanner::scan;
  void scan(Tree* tree) override {
    if (found != nullptr || tree == nullptr) return;
    if (tree->getKind() == kind_) {
      found = tree;
      return;
    }
    TreeScanner::scan(tree);
  }
  Tree* found = nullptr;

 private:
  Kind kind_;
};

TEST(StatementTranslationTest, CatchClausesAndUnionTypesAreWrittenOnlyByTheirParents) {
  const String source = u"class A { void f() { try { g(); } catch (IOException | RuntimeException e) { h(); } } }\n";
  const struct {
    Kind kind;
    const char* message;
  } cases[] = {
      {Kind::CATCH, "expected manual descent into catch trees"},
      {Kind::UNION_TYPE, "expected manual descent into union types"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)));
    ParseResult parse = frontend::parse(source);
    ASSERT_FALSE(parse.hasErrors());
    FirstOfKind finder(c.kind);
    finder.scan(parse.getCompilationUnit());
    ASSERT_NE(finder.found, nullptr);

    JavaInput input(source);
    zd::Arena arena;
    OpsBuilder builder(input, arena);
    builder.sync(0);
    java21::Java21InputAstVisitor visitor(builder, 2);
    try {
      visitor.scan(finder.found);
      FAIL() << "the visit did not fail";
    } catch (const FormattingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zd
