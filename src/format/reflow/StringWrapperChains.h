// StringWrapperChains: what the reflow jobs share about chains of string
// literals, the maximal runs of adjacent literal operands of one "+"
// expression with nothing but blanks and "+" between them. The characters of
// a chain are cut into pieces at word boundaries (before each blank, after
// each escaped line break), the pieces are filled greedily into lines that
// fit the room, and the lines are written back as a concatenation. Pieces
// hold source characters as written: escapes stay escapes, so the value of
// the string never changes.
#pragma once

#include <utility>
#include <vector>

#include "base/Text.h"
#include "frontend/tree/AllTrees.h"
#include "frontend/tree/TreePath.h"

namespace zd::StringWrapper {

// The front end's start position of a tree (for a "+" expression the start
// of its leftmost operand) and the position just after its last character.
inline int getStartPosition(const frontend::Tree* tree) { return tree->getStartPosition(); }
inline int getEndPosition(const frontend::Tree* tree) { return tree->getEndPosition(); }

// The start of the line that holds the position, lines broken as the
// front end's line map breaks them ("\n", "\r" or "\r\n"), found by a walk
// back over the line alone: the reflower asks only for the lines of a few
// literals, and a map of every line of a large file costs more than that.
int lineStartOf(StringView text, int position);

// A string literal whose source text begins with three double quotes.
bool isTextBlock(StringView text, const frontend::Tree* tree);

// Whether the front end folds the string literals of the outermost "+"
// expression (or lone literal) at the end of the path when it folds
// constants: not when it is an operand of another binary operator or of
// instanceof. Reflow leaves such literals as they are, since no parse could
// then prove that splitting or joining them keeps their value.
bool foldedByFrontEnd(const frontend::TreePathPtr& top);
// The same for the tree the expression stands in (null for none).
bool foldedByFrontEnd(const frontend::Tree* parent);

// The operands of a nested "+" expression, left to right; a parenthesized
// one is one operand.
std::vector<frontend::ExpressionTree*> flattenExpressionTree(frontend::ExpressionTree* tree);

// Only white space, "+" and double quotes stand between the two trees.
bool noComments(StringView text, const frontend::Tree* left, const frontend::Tree* right);

// The run of adjacent literals (no text blocks, nothing but blanks and "+"
// between them) around the path's literal among the operands of the top
// path's "+" expression, and whether it begins with the first operand.
// Fails with a verification error when the literal is no operand there.
std::pair<std::vector<frontend::LiteralTree*>, bool> flatten(StringView text, const frontend::TreePathPtr& literalPath,
                                                             const frontend::TreePathPtr& topPath);
// The first and the last index of that run among the operands (as
// flattenExpressionTree gives them), around the operand at index i.
std::pair<size_t, size_t> literalRun(StringView text, const std::vector<frontend::ExpressionTree*>& operands, size_t i);

// The pieces of a run's characters: a piece ends just before a blank or an
// escaped tab, and just after a run of escaped line breaks.
std::vector<String> stringComponents(StringView text, const std::vector<frontend::LiteralTree*>& run);

// The character at i is escaped: an odd number of backslashes precede it.
bool isEscaped(StringView s, int i);
// 2 when an unescaped "\t" begins at i, else -1.
int hasEscapedWhitespaceAt(StringView s, int i);
// 2 when an unescaped "\n" or "\r" begins at i, else -1.
int hasEscapedNewlineAt(StringView s, int i);

// The pieces filled greedily into the contents of literals (without quotes).
// trailing is what follows the chain on its last line; the suffixes follow
// the first and the further lines (end-of-line markers).
std::vector<String> reflow(int columnLimit, int indentWidth, int trailing, const std::vector<String>& components,
                           bool firstInChain, int startColumn, int firstLineColumn, StringView firstLineSuffix,
                           StringView otherLinesSuffix);

// The lines as a concatenation of literals; each further line is the
// separator, column spaces, "+ " and the literal.
String render(StringView separator, const std::vector<String>& lines, int column, StringView firstLineSuffix,
              StringView otherLinesSuffix);

// Whether joining two literal contents would read an escape differently: a
// Unicode escape in either, or a one- or two-digit octal escape at the end
// of left that a leading octal digit of right would lengthen.
bool joiningWouldChangeEscapes(StringView left, StringView right);
// The octal part of that alone.
bool joiningWouldLengthenOctal(StringView left, StringView right);

}  // namespace zd::StringWrapper
