// DocTree: what the formatter reads of a documentation comment, the tags
// that name program elements: references ({@link}, {@linkplain}, {@value},
// @see, @throws, @exception, @serialField's type, @uses, @provides and the
// reference links of Markdown comments) and the identifiers of @param and
// @serialField. A reference keeps its qualifier (the part before "#") and
// its parameter types as small type trees, so that a scanner can visit the
// identifiers they use the way it visits a type in code: only the leftmost
// name of a dotted name is an identifier, type arguments are visited too.
// Everything else in a comment (text, HTML, other tags) is not kept.
#pragma once

#include <optional>
#include <vector>

#include "base/Text.h"

namespace zd::frontend {

// A type as a reference writes it.
struct DocTypeTree {
  enum class Kind : unsigned char { NAME, PRIMITIVE, WILDCARD };

  Kind kind = Kind::NAME;
  // NAME: the identifiers of the dotted name, leftmost first; PRIMITIVE: the
  // keyword; WILDCARD: empty.
  std::vector<String> names;
  // NAME: the type arguments of every part; WILDCARD: the bound, if any.
  std::vector<DocTypeTree> arguments;
  // Array dimensions (a varargs "..." counts as one).
  int dimensions = 0;
};

// A reference to a module, package, type or member:
// [module/][qualifier][#member[(parameter types)]].
struct DocReferenceTree {
  // The reference as written.
  String signature;
  // The module name before "/", or empty.
  String moduleName;
  // The part before "#" (a package or type name), or nothing.
  std::optional<DocTypeTree> qualifierExpression;
  // The member after "#", or empty; an anchor after "##" keeps one "#".
  String memberName;
  // The parameter types of a member written with parentheses.
  std::optional<std::vector<DocTypeTree>> paramTypes;
};

// One tag of a comment that names something.
struct DocTagTree {
  enum class Kind : unsigned char {
    LINK,
    LINK_PLAIN,
    VALUE,
    INHERIT_DOC,
    SEE,
    THROWS,
    EXCEPTION,
    PARAM,
    SERIAL_FIELD,
    USES,
    PROVIDES,
    MARKDOWN_LINK,
  };

  Kind kind;
  // The name of @param and @serialField.
  std::optional<String> identifier;
  std::optional<DocReferenceTree> reference;
};

struct DocCommentTree {
  std::vector<DocTagTree> tags;
};

// Visits the identifiers and references of a comment in order; a tag's
// identifier comes before its reference.
class DocTreeScanner {
 public:
  virtual ~DocTreeScanner() = default;

  void scan(const DocCommentTree& comment) {
    for (const DocTagTree& tag : comment.tags) {
      if (tag.identifier) visitIdentifier(*tag.identifier);
      if (tag.reference) visitReference(*tag.reference);
    }
  }
  virtual void visitIdentifier(const String& /*name*/) {}
  virtual void visitReference(const DocReferenceTree& /*reference*/) {}
};

// Visits the identifiers of a type as the tree scanner of code would: the
// leftmost name of a dotted name, then its type arguments and bounds.
class DocTypeScanner {
 public:
  virtual ~DocTypeScanner() = default;

  void scan(const DocTypeTree& type) {
    if (type.kind == DocTypeTree::Kind::NAME && !type.names.empty()) visitIdentifier(type.names.front());
    for (const DocTypeTree& argument : type.arguments) scan(argument);
  }
  virtual void visitIdentifier(const String& name) = 0;
};

}  // namespace zd::frontend
