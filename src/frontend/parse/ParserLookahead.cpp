// The parser's lookahead: deciding, from the tokens ahead and without
// consuming them, whether a parenthesis starts a cast, a lambda or a
// parenthesized expression, whether tokens form a type or an annotation,
// and whether "<" starts the type arguments of a method reference's
// qualifier.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/parse/Parser.h"
#include "frontend/parse/ParserSupport.h"

namespace zd::frontend {

using namespace parser;

// Looks ahead past an annotation "@Name[(...)]" at token i; on success i is
// the token after it.
bool Parser::lookaheadAnnotation(int& i) {
  if (peekKind(i) != TK::MONKEYS_AT) return false;
  i++;
  if (peekKind(i) == TK::INTERFACE) return false;
  if (peekKind(i) != TK::IDENTIFIER) return false;
  i++;
  while (peekKind(i) == TK::DOT && peekKind(i + 1) == TK::IDENTIFIER) i += 2;
  if (peekKind(i) == TK::LPAREN) {
    int depth = 0;
    while (true) {
      TokenKind k = peekKind(i);
      if (k == TK::EOF_) return false;
      if (k == TK::LPAREN) depth++;
      if (k == TK::RPAREN && --depth == 0) {
        i++;
        break;
      }
      i++;
    }
  }
  return true;
}

// Looks ahead past type arguments "<...>" at token i (which is "<").
bool Parser::lookaheadTypeArguments(int& i) {
  // Count open angle brackets; ">>" and ">>>" close several.
  int depth = 0;
  while (true) {
    TokenKind k = peekKind(i);
    switch (k) {
      case TK::LT:
        depth++;
        break;
      case TK::GT:
        depth -= 1;
        break;
      case TK::GTGT:
        depth -= 2;
        break;
      case TK::GTGTGT:
        depth -= 3;
        break;
      case TK::IDENTIFIER:
      case TK::UNDERSCORE:
      case TK::QUES:
      case TK::EXTENDS:
      case TK::SUPER:
      case TK::DOT:
      case TK::COMMA:
      case TK::AMP:
      case TK::LBRACKET:
      case TK::RBRACKET:
      case TK::BYTE:
      case TK::SHORT:
      case TK::CHAR:
      case TK::INT:
      case TK::LONG:
      case TK::FLOAT:
      case TK::DOUBLE:
      case TK::BOOLEAN:
      case TK::VOID:
        break;
      case TK::MONKEYS_AT: {
        int j = i;
        if (!lookaheadAnnotation(j)) return false;
        i = j;
        continue;
      }
      default:
        return false;
    }
    i++;
    if (depth == 0) return true;
    if (depth < 0) return false;
  }
}

// Looks ahead past a type at token i: annotations, a primitive type or a
// possibly qualified and parameterized name, then array brackets.
bool Parser::lookaheadType(int& i, bool allowWildcard) {
  (void)allowWildcard;
  while (peekKind(i) == TK::MONKEYS_AT) {
    if (!lookaheadAnnotation(i)) return false;
  }
  TokenKind k = peekKind(i);
  if (isPrimitiveKind(k)) {
    i++;
  } else if (k == TK::IDENTIFIER || k == TK::UNDERSCORE) {
    i++;
    while (true) {
      if (peekKind(i) == TK::LT) {
        if (!lookaheadTypeArguments(i)) return false;
      }
      if (peekKind(i) == TK::DOT) {
        int j = i + 1;
        while (peekKind(j) == TK::MONKEYS_AT) {
          if (!lookaheadAnnotation(j)) return false;
        }
        if (peekKind(j) == TK::IDENTIFIER) {
          i = j + 1;
          continue;
        }
      }
      break;
    }
  } else {
    return false;
  }
  while (true) {
    int j = i;
    while (peekKind(j) == TK::MONKEYS_AT) {
      if (!lookaheadAnnotation(j)) return false;
    }
    if (peekKind(j) == TK::LBRACKET && peekKind(j + 1) == TK::RBRACKET) {
      i = j + 2;
      continue;
    }
    break;
  }
  return true;
}

// Decides what the parenthesis at the current token starts.
Parser::ParensResult Parser::analyzeParens() {
  // Token 0 is "(".
  TokenKind k1 = peekKind(1);
  if (k1 == TK::RPAREN) {
    // "()" can only be the parameters of a lambda.
    return ParensResult::EXPLICIT_LAMBDA;
  }
  if ((k1 == TK::IDENTIFIER || k1 == TK::UNDERSCORE) && peekKind(2) == TK::RPAREN) {
    TokenKind k3 = peekKind(3);
    if (k3 == TK::ARROW) return ParensResult::IMPLICIT_LAMBDA;
    return canFollowReferenceCast(k3) && !isLiteralKind(k3) ? ParensResult::CAST
           : canFollowReferenceCast(k3)                     ? ParensResult::CAST
                                                            : ParensResult::PARENS;
  }
  if ((k1 == TK::IDENTIFIER || k1 == TK::UNDERSCORE) && peekKind(2) == TK::COMMA) {
    // (a, b) -> ...: implicit parameters, unless a type follows a name.
    int i = 1;
    bool allNames = true;
    while (true) {
      TokenKind k = peekKind(i);
      if (k != TK::IDENTIFIER && k != TK::UNDERSCORE) {
        allNames = false;
        break;
      }
      i++;
      if (peekKind(i) == TK::COMMA) {
        i++;
        continue;
      }
      if (peekKind(i) == TK::RPAREN) break;
      allNames = false;
      break;
    }
    if (allNames) return ParensResult::IMPLICIT_LAMBDA;
  }
  if (k1 == TK::FINAL) return ParensResult::EXPLICIT_LAMBDA;
  int i = 1;
  bool annotated = false;
  while (peekKind(i) == TK::MONKEYS_AT) {
    annotated = true;
    if (!lookaheadAnnotation(i)) return ParensResult::PARENS;
  }
  if (annotated && peekKind(i) == TK::FINAL) return ParensResult::EXPLICIT_LAMBDA;
  int typeStart = i;
  bool primitive = isPrimitiveKind(peekKind(i));
  if (!lookaheadType(i, false)) return ParensResult::PARENS;
  bool generic = false;
  bool array = false;
  for (int j = typeStart; j < i; j++) {
    if (peekKind(j) == TK::LT) generic = true;
    if (peekKind(j) == TK::LBRACKET) array = true;
  }
  TokenKind after = peekKind(i);
  if (after == TK::IDENTIFIER || after == TK::UNDERSCORE || after == TK::ELLIPSIS) {
    return ParensResult::EXPLICIT_LAMBDA;
  }
  if (after == TK::AMP) {
    // An intersection cast: (A & B) x
    int j = i;
    while (peekKind(j) == TK::AMP) {
      j++;
      if (!lookaheadType(j, false)) return ParensResult::PARENS;
    }
    if (peekKind(j) == TK::RPAREN && canFollowReferenceCast(peekKind(j + 1))) return ParensResult::CAST;
    return ParensResult::PARENS;
  }
  if (after == TK::RPAREN) {
    TokenKind next = peekKind(i + 1);
    // A primitive type in parentheses is always a cast.
    if (primitive) return ParensResult::CAST;
    if (primitive && !array) {
      // (int) x, (int) -x; but (int.class) is no cast.
      return (canFollowReferenceCast(next) || next == TK::PLUS || next == TK::SUB || next == TK::PLUSPLUS ||
              next == TK::SUBSUB)
                 ? ParensResult::CAST
                 : ParensResult::PARENS;
    }
    if (primitive || generic || array || annotated) {
      return canFollowReferenceCast(next) || (primitive && (next == TK::PLUS || next == TK::SUB))
                 ? ParensResult::CAST
                 : ParensResult::PARENS;
    }
    return canFollowReferenceCast(next) ? ParensResult::CAST : ParensResult::PARENS;
  }
  return ParensResult::PARENS;
}

// Whether "<" at the current token starts the type arguments of the
// qualifier of a method reference, as in A<B>::m or A<B>.C::m.
bool Parser::isUnboundMemberRef() {
  int i = 0;
  if (!lookaheadTypeArguments(i)) return false;
  while (true) {
    TokenKind k = peekKind(i);
    if (k == TK::DOT && peekKind(i + 1) == TK::IDENTIFIER) {
      i += 2;
      if (peekKind(i) == TK::LT) {
        if (!lookaheadTypeArguments(i)) return false;
      }
      continue;
    }
    if (k == TK::LBRACKET && peekKind(i + 1) == TK::RBRACKET) {
      i += 2;
      continue;
    }
    return k == TK::COLCOL;
  }
}

}  // namespace zd::frontend
