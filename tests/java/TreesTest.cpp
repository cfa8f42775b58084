// The tree helpers, the type-name classifier, the dimension helpers and the
// conversion of parse errors into formatter diagnostics.
#include <gtest/gtest.h>

#include "frontend/parse/JavaParser.h"
#include "frontend/tree/TreeScanner.h"
#include "java/DimensionHelpers.h"
#include "java/FormatterExceptions.h"
#include "java/JavaParsing.h"
#include "java/Trees.h"
#include "java/TypeNameClassifier.h"

namespace zd {
namespace {

using namespace frontend;

// Returns the nodes that pick accepts, each one before its descendants. The tests index into the
// result and so depend on that order. The pointers lead into the parsed tree, so the ParseResult
// has to outlive them.
std::vector<Tree*> nodes(CompilationUnitTree* unit, bool (*pick)(Tree*)) {
  class Collector : public TreeScanner {
   public:
    // A local class cannot use the parameters of the function around it, so the predicate is
    // handed over through this member.
    bool (*pick)(Tree*);
    std::vector<Tree*> found;
    using TreeScanner::scan;
    void scan(Tree* t) override {
      // Absent children can arrive as null, and the predicates dereference their argument.
      if (t == nullptr) return;
      if (pick(t)) found.push_back(t);
      // The base call descends into the children. Running it after the push puts a parent ahead of
      // its operands.
      TreeScanner::scan(t);
    }
  } c;
  c.pick = pick;
  c.scan(unit);
  return c.found;
}

TEST(TreesTest, OperatorNamesAndPrecedences) {
  ParseResult r = parse(
      u"class A { void m() { a = b; a += b; a >>>= b; a >>= b; a -= b; x = a >> b; x = !a; x = a++;"
      u" x = -a; x = a && b; } }");
  // Accepts a node that has an operator tag or is a plain assignment; the tag test alone is not
  // relied on for assignments. Identifiers, blocks and declarations must fall through, or the
  // indexes below would shift.
  auto ops = nodes(r.getCompilationUnit(), [](Tree* t) {
    return t->getTag() != Tag::NO_TAG && t->kind != Kind::ASSIGNMENT ? true : t->kind == Kind::ASSIGNMENT;
  });
  std::vector<String> names;
  for (Tree* t : ops) names.emplace_back(Trees::operatorName(static_cast<ExpressionTree*>(t)));
  // Each assignment comes before the operator on its right side: "x = a >> b" contributes "=" at
  // index 5 and ">>" at index 6.
  EXPECT_EQ(names, (std::vector<String>{u"=", u"+=", u">>>=", u">>=", u"-=", u"=", u">>", u"=", u"!", u"=", u"++", u"=",
                                        u"-", u"=", u"&&"}));
  EXPECT_EQ(Trees::precedence(static_cast<ExpressionTree*>(ops[6])), 11);  // shift
  EXPECT_EQ(Trees::precedence(static_cast<ExpressionTree*>(ops[14])), 5);  // conditional and
  EXPECT_EQ(Trees::precedence(static_cast<ExpressionTree*>(ops[1])), 2);   // compound assignment
}

TEST(TreesTest, SourceLengthAndMethodNames) {
  ParseResult r = parse(u"class A { void m() { if ((x)) foo.bar(1); baz(); } }");
  auto* unit = r.getCompilationUnit();
  auto calls = nodes(unit, [](Tree* t) { return t->kind == Kind::METHOD_INVOCATION; });
  // The source and length helpers take the path from the unit to the node along with the node
  // itself.
  TreePathPtr path = TreePath::getPath(unit, calls[0]);
  EXPECT_EQ(Trees::getSourceForNode(calls[0], *path), u"foo.bar(1)");
  // "foo.bar(1)" has 10 characters; the semicolon belongs to the enclosing statement and is not
  // counted.
  EXPECT_EQ(Trees::getLength(calls[0], *path), 10);
  EXPECT_EQ(Trees::getMethodName(calls[0]->as<MethodInvocationTree>()), u"bar");
  EXPECT_EQ(Trees::getMethodName(calls[1]->as<MethodInvocationTree>()), u"baz");
  // The condition of "if ((x))" is itself a parenthesized node for the outer pair. skipParen
  // removes one level per call, so the first call yields "(x)" and the second yields "x".
  auto* cond = nodes(unit, [](Tree* t) { return t->kind == Kind::IF; })[0]->as<IfTree>()->getCondition();
  EXPECT_EQ(Trees::skipParen(cond)->kind, Kind::PARENTHESIZED);
  EXPECT_EQ(Trees::skipParen(Trees::skipParen(cond))->kind, Kind::IDENTIFIER);
}

TEST(TypeNameClassifierTest, CaseFormats) {
  using F = TypeNameClassifier::JavaCaseFormat;
  EXPECT_EQ(F::from(u"FOO_BAR"), F::UPPERCASE);
  // A single capital counts as a class-like name and not as a constant, unlike the longer
  // all-capital name above.
  EXPECT_EQ(F::from(u"X"), F::UPPER_CAMEL);
  EXPECT_EQ(F::from(u"Foo"), F::UPPER_CAMEL);
  EXPECT_EQ(F::from(u"foo"), F::LOWERCASE);
  // A name without letters falls into the lowercase format.
  EXPECT_EQ(F::from(u"_1_2"), F::LOWERCASE);
  EXPECT_EQ(F::from(u"fooBar"), F::LOWER_CAMEL);
  // Once both cases were seen the rest of the name changes nothing.
  EXPECT_EQ(F::from(u"FOOBar_BAZ"), F::UPPER_CAMEL);
  // The leading underscore does not decide the format; the first letter, a lowercase f, does.
  EXPECT_EQ(F::from(u"_fOO_BAR"), F::LOWER_CAMEL);
  EXPECT_THROW(F::from(u""), VerifyError);
}

TEST(TypeNameClassifierTest, TypePrefixLength) {
  auto typePrefixLength = [](std::vector<StringView> parts) { return TypeNameClassifier::typePrefixLength(parts); };
  // The result is the index of the last part of the prefix, not a count. Here it is 4 because
  // "member", the first lowercase name after the types, is included; in Foo.bar.baz the prefix
  // ends at "bar", index 1.
  EXPECT_EQ(typePrefixLength({u"com", u"example", u"Outer", u"Inner", u"member"}), 4);
  EXPECT_EQ(typePrefixLength({u"a", u"b"}), std::nullopt);
  EXPECT_EQ(typePrefixLength({u"Foo", u"bar", u"baz"}), 1);
  EXPECT_EQ(typePrefixLength({u"Foo"}), 0);
  // An all-capital first part is not enough to make a type: followed by "bar" it gives no prefix,
  // while followed by "Bar" the prefix reaches index 1.
  EXPECT_EQ(typePrefixLength({u"FOO", u"bar"}), std::nullopt);
  EXPECT_EQ(typePrefixLength({u"FOO", u"Bar"}), 1);
}

TEST(DimensionHelpersTest, ExtractsElementTypeAndDimensionAnnotations) {
  ParseResult r = parse(u"class A { int @X [] @Y [] a; String[][] b; int @P [] c @Q [] @R []; }");
  ASSERT_FALSE(r.hasErrors());
  auto vars = nodes(r.getCompilationUnit(), [](Tree* t) { return t->kind == Kind::VARIABLE; });
  // Reads the first annotation of a dimension, so it may be applied only to dimensions that carry
  // one.
  auto firstName = [](const List<AnnotationTree>& annos) {
    return String(annos[0]->getAnnotationType()->as<IdentifierTree>()->getName());
  };
  auto a = DimensionHelpers::extractDims(vars[0]->as<VariableTree>()->getType(), DimensionHelpers::SortedDims::YES);
  EXPECT_EQ(a.node->kind, Kind::PRIMITIVE_TYPE);
  ASSERT_EQ(a.dims.size(), 2u);
  EXPECT_EQ(firstName(a.dims[0]), u"X");
  EXPECT_EQ(firstName(a.dims[1]), u"Y");
  auto b = DimensionHelpers::extractDims(vars[1]->as<VariableTree>()->getType(), DimensionHelpers::SortedDims::YES);
  EXPECT_EQ(b.node->kind, Kind::IDENTIFIER);
  // Two dimensions without annotations give an empty list, so the size of dims cannot serve as the
  // number of brackets.
  EXPECT_TRUE(b.dims.empty());
  // Dimensions after the name nest outside those after the type; sorted,
  // they come back in source order.
  Tree* c = vars[2]->as<VariableTree>()->getType();
  auto unsorted = DimensionHelpers::extractDims(c, DimensionHelpers::SortedDims::NO);
  auto sorted = DimensionHelpers::extractDims(c, DimensionHelpers::SortedDims::YES);
  // Stops the test before the indexing below if a dimension is lost. The declaration "int @P [] c
  // @Q [] @R []" has one dimension on the type and two after the name.
  ASSERT_EQ(sorted.dims.size(), 3u);
  EXPECT_EQ(firstName(unsorted.dims[0]), u"Q");
  EXPECT_EQ(firstName(sorted.dims[0]), u"P");
  EXPECT_EQ(firstName(sorted.dims[1]), u"Q");
  EXPECT_EQ(firstName(sorted.dims[2]), u"R");
}

TEST(FormatterExceptionsTest, ParseErrorsBecomeDiagnostics) {
  String text = u"class A {\n\tvoid m() { int x = 1 }\n}\n";
  try {
    JavaParsing::parseJcCompilationUnit(text, false);
    // Reached only if the parser accepts the text, in which case the catch block would otherwise
    // be skipped and the test would pass.
    FAIL() << "no exception";
  } catch (const FormatterException& e) {
    ASSERT_EQ(e.diagnostics().size(), 1u);
    // The column expands the tab to 8, as the front end prints it.
    EXPECT_EQ(e.diagnostics()[0].line(), 2);
    // With the tab expanded, "void" starts in column 9 and the literal 1 stands in column 28.
    // Column 29 is the place just after it, where the semicolon is due, and not the closing brace.
    EXPECT_EQ(e.diagnostics()[0].column(), 29);
    EXPECT_EQ(e.diagnostics()[0].message(), u"';' expected");
    EXPECT_EQ(e.message(), u"2:29: error: ';' expected");
  }
  // The missing return type is tolerated.
  EXPECT_NO_THROW(JavaParsing::parseJcCompilationUnit(u"class A { m() {} }", false));
  // A diagnostic without a position has no line and column.
  LineMap lineMap(text);
  // The three -1 values stand for absent positions. They must come through as -1, and toString
  // then leaves out the "line:column:" prefix.
  Diagnostic unpositioned{Diagnostic::Kind::ERROR, "compiler.err.x", -1, -1, -1, u"m"};
  FormatterDiagnostic d = FormatterExceptions::toFormatterDiagnostic(unpositioned, lineMap);
  EXPECT_EQ(d.line(), -1);
  EXPECT_EQ(d.column(), -1);
  EXPECT_EQ(d.toString(), u"error: m");
}

}  // namespace
}  // namespace zd
