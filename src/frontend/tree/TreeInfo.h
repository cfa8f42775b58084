// TreeInfo: facts about nodes that the front end computes from a tree:
// operator tags and their precedences, the printed text of an operator, and
// small structural helpers.
#pragma once

#include <vector>

#include "frontend/tree/AllTrees.h"

namespace zd::frontend {

namespace TreeInfo {

// Precedences, lowest first, as the front end numbers them.
inline constexpr int notExpression = -1;
inline constexpr int noPrec = 0;
inline constexpr int assignPrec = 1;
inline constexpr int assignopPrec = 2;
inline constexpr int condPrec = 3;
inline constexpr int orPrec = 4;
inline constexpr int andPrec = 5;
inline constexpr int bitorPrec = 6;
inline constexpr int bitxorPrec = 7;
inline constexpr int bitandPrec = 8;
inline constexpr int eqPrec = 9;
inline constexpr int ordPrec = 10;
inline constexpr int shiftPrec = 11;
inline constexpr int addPrec = 12;
inline constexpr int mulPrec = 13;
inline constexpr int prefixPrec = 14;
inline constexpr int postfixPrec = 15;

// The precedence of an operator tag (noPrec for Tag::NO_TAG).
int opPrec(Tag tag);
// The tag of a kind (Tag::NO_TAG for kinds that are no operator).
Tag tagOf(Kind kind);
// The binary operator of a compound-assignment tag (PLUS for PLUS_ASG);
// other tags come back unchanged.
Tag noAssignOp(Tag tag);
// The operator's text as the front end prints it ("+", "-", "!", "++", ">>>",
// "+=", ...; "=" for ASSIGN).
std::string_view operatorName(Tag tag);

// The expression inside any number of parentheses.
ExpressionTree* skipParens(ExpressionTree* tree);

// The operands of the left-nested "+" chain whose root is tree, leftmost
// first: the right operand of each "+" on the left spine, and the left
// operand of the last. A tree that is no "+" is its own single operand.
std::vector<ExpressionTree*> plusChainOperands(ExpressionTree* tree);

}  // namespace TreeInfo

}  // namespace zd::frontend
