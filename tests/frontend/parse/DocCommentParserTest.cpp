/*
 * Checks that documentation comments parse into trees from which references, parameter names and
 * serial field names can be read. The table-driven test goes through usedNames, which parses a
 * comment and scans it with Names; Names passes the types of a reference on to its TypeNames
 * member, so one vector gathers the identifiers in the order they are met. Whole vectors are
 * compared, so order and repeats count as well as content. The other tests look at identifier
 * nodes of tags and at the parts of one reference parsed by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/parse/DocCommentParser.h"

namespace zd::frontend {
namespace {

// The names a reference uses, as unused-import removal collects them: the
// identifiers of its qualifier and parameter types.
struct TypeNames : DocTypeScanner {
  std::vector<std::string> used;
  void visitIdentifier(const String& name) override { used.push_back(toUtf8(name)); }
};

// Scans the qualifier before the parameter types, which fixes the order of the expected lists:
// Foo#bar(Baz, int[], Qux...) gives Foo, Baz, Qux. The member name bar is never passed on.
struct Names : DocTreeScanner {
  TypeNames types;
  void visitReference(const DocReferenceTree& reference) override {
    // Both parts are optional: "#bar(...)" has no qualifier and "Foo" has no parameter list, so
    // each is tested before it is dereferenced.
    if (reference.qualifierExpression) types.scan(*reference.qualifierExpression);
    if (reference.paramTypes) {
      for (const DocTypeTree& t : *reference.paramTypes) types.scan(t);
    }
  }
};

// Sees names that tags declare, which usedNames leaves out: "@param Foo" yields an identifier here
// and nothing there.
struct TagIdentifiers : DocTreeScanner {
  std::vector<std::string> identifiers;
  void visitIdentifier(const String& name) override { identifiers.push_back(toUtf8(name)); }
};

std::vector<std::string> usedNames(const std::string& comment) {
  Names names;
  // The parse result is a temporary that ends with this statement. That is enough, because
  // TypeNames stores converted strings and no pointers into the tree.
  names.scan(parseDocComment(fromUtf8(comment)));
  return names.types.used;
}

using V = std::vector<std::string>;

TEST(DocCommentParserTest, ReferencesNameTheirQualifierAndParameterTypes) {
  struct Case {
    const char* comment;
    V used;
  } cases[] = {
      {"/** See {@link Foo}. */", {"Foo"}},
      {"/** {@linkplain Foo#bar(Baz, int[], Qux...) the bar} */", {"Foo", "Baz", "Qux"}},
      {"/** {@link #bar(List<String>, Map.Entry)} */", {"List", "String", "Map"}},
      {"/** {@link java.util.List} */", {"java"}},
      {"/** {@link java.base/java.util.List} */", {"java"}},
      // Without "#", {@value} names a constant of the current class.
      {"/** {@value Constants#MAX} and {@value} {@value LOCAL} {@value a.B} */", {"Constants"}},
      // A reserved word makes the reference erroneous; an erroneous block
      // tag runs to the next block tag, inline tags and all.
      {"/**\n * @exception throws x\n * {@link Some.class} {@link #m(boolean, new)} {@link #m(Par)}\n */", {}},
      {"/** {@link Some.class} {@link #m(boolean, new)} {@link #m(Par)} */", {"Par"}},
      {"/**\n * Text.\n * @see Foo\n * @see \"a book\"\n * @see <a href=\"x\">x</a>\n */", {"Foo"}},
      {"/**\n * @throws IOException when\n * @exception Bad.Worse never\n */", {"IOException", "Bad"}},
      {"/**\n * @param Foo the foo\n * @param <T> the type\n */", {}},
      {"/**\n * @serialField count Counter the count\n */", {"Counter"}},
      {"/** Mentions Foo in text, @see Foo mid-line, {@code {@link Foo}}, {@literal Foo} */", {}},
      {"/** <!-- {@link Hidden} --> {@link Shown} */", {"Shown"}},
      {"/** {@summary Uses {@link Inner}.} */", {"Inner"}},
      {"/** {@link #bar(int x, String s)} */", {"String"}},
      {"/** {@link \\u0046oo} */", {"Foo"}},
      // Backslashes that start no escape, before one and in place of one
      // (an even run, which leaves no reference).
      {"/** a\\b c:\\ {@link \\uu0046oo} {@link Go\\\\u0046} */", {"Foo"}},
      {"/** {@link not a reference!} {@link \"quoted\"} */", {"not"}},
      {"/**\r\n * @see Foo\r\n */", {"Foo"}},
      {"/// Markdown: [Foo], [the bar][Bar#bar()], [url](http://x), `[Code]`\n/// @see Baz", {"Foo", "Bar", "Baz"}},
      {"/// ```\n/// [Fenced]\n/// ```\n/// [After]", {"After"}},
      {"/** {@inheritDoc Super} {@link foo(Bar)} {@link a.b(Baz)} */", {"Super", "Bar"}},
      // A parameter list may run over lines; "}" or the next block tag ends
      // a reference anyway.
      {"/**\n * @see #m(int,\n *      Across)\n * {@link #u(Cc} {@link Dd}\n */", {"Across", "Dd"}},
      {"/**\n * @see #u(Gg\n * next line\n * @see Hh\n */", {"Hh"}},
      {"/**\n * {@link #u(Aa\n * Bb)}\n */", {"Aa"}},
      {"/**\n * @see \"{@link InString}\"\n * @see <a href=\"{@link InHref}\">x</a>\n */", {"InHref"}},
      {"/**\n * <pre>{@code\n * @see NotInCode\n * }</pre>\n * {@snippet :\n *   {@link InSnippet}\n * }\n */", {}},
      {"///   Indented [A1]\n///       Paragraph [A2]\n///\n///       code [A3]\n/// [A4] \\[Escaped]\n/// ~~~\n/// "
       "[A5]\n/// ~~~",
       {"A1", "A2", "A4"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usedNames(c.comment), c.used) << c.comment;
  }
}

TEST(DocCommentParserTest, ParamAndSerialFieldNamesAreIdentifiers) {
  TagIdentifiers ids;
  ids.scan(parseDocComment(u"/**\n * @param first a\n * @param <T> b\n * @serialField count int c\n */"));
  // The identifier of a type parameter keeps its angle brackets, and @serialField contributes its
  // name but not its type.
  EXPECT_EQ(ids.identifiers, (V{"first", "<T>", "count"}));
}

TEST(DocCommentParserTest, ReferenceParts) {
  auto ref = parseDocReference(u"mod/p.Foo#bar(int, List<T>)");
  // ASSERT leaves the test here on failure, before the dereferences below.
  ASSERT_TRUE(ref);
  EXPECT_EQ(toUtf8(ref->moduleName), "mod");
  ASSERT_TRUE(ref->qualifierExpression);
  EXPECT_EQ(ref->qualifierExpression->names, (std::vector<String>{u"p", u"Foo"}));
  EXPECT_EQ(toUtf8(ref->memberName), "bar");
  ASSERT_TRUE(ref->paramTypes);
  ASSERT_EQ(ref->paramTypes->size(), 2u);
  EXPECT_EQ((*ref->paramTypes)[0].kind, DocTypeTree::Kind::PRIMITIVE);
  EXPECT_EQ((*ref->paramTypes)[1].arguments.size(), 1u);

  auto field = parseDocReference(u"#count");
  ASSERT_TRUE(field);
  // "#count" has neither a qualifier nor parentheses, so both parts are absent.
  EXPECT_FALSE(field->qualifierExpression);
  EXPECT_FALSE(field->paramTypes);

  // A malformed reference is rejected whole, with no partial result. The last input has a third
  // word in a parameter, where a type and a name are all that fit.
  for (const char16_t* bad : {u"", u"Foo#bar(int", u"3D", u"Foo<", u"#m(int int int)"}) {
    EXPECT_FALSE(parseDocReference(bad)) << toUtf8(bad);
  }
}

}  // namespace
}  // namespace zd::frontend
