// ImportOrder: the record of one import statement and the ways a block of
// them is written. The styles DOZ, ZAVEZIDO and VAVERA share one order
// (static imports first, then module imports, then everything by name) and
// put a blank line only between those kinds; AOSP also orders by family
// (android, other, java) and puts a blank line between top-level packages.
// The import orderer reads the records from the text and writes them back
// through reorderedImportsString.
#pragma once

#include <functional>
#include <set>

#include "base/Text.h"
#include "java/JavaFormatterOptions.h"

namespace zd::imports {

// One import statement, as the block scan reads it.
class Import {
 public:
  // endsInLineComment: the trailing text ends inside a "//" comment (one
  // that the end of the scanned text cut off before its line break).
  Import(String imported, String leadingComments, String trailing, String declarationText, bool isStatic, bool isModule,
         String lineSeparator, bool endsInLineComment = false)
      : imported_(std::move(imported)),
        leadingComments_(std::move(leadingComments)),
        trailing_(std::move(trailing)),
        declarationText_(std::move(declarationText)),
        isStatic_(isStatic),
        isModule_(isModule),
        endsInLineComment_(endsInLineComment),
        lineSeparator_(std::move(lineSeparator)) {}

  // The imported name (java.util.List, java.util.*; the module name of a
  // module import).
  const String& imported() const { return imported_; }
  // The comment lines above the statement, with one line separator at their
  // end; "" when there were none.
  const String& leadingComments() const { return leadingComments_; }
  // What followed the ";": spaces and comments on its line, its line break,
  // and the "//" lines directly below.
  const String& trailing() const { return trailing_; }
  // The statement normalized: single spaces, none around "." or before ";".
  const String& declarationText() const { return declarationText_; }
  bool isStatic() const { return isStatic_; }
  bool isModule() const { return isModule_; }
  // The record's text ends inside a "//" comment, which would swallow
  // whatever is written after it on the same line.
  bool endsInLineComment() const { return endsInLineComment_; }

  // The part of the name before its first ".".
  StringView topLevel() const;
  bool isJava() const;
  bool isAndroid() const;
  bool isThirdParty() const { return !isAndroid() && !isJava(); }

  // Adds the comments of a duplicate statement's trailing text on lines of
  // their own after this one's (trailing is no key of the orders).
  void appendTrailingComments(const Import& duplicate);

  // The statement's lines: the leading comments, the declaration, and the
  // trailing text as it stood when it holds more than white space, else a
  // line break. A kept trailing text on whose line the next import or the
  // end of the scanned text followed has no line break of its own.
  String toString() const;

 private:
  String imported_;
  String leadingComments_;
  String trailing_;
  String declarationText_;
  bool isStatic_;
  bool isModule_;
  bool endsInLineComment_;
  String lineSeparator_;
};

// Negative, zero or positive, as the first record sorts before, with or
// after the second.
using ImportComparator = int (*)(const Import&, const Import&);
using BlankLineRule = bool (*)(const Import& previous, const Import& current);

int VAVERA_IMPORT_COMPARATOR(const Import& a, const Import& b);
int AOSP_IMPORT_COMPARATOR(const Import& a, const Import& b);
bool shouldInsertBlankLineVavera(const Import& previous, const Import& current);
bool shouldInsertBlankLineAosp(const Import& previous, const Import& current);

// The order and blank-line rule of a style; an illegal-argument error
// "Unsupported code style: " and its name for any other value.
struct ImportStyle {
  ImportComparator importComparator;
  BlankLineRule shouldInsertBlankLineFn;
  static ImportStyle of(JavaFormatterOptions::Style style);
};

struct ImportLess {
  ImportComparator comparator;
  bool operator()(const Import& a, const Import& b) const { return comparator(a, b) < 0; }
};

// A block of records in the style's order; equal records are one.
using ImportSet = std::set<Import, ImportLess>;

// The block text of a non-empty set: the records in order with a blank line
// wherever the rule asks, and a line break after a record that ends inside a
// "//" comment when another record follows; an illegal-argument error
// "imports" for an empty set.
String reorderedImportsString(const ImportSet& imports, BlankLineRule shouldInsertBlankLineFn,
                              StringView lineSeparator);

}  // namespace zd::imports
