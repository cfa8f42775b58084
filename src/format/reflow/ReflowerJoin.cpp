// Joining adjacent string literals: a run of literals that stand next to
// each other in a "+" expression on one line, with nothing but blanks and
// "+" between them, becomes one literal. Nothing is joined where an escape
// could read differently afterwards, where a line comment (which may carry
// end-of-line markers) follows on the line, or where an earlier job has
// already made an edit.
#include "base/Newlines.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapperChains.h"

namespace zd::StringWrapper {

using frontend::ExpressionTree;
using frontend::Kind;
using frontend::Tree;

class Reflower::Joiner {
 public:
  Joiner(const Reflower& reflower, ReflowEdits& replacements) : reflower_(reflower), replacements_(replacements) {}

  void joinRuns(const std::vector<ExpressionTree*>& operands) {
    const size_t n = operands.size();
    size_t i = 0;
    while (i < n) {
      if (!isJoinableLiteral(operands[i])) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < n && canJoinWithPrevious(operands[j - 1], operands[j])) ++j;
      if (j - i >= 2) putJoinReplacement(operands, i, j);
      i = j;
    }
  }

 private:
  bool isJoinableLiteral(const Tree* tree) const {
    return tree->getKind() == Kind::STRING_LITERAL && !isTextBlock(reflower_.text(), tree);
  }

  bool canJoinWithPrevious(const Tree* previous, const Tree* current) const {
    return isJoinableLiteral(current) &&
           Newlines::onOneLine(reflower_.text(), static_cast<size_t>(getEndPosition(previous)),
                               static_cast<size_t>(getStartPosition(current))) &&
           noComments(reflower_.text(), previous, current) &&
           !joiningWouldChangeEscapes(literalText(previous), literalText(current)) &&
           !endsInLineComment(getStartPosition(current));
  }

  bool endsInLineComment(int position) const {
    int lineEnd = reflower_.lineEndFrom(position);
    return lineCommentStart(reflower_.text().substr(position, lineEnd - position)) != -1;
  }

  StringView literalText(const Tree* literal) const {
    int start = getStartPosition(literal) + 1;
    int end = getEndPosition(literal) - 1;
    return reflower_.text().substr(start, end - start);
  }

  void putJoinReplacement(const std::vector<ExpressionTree*>& operands, size_t from, size_t to) {
    Range range = Range::closedOpen(getStartPosition(operands[from]), getEndPosition(operands[to - 1]));
    // A run that an earlier job has touched (a chain just split, say) is
    // left alone.
    if (replacements_.intersects(range)) return;
    String joined = u"\"";
    for (size_t k = from; k < to; ++k) joined += literalText(operands[k]);
    joined += u'"';
    replacements_.put(range, std::move(joined));
  }

  const Reflower& reflower_;
  ReflowEdits& replacements_;
};

void Reflower::joinAdjacentLiterals(ReflowEdits& replacements,
                                    const std::vector<frontend::BinaryTree*>& concatenations) const {
  Joiner joiner(*this, replacements);
  for (frontend::BinaryTree* tree : concatenations) joiner.joinRuns(flattenExpressionTree(tree));
}

}  // namespace zd::StringWrapper
