// ParserSupport: small facts about tokens that the parser's files share:
// operator precedences and kinds, primitive and literal token kinds, and
// which tokens may start the operand of a cast.
#pragma once

#include <optional>

#include "frontend/lex/TokenKind.h"
#include "frontend/tree/TreeInfo.h"
#include "frontend/tree/TreeKind.h"
#include "frontend/tree/TypeTrees.h"

namespace zd::frontend::parser {

using TK = TokenKind;

// Precedence of a binary operator token, -1 for other tokens.
inline int precedence(TokenKind k) {
  // Operators in one case group share a level, so "<" and "instanceof" rank equally. Assignment
  // tokens such as EQ and PLUSEQ are not listed and give -1 too; assignmentKind() covers those.
  switch (k) {
    case TK::BARBAR:
      return TreeInfo::orPrec;
    case TK::AMPAMP:
      return TreeInfo::andPrec;
    case TK::BAR:
      return TreeInfo::bitorPrec;
    case TK::CARET:
      return TreeInfo::bitxorPrec;
    case TK::AMP:
      return TreeInfo::bitandPrec;
    case TK::EQEQ:
    case TK::BANGEQ:
      return TreeInfo::eqPrec;
    case TK::LT:
    case TK::GT:
    case TK::LTEQ:
    case TK::GTEQ:
    // INSTANCEOF has a level here but no case in binaryKind(), so a caller must handle it before
    // asking for a kind.
    case TK::INSTANCEOF:
      return TreeInfo::ordPrec;
    case TK::LTLT:
    case TK::GTGT:
    case TK::GTGTGT:
      return TreeInfo::shiftPrec;
    case TK::PLUS:
    case TK::SUB:
      return TreeInfo::addPrec;
    case TK::STAR:
    case TK::SLASH:
    case TK::PERCENT:
      return TreeInfo::mulPrec;
    default:
      return -1;
  }
}

// Maps an operator token to its tree kind and does no checking. Call it only for a token that
// precedence() rates above -1 and that is not INSTANCEOF, because every unlisted token comes back
// as REMAINDER.
inline Kind binaryKind(TokenKind k) {
  switch (k) {
    case TK::BARBAR:
      return Kind::CONDITIONAL_OR;
    case TK::AMPAMP:
      return Kind::CONDITIONAL_AND;
    case TK::BAR:
      return Kind::OR;
    case TK::CARET:
      return Kind::XOR;
    case TK::AMP:
      return Kind::AND;
    case TK::EQEQ:
      return Kind::EQUAL_TO;
    case TK::BANGEQ:
      return Kind::NOT_EQUAL_TO;
    case TK::LT:
      return Kind::LESS_THAN;
    case TK::GT:
      return Kind::GREATER_THAN;
    case TK::LTEQ:
      return Kind::LESS_THAN_EQUAL;
    case TK::GTEQ:
      return Kind::GREATER_THAN_EQUAL;
    case TK::LTLT:
      return Kind::LEFT_SHIFT;
    case TK::GTGT:
      return Kind::RIGHT_SHIFT;
    case TK::GTGTGT:
      return Kind::UNSIGNED_RIGHT_SHIFT;
    case TK::PLUS:
      return Kind::PLUS;
    case TK::SUB:
      return Kind::MINUS;
    case TK::STAR:
      return Kind::MULTIPLY;
    case TK::SLASH:
      return Kind::DIVIDE;
    // PERCENT lands here. An operator added to precedence() needs its own case above, or its
    // expressions would silently become remainders.
    default:
      return Kind::REMAINDER;
  }
}

// The compound-assignment kind of a token, or ASSIGNMENT for "=", or
// nothing.
inline std::optional<Kind> assignmentKind(TokenKind k) {
  // One call both tests for an assignment operator and names its kind, so check the optional
  // before reading it: PLUSEQ gives PLUS_ASSIGNMENT, while PLUS gives nothing.
  switch (k) {
    case TK::EQ:
      return Kind::ASSIGNMENT;
    case TK::PLUSEQ:
      return Kind::PLUS_ASSIGNMENT;
    case TK::SUBEQ:
      return Kind::MINUS_ASSIGNMENT;
    case TK::STAREQ:
      return Kind::MULTIPLY_ASSIGNMENT;
    case TK::SLASHEQ:
      return Kind::DIVIDE_ASSIGNMENT;
    case TK::PERCENTEQ:
      return Kind::REMAINDER_ASSIGNMENT;
    case TK::AMPEQ:
      return Kind::AND_ASSIGNMENT;
    case TK::BAREQ:
      return Kind::OR_ASSIGNMENT;
    case TK::CARETEQ:
      return Kind::XOR_ASSIGNMENT;
    case TK::LTLTEQ:
      return Kind::LEFT_SHIFT_ASSIGNMENT;
    case TK::GTGTEQ:
      return Kind::RIGHT_SHIFT_ASSIGNMENT;
    case TK::GTGTGTEQ:
      return Kind::UNSIGNED_RIGHT_SHIFT_ASSIGNMENT;
    default:
      return std::nullopt;
  }
}

// VOID is not counted as primitive, although typeKindOf() maps it; code that also accepts "void"
// has to test for it separately.
inline bool isPrimitiveKind(TokenKind k) {
  switch (k) {
    case TK::BYTE:
    case TK::SHORT:
    case TK::CHAR:
    case TK::INT:
    case TK::LONG:
    case TK::FLOAT:
    case TK::DOUBLE:
    case TK::BOOLEAN:
      return true;
    default:
      return false;
  }
}

// The words true, false and null count as literals. STRINGFRAGMENT does not, although
// canFollowReferenceCast() accepts it.
inline bool isLiteralKind(TokenKind k) {
  switch (k) {
    case TK::INTLITERAL:
    case TK::LONGLITERAL:
    case TK::FLOATLITERAL:
    case TK::DOUBLELITERAL:
    case TK::CHARLITERAL:
    case TK::STRINGLITERAL:
    case TK::TRUE:
    case TK::FALSE:
    case TK::NULL_:
      return true;
    default:
      return false;
  }
}

// Whether a token can start the operand of a cast to a reference type (a
// unary expression that is not "+" or "-" something).
inline bool canFollowReferenceCast(TokenKind k) {
  // Decides how a parenthesized name is read. PLUS and SUB are left out because "(a) - b" has to
  // stay a subtraction, whereas "(a) !b" can only be a cast. Adding either sign here would turn
  // such arithmetic into casts.
  switch (k) {
    case TK::BANG:
    case TK::TILDE:
    case TK::LPAREN:
    case TK::THIS:
    case TK::SUPER:
    case TK::INTLITERAL:
    case TK::LONGLITERAL:
    case TK::FLOATLITERAL:
    case TK::DOUBLELITERAL:
    case TK::CHARLITERAL:
    case TK::STRINGLITERAL:
    case TK::STRINGFRAGMENT:
    case TK::TRUE:
    case TK::FALSE:
    case TK::NULL_:
    case TK::NEW:
    case TK::IDENTIFIER:
    case TK::ASSERT:
    case TK::ENUM:
    case TK::UNDERSCORE:
    // A switch expression may be the operand, as in "(Foo) switch (x) { ... }".
    case TK::SWITCH:
    // Primitive types and void can start an operand because of class literals, as in "(Object)
    // int.class".
    case TK::BYTE:
    case TK::SHORT:
    case TK::CHAR:
    case TK::INT:
    case TK::LONG:
    case TK::FLOAT:
    case TK::DOUBLE:
    case TK::BOOLEAN:
    case TK::VOID:
    case TK::MONKEYS_AT:
      return true;
    default:
      return false;
  }
}

// Any token other than the eight primitive ones yields VOID, not just the "void" keyword, so the
// caller must already know that it holds a primitive type or "void".
inline TypeKind typeKindOf(TokenKind k) {
  switch (k) {
    case TK::BYTE:
      return TypeKind::BYTE;
    case TK::SHORT:
      return TypeKind::SHORT;
    case TK::CHAR:
      return TypeKind::CHAR;
    case TK::INT:
      return TypeKind::INT;
    case TK::LONG:
      return TypeKind::LONG;
    case TK::FLOAT:
      return TypeKind::FLOAT;
    case TK::DOUBLE:
      return TypeKind::DOUBLE;
    case TK::BOOLEAN:
      return TypeKind::BOOLEAN;
    default:
      return TypeKind::VOID;
  }
}

}  // namespace zd::frontend::parser
