#include "format/reflow/Reflower.h"

#include <algorithm>

#include "base/Chars.h"
#include "base/Newlines.h"
#include "base/UnitSearch.h"
#include "format/reflow/AncestorScanner.h"
#include "format/reflow/StringWrapper.h"
#include "format/reflow/StringWrapperChains.h"
#include "java/JavaParsing.h"
#include "java/ParseCache.h"

namespace zd::StringWrapper {

using frontend::Kind;
using frontend::LiteralTree;
using frontend::TreePath;
using frontend::TreePathPtr;

// Collects, in the order of its walk, every string literal, the text blocks,
// the literals whose line is longer than the column limit and the outermost
// "+" expressions whose literals the front end folds: all that the three
// jobs look at, found in one walk of the tree.
class Reflower::LongStringsAndTextBlockScanner : public AncestorScanner {
 public:
  explicit LongStringsAndTextBlockScanner(const Reflower& reflower)
      : AncestorScanner(reflower.text()), reflower_(reflower) {}

  void visitLiteral(LiteralTree* literal) override {
    if (literal->getKind() != Kind::STRING_LITERAL) return;
    allLiterals.push_back(literal);
    if (isTextBlock(reflower_.text(), literal)) {
      textBlocks.push_back(currentPath());
      return;
    }
    if (bindsTighterThanPlus(parent(), literal)) return;
    // The literal's line is found by a walk over it, not in the line map,
    // which is not needed when no literal is long; a literal that starts on
    // the line of the literal before (none holds a break) shares its line.
    const int start = getStartPosition(literal);
    if (start < lineStart_ || start >= lineEnd_) {
      lineStart_ = lineStartOf(reflower_.text(), start);
      lineEnd_ = reflower_.lineEndFrom(getEndPosition(literal));
    }
    if (lineEnd_ - lineStart_ > reflower_.columnLimit()) longLiterals.push_back(currentPath());
  }

  void visitBinary(frontend::BinaryTree* tree) override {
    // Each outermost "+" expression once; a parenthesized one is an operand
    // here and is met on its own when the scan reaches it.
    const frontend::Tree* above = parent();
    if (tree->getKind() == Kind::PLUS && (!above || above->getKind() != Kind::PLUS) && foldedByFrontEnd(above)) {
      concatenations.push_back(tree);
    }
    AncestorScanner::visitBinary(tree);
  }

  std::vector<LiteralTree*> allLiterals;
  std::vector<TreePathPtr> textBlocks;
  std::vector<TreePathPtr> longLiterals;
  std::vector<frontend::BinaryTree*> concatenations;

 private:
  // Splitting the literal into a concatenation would change what the
  // surrounding expression means: a call on the literal, a cast of it, an
  // instance creation or a method reference qualified by it. So would a
  // unary operator or an index on it, which the parser takes though no
  // compiler does ("+\"a\"", "\"a\"[0]"): the proof would refuse the text.
  static bool bindsTighterThanPlus(frontend::Tree* parent, LiteralTree* literal) {
    if (auto* select = parent->dyn<frontend::MemberSelectTree>()) return select->getExpression() == literal;
    if (auto* unary = parent->dyn<frontend::UnaryTree>()) return unary->getExpression() == literal;
    if (auto* access = parent->dyn<frontend::ArrayAccessTree>()) return access->getExpression() == literal;
    if (auto* cast = parent->dyn<frontend::TypeCastTree>()) return cast->getExpression() == literal;
    if (auto* creation = parent->dyn<frontend::NewClassTree>()) return creation->getEnclosingExpression() == literal;
    if (auto* reference = parent->dyn<frontend::MemberReferenceTree>()) {
      return reference->getQualifierExpression() == literal;
    }
    return false;
  }

  const Reflower& reflower_;
  // The line of the last literal that is no text block, [start, end).
  int lineStart_ = 0;
  int lineEnd_ = 0;
};

namespace {

// The parse of text, which the cache keeps instead of copying it when
// the text is shared; a scan of the text spares the parse scanning it.
std::shared_ptr<const frontend::ParseResult> parseOf(StringView text, const std::shared_ptr<const String>* shared,
                                                     ParseCache* parses,
                                                     std::unique_ptr<frontend::ScannedText> scan = nullptr) {
  if (!parses) return std::make_shared<const frontend::ParseResult>(parse(text, false));
  // A scan made for this parse stays with it for the proof's parse of the
  // same text (StringWrapper's passes).
  const bool keepScan = scan != nullptr;
  ParseCache::Parse parsed = shared ? parses->parse(*shared, std::move(scan), keepScan) : parses->parse(text);
  JavaParsing::checkErrors(*parsed);
  return parsed;
}

}  // namespace

Reflower::Reflower(int columnLimit, int indentWidth, StringView text, ParseCache* parses)
    : columnLimit_(columnLimit),
      indentWidth_(indentWidth),
      text_(text),
      separator_(Newlines::guessLineSeparator(text)),
      parsed_(parseOf(text, nullptr, parses)) {}

Reflower::Reflower(int columnLimit, int indentWidth, const std::shared_ptr<const String>& text, ParseCache* parses,
                   std::unique_ptr<frontend::ScannedText> scan)
    : columnLimit_(columnLimit),
      indentWidth_(indentWidth),
      text_(*text),
      separator_(Newlines::guessLineSeparator(*text)),
      parsed_(parseOf(*text, &text, parses, std::move(scan))) {}

ReflowEdits Reflower::getReflowReplacements() const {
  LongStringsAndTextBlockScanner scanner(*this);
  scanner.scan(unit());
  ReflowEdits replacements;
  indentTextBlocks(replacements, scanner.textBlocks);
  wrapLongStrings(replacements, scanner.longLiterals, scanner.allLiterals);
  joinAdjacentLiterals(replacements, scanner.concatenations);
  return replacements;
}

int Reflower::continuationColumn(const Chain& chain) const {
  return chain.firstInChain ? chain.firstLineColumn + indentWidth_ : chain.startColumn - 2;
}

String Reflower::join(const Chain& chain, const std::vector<String>& lines, StringView firstLineSuffix,
                      StringView otherLinesSuffix) const {
  return render(separator_, lines, continuationColumn(chain), firstLineSuffix, otherLinesSuffix);
}

bool Reflower::onSameLineAsParent(const frontend::LineMap& lineMap, const TreePath& path) {
  int start = getStartPosition(path.getLeaf());
  int parentStart = getStartPosition(path.getParentPath()->getLeaf());
  if (start < 0 || parentStart < 0) return false;
  return lineMap.getLineNumber(start) == lineMap.getLineNumber(parentStart);
}

int Reflower::lineCommentStart(StringView text) {
  const int n = length(text);
  int i = 0;
  while (i < n) {
    char16_t c = text[i];
    if (c == u'"' || c == u'\'') {
      // A quoted span runs to the next same quote; a backslash skips the
      // character after it; an unclosed span runs to the end.
      ++i;
      while (i < n && text[i] != c) i += text[i] == u'\\' ? 2 : 1;
      ++i;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
      return i;
    } else {
      ++i;
    }
  }
  return -1;
}

int Reflower::lineEndFrom(int position) const {
  const int n = length(text_);
  const size_t i = findUnit(text_, static_cast<size_t>(std::clamp(position, 0, n)), u'\n', u'\r', u'\r');
  return static_cast<int>(std::min(i, static_cast<size_t>(n)));
}

int Reflower::leadingWhitespace(int position) const {
  int lineStart = lineMap().getStartPosition(lineOf(position));
  int i = lineStart;
  while (i < length(text_) && chars::isGuavaWhitespace(text_[i]) && Newlines::hasNewlineAt(text_, i) == -1) ++i;
  return i - lineStart;
}

// The parses of string reflow: the reflower's, with string folding off, and
// the verification's, with it on.
frontend::ParseResult parse(StringView text, bool allowStringFolding) {
  return JavaParsing::parseJcCompilationUnit(text, allowStringFolding);
}

ReflowEdits getReflowReplacements(int columnLimit, int indentWidth, StringView text, ParseCache* parses) {
  if (parses) {
    if (std::optional<ReflowEdits> noted = parses->reflowEdits(text, columnLimit, indentWidth)) return *noted;
  }
  return Reflower(columnLimit, indentWidth, text, parses).getReflowReplacements();
}

ReflowEdits getReflowReplacements(int columnLimit, int indentWidth, const std::shared_ptr<const String>& text,
                                  ParseCache* parses) {
  // The formatter notes the edits of its input while its parse is at hand,
  // and may let that parse go: a text formatted already is then answered
  // without one.
  if (parses) {
    if (std::optional<ReflowEdits> noted = parses->reflowEdits(*text, columnLimit, indentWidth)) return *noted;
  }
  // Most texts that the line pre-test lets through hold no token that
  // reflow could change (a quote in a comment, a long line whose literal
  // is short): a text the cache has no parse of is scanned first, and
  // parsed, walking that scan, only when some token could give an edit.
  std::unique_ptr<frontend::ScannedText> scan;
  if (parses && !parses->holds(*text)) {
    scan = std::make_unique<frontend::ScannedText>(*text);
    if (!tokensMayNeedWrapping(columnLimit, *scan)) {
      // The proof of a pass prints the tree of the text whose edits it
      // computes ahead, as it is, when there are none: its parse walks
      // this scan instead of scanning the text again.
      parses->keepScan(text, std::move(scan));
      return {};
    }
  }
  return Reflower(columnLimit, indentWidth, text, parses, std::move(scan)).getReflowReplacements();
}

}  // namespace zd::StringWrapper
