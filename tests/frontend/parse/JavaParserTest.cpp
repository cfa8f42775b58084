// The syntax tree's shapes, accessors, flags and positions that the
// translator and the rewrites read, the nesting limit, and the parser's
// robustness on bad input. The comparison with the JDK (ParserOracleTest)
// covers whole files; these cases pin down what the rest of the system
// relies on by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "frontend/parse/JavaParser.h"
#include "frontend/tree/TreePath.h"
#include "frontend/tree/TreeScanner.h"
#include "testing/TreeDump.h"

namespace zd::frontend {
namespace {

// Collects every node of a kind, in scanner order.
class Collector : public TreeScanner {
 public:
  explicit Collector(Kind kind) : kind_(kind) {}
  using TreeScanner::scan;
  // Records a node before descending, so a parent comes before its children: for List<List<T>> the
  // outer type is found[0] and the inner one found[1].
  void scan(Tree* tree) override {
    // An absent child, such as the type of a "var" binding, is a null pointer, so null has to be
    // accepted here.
    if (tree == nullptr) return;
    if (tree->kind == kind_) found.push_back(tree);
    // Without this call the walk would stop at the root, since the base class does the descending.
    TreeScanner::scan(tree);
  }
  // The nodes are borrowed from the parse, so the tests keep the ParseResult in scope while they
  // use them.
  std::vector<Tree*> found;

 private:
  Kind kind_;
};

// Walks the whole unit anew on each call. The fixed indexes in the tests below rely on the scanner
// visiting members in source order.
std::vector<Tree*> nodesOf(const ParseResult& result, Kind kind) {
  Collector c(kind);
  c.scan(result.getCompilationUnit());
  return c.found;
}

// Uses EXPECT because the ASSERT macros cannot return from a function with a result. On an empty
// list it records the failure and returns null instead of indexing the vector.
template <class T>
T* first(const ParseResult& result, Kind kind) {
  auto nodes = nodesOf(result, kind);
  EXPECT_FALSE(nodes.empty()) << "no " << kindName(kind);
  return nodes.empty() ? nullptr : nodes[0]->as<T>();
}

// Start is inclusive and end exclusive, while substr wants a length, hence the subtraction. The
// text is copied into a String of its own.
String source(const ParseResult& r, const Tree* t) {
  return String(r.getCompilationUnit()->getSourceText().substr(t->startPos, t->endPos - t->startPos));
}

TEST(JavaParserTest, EnumConstantsAreVariablesCreatingTheirEnum) {
  ParseResult r = parse(u"enum E { A, B(1) { void f() {} }; int x; }");
  ASSERT_FALSE(r.hasErrors());
  auto* e = first<ClassTree>(r, Kind::ENUM);
  // The constants A and B and the field x share one member list, constants first.
  ASSERT_EQ(e->getMembers().size(), 3u);
  auto* a = e->getMembers()[0]->as<VariableTree>();
  EXPECT_TRUE(a->getModifiers()->hasFlag(Flags::ENUM));
  // A constant written without parentheses still gets a creation expression, with an empty
  // argument list and a null class body.
  auto* create = a->getInitializer()->as<NewClassTree>();
  EXPECT_TRUE(create->getArguments().empty());
  EXPECT_EQ(create->getClassBody(), nullptr);
  auto* b = e->getMembers()[1]->as<VariableTree>();
  auto* body = b->getInitializer()->as<NewClassTree>()->getClassBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getMembers().size(), 1u);
  // The ENUM flag is what tells a constant from an ordinary field, as both are VariableTree nodes.
  EXPECT_FALSE(e->getMembers()[2]->as<VariableTree>()->getModifiers()->hasFlag(Flags::ENUM));
}

TEST(JavaParserTest, RecordComponentsAreFlaggedFieldsAndCompactConstructorsAreFlagged) {
  ParseResult r = parse(u"record P(int x, String... ys) implements I { P { } static int s; }");
  ASSERT_FALSE(r.hasErrors());
  auto* p = first<ClassTree>(r, Kind::RECORD);
  EXPECT_TRUE(p->getModifiers()->hasFlag(Flags::RECORD));
  auto members = p->getMembers();
  // Two component fields, the compact constructor and the static field s make four, in that order.
  ASSERT_EQ(members.size(), 4u);
  for (int i = 0; i < 2; i++) {
    auto* field = members[i]->as<VariableTree>();
    EXPECT_TRUE(field->getModifiers()->hasFlag(Flags::RECORD));
    EXPECT_TRUE(field->getModifiers()->hasFlag(Flags::GENERATED_MEMBER));
  }
  EXPECT_TRUE(members[1]->as<VariableTree>()->getModifiers()->hasFlag(Flags::VARARGS));
  auto* ctor = members[2]->as<MethodTree>();
  EXPECT_EQ(ctor->getName(), u"<init>");
  EXPECT_TRUE(ctor->getModifiers()->hasFlag(Flags::COMPACT_RECORD_CONSTRUCTOR));
  // "P { }" writes no parameter list; the constructor node still carries the two parameters of the
  // record header.
  EXPECT_EQ(ctor->getParameters().size(), 2u);
  EXPECT_EQ(p->getImplementsClause().size(), 1u);
}

TEST(JavaParserTest, DeclarationShapes) {
  ParseResult r = parse(
      u"interface I extends J, K { default void m() {} }\n"
      u"class C { C() {} m() {} int a, b[]; int f()[] { return null; } }");
  // The method without a return type is tolerated, with its own error code.
  ASSERT_EQ(r.getDiagnostics().size(), 1u);
  EXPECT_EQ(r.getDiagnostics()[0].code, "compiler.err.invalid.meth.decl.ret.type.req");
  auto* i = first<ClassTree>(r, Kind::INTERFACE);
  // The types after an interface's "extends" are held in the implements clause, so the extends
  // clause stays null. Code that reads supertypes has to allow for this.
  EXPECT_EQ(i->getImplementsClause().size(), 2u);
  EXPECT_EQ(i->getExtendsClause(), nullptr);
  EXPECT_TRUE(i->getMembers()[0]->as<MethodTree>()->getModifiers()->getFlags().contains(Modifier::DEFAULT));
  auto methods = nodesOf(r, Kind::METHOD);
  // In scanner order these are the default method of I, the constructor C(), the tolerated m() and
  // f().
  ASSERT_EQ(methods.size(), 4u);
  EXPECT_EQ(methods[1]->as<MethodTree>()->getReturnType(), nullptr);
  // Index 2 is m(), not C(): lacking a return type, it is kept as a constructor and named "<init>"
  // like one.
  EXPECT_EQ(methods[2]->as<MethodTree>()->getName(), u"<init>");
  // C-style dimensions wrap the declared type; declarators share the base.
  auto vars = nodesOf(r, Kind::VARIABLE);
  auto* a = vars[0]->as<VariableTree>();
  auto* b = vars[1]->as<VariableTree>();
  // b starts where a does, at the shared "int", although its own name comes later in the text.
  EXPECT_EQ(a->getStartPosition(), b->getStartPosition());
  // Compares pointers: the element type of b's array is the very node that a has as its type, so a
  // change to that node shows in both declarations.
  EXPECT_EQ(b->getType()->as<ArrayTypeTree>()->getType(), a->getType());
  // The brackets after the parameter list of "int f()[]" belong to the return type.
  EXPECT_EQ(methods[3]->as<MethodTree>()->getReturnType()->kind, Kind::ARRAY_TYPE);
}

TEST(JavaParserTest, CompactSourceFileMembersLiveInAnImplicitClass) {
  ParseResult r = parse(u"import java.util.List;\nvoid main() {}\nint x = 1;\n");
  ASSERT_FALSE(r.hasErrors());
  auto* unit = r.getCompilationUnit();
  ASSERT_EQ(unit->getImports().size(), 1u);
  // The method and the field end up in one type declaration, while the import stays on the unit.
  ASSERT_EQ(unit->getTypeDecls().size(), 1u);
  auto* implicit = unit->getTypeDecls()[0]->as<ClassTree>();
  EXPECT_TRUE(implicit->getModifiers()->hasFlag(Flags::IMPLICIT_CLASS));
  EXPECT_EQ(implicit->getMembers().size(), 2u);
}

TEST(JavaParserTest, ModulesAndModuleImports) {
  ParseResult m = parse(u"open module a.b { requires transitive c; exports p to q, r; opens s; }");
  ASSERT_FALSE(m.hasErrors());
  auto* module = m.getCompilationUnit()->getModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->getModuleType(), ModuleKind::OPEN);
  auto directives = module->getDirectives();
  ASSERT_EQ(directives.size(), 3u);
  EXPECT_TRUE(directives[0]->as<RequiresTree>()->isTransitive());
  // "exports p to q, r" lists two target modules, whereas "opens s" has no "to" part and its list
  // is absent, not empty.
  EXPECT_EQ(directives[1]->as<ExportsTree>()->getModuleNames()->size(), 2u);
  EXPECT_FALSE(directives[2]->as<OpensTree>()->getModuleNames().has_value());
  ParseResult i = parse(u"import module java.base; class A {}");
  ASSERT_FALSE(i.hasErrors());
  EXPECT_TRUE(i.getCompilationUnit()->getImports()[0]->isModule());
}

TEST(JavaParserTest, AbsentAndEmptyLists) {
  ParseResult r = parse(
      u"class A { void m() { int[] a = new int[3]; a = new int[] {}; f(String::valueOf, String::<T>x);"
      u" switch (x) { case 1 -> f(); case 2: g(); } } }");
  // The switch mixes an arrow case with a colon case. The parser accepts that, so one input yields
  // both case shapes.
  ASSERT_FALSE(r.hasErrors());
  auto arrays = nodesOf(r, Kind::NEW_ARRAY);
  // "new int[3]" has no braces, so its initializer list is absent; "new int[] {}" has braces with
  // nothing in them, so its list is present and empty. Code that treats the two alike would lose
  // the difference.
  EXPECT_FALSE(arrays[0]->as<NewArrayTree>()->getInitializers().has_value());
  EXPECT_TRUE(arrays[1]->as<NewArrayTree>()->getInitializers()->empty());
  auto refs = nodesOf(r, Kind::MEMBER_REFERENCE);
  EXPECT_FALSE(refs[0]->as<MemberReferenceTree>()->getTypeArguments().has_value());
  EXPECT_EQ(refs[1]->as<MemberReferenceTree>()->getTypeArguments()->size(), 1u);
  auto cases = nodesOf(r, Kind::CASE);
  auto* rule = cases[0]->as<CaseTree>();
  EXPECT_EQ(rule->getCaseKind(), CaseKind::RULE);
  // The two kinds of case are mirror images: a rule has a body and no statement list, a group has
  // a statement list and a null body.
  EXPECT_FALSE(rule->getStatements().has_value());
  EXPECT_EQ(rule->getBody()->kind, Kind::EXPRESSION_STATEMENT);
  auto* group = cases[1]->as<CaseTree>();
  EXPECT_EQ(group->getStatements()->size(), 1u);
  EXPECT_EQ(group->getBody(), nullptr);
  EXPECT_EQ(group->getExpression()->as<LiteralTree>()->intValue(), 2);
}

TEST(JavaParserTest, PatternsCaseLabelsAndUnnamedVariables) {
  ParseResult r = parse(
      u"class A { Object m(Object o) { return switch (o) { case Point(var x, _) when x > 0 -> x;"
      u" case null, default -> 0; }; } void n() { for (var _ : l) {} } }");
  // The streamed message is evaluated only when the assertion fails, so the first diagnostic is
  // not read after a clean parse.
  ASSERT_FALSE(r.hasErrors()) << toUtf8(r.getDiagnostics()[0].message);
  auto* c = first<CaseTree>(r, Kind::CASE);
  auto* label = c->getLabels()[0]->as<PatternCaseLabelTree>();
  auto* record = label->getPattern()->as<DeconstructionPatternTree>();
  ASSERT_EQ(record->getNestedPatterns().size(), 2u);
  auto* binding = record->getNestedPatterns()[0]->as<BindingPatternTree>();
  // "var" leaves the type null instead of making a type node for it.
  EXPECT_EQ(binding->getVariable()->getType(), nullptr);
  EXPECT_EQ(record->getNestedPatterns()[1]->kind, Kind::ANY_PATTERN);
  EXPECT_NE(c->getGuard(), nullptr);
  auto* second = nodesOf(r, Kind::CASE)[1]->as<CaseTree>();
  // "null" counts as a constant label, while "default" inside a case has a label kind of its own.
  EXPECT_EQ(second->getLabels()[0]->kind, Kind::CONSTANT_CASE_LABEL);
  EXPECT_EQ(second->getLabels()[1]->kind, Kind::DEFAULT_CASE_LABEL);
  auto vars = nodesOf(r, Kind::VARIABLE);
  // The loop variable is the last variable in the text. Written as "_", it is a variable with an
  // empty name, so the name alone cannot identify it.
  EXPECT_EQ(vars.back()->as<VariableTree>()->getName(), u"");
}

TEST(JavaParserTest, OperatorsLiteralsAndTheirPositions) {
  ParseResult r = parse(u"class A { Object x = -2147483648 + - 1L + -0x1 + a >>> 2; List<List<T>> l; }");
  ASSERT_FALSE(r.hasErrors());
  auto ints = nodesOf(r, Kind::INT_LITERAL);
  // A minus before a decimal literal folds into it; before a hex one it does not.
  EXPECT_EQ(ints[0]->as<LiteralTree>()->intValue(), -2147483648);
  // 2147483648 is one more than the largest int, so the literal is valid only with its sign, and
  // the node's range starts at the minus.
  EXPECT_EQ(source(r, ints[0]), u"-2147483648");
  // Folding works across a space, and the range then covers the space as well.
  EXPECT_EQ(source(r, nodesOf(r, Kind::LONG_LITERAL)[0]), u"- 1L");
  // The one left is the minus of -0x1.
  EXPECT_EQ(nodesOf(r, Kind::UNARY_MINUS).size(), 1u);
  // "+" binds tighter than ">>>", so the shift is the top of the initializer, with the whole sum
  // as its left operand.
  auto* shift = first<BinaryTree>(r, Kind::UNSIGNED_RIGHT_SHIFT);
  EXPECT_EQ(shift->getTag(), Tag::USR);
  // ">>" closes two type argument lists, each ending at its own ">".
  auto types = nodesOf(r, Kind::PARAMETERIZED_TYPE);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(source(r, types[0]), u"List<List<T>>");
  // The inner type ends after the first ">" of the ">>" token, one character before the outer type
  // ends.
  EXPECT_EQ(source(r, types[1]), u"List<T>");
}

TEST(JavaParserTest, StringFoldingJoinsAdjacentLiteralsOfOneChain) {
  String text = u"class A { String s = \"a\" + \"b\" + x + \"c\" + \"\"\"\n    d\n    \"\"\" + (\"e\" + \"f\"); }";
  ParseResult unfolded = parse(text);
  // Folding is off by default, so a, b, c, the text block, e and f all remain separate literals.
  EXPECT_EQ(nodesOf(unfolded, Kind::STRING_LITERAL).size(), 6u);
  ParseOptions options;
  options.allowStringFolding = true;
  ParseResult folded = parse(text, options);
  std::vector<String> values;
  for (Tree* t : nodesOf(folded, Kind::STRING_LITERAL)) values.push_back(String(t->as<LiteralTree>()->stringValue()));
  // The x between "b" and "c" breaks the run, giving "ab" and "cd\n", where the text block
  // contributes "d\n" after its indentation is stripped. The parentheses keep "ef" from joining
  // the outer chain.
  EXPECT_EQ(values, (std::vector<String>{u"ab", u"cd\n", u"ef"}));
}

TEST(JavaParserTest, DocumentationCommentsStayWithTheirDeclarations) {
  ParseResult r = parse(
      u"/** unit */ import a.B;\n/** c */ class C { /** f */ int a, b; /* plain */ int c;"
      u" void m() { /** l */ int x; /** k */ class K {} } }");
  auto* unit = r.getCompilationUnit();
  // The comment stands before an import, so it goes to the unit itself, which is why the unit is
  // looked up in its own table.
  EXPECT_NE(unit->getDocComment(unit), nullptr);
  auto classes = nodesOf(r, Kind::CLASS);
  ASSERT_NE(unit->getDocComment(classes[0]), nullptr);
  // The stored text is raw, with its delimiters.
  EXPECT_EQ(unit->getDocComment(classes[0])->text, u"/** c */");
  EXPECT_NE(unit->getDocComment(classes[1]), nullptr);
  auto vars = nodesOf(r, Kind::VARIABLE);
  EXPECT_NE(unit->getDocComment(vars[0]), nullptr);
  // One comment serves both declarators of "int a, b".
  EXPECT_NE(unit->getDocComment(vars[1]), nullptr);
  EXPECT_EQ(unit->getDocComment(vars[2]), nullptr);
  // The variables are a, b, c and the local x. A documentation comment before a local variable is
  // dropped, while the one before the local class K is kept, as checked above.
  EXPECT_EQ(unit->getDocComment(vars[3]), nullptr);
}

// The comment before the first token: the package clause's; else the first
// declaration's when no import comes before it (a module declaration uses
// it up either way); else the unit's. (The fixtures of ParserOracleTest
// hold these and more against the JDK.)
TEST(JavaParserTest, TheFirstDocumentationComment) {
  struct Case {
    const char16_t* text;
    // Node kinds expected to carry a comment, in the order the dump prints them; an empty list
    // means that the comment reaches no node.
    std::vector<std::string> owners;
  };
  const Case cases[] = {
      {u"/** d */\npackage p;\n@A\nclass C {}\n", {"PACKAGE"}},
      {u"/** d */\npackage p;\n\nimport a.B;\n\n@A\nclass C {}\n", {"PACKAGE"}},
      {u"/** d */\nimport a.B;\n@A\nclass C {}\n", {"COMPILATION_UNIT"}},
      {u"/** d */\nimport a.B;\n/** e */\n@A\nclass C {}\n", {"COMPILATION_UNIT", "CLASS"}},
      {u"/** d */\nimport a.B;\nvoid main() {}\n", {"COMPILATION_UNIT"}},
      {u"/** d */\n@A\nclass C {}\n", {"CLASS"}},
      {u"/** d */\n;\n/** e */\nclass C {}\n", {"CLASS"}},
      {u"/** d */\nimport a.B;\nmodule m {}\n", {}},
  };
  for (const Case& c : cases) {
    std::string dump;
    dumpParse(parse(c.text), dump);
    std::vector<std::string> owners;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
      // The dump marks a node that has a comment with " doc=" on its line. The leading space also
      // guarantees that the search for the end of the kind name below finds one.
      if (line.find(" doc=") == std::string::npos) continue;
      size_t start = line.find_first_not_of(' ');
      // Cuts out the first word after the indentation. If a line starts with two spaces and CLASS,
      // start is 2, the next space is at 7 and five characters are taken.
      owners.push_back(line.substr(start, line.find(' ', start) - start));
    }
    EXPECT_EQ(owners, c.owners) << toUtf8(c.text);
  }
}

TEST(JavaParserTest, NestingFollowsDepthNotLength) {
  // Long chains, argument lists and member lists are loops.
  String chain = u"class A { int x = 1";
  // A parser that made a nested call for each operand would go 100000 calls deep here.
  for (int i = 0; i < 100000; i++) chain += u" + 1";
  chain += u"; void m() { f(";
  for (int i = 0; i < 100000; i++) chain += i == 0 ? u"1" : u", 1";
  chain += u"); } }";
  ParseResult longOnes = parse(chain);
  EXPECT_FALSE(longOnes.hasErrors());
  // Deep nesting up to the limit parses; beyond it is an error, not a crash.
  auto nested = [](int depth) {
    // Builds an initializer of depth opening parentheses, the literal 1 and as many closing ones,
    // so the text is well formed and depth alone can make it fail.
    String s = u"class A { int x = ";
    for (int i = 0; i < depth; i++) s += u"(";
    s += u"1";
    for (int i = 0; i < depth; i++) s += u")";
    return s + u"; }";
  };
  EXPECT_FALSE(parse(nested(300)).hasErrors());
  ParseResult tooDeep = parse(nested(100000));
  ASSERT_TRUE(tooDeep.hasErrors());
  // The nesting error has to be the first one reported, ahead of any that follow from giving up
  // early.
  EXPECT_EQ(tooDeep.getDiagnostics()[0].code, "compiler.err.limit.nesting");
  String blocks = u"class A { void m() ";
  // Nests through statements instead of expressions. The blocks are never closed, so the text is
  // wrong in two ways, and the check asks for an error without naming its code.
  for (int i = 0; i < 100000; i++) blocks += u"{ if (x) ";
  EXPECT_TRUE(parse(blocks).hasErrors());
}

TEST(JavaParserTest, AnnotationsAtTheEndAreAnErrorUnlessTheyAreAllTheTextHolds) {
  for (const char16_t* text : {u"@Deprecated\n", u"/** d */\n@A\n@B(\"x\")\n"}) {
    EXPECT_FALSE(parse(text).hasErrors()) << toUtf8(text);
  }
  for (const char16_t* text : {u"class A {}\n@Deprecated\n", u"import a.B;\n@Deprecated\n", u"package p;\n@A\n",
                               u";\n@A\n", u"@A class B {}\n@C(value = 1)\n"}) {
    ParseResult r = parse(text);
    ASSERT_TRUE(r.hasErrors()) << toUtf8(text);
    EXPECT_EQ(r.getDiagnostics()[0].code, "compiler.err.premature.eof") << toUtf8(text);
    // The error sits at the very end of the text, past the last line break, and not at the
    // annotation: for "class A {}\n@Deprecated\n" that is 11 + 12 = 23.
    EXPECT_EQ(r.getDiagnostics()[0].pos, static_cast<int>(std::char_traits<char16_t>::length(text)));
  }
}

TEST(JavaParserTest, NeverFailsOnGarbage) {
  // Random token soup: the parse reports errors and keeps every position in
  // the text.
  const char16_t* pieces[] = {u"class", u"{",  u"}",      u"(",    u")",      u"<",   u">",      u">>",
                              u";",     u",",  u"x",      u"int",  u"=",      u"new", u"@A",     u"\"s\"",
                              u"'c'",   u"->", u"::",     u"case", u"switch", u"[",   u"]",      u".",
                              u"?",     u":",  u"record", u"var",  u"_",      u"/*",  u"\"\"\"", u"1"};
  // The seed is fixed and the sequence of mt19937 is set by the C++ standard, so a failing round
  // comes back on the next run.
  std::mt19937 random(12345);
  for (int round = 0; round < 300; round++) {
    String text;
    // Gives 0 to 59 pieces, so an empty text can occur too.
    int n = static_cast<int>(random() % 60);
    for (int i = 0; i < n; i++) {
      text += pieces[random() % std::size(pieces)];
      // The space keeps neighbours from merging into another token, such as "-" and ">" or two
      // names. An opened comment or text block can still swallow the pieces after it.
      text += u" ";
    }
    ParseResult r = parse(text);
    class Bounds : public TreeScanner {
     public:
      // Filled in after construction, because the object is declared together with its class, and
      // before the scan starts.
      int length = 0;
      using TreeScanner::scan;
      void scan(Tree* t) override {
        if (t == nullptr) return;
        // A position equal to the length is allowed, since an end is exclusive and a node may sit
        // at the end of the text.
        EXPECT_LE(t->startPos, length);
        EXPECT_LE(t->endPos, length);
        TreeScanner::scan(t);
      }
    } bounds;
    bounds.length = static_cast<int>(text.size());
    bounds.scan(r.getCompilationUnit());
  }
}

// A parse that walks a scan made beforehand (of another copy of the text,
// as the formatter's tokenizer makes it) is the parse of a fresh scan, and
// keeps nothing of the scan or its copy; a scan with a lexical error, or of
// another text, is left alone.
TEST(JavaParserTest, AGivenScanGivesTheSameParse) {
  // Mixes clean texts, one with a syntax error but sound tokens, and some with lexical errors, so
  // both outcomes of the check on used occur.
  std::vector<String> texts = {
      u"",
      u"class A { String s = \"a\\tb\" + \"\"\"\n  c\n  \"\"\"; char c = '\\n'; long x = 0x1_0L; }",
      u"class \\u0041 { int \\u0062c = 1_000; double d = 1e1_0; /** doc */ void f() { var v = (Runnable) () -> {}; } }",
      u"/** @deprecated */ @interface A { int v() default 1; } record R(int a) {} // end",
      u"class A { void f() { if (a >> 1 > b) g(x -> x, A::b); } }",
      u"class A { int x = ; }",
      u"class A { String s = \"unclosed; }",
      u"class A { char c = ''; }",
  };
  for (const char* dir : {"/frontend/parse/trees", "/frontend/parse/diagnostics"}) {
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZD_TEST_DATA_DIR) + dir)) {
      // Binary mode keeps the line ends of the fixtures as they are; translating them would shift
      // positions.
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      texts.push_back(fromUtf8(bytes.str()));
    }
  }
  for (const String& text : texts) {
    std::string fresh;
    dumpParse(parse(text), fresh);
    // The scan gets a buffer of its own, so that it can be overwritten later without touching the
    // text given to the parser.
    String copy = text;
    std::string walked;
    bool used;
    {
      auto scan = std::make_unique<ScannedText>(copy);
      // The scan has to be finished before it is asked whether it is complete and handed to the
      // parser.
      scan->scanner().scanAll();
      // Read before the parse, which moves the scanner along when it uses the scan.
      const bool clean = scan->isCompleteAndClean();
      ParseResult result = parse(text, {}, scan.get());
      // A parse that walks the scan leaves its scanner on the end-of-file token; one that turns it
      // down leaves the scanner where it stood.
      used = scan->scanner().token().kind == TokenKind::EOF_;
      // An empty text has no token but the end-of-file one, so the scanner stands there whether or
      // not the scan was used.
      if (!text.empty()) {
        EXPECT_EQ(used, clean) << toUtf8(text);
      }
      scan.reset();
      // The scan is destroyed and its text overwritten before the dump. A tree that still pointed
      // into the copy would print "#" characters and differ from the fresh dump.
      std::fill(copy.begin(), copy.end(), u'#');
      dumpParse(result, walked);
    }
    EXPECT_EQ(walked, fresh) << toUtf8(text);
  }
  // "class B {}" is as long as "class A {}" and has the same kinds of tokens, so only comparing
  // the contents can tell the two texts apart.
  ScannedText other(u"class B {}");
  other.scanner().scanAll();
  std::string fresh;
  std::string withOther;
  dumpParse(parse(u"class A {}"), fresh);
  dumpParse(parse(u"class A {}", {}, &other), withOther);
  EXPECT_EQ(withOther, fresh);
  // The scanner still stands on its first token, which shows that the foreign scan was not walked
  // at all.
  EXPECT_EQ(other.scanner().token().kind, TokenKind::CLASS);
}

TEST(JavaParserTest, TreePathsReachTheirNodes) {
  ParseResult r = parse(u"class A { int[] a = {1, 2}; }");
  auto* unit = r.getCompilationUnit();
  // Index 1 is the literal 2, the second element of the array.
  Tree* literal = nodesOf(r, Kind::INT_LITERAL)[1];
  TreePathPtr path = TreePath::getPath(unit, literal);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->getLeaf(), literal);
  // A bare "{1, 2}" is a NEW_ARRAY node just as an explicit "new" would be, so the path climbs
  // from the literal to the array and then to the variable.
  EXPECT_EQ(path->getParentPath()->getLeaf()->kind, Kind::NEW_ARRAY);
  EXPECT_EQ(path->getParentPath()->getParentPath()->getLeaf()->kind, Kind::VARIABLE);
  EXPECT_EQ(path->getCompilationUnit(), unit);
  // The two casts differ on a kind that does not match: as throws, while dyn returns null. Use dyn
  // where the kind is not known beforehand.
  EXPECT_THROW(literal->as<IdentifierTree>(), IllegalArgumentError);
  EXPECT_EQ(literal->dyn<IdentifierTree>(), nullptr);
  EXPECT_TRUE(literal->isExpression());
  EXPECT_FALSE(literal->isStatement());
}

}  // namespace
}  // namespace zd::frontend
