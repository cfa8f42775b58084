// Argument lists: the parenthesized arguments of calls, instance creations
// and enum constants, and the angle-bracketed type arguments of calls. An
// argument list takes one of three shapes: a table (arguments that the
// source already aligns two to a row stay so, one row per line), a format
// call (a leading format string stands apart from the values it formats),
// or a plain list whose items fill lines or break together. The table test
// also serves array initializers, the short-item test operator chains.
#include <map>
#include <vector>

#include "java/Trees.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;

namespace {

// An item at least this long in the source is not filled with its neighbours.
constexpr int MAX_ITEM_LENGTH_FOR_FILLING = 10;

}  // namespace

void JavaInputAstVisitor::addArguments(List<ExpressionTree> arguments, const Indent* plusIndent) {
  builder.open(OpenOp::builder()
                   .plusIndent(plusIndent)
                   .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(false))
                   .breakabilityIfLastLevel(LastLevelBreakability::CHECK_INNER)
                   .isSimple(arguments.size() < 2)
                   .debugName(u"addArguments"));
  token(u"(");
  if (!arguments.empty()) {
    if (arguments.size() % 2 == 0 && argumentsAreTabular(arguments) == 2) {
      builder.forcedBreak();
      builder.open(ZERO);
      bool first = true;
      for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
        if (!first) {
          token(u",");
          builder.forcedBreak();
        }
        builder.open(plusFour);
        scan(arguments[i]);
        token(u",");
        builder.breakOp(u" ");
        scan(arguments[i + 1]);
        builder.close();
        first = false;
      }
      builder.close();
    } else if (isFormatMethod(arguments)) {
      builder.breakOp();
      builder.open(ZERO);
      scan(arguments[0]);
      token(u",");
      builder.breakOp(u" ");
      builder.open(ZERO);
      argList(List<ExpressionTree>(arguments.begin() + 1, arguments.size() - 1));
      builder.close();
      builder.close();
    } else {
      builder.breakOp();
      argList(arguments);
    }
  }
  token(u")");
  builder.close();
}

void JavaInputAstVisitor::argList(List<ExpressionTree> arguments) {
  builder.open(OpenOp::builder()
                   .plusIndent(ZERO)
                   .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
                   .breakabilityIfLastLevel(LastLevelBreakability::CHECK_INNER)
                   .isSimple(arguments.size() < 2)
                   .debugName(u"argList"));
  doc::FillMode fillMode = hasOnlyShortItems(arguments) ? doc::FillMode::INDEPENDENT : doc::FillMode::UNIFIED;
  bool first = true;
  for (ExpressionTree* argument : arguments) {
    if (!first) {
      token(u",");
      builder.breakOp(fillMode, u" ", ZERO);
    }
    scan(argument);
    first = false;
  }
  builder.close();
}

// The column count of the table that the arguments form in the source: a
// first row of at least two cells, every further row starting in the first
// row's column, every column mostly of one kind of expression, and all rows
// of the first row's size but a shorter last one. -1 when there is none.
int JavaInputAstVisitor::argumentsAreTabular(List<ExpressionTree> arguments) {
  if (arguments.empty()) return -1;
  const size_t n = arguments.size();
  auto startOf = [&](size_t k) { return Trees::getStartPosition(arguments[k]); };
  // An item on the line of the one before it starts to its right, which a
  // look at the text between them settles: such an item continues a row
  // without a look at its column.
  auto onLineOfPrevious = [&](size_t k) { return builder.onOneLine(startOf(k - 1), startOf(k)); };
  // Most argument lists stand on one line and make no table: the first row
  // is found before any list is made, and the first column only when some
  // item stands on another line.
  size_t i = 1;
  while (i < n && onLineOfPrevious(i)) i++;
  if (i == n) return -1;
  int start0 = actualColumn(arguments[0]);
  // The column of arguments[i], once a loop below has stopped there.
  int column = start0;
  while (i < n && (onLineOfPrevious(i) || (column = actualColumn(arguments[i])) > start0)) i++;
  if (i == n) return -1;
  if (rowLength(std::span(arguments.begin(), i)) <= 1) return -1;
  // The rows are runs of the arguments: one list of spans holds them all,
  // as many as rows of the first row's size would make.
  std::vector<std::span<ExpressionTree* const>> rows;
  rows.reserve(n / i + 1);
  rows.emplace_back(arguments.begin(), i);
  while (i < n) {
    if (column != start0) return -1;
    const size_t rowStart = i++;
    while (i < n && (onLineOfPrevious(i) || (column = actualColumn(arguments[i])) > start0)) i++;
    rows.emplace_back(arguments.begin() + rowStart, i - rowStart);
  }
  int rowCount = static_cast<int>(rows.size());
  int size0 = static_cast<int>(rows[0].size());
  if (!expressionsAreParallel(rows, 0, rowCount)) return -1;
  for (int column = 1; column < size0; column++) {
    if (!expressionsAreParallel(rows, column, rowCount / 2 + 1)) return -1;
  }
  // Two rows must have the same length.
  if (rowCount == 2) return size0 == static_cast<int>(rows[1].size()) ? size0 : -1;
  // More rows may end in a ragged one.
  for (int r = 1; r < rowCount - 1; r++) {
    if (size0 != static_cast<int>(rows[r].size())) return -1;
  }
  if (size0 < static_cast<int>(rows.back().size())) return -1;
  return size0;
}

bool JavaInputAstVisitor::expressionsAreParallel(std::span<const std::span<ExpressionTree* const>> rows, int column,
                                                 int atLeastM) {
  std::map<Kind, int> nodeTypes;
  for (std::span<ExpressionTree* const> row : rows) {
    if (column >= static_cast<int>(row.size())) continue;
    // A unary expression (a negated literal) counts as its operand.
    ExpressionTree* e = row[column];
    if (auto* unary = e->dyn<UnaryTree>()) e = unary->getExpression();
    nodeTypes[e->getKind()]++;
  }
  for (const auto& [kind, count] : nodeTypes) {
    if (count >= atLeastM) return true;
  }
  return false;
}

int JavaInputAstVisitor::rowLength(std::span<ExpressionTree* const> row) {
  int size = 0;
  for (ExpressionTree* tree : row) {
    auto* array = tree->dyn<NewArrayTree>();
    if (array == nullptr || !array->getInitializers()) {
      size++;
      continue;
    }
    size += rowLength(*array->getInitializers());
  }
  return size;
}

bool JavaInputAstVisitor::hasOnlyShortItems(std::span<ExpressionTree* const> items) {
  for (ExpressionTree* item : items) {
    int start = Trees::getStartPosition(item);
    const int length = getEndPosition(item) - start;
    // The size with the comments around is never less than the item's own
    // length, which settles a long item without a look at its tokens.
    if (length >= MAX_ITEM_LENGTH_FOR_FILLING || builder.actualSize(start, length) >= MAX_ITEM_LENGTH_FOR_FILLING) {
      return false;
    }
  }
  return true;
}

bool JavaInputAstVisitor::isFormatMethod(List<ExpressionTree> arguments) {
  return arguments.size() >= 2 && isFormatString(arguments[0]);
}

bool JavaInputAstVisitor::isFormatString(ExpressionTree* expression) {
  // The leaves reached through string concatenations must all be string
  // literals, and one of them must hold a format specifier.
  bool allStrings = true;
  bool formatSpecifier = false;
  SmallVector<ExpressionTree*, 8> pending;
  pending.push_back(expression);
  while (!pending.empty() && allStrings) {
    ExpressionTree* e = pending.back();
    pending.pop_back();
    if (e->getKind() == Kind::PLUS) {
      auto* binary = e->as<BinaryTree>();
      pending.push_back(binary->getRightOperand());
      pending.push_back(binary->getLeftOperand());
    } else if (e->getKind() == Kind::STRING_LITERAL) {
      if (findFormatSpecifier(e->as<LiteralTree>()->stringValue())) formatSpecifier = true;
    } else {
      allStrings = false;
    }
  }
  return allStrings && formatSpecifier;
}

void JavaInputAstVisitor::addTypeArguments(List<Tree> typeArguments, const Indent* plusIndent) {
  if (typeArguments.empty()) return;
  token(u"<");
  builder.open(plusIndent);
  builder.fenceComments();
  bool first = true;
  for (Tree* typeArgument : typeArguments) {
    if (!first) {
      token(u",");
      builder.breakToFill(u" ");
    }
    scan(typeArgument);
    first = false;
  }
  builder.close();
  token(u">");
}

}  // namespace zd
