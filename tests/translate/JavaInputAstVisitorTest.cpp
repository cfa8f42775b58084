// The translator's frame: how scan reports failures and unclosed levels,
// the expression flag, the token and position helpers, accessors found by
// name, and the choice of translator by name and by release.
#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

#include "base/Arena.h"
#include "base/Errors.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaInput.h"
#include "layout/ops/FormattingError.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/JavaInputAstVisitor.h"
#include "translate/TranslatorRegistry.h"
#include "translate/java14/Java14InputAstVisitor.h"
#include "translate/java21/Java21InputAstVisitor.h"

namespace zd {
namespace {

using namespace frontend;

// One source text, tokenized and parsed, with a builder over it.
struct Source {
  // Parse errors are not checked here, which lets a test pass a bare expression such as "a >>= b"
  // when it needs only the tokens.
  explicit Source(StringView text) : input(String(text)), parse(frontend::parse(text)), builder(input, arena) {
    input.setCompilationUnit(parse.getCompilationUnit());
  }
  CompilationUnitTree* unit() const { return parse.getCompilationUnit(); }
  // Requires at least one type declaration. Enums come back as a ClassTree too, which the trailing
  // comma test relies on.
  ClassTree* firstClass() const { return unit()->getTypeDecls().front()->as<ClassTree>(); }

  // The order of these members matters: they are initialized as declared, and the builder is given
  // input and arena, so both must exist before it.
  JavaInput input;
  ParseResult parse;
  zd::Arena arena;
  OpsBuilder builder;
};

// The message of the FormattingError that scanning the unit raises.
template <class Visitor>
std::string scanFailure(Source& source) {
  // The visitor lives outside the try block so that its expression flag can still be checked after
  // the exception has left scan.
  Visitor visitor(source.builder, 2);
  try {
    visitor.scan(source.unit());
  } catch (const FormattingError& e) {
    EXPECT_FALSE(visitor.inExpression()) << "the expression stack is unwound";
    return toUtf8(e.diagnostics().front().message());
  }
  // The empty string returned after this also fails the caller's comparison, since each caller
  // expects a non-empty message.
  ADD_FAILURE() << "no FormattingError";
  return "";
}

// Writes the `import` token before it throws, so the failure happens partway through a visit, with
// the builder already moved into the source.
class FailingImport : public JavaInputAstVisitor {
 public:
  using JavaInputAstVisitor::JavaInputAstVisitor;
  void visitImport(ImportTree* node) override {
    sync(node);
    token(u"import");
    throw IllegalStateError("boom");
  }
};

// Throws an exception from the standard library instead of one of the project's own error types,
// and does so before any token is written.
class FailingWithStandardError : public JavaInputAstVisitor {
 public:
  using JavaInputAstVisitor::JavaInputAstVisitor;
  void visitImport(ImportTree*) override { throw std::out_of_range("index 3"); }
};

// Throws what scan itself raises for failures, with a diagnostic already filled in, to show
// whether scan wraps it a second time.
class FailingWithFormattingError : public JavaInputAstVisitor {
 public:
  using JavaInputAstVisitor::JavaInputAstVisitor;
  void visitImport(ImportTree*) override { throw FormattingError(FormatterDiagnostic::create(7, 3, u"as thrown")); }
};

// Opens one level and then lets the base class write the import as usual, so the missing close is
// the only thing wrong with the visit.
class UnclosedImport : public JavaInputAstVisitor {
 public:
  using JavaInputAstVisitor::JavaInputAstVisitor;
  void visitImport(ImportTree* node) override {
    builder.open(plusFour);
    JavaInputAstVisitor::visitImport(node);
  }
};

TEST(JavaInputAstVisitorTest, FailureInsideAVisitBecomesAFormattingErrorAtTheCurrentPosition) {
  Source source(u"\nimport a.B;\n");
  FailingImport visitor(source.builder, 2);
  try {
    visitor.scan(source.unit());
    FAIL() << "no FormattingError";
  } catch (const FormattingError& e) {
    // An assertion rather than an expectation, because front() below needs a diagnostic to be
    // there.
    ASSERT_EQ(e.diagnostics().size(), 1u);
    EXPECT_EQ(e.diagnostics().front().line(), 2);
    // The message gives the kind as IllegalStateException, although the C++ type thrown is
    // IllegalStateError.
    EXPECT_EQ(toUtf8(e.diagnostics().front().message()), "IllegalStateException: boom");
  }
}

TEST(JavaInputAstVisitorTest, AnyFailureNamesItsKind) {
  Source source(u"import a.B;\n");
  // A standard exception is named by its qualified C++ name, followed by a colon and its own text.
  EXPECT_EQ(scanFailure<FailingWithStandardError>(source), "std::out_of_range: index 3");
}

TEST(JavaInputAstVisitorTest, FormattingErrorsPassUnchanged) {
  Source source(u"import a.B;\n");
  // Had scan wrapped the error again, the name of its kind would stand before the text, as in the
  // two tests above.
  EXPECT_EQ(scanFailure<FailingWithFormattingError>(source), "as thrown");
}

TEST(JavaInputAstVisitorTest, AVisitThatLeavesALevelOpenFails) {
  Source source(u"import a.B;\n");
  // The count is that of levels still open: one open without its close gives 1.
  EXPECT_EQ(scanFailure<UnclosedImport>(source), "saw 1 unclosed ops");
}

TEST(JavaInputAstVisitorTest, TheBaseTranslatorRefusesRecords) {
  Source source(u"record R(int x) {}\n");
  // Release 11 gets this base class from createTranslatorForRelease, so a record fails there with
  // the name of its tree kind.
  EXPECT_EQ(scanFailure<JavaInputAstVisitor>(source), "IllegalArgumentException: RECORD");
}

TEST(JavaInputAstVisitorTest, ModifiersAreNeverReachedByTheScanner) {
  Source source(u"public class A {}\n");
  JavaInputAstVisitor visitor(source.builder, 2);
  try {
    // Hands the modifiers straight to scan, bypassing the visit of the class, which is expected to
    // write them itself.
    visitor.scan(source.firstClass()->getModifiers());
    FAIL() << "no FormattingError";
  } catch (const FormattingError& e) {
    EXPECT_EQ(toUtf8(e.diagnostics().front().message()),
              "IllegalStateException: expected manual descent into modifiers");
  }
}

// Records the expression flag while identifiers and type parameters are visited.
class ExpressionFlags : public JavaInputAstVisitor {
 public:
  using JavaInputAstVisitor::JavaInputAstVisitor;
  // The overrides replace the base visits, so they must still write the name; otherwise the tokens
  // that follow would no longer line up with the source.
  void visitIdentifier(IdentifierTree* node) override {
    identifierInExpression = inExpression();
    sync(node);
    token(node->getName());
  }
  void visitTypeParameter(TypeParameterTree* node) override {
    typeParameterInExpression = inExpression();
    sync(node);
    token(node->getName());
  }
  // Both flags start as the opposite of what the test expects, so a visit that never happens fails
  // the test instead of passing by default.
  bool identifierInExpression = false;
  bool typeParameterInExpression = true;
};

TEST(JavaInputAstVisitorTest, ScanKnowsWhetherItIsInsideAnExpression) {
  // `B` in the extends clause is the identifier visited as an expression, while `T` is declared as
  // a type parameter and is not one.
  Source source(u"class A<T> extends B {}\n");
  ExpressionFlags visitor(source.builder, 2);
  EXPECT_FALSE(visitor.inExpression());
  visitor.scan(source.unit());
  EXPECT_TRUE(visitor.identifierInExpression);
  EXPECT_FALSE(visitor.typeParameterInExpression);
  EXPECT_FALSE(visitor.inExpression());
}

TEST(JavaInputAstVisitorTest, SplitTokenEmitsOneTokenPerCharacter) {
  Source source(u"a >>= b");
  JavaInputAstVisitor visitor(source.builder, 2);
  visitor.token(u"a");
  // Writes `>`, `>` and `=`. With `a` and `b` that makes five tokens, which use up the input, so
  // the peek below finds nothing.
  visitor.splitToken(u">>=");
  visitor.token(u"b");
  EXPECT_EQ(source.builder.peekToken(), u"");
}

TEST(JavaInputAstVisitorTest, TrailingTokenAfterAList) {
  Source withComma(u"enum E { A, B, }\n");
  Source without(u"enum E { A, B }\n");
  JavaInputAstVisitor visitorWith(withComma.builder, 2);
  JavaInputAstVisitor visitorWithout(without.builder, 2);
  // Enum constants are members, so the token looked for is the one right after `B`: a comma in the
  // first source, the closing brace in the second.
  EXPECT_TRUE(visitorWith.hasTrailingToken(withComma.firstClass()->getMembers(), u","));
  EXPECT_FALSE(visitorWithout.hasTrailingToken(without.firstClass()->getMembers(), u","));
  // An empty list has no last element to look behind, and the answer is false.
  EXPECT_FALSE(visitorWithout.hasTrailingToken(List<Tree>(), u","));
}

TEST(JavaInputAstVisitorTest, OnlyADocumentationCommentCountsAsJavadoc) {
  // Class A has a plain block comment, B a documentation comment with a line comment after it, and
  // C none. The line comment must not hide the documentation comment before it.
  Source source(u"/* plain */ class A {}\n/** doc */\n// line\nclass B {}\nclass C {}\n");
  JavaInputAstVisitor visitor(source.builder, 2);
  List<Tree> types = source.unit()->getTypeDecls();
  EXPECT_FALSE(visitor.hasJavaDoc(types[0]));
  EXPECT_TRUE(visitor.hasJavaDoc(types[1]));
  EXPECT_FALSE(visitor.hasJavaDoc(types[2]));
}

TEST(JavaInputAstVisitorTest, LineSpanAndActualColumn) {
  Source source(u"class A {\n  int x = 1 +\n      2;\n  int y =\n      /* c */ 3;\n}\n");
  JavaInputAstVisitor visitor(source.builder, 2);
  auto* x = source.firstClass()->getMembers()[0]->as<VariableTree>();
  auto* y = source.firstClass()->getMembers()[1]->as<VariableTree>();
  // The initializer of x runs from `1 +` to the `2` on the next line, which makes two lines; that
  // of y is the single token `3`.
  EXPECT_EQ(visitor.lineSpan(x->getInitializer()), 2);
  EXPECT_EQ(visitor.lineSpan(y->getInitializer()), 1);
  // Columns count from 0: in `  int x = 1 +` the `1` has ten characters before it.
  EXPECT_EQ(visitor.actualColumn(x->getInitializer()), 10);
  // A comment that starts the expression's line counts as its start.
  EXPECT_EQ(visitor.actualColumn(y->getInitializer()), 6);
}

TEST(JavaInputAstVisitorTest, FormatSpecifiers) {
  struct Case {
    const char16_t* text;
    bool found;
  };
  // A percent sign with a conversion counts, and so does a single digit in braces. Two digits, a
  // letter or a missing closing brace do not.
  for (const Case& c : {Case{u"%d items", true}, Case{u"item {0} of", true}, Case{u"{10}", false}, Case{u"{x}", false},
                        Case{u"{1", false}, Case{u"plain", false}}) {
    EXPECT_EQ(JavaInputAstVisitor::findFormatSpecifier(c.text), c.found) << toUtf8(c.text);
  }
}

TEST(JavaInputAstVisitorTest, AccessorsFoundByName) {
  Source source(u"import module java.base;\nimport a.B;\n");
  // The accessor is dereferenced below, so the test must stop here if it was not found.
  ASSERT_TRUE(JavaInputAstVisitor::isModuleAccessor);
  using Value = JavaInputAstVisitor::AccessorValue;
  Value moduleImport =
      JavaInputAstVisitor::invoke(*JavaInputAstVisitor::isModuleAccessor, source.unit()->getImports()[0]);
  Value plainImport =
      JavaInputAstVisitor::invoke(*JavaInputAstVisitor::isModuleAccessor, source.unit()->getImports()[1]);
  // std::get throws when the variant holds another type, so the type is asserted before the values
  // are read.
  ASSERT_TRUE(std::holds_alternative<bool>(moduleImport));
  ASSERT_TRUE(std::holds_alternative<bool>(plainImport));
  EXPECT_TRUE(std::get<bool>(moduleImport));
  EXPECT_FALSE(std::get<bool>(plainImport));
  // The older binding-pattern accessors are absent from our front end.
  EXPECT_FALSE(JavaInputAstVisitor::findAccessor("getBinding"));
  // An accessor called on the wrong node fails as an unchecked failure.
  EXPECT_THROW(JavaInputAstVisitor::invoke(*JavaInputAstVisitor::isModuleAccessor, source.unit()), IllegalStateError);
}

// Compares the dynamic type exactly. A dynamic_cast would also accept subclasses, and could not
// tell the base translator from those derived from it.
template <class T>
bool isExactly(const JavaInputAstVisitor& visitor) {
  return typeid(visitor) == typeid(T);
}

TEST(TranslatorRegistryTest, TranslatorsByNameAndByRelease) {
  Source source(u"class A {}\n");
  // No translator in this test scans anything, so all of them can share one builder.
  auto level21 = createTranslator(kJava21TranslatorName, source.builder, 2);
  auto level14 = createTranslator(kJava14TranslatorName, source.builder, 2);
  EXPECT_TRUE(isExactly<java21::Java21InputAstVisitor>(*level21));
  EXPECT_TRUE(isExactly<java14::Java14InputAstVisitor>(*level14));
  // The releases fall into three groups: 25 gets the Java 21 translator, 17 the Java 14 one and 11
  // the base class.
  auto release25 = createTranslatorForRelease(25, source.builder, 2);
  auto release17 = createTranslatorForRelease(17, source.builder, 2);
  auto release11 = createTranslatorForRelease(11, source.builder, 2);
  EXPECT_TRUE(isExactly<java21::Java21InputAstVisitor>(*release25));
  EXPECT_TRUE(isExactly<java14::Java14InputAstVisitor>(*release17));
  EXPECT_TRUE(isExactly<JavaInputAstVisitor>(*release11));
  // Only the beginning is compared, because the rest of the text describes the builder's state.
  EXPECT_TRUE(toUtf8(level21->toString()).starts_with("Java21InputAstVisitor{builder=OpsBuilder{"));
  try {
    createTranslator("com.zavezido.javaformat.java.NoSuchVisitor", source.builder, 2);
    FAIL() << "no LinkageError";
  } catch (const LinkageError& e) {
    // The error's whole message is the name that was asked for, with nothing added.
    EXPECT_STREQ(e.what(), "com.zavezido.javaformat.java.NoSuchVisitor");
  }
}

}  // namespace
}  // namespace zd
