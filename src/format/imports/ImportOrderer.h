// ImportOrderer: rewrites the import block of one source text. It reads the
// scanner's toks of the head of the text (up to the first class, interface
// or enum keyword; no syntax tree), finds the first contiguous run of import
// statements, reads each into a record with the comments that travel with it,
// and writes the run back in the style's order with the style's blank lines.
// Everything before the block stays as it stood; whatever follows it starts
// after exactly one blank line. A text whose imports it cannot take as one
// block comes back unchanged; an import statement it cannot read is a
// FormatterException with the message alone.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Text.h"
#include "format/imports/ImportOrder.h"
#include "java/JavaFormatterOptions.h"
#include "layout/io/Tok.h"

namespace zd {

class ImportOrderer {
 public:
  using Import = imports::Import;

  // The text with its import block sorted and grouped for the style; the
  // same text when there is no block to sort.
  static String reorderImports(const String& text, JavaFormatterOptions::Style style);
  // The same over a shared text: a text whose block is already in order
  // comes back as itself, not as a copy.
  static std::shared_ptr<const String> reorderImports(const std::shared_ptr<const String>& text,
                                                      JavaFormatterOptions::Style style);

  ImportOrderer(const String& text, std::vector<Tok> toks, JavaFormatterOptions::Style style);

  String reorderImports() const;
  // The rewritten text; nothing when there is no block to sort or the
  // block is in order already.
  std::optional<String> reordered() const;

 private:
  // Collects the normalized text of one import statement while it is
  // scanned: one space between pieces except around "." and before ";" and
  // "*", and a line break after every line comment.
  class Declaration {
   public:
    explicit Declaration(StringView lineSeparator) : lineSeparator_(lineSeparator) {}
    void append(StringView piece);
    const String& toString() const { return text_; }

   private:
    bool needsSpaceBefore(StringView piece) const;
    StringView lineSeparator_;
    String text_;
    bool lastWasLineComment_ = false;
  };

  struct StringAndIndex {
    String string;
    int index;
  };
  struct ImportsAndIndex {
    imports::ImportSet imports;
    int index;
  };

  ImportsAndIndex scanImports(int start) const;
  StringAndIndex scanImported(int start, Declaration& declaration) const;

  // The written text of tok i; "" past the end.
  StringView tokenAt(int i) const;
  bool isSpaceToken(int i) const;
  bool isNewlineToken(int i) const;
  bool isSlashSlashCommentToken(int i) const;
  bool isBlockCommentToken(int i) const;
  bool isCommentToken(int i) const;
  bool isIdentifierToken(int i) const;
  bool isModuleKeyword(int i) const;
  String tokString(int start, int end) const;
  // The first identifier tok at or after start whose text is one of
  // "import", "class", "interface", "enum".
  std::optional<int> findImportOrClassStart(int start) const;
  // Skips spaces, line breaks and comments (javadoc comments stop it); the
  // comments go into the declaration.
  int skipIgnored(int i, Declaration& declaration) const;
  int unindent(int i) const;
  int tokCount() const { return static_cast<int>(toks_.size()); }

  // The toks view the text, so it outlives the orderer anyway.
  StringView text_;
  std::vector<Tok> toks_;
  String lineSeparator_;
  imports::ImportStyle style_;
};

}  // namespace zd
