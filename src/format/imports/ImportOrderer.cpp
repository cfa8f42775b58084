/*
 * Sorts the import block of a Java source text and puts it back between the text before and behind
 * it. The text is split into toks; reordered finds the first import, and scanImports reads
 * statement after statement into a set ordered by the style's comparator, with the comments in,
 * above and behind each statement travelling along. The scanning methods hand tok indices to one
 * another, each returning where the next goes on. Text without a sortable block, or with one
 * already in order, comes back unchanged; a malformed import throws a FormatterException.
 */
#include "format/imports/ImportOrderer.h"

#include "base/Chars.h"
#include "base/Errors.h"
#include "base/FormatterException.h"
#include "base/Newlines.h"
#include "java/JavaInput.h"

namespace zd {

using frontend::TokenKind;

namespace {

const TokenKindSet& classStart() {
  static const TokenKindSet kinds = tokenKindSet({TokenKind::CLASS, TokenKind::INTERFACE, TokenKind::ENUM});
  return kinds;
}

bool isImportOrClassStart(StringView word) {
  return word == u"import" || word == u"class" || word == u"interface" || word == u"enum";
}

}  // namespace

String ImportOrderer::reorderImports(const String& text, JavaFormatterOptions::Style style) {
  return ImportOrderer(text, JavaInput::buildToks(text, classStart()), style).reorderImports();
}

// An unchanged text comes back as the caller's own pointer, without a copy of the string.
std::shared_ptr<const String> ImportOrderer::reorderImports(const std::shared_ptr<const String>& text,
                                                            JavaFormatterOptions::Style style) {
  std::optional<String> result = ImportOrderer(*text, JavaInput::buildToks(*text, classStart()), style).reordered();
  if (!result || sameText(*result, *text)) return text;
  return std::make_shared<const String>(std::move(*result));
}

ImportOrderer::ImportOrderer(const String& text, std::vector<Tok> toks, JavaFormatterOptions::Style style)
    : text_(text),
      toks_(std::move(toks)),
      lineSeparator_(Newlines::guessLineSeparator(text)),
      style_(imports::ImportStyle::of(style)) {}

// ---------------------------------------------------------------------------
// The rewrite.

String ImportOrderer::reorderImports() const {
  std::optional<String> result = reordered();
  return result ? std::move(*result) : String(text_);
}

std::optional<String> ImportOrderer::reordered() const {
  std::optional<int> first = findImportOrClassStart(0);
  // A class, interface or enum found first means that no import precedes it, so there is no block
  // to sort.
  if (!first || tokenAt(*first) != u"import") return std::nullopt;
  // The indent before the first import counts as part of the block. Left in the prefix, it would
  // stand between the prefix's line break and the sorted text.
  int start = unindent(*first);
  ImportsAndIndex imports = scanImports(*first);
  // An import that the block does not reach: something else stands between
  // the statements, and the block is not ours to sort.
  std::optional<int> later = findImportOrClassStart(imports.index);
  if (later && tokenAt(*later) == u"import") return std::nullopt;

  const String prefix = tokString(0, start);
  // A prefix without a line break gets two separators, so "package p; import a.B;" is split into
  // the package line, a blank line and the import.
  const bool separated = prefix.empty() || Newlines::getLineEnding(prefix);
  const String sorted =
      imports::reorderedImportsString(imports.imports, style_.shouldInsertBlankLineFn, lineSeparator_);
  const Tok& last = toks_.back();
  const String between = chars::trimLeadingWhitespace(tokString(imports.index, tokCount() - 1));
  const StringView rest = text_.substr(last.getPosition() + last.length());
  // The pieces are views, so prefix, sorted and between have to stay alive as locals until the
  // result is built.
  std::vector<StringView> pieces{prefix};
  if (!separated) pieces.insert(pieces.end(), {lineSeparator_, lineSeparator_});
  pieces.push_back(sorted);
  // The block normally ends in a line break, so one more separator gives exactly one blank line;
  // between has lost its leading white space, so old blank lines do not add up. With nothing
  // behind the imports, no separator is added.
  if (!between.empty() || !rest.empty()) pieces.insert(pieces.end(), {lineSeparator_, between, rest});

  // Most blocks are in order already: the text is compared piece by piece
  // with what it would become, and only a text that changes is put
  // together anew.
  size_t at = 0;
  bool same = true;
  for (StringView piece : pieces) {
    if (at + piece.size() > text_.size() || !sameText(StringView(text_).substr(at, piece.size()), piece)) {
      same = false;
      break;
    }
    at += piece.size();
  }
  // Matching pieces are not enough, as the text may go on behind them: "import a.B;\n\n" is 13
  // units long, its pieces cover 12, and so the extra line break is dropped.
  if (same && at == text_.size()) return std::nullopt;
  size_t size = 0;
  for (StringView piece : pieces) size += piece.size();
  String result;
  result.reserve(size);
  for (StringView piece : pieces) result += piece;
  return result;
}

// import [module | static] Name [. *] ; {;} Trailing
ImportOrderer::ImportsAndIndex ImportOrderer::scanImports(int start) const {
  ImportsAndIndex result{imports::ImportSet(imports::ImportLess{style_.importComparator}), start};
  String leadingComments;
  int i = start;
  // At the head of each round i stands on an "import", or the block is over. Each round moves past
  // at least that tok, so the loop ends.
  while (i < tokCount() && tokenAt(i) == u"import") {
    Declaration declaration(lineSeparator_);
    declaration.append(tokenAt(i));
    i = skipIgnored(i + 1, declaration);
    bool isStatic = false;
    bool isModule = false;
    if (isModuleKeyword(i)) {
      isModule = true;
      declaration.append(tokenAt(i));
      i = skipIgnored(i + 1, declaration);
    } else if (tokenAt(i) == u"static") {
      isStatic = true;
      declaration.append(tokenAt(i));
      i = skipIgnored(i + 1, declaration);
    }
    if (!isIdentifierToken(i)) {
      throw FormatterException(u"Unexpected token after import: " + String(tokenAt(i)));
    }
    StringAndIndex imported = scanImported(i, declaration);
    i = skipIgnored(imported.index, declaration);
    if (tokenAt(i) != u";") throw FormatterException(String(u"Expected ; after import"));
    declaration.append(u";");
    // Extra semicolons are dropped only when they follow directly, as in "import a.B;;". In
    // "import a.B; ;" the second one ends the scan.
    do {
      ++i;
    } while (tokenAt(i) == u";");

    // The same line's spaces and block comments, its line break, and the
    // "//" lines directly below travel with the statement.
    String trailing;
    bool endsInLineComment = false;
    while (isSpaceToken(i) || isBlockCommentToken(i)) trailing += tokenAt(i++);
    if (isNewlineToken(i)) trailing += tokenAt(i++);
    while (isSlashSlashCommentToken(i)) {
      trailing += tokenAt(i++);
      // With no line break behind it, the comment would swallow whatever is written next, so the
      // record has to remember this.
      endsInLineComment = !isNewlineToken(i);
      if (!endsInLineComment) trailing += tokenAt(i++);
    }

    // The first statement of equal ones stays; the comments that travelled
    // with a later one go on below it.
    Import record(std::move(imported.string), std::move(leadingComments), std::move(trailing), declaration.toString(),
                  isStatic, isModule, lineSeparator_, endsInLineComment);
    // The record is copied in, not moved, because its trailing text is still needed when an equal
    // one is already there.
    auto [kept, inserted] = result.imports.insert(record);
    if (!inserted && !chars::javaTrim(record.trailing()).empty()) {
      // Elements of a set are const, so the kept record is taken out to be changed. Its trailing
      // text is not compared, so it goes back to the same place.
      auto node = result.imports.extract(kept);
      node.value().appendTrailingComments(record);
      result.imports.insert(std::move(node));
    }
    // Set before the look ahead, so comments that no import follows stay outside the block, for
    // example those above the class.
    result.index = i;

    // Comment lines that an import follows are that import's.
    int j = i;
    while (j < tokCount() && (isNewlineToken(j) || isSpaceToken(j))) ++j;
    int k = j;
    while (k < tokCount() && (isCommentToken(k) || isNewlineToken(k) || isSpaceToken(k))) ++k;
    // Blanks were skipped up to j, so k > j means that at least one comment stands before the
    // import.
    if (k > j && tokenAt(k) == u"import") {
      leadingComments = chars::trimTrailingWhitespace(tokString(j, k)) + lineSeparator_;
      i = k;
    } else {
      leadingComments.clear();
      i = j;
    }
  }
  return result;
}

// Name: Identifier {. Identifier} [. *]
ImportOrderer::StringAndIndex ImportOrderer::scanImported(int start, Declaration& declaration) const {
  // The name is collected without blanks and comments, while the declaration keeps the comments:
  // "java . util . List" gives "java.util.List". The index returned is that of the first tok not
  // yet used.
  checkState(isIdentifierToken(start));
  String name;
  int i = start;
  while (true) {
    name += tokenAt(i);
    declaration.append(tokenAt(i));
    i = skipIgnored(i + 1, declaration);
    if (tokenAt(i) != u".") return {std::move(name), i};
    name += u'.';
    declaration.append(u".");
    i = skipIgnored(i + 1, declaration);
    if (tokenAt(i) == u"*") {
      name += u'*';
      declaration.append(u"*");
      return {std::move(name), i + 1};
    }
    if (!isIdentifierToken(i)) {
      throw FormatterException(u"Could not parse imported name, at: " + String(tokenAt(i)));
    }
  }
}

// ---------------------------------------------------------------------------
// Toks.

StringView ImportOrderer::tokenAt(int i) const {
  // An index out of range gives an empty text, which equals no keyword or sign, so callers may
  // look ahead past the last tok without a check.
  return i >= 0 && i < tokCount() ? StringView(toks_[i].getSourceText()) : StringView();
}

bool ImportOrderer::isSpaceToken(int i) const {
  StringView s = tokenAt(i);
  return !s.empty() && (s[0] == u' ' || s[0] == u'\t' || s[0] == u'\f');
}

bool ImportOrderer::isNewlineToken(int i) const { return i >= 0 && i < tokCount() && toks_[i].isNewline(); }

bool ImportOrderer::isSlashSlashCommentToken(int i) const {
  return i >= 0 && i < tokCount() && toks_[i].isSlashSlashComment();
}

// Documentation comments do not count: behind an import they stay out of its trailing text, and
// inside a statement they stop skipIgnored, which makes the import malformed.
bool ImportOrderer::isBlockCommentToken(int i) const {
  return i >= 0 && i < tokCount() && toks_[i].isSlashStarComment() && !toks_[i].isJavadocComment();
}

bool ImportOrderer::isCommentToken(int i) const { return i >= 0 && i < tokCount() && toks_[i].isComment(); }

// Only the first code point is tested, so keywords pass as well; findImportOrClassStart relies on
// that.
bool ImportOrderer::isIdentifierToken(int i) const {
  StringView s = tokenAt(i);
  return !s.empty() && chars::isJavaIdentifierStart(codePointAt(s, 0));
}

// The word is a keyword only if a name follows: true for "import module java.base;", false for
// "import module.Foo;", where a dot comes next. The scratch declaration is thrown away because the
// caller skips the same toks again and records their comments then.
bool ImportOrderer::isModuleKeyword(int i) const {
  if (tokenAt(i) != u"module") return false;
  Declaration scratch(lineSeparator_);
  return isIdentifierToken(skipIgnored(i + 1, scratch));
}

String ImportOrderer::tokString(int start, int end) const {
  String out;
  for (int i = start; i < end; ++i) out += tokenAt(i);
  return out;
}

std::optional<int> ImportOrderer::findImportOrClassStart(int start) const {
  for (int i = start; i < tokCount(); ++i) {
    if (isIdentifierToken(i) && isImportOrClassStart(tokenAt(i))) return i;
  }
  return std::nullopt;
}

// White space is dropped and comments are moved into the declaration. Returns the index of the
// first other tok, or the tok count at the end.
int ImportOrderer::skipIgnored(int i, Declaration& declaration) const {
  for (; i < tokCount(); ++i) {
    if (isSpaceToken(i) || isNewlineToken(i)) continue;
    if (isSlashSlashCommentToken(i) || isBlockCommentToken(i)) {
      declaration.append(chars::javaTrim(tokenAt(i)));
      continue;
    }
    break;
  }
  return i;
}

int ImportOrderer::unindent(int i) const { return i >= 1 && isSpaceToken(i - 1) ? i - 1 : i; }

// ---------------------------------------------------------------------------
// Declaration.

void ImportOrderer::Declaration::append(StringView piece) {
  // The pieces "import", "static", "a", ".", "B", ";" become "import static a.B;". After a line
  // comment the text already stands on a new line and needs no space.
  if (!text_.empty() && !lastWasLineComment_ && needsSpaceBefore(piece)) text_ += u' ';
  text_ += piece;
  lastWasLineComment_ = false;
  if (piece.starts_with(u"//")) {
    // Without this break the next piece of the statement would become part of the comment.
    text_ += lineSeparator_;
    lastWasLineComment_ = true;
  }
}

bool ImportOrderer::Declaration::needsSpaceBefore(StringView piece) const {
  if (piece == u"." || piece == u";" || piece == u"*") return false;
  return text_.empty() || text_.back() != u'.';
}

}  // namespace zd
