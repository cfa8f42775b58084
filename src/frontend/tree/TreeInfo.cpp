/*
 * Maps operator kinds to tags, and tags to precedences and printed text, through plain switches
 * that hold no state. The usual path starts with a node's kind: tagOf turns it into a tag, which
 * opPrec ranks and operatorName spells, while noAssignOp first strips the assignment from a
 * compound operator. For a PLUS_ASSIGNMENT node that gives PLUS_ASG, precedence 2 and "+=", or
 * PLUS, precedence 12 and "+" once stripped. The two tree helpers at the end walk down existing
 * nodes and hand back pointers to them, creating no nodes.
 */
#include "frontend/tree/TreeInfo.h"

#include <algorithm>

namespace zd::frontend::TreeInfo {

// A higher number binds tighter: in a + b * c, PLUS gives 12 and MUL gives 13, so the product
// needs no parentheses. Equality (9) ranks above BITAND (8), so a & b == c groups as a & (b == c).
// No tag yields condPrec or notExpression, since the conditional expression has no operator tag;
// code that handles ?: has to use condPrec directly.
int opPrec(Tag tag) {
  switch (tag) {
    case Tag::POS:
    case Tag::NEG:
    case Tag::NOT:
    case Tag::COMPL:
    case Tag::PREINC:
    case Tag::PREDEC:
      return prefixPrec;
    case Tag::POSTINC:
    case Tag::POSTDEC:
      return postfixPrec;
    case Tag::ASSIGN:
      return assignPrec;
    case Tag::BITOR_ASG:
    case Tag::BITXOR_ASG:
    case Tag::BITAND_ASG:
    case Tag::SL_ASG:
    case Tag::SR_ASG:
    case Tag::USR_ASG:
    case Tag::PLUS_ASG:
    case Tag::MINUS_ASG:
    case Tag::MUL_ASG:
    case Tag::DIV_ASG:
    case Tag::MOD_ASG:
      return assignopPrec;
    case Tag::OR:
      return orPrec;
    case Tag::AND:
      return andPrec;
    case Tag::EQ:
    case Tag::NE:
      return eqPrec;
    case Tag::LT:
    case Tag::GT:
    case Tag::LE:
    case Tag::GE:
      return ordPrec;
    case Tag::BITOR:
      return bitorPrec;
    case Tag::BITXOR:
      return bitxorPrec;
    case Tag::BITAND:
      return bitandPrec;
    case Tag::SL:
    case Tag::SR:
    case Tag::USR:
      return shiftPrec;
    case Tag::PLUS:
    case Tag::MINUS:
      return addPrec;
    case Tag::MUL:
    case Tag::DIV:
    case Tag::MOD:
      return mulPrec;
    case Tag::NO_TAG:
      return noPrec;
  }
  // Reached only by a value outside the enumerators, as each tag has its own case. Without a
  // default label, compilers can warn when a new tag is left out.
  return noPrec;
}

// The names cross over here: Kind::AND and Kind::OR are the bitwise operators and become BITAND
// and BITOR, while CONDITIONAL_AND and CONDITIONAL_OR become Tag::AND and Tag::OR. A new operator
// kind without a case here falls silently to NO_TAG, and so to precedence 0 and empty text.
Tag tagOf(Kind kind) {
  switch (kind) {
    case Kind::POSTFIX_INCREMENT:
      return Tag::POSTINC;
    case Kind::POSTFIX_DECREMENT:
      return Tag::POSTDEC;
    case Kind::PREFIX_INCREMENT:
      return Tag::PREINC;
    case Kind::PREFIX_DECREMENT:
      return Tag::PREDEC;
    case Kind::UNARY_PLUS:
      return Tag::POS;
    case Kind::UNARY_MINUS:
      return Tag::NEG;
    case Kind::BITWISE_COMPLEMENT:
      return Tag::COMPL;
    case Kind::LOGICAL_COMPLEMENT:
      return Tag::NOT;
    case Kind::MULTIPLY:
      return Tag::MUL;
    case Kind::DIVIDE:
      return Tag::DIV;
    case Kind::REMAINDER:
      return Tag::MOD;
    case Kind::PLUS:
      return Tag::PLUS;
    case Kind::MINUS:
      return Tag::MINUS;
    case Kind::LEFT_SHIFT:
      return Tag::SL;
    case Kind::RIGHT_SHIFT:
      return Tag::SR;
    case Kind::UNSIGNED_RIGHT_SHIFT:
      return Tag::USR;
    case Kind::LESS_THAN:
      return Tag::LT;
    case Kind::GREATER_THAN:
      return Tag::GT;
    case Kind::LESS_THAN_EQUAL:
      return Tag::LE;
    case Kind::GREATER_THAN_EQUAL:
      return Tag::GE;
    case Kind::EQUAL_TO:
      return Tag::EQ;
    case Kind::NOT_EQUAL_TO:
      return Tag::NE;
    case Kind::AND:
      return Tag::BITAND;
    case Kind::XOR:
      return Tag::BITXOR;
    case Kind::OR:
      return Tag::BITOR;
    case Kind::CONDITIONAL_AND:
      return Tag::AND;
    case Kind::CONDITIONAL_OR:
      return Tag::OR;
    case Kind::MULTIPLY_ASSIGNMENT:
      return Tag::MUL_ASG;
    case Kind::DIVIDE_ASSIGNMENT:
      return Tag::DIV_ASG;
    case Kind::REMAINDER_ASSIGNMENT:
      return Tag::MOD_ASG;
    case Kind::PLUS_ASSIGNMENT:
      return Tag::PLUS_ASG;
    case Kind::MINUS_ASSIGNMENT:
      return Tag::MINUS_ASG;
    case Kind::LEFT_SHIFT_ASSIGNMENT:
      return Tag::SL_ASG;
    case Kind::RIGHT_SHIFT_ASSIGNMENT:
      return Tag::SR_ASG;
    case Kind::UNSIGNED_RIGHT_SHIFT_ASSIGNMENT:
      return Tag::USR_ASG;
    case Kind::AND_ASSIGNMENT:
      return Tag::BITAND_ASG;
    case Kind::XOR_ASSIGNMENT:
      return Tag::BITXOR_ASG;
    case Kind::OR_ASSIGNMENT:
      return Tag::BITOR_ASG;
    case Kind::ASSIGNMENT:
      return Tag::ASSIGN;
    default:
      return Tag::NO_TAG;
  }
}

// Plain ASSIGN has no underlying operator and takes the default branch, so it comes back as
// ASSIGN, just as NO_TAG and the simple operators do.
Tag noAssignOp(Tag tag) {
  switch (tag) {
    case Tag::BITOR_ASG:
      return Tag::BITOR;
    case Tag::BITXOR_ASG:
      return Tag::BITXOR;
    case Tag::BITAND_ASG:
      return Tag::BITAND;
    case Tag::SL_ASG:
      return Tag::SL;
    case Tag::SR_ASG:
      return Tag::SR;
    case Tag::USR_ASG:
      return Tag::USR;
    case Tag::PLUS_ASG:
      return Tag::PLUS;
    case Tag::MINUS_ASG:
      return Tag::MINUS;
    case Tag::MUL_ASG:
      return Tag::MUL;
    case Tag::DIV_ASG:
      return Tag::DIV;
    case Tag::MOD_ASG:
      return Tag::MOD;
    default:
      return tag;
  }
}

// The views point at string literals, so they stay valid for the whole run. The text doesn't
// identify the tag: POS and PLUS both print "+", and PREINC and POSTINC both print "++", so the
// caller must place a unary operator before or after its operand by tag.
std::string_view operatorName(Tag tag) {
  switch (tag) {
    case Tag::POS:
      return "+";
    case Tag::NEG:
      return "-";
    case Tag::NOT:
      return "!";
    case Tag::COMPL:
      return "~";
    case Tag::PREINC:
    case Tag::POSTINC:
      return "++";
    case Tag::PREDEC:
    case Tag::POSTDEC:
      return "--";
    case Tag::OR:
      return "||";
    case Tag::AND:
      return "&&";
    case Tag::EQ:
      return "==";
    case Tag::NE:
      return "!=";
    case Tag::LT:
      return "<";
    case Tag::GT:
      return ">";
    case Tag::LE:
      return "<=";
    case Tag::GE:
      return ">=";
    case Tag::BITOR:
      return "|";
    case Tag::BITXOR:
      return "^";
    case Tag::BITAND:
      return "&";
    case Tag::SL:
      return "<<";
    case Tag::SR:
      return ">>";
    case Tag::USR:
      return ">>>";
    case Tag::PLUS:
      return "+";
    case Tag::MINUS:
      return "-";
    case Tag::MUL:
      return "*";
    case Tag::DIV:
      return "/";
    case Tag::MOD:
      return "%";
    case Tag::BITOR_ASG:
      return "|=";
    case Tag::BITXOR_ASG:
      return "^=";
    case Tag::BITAND_ASG:
      return "&=";
    case Tag::SL_ASG:
      return "<<=";
    case Tag::SR_ASG:
      return ">>=";
    case Tag::USR_ASG:
      return ">>>=";
    case Tag::PLUS_ASG:
      return "+=";
    case Tag::MINUS_ASG:
      return "-=";
    case Tag::MUL_ASG:
      return "*=";
    case Tag::DIV_ASG:
      return "/=";
    case Tag::MOD_ASG:
      return "%=";
    case Tag::ASSIGN:
      return "=";
    case Tag::NO_TAG:
      return "";
  }
  return "";
}

// A null tree is accepted and returned as null. For ((a)) the loop runs twice and ends at a;
// parentheses deeper inside a are left alone.
ExpressionTree* skipParens(ExpressionTree* tree) {
  while (tree != nullptr && tree->kind == Kind::PARENTHESIZED) tree = static_cast<ParenthesizedTree*>(tree)->expr;
  return tree;
}

// Walks the left spine in a loop, so a long concatenation costs no call depth. The tree must not
// be null, and the result has at least one element. Parentheses end the chain: a + (b + c) gives
// two operands, a and the parenthesized node, and (a + b) + c likewise gives two. Unary plus has a
// kind of its own and counts as an operand.
std::vector<ExpressionTree*> plusChainOperands(ExpressionTree* tree) {
  std::vector<ExpressionTree*> operands;
  while (tree->kind == Kind::PLUS) {
    operands.push_back(static_cast<BinaryTree*>(tree)->rhs);
    tree = static_cast<BinaryTree*>(tree)->lhs;
  }
  operands.push_back(tree);
  // For a + b + c the loop collects c, b and then a, so the order is turned round once at the end.
  std::reverse(operands.begin(), operands.end());
  return operands;
}

}  // namespace zd::frontend::TreeInfo
