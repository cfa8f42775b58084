// The parser's expressions and types. One walk serves both: term() parses
// an assignment expression, term1() a conditional, term2() a chain of
// binary operators (by precedence, with explicit stacks, so long chains do
// not recurse), and term3() a unary expression, a primary with its
// selectors, or a type. The mode says what may come: an expression, a
// type, or (at the start of a statement) either; after a term, the mode
// tells which it was.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Parser.h"
#include "platform/TreeInfo.h"

namespace zd::platform {

using TK = TokenKind;

namespace {

// Precedence of a binary operator token, -1 for other tokens.
int precedence(TokenKind k) {
  // The -1 is below any minimum term2Rest is called with, so the first token that is no binary
  // operator ends its loop. INSTANCEOF shares the level of the ordering operators, though its
  // right side is a type or pattern and not an operand.
  switch (k) {
    case TK::BARBAR: return TreeInfo::orPrec;
    case TK::AMPAMP: return TreeInfo::andPrec;
    case TK::BAR: return TreeInfo::bitorPrec;
    case TK::CARET: return TreeInfo::bitxorPrec;
    case TK::AMP: return TreeInfo::bitandPrec;
    case TK::EQEQ: case TK::BANGEQ: return TreeInfo::eqPrec;
    case TK::LT: case TK::GT: case TK::LTEQ: case TK::GTEQ: case TK::INSTANCEOF: return TreeInfo::ordPrec;
    case TK::LTLT: case TK::GTGT: case TK::GTGTGT: return TreeInfo::shiftPrec;
    case TK::PLUS: case TK::SUB: return TreeInfo::addPrec;
    case TK::STAR: case TK::SLASH: case TK::PERCENT: return TreeInfo::mulPrec;
    default: return -1;
  }
}

// Expects a token for which precedence() is not -1. The default stands for PERCENT. INSTANCEOF
// would land there too, but term2Rest builds that node itself and never puts the token on its
// operator stack.
Kind binaryKind(TokenKind k) {
  switch (k) {
    case TK::BARBAR: return Kind::CONDITIONAL_OR;
    case TK::AMPAMP: return Kind::CONDITIONAL_AND;
    case TK::BAR: return Kind::OR;
    case TK::CARET: return Kind::XOR;
    case TK::AMP: return Kind::AND;
    case TK::EQEQ: return Kind::EQUAL_TO;
    case TK::BANGEQ: return Kind::NOT_EQUAL_TO;
    case TK::LT: return Kind::LESS_THAN;
    case TK::GT: return Kind::GREATER_THAN;
    case TK::LTEQ: return Kind::LESS_THAN_EQUAL;
    case TK::GTEQ: return Kind::GREATER_THAN_EQUAL;
    case TK::LTLT: return Kind::LEFT_SHIFT;
    case TK::GTGT: return Kind::RIGHT_SHIFT;
    case TK::GTGTGT: return Kind::UNSIGNED_RIGHT_SHIFT;
    case TK::PLUS: return Kind::PLUS;
    case TK::SUB: return Kind::MINUS;
    case TK::STAR: return Kind::MULTIPLY;
    case TK::SLASH: return Kind::DIVIDE;
    default: return Kind::REMAINDER;
  }
}

// The compound-assignment kind of a token, or ASSIGNMENT for "=", or
// nothing.
std::optional<Kind> assignmentKind(TokenKind k) {
  // The empty result doubles as the test for "is this an assignment operator": term() asks it
  // before calling termRest, and termRest returns its operand unchanged on it.
  switch (k) {
    case TK::EQ: return Kind::ASSIGNMENT;
    case TK::PLUSEQ: return Kind::PLUS_ASSIGNMENT;
    case TK::SUBEQ: return Kind::MINUS_ASSIGNMENT;
    case TK::STAREQ: return Kind::MULTIPLY_ASSIGNMENT;
    case TK::SLASHEQ: return Kind::DIVIDE_ASSIGNMENT;
    case TK::PERCENTEQ: return Kind::REMAINDER_ASSIGNMENT;
    case TK::AMPEQ: return Kind::AND_ASSIGNMENT;
    case TK::BAREQ: return Kind::OR_ASSIGNMENT;
    case TK::CARETEQ: return Kind::XOR_ASSIGNMENT;
    case TK::LTLTEQ: return Kind::LEFT_SHIFT_ASSIGNMENT;
    case TK::GTGTEQ: return Kind::RIGHT_SHIFT_ASSIGNMENT;
    case TK::GTGTGTEQ: return Kind::UNSIGNED_RIGHT_SHIFT_ASSIGNMENT;
    default: return std::nullopt;
  }
}

// VOID is left out on purpose of this set: term3 has its own case for it, and the lookahead for a
// parenthesized type must not accept it as a primitive.
bool isPrimitiveKind(TokenKind k) {
  switch (k) {
    case TK::BYTE: case TK::SHORT: case TK::CHAR: case TK::INT: case TK::LONG: case TK::FLOAT: case TK::DOUBLE:
    case TK::BOOLEAN:
      return true;
    default:
      return false;
  }
}

bool isLiteralKind(TokenKind k) {
  switch (k) {
    case TK::INTLITERAL: case TK::LONGLITERAL: case TK::FLOATLITERAL: case TK::DOUBLELITERAL:
    case TK::CHARLITERAL: case TK::STRINGLITERAL: case TK::TRUE: case TK::FALSE: case TK::NULL_:
      return true;
    default:
      return false;
  }
}

// Whether a token can start the operand of a cast to a reference type (a
// unary expression that is not "+" or "-" something).
bool canFollowReferenceCast(TokenKind k) {
  // PLUS, SUB, PLUSPLUS and SUBSUB are absent because they may continue an expression: "(a) - b"
  // is a subtraction, while "(a) !b" can only be a cast. analyzeParens relies on this to tell the
  // two apart without knowing whether a names a type.
  switch (k) {
    case TK::BANG: case TK::TILDE: case TK::LPAREN: case TK::THIS: case TK::SUPER: case TK::INTLITERAL:
    case TK::LONGLITERAL: case TK::FLOATLITERAL: case TK::DOUBLELITERAL: case TK::CHARLITERAL:
    case TK::STRINGLITERAL: case TK::STRINGFRAGMENT: case TK::TRUE: case TK::FALSE: case TK::NULL_: case TK::NEW:
    case TK::IDENTIFIER: case TK::ASSERT: case TK::ENUM: case TK::UNDERSCORE: case TK::SWITCH: case TK::BYTE:
    case TK::SHORT: case TK::CHAR: case TK::INT: case TK::LONG: case TK::FLOAT: case TK::DOUBLE: case TK::BOOLEAN:
    case TK::VOID: case TK::MONKEYS_AT:
      return true;
    default:
      return false;
  }
}

// The default gives VOID, so the caller has to check the token first; basicType is reached in this
// parser walk only after a primitive keyword has been seen.
TypeKind typeKindOf(TokenKind k) {
  switch (k) {
    case TK::BYTE: return TypeKind::BYTE;
    case TK::SHORT: return TypeKind::SHORT;
    case TK::CHAR: return TypeKind::CHAR;
    case TK::INT: return TypeKind::INT;
    case TK::LONG: return TypeKind::LONG;
    case TK::FLOAT: return TypeKind::FLOAT;
    case TK::DOUBLE: return TypeKind::DOUBLE;
    case TK::BOOLEAN: return TypeKind::BOOLEAN;
    default: return TypeKind::VOID;
  }
}

}  // namespace

ExpressionTree* Parser::parseType(bool allowVar) {
  // Leading annotations are read before the type because they belong to the innermost element
  // type, which is known only once the whole type, brackets included, has been parsed.
  List<AnnotationTree> annotations = typeAnnotationsOpt();
  return parseType(allowVar, annotations);
}

ExpressionTree* Parser::parseType(bool allowVar, List<AnnotationTree> annotations) {
  ExpressionTree* result = unannotatedType(allowVar);
  // The guard is required: insertAnnotationsToMostInner reads the first annotation of the list.
  // Its result must replace the type, since for a type that is no array it is a new node around
  // it.
  if (!annotations.empty()) result = insertAnnotationsToMostInner(result, annotations, false);
  return result;
}

ExpressionTree* Parser::unannotatedType(bool allowVar) {
  ExpressionTree* result = term(TYPE);
  // Only a bare name is tested. A qualified, parameterized or array type has another kind of node
  // and passes. The error does not stop the parse; the identifier is still returned as the type.
  if (!allowVar && result->kind == Kind::IDENTIFIER && static_cast<IdentifierTree*>(result)->name == u"var") {
    syntaxError(result->pos, "compiler.err.restricted.type.not.allowed.here",
                u"'var' is not allowed here");
  }
  return result;
}

ExpressionTree* Parser::term(int newmode) {
  // Runs term() under another mode and puts the caller's mode back. The mode that the term ended
  // in is kept in lastmode_, which is how a caller that allowed both an expression and a type
  // learns which one it got. Read it before the next call, which overwrites it.
  int prevmode = mode_;
  mode_ = newmode;
  ExpressionTree* t = term();
  lastmode_ = mode_;
  mode_ = prevmode;
  return t;
}

// Expression: Expression1 [AssignmentOperator Expression]
ExpressionTree* Parser::term() {
  ExpressionTree* t = term1();
  // The mode is tested after term1 and not before, because parsing the operand may have narrowed
  // it to a type; an "=" after a type belongs to whoever asked for the type.
  if (isMode(EXPR) && assignmentKind(token_.kind)) return termRest(t);
  return t;
}

ExpressionTree* Parser::termRest(ExpressionTree* t) {
  std::optional<Kind> kind = assignmentKind(token_.kind);
  // Returning the operand unchanged lets term3Parens call this without looking at the token first.
  if (!kind) return t;
  int pos = token_.pos;
  next();
  selectExprMode();
  depth_++;
  checkNesting();
  // The right side is a full term(), which makes assignment right-associative: "a = b = c" becomes
  // a = (b = c). Since each further "=" recurses, depth_ is raised around the call and
  // checkNesting is asked.
  ExpressionTree* t1 = term();
  depth_--;
  if (*kind == Kind::ASSIGNMENT) {
    auto* a = make<AssignmentTree>(pos);
    a->startPos = t->startPos;
    a->lhs = t;
    a->rhs = t1;
    a->endPos = t1->endPos;
    return a;
  }
  auto* a = make<CompoundAssignmentTree>(pos, *kind);
  a->startPos = t->startPos;
  a->lhs = t;
  a->rhs = t1;
  a->endPos = t1->endPos;
  return a;
}

// Expression1: Expression2 [? Expression : Expression1]
ExpressionTree* Parser::term1() {
  ExpressionTree* t = term2();
  if (isMode(EXPR) && token_.kind == TK::QUES) {
    // A "?" after an operand settles that it was an expression, so a type is no longer possible
    // for what follows.
    selectExprMode();
    return term1Rest(t);
  }
  return t;
}

ExpressionTree* Parser::term1Rest(ExpressionTree* t) {
  if (token_.kind != TK::QUES) return t;
  int pos = token_.pos;
  next();
  depth_++;
  checkNesting();
  // The middle part is a full term(), so it may hold an assignment. The last part is only a
  // term1(): "a ? b : c ? d : e" nests to the right, and an "=" after the last part is left for
  // term(), which applies it to the whole conditional.
  ExpressionTree* t1 = term();
  accept(TK::COLON);
  ExpressionTree* t2 = term1();
  depth_--;
  auto* c = make<ConditionalExpressionTree>(pos);
  c->startPos = t->startPos;
  c->cond = t;
  c->truepart = t1;
  c->falsepart = t2;
  c->endPos = t2->endPos;
  return c;
}

// Expression2: Expression3 {BinaryOperator Expression3 | instanceof (Type | Pattern)}
ExpressionTree* Parser::term2() {
  ExpressionTree* t = term3();
  // INSTANCEOF has a precedence as well, so this test also sends "x instanceof T" to term2Rest. An
  // operand that stands alone is returned without setting up the stacks.
  if (isMode(EXPR) && precedence(token_.kind) >= TreeInfo::orPrec) {
    selectExprMode();
    return term2Rest(t, TreeInfo::orPrec);
  }
  return t;
}

ExpressionTree* Parser::term2Rest(ExpressionTree* t, int minprec) {
  // Operands and operators waiting for their right-hand side.
  struct PendingOp {
    TokenKind kind;
    int pos;
  };
  // There is one more operand than operators at the top of the loop. For "a + b * c - d", "*" is
  // stacked above "+" because it binds tighter; at "-" both are reduced, giving a + (b * c), and
  // then "-" and d are pushed. The reduction at the end joins them. Equal precedence also reduces,
  // which makes "a - b - c" group as (a - b) - c.
  std::vector<ExpressionTree*> operands;
  std::vector<PendingOp> operators;
  operands.push_back(t);
  bool folded = false;
  // Joins the two top operands with the top operator. The right operand is popped and the new node
  // takes the left one's slot, so both stacks shrink by one and stay in step.
  auto reduce = [&]() {
    ExpressionTree* rhs = operands.back();
    operands.pop_back();
    ExpressionTree* lhs = operands.back();
    PendingOp op = operators.back();
    operators.pop_back();
    auto* b = make<BinaryTree>(op.pos, binaryKind(op.kind));
    b->startPos = lhs->startPos;
    b->lhs = lhs;
    b->rhs = rhs;
    b->endPos = rhs->endPos;
    // Notes that a "+" was built, so that chains without one skip the folding pass.
    if (b->kind == Kind::PLUS) folded = true;
    operands.back() = b;
  };
  while (precedence(token_.kind) >= minprec) {
    int prec = precedence(token_.kind);
    // Operators of at least this precedence on the stack are complete.
    while (!operators.empty() && precedence(operators.back().kind) >= prec) reduce();
    // All tighter operators have been reduced by now, so the top operand is the whole left side:
    // in "a && b + c instanceof T" it is b + c, with "&&" still waiting. The result replaces that
    // operand and no operator is pushed, because there is no right operand to wait for.
    if (token_.kind == TK::INSTANCEOF) {
      int pos = token_.pos;
      next();
      Tree* pattern;
      if (token_.kind == TK::LPAREN) {
        pattern = parsePattern(token_.pos, nullptr, nullptr, false, false);
      } else {
        int patternPos = token_.pos;
        // Modifiers are read before it is known whether a pattern or a plain type follows. The
        // token after the type decides: a name, an underscore or "(" makes it a pattern, and the
        // modifiers go with it.
        ModifiersTree* mods = optFinal(0);
        ExpressionTree* type = unannotatedType(false);
        if (token_.kind == TK::IDENTIFIER || token_.kind == TK::UNDERSCORE || token_.kind == TK::LPAREN) {
          pattern = parsePattern(patternPos, mods, type, false, false);
        } else {
          // A plain type has nowhere to keep modifiers, so "final" is reported here and
          // annotations are moved onto the type as type annotations.
          if ((mods->flags & Flags::ModifierFlags) != 0) {
            syntaxError(mods->pos, "compiler.err.mod.not.allowed.here", u"modifier final not allowed here");
          }
          if (!mods->annotations.empty()) {
            for (AnnotationTree* a : mods->annotations) a->kind = Kind::TYPE_ANNOTATION;
            type = insertAnnotationsToMostInner(type, mods->annotations, false);
          }
          pattern = type;
        }
      }
      ExpressionTree* lhs = operands.back();
      auto* io = make<InstanceOfTree>(pos);
      io->startPos = lhs->startPos;
      io->expr = lhs;
      io->pattern = pattern;
      io->endPos = prevEndPos_;
      operands.back() = io;
      continue;
    }
    operators.push_back(PendingOp{token_.kind, token_.pos});
    next();
    // The operand is one term3, never a nested term2, so a chain of a thousand operators costs
    // stack entries in these vectors and not recursion.
    operands.push_back(term3());
  }
  while (!operators.empty()) reduce();
  ExpressionTree* result = operands.back();
  // Folding waits until the chain is complete, because only then are all operands of the
  // left-nested "+" nodes in place.
  if (folded && options_.allowStringFolding) result = foldStrings(result);
  return result;
}

// Folds the adjacent string literals of a "+" chain into one literal.
ExpressionTree* Parser::foldStrings(ExpressionTree* tree) {
  if (tree->kind != Kind::PLUS) return tree;
  // The operands of the left-nested chain, leftmost first.
  std::vector<ExpressionTree*> operands;
  // Follows the left spine in a loop, taking the right operands, which come out last first and are
  // reversed afterwards. A parenthesized operand is a node of its own kind, so a "+" inside it is
  // not opened up.
  ExpressionTree* cur = tree;
  while (cur->kind == Kind::PLUS) {
    operands.push_back(static_cast<BinaryTree*>(cur)->rhs);
    cur = static_cast<BinaryTree*>(cur)->lhs;
  }
  operands.push_back(cur);
  std::reverse(operands.begin(), operands.end());
  bool changed = false;
  std::vector<ExpressionTree*> folded;
  for (size_t i = 0; i < operands.size();) {
    ExpressionTree* e = operands[i];
    // Looks for a run of at least two literals. In a + "b" + "c" + d the operands are a, "b", "c",
    // d; the run covers the middle two and leaves a, "bc", d. Joining them is valid even after a
    // non-literal, since a + "b" is already a string when "c" is appended.
    if (e->kind == Kind::STRING_LITERAL && i + 1 < operands.size() && operands[i + 1]->kind == Kind::STRING_LITERAL) {
      String value;
      size_t j = i;
      while (j < operands.size() && operands[j]->kind == Kind::STRING_LITERAL) {
        value += static_cast<LiteralTree*>(operands[j])->text;
        j++;
      }
      // The joined literal spans the run: it starts where the first literal starts and ends where
      // the last one ends. Its text is copied into the arena because the local string dies with
      // this block.
      auto* lit = make<LiteralTree>(e->pos, Kind::STRING_LITERAL);
      lit->startPos = e->startPos;
      lit->text = arena_.copy(value);
      lit->endPos = operands[j - 1]->endPos;
      folded.push_back(lit);
      changed = true;
      i = j;
    } else {
      folded.push_back(e);
      i++;
    }
  }
  // Without a run of literals the tree built by term2Rest is kept as it is. Otherwise the chain is
  // rebuilt below, again nested to the left; if everything folded into one literal, the loop does
  // not run and that literal is the result.
  if (!changed) return tree;
  ExpressionTree* result = folded[0];
  for (size_t i = 1; i < folded.size(); i++) {
    auto* b = make<BinaryTree>(folded[i]->startPos, Kind::PLUS);
    b->startPos = result->startPos;
    b->lhs = result;
    b->rhs = folded[i];
    b->endPos = folded[i]->endPos;
    result = b;
  }
  return result;
}

// Expression3:
//   PrefixOp Expression3
//   ( Expr | Type ) Expression3
//   Primary {Selector} {PostfixOp}
ExpressionTree* Parser::term3() {
  // Each way out has to undo this increment. A case that breaks goes through term3Rest at the end,
  // which reads selectors and postfix operators, and is decremented there; a case that returns has
  // to decrement for itself. Forgetting this would leave the count too high for the rest of the
  // parse.
  depth_++;
  checkNesting();
  int pos = token_.pos;
  ExpressionTree* t = nullptr;
  List<Tree> typeArgs;
  bool haveTypeArgs = false;
  // The second token is checked because a lone "<" cannot begin an expression. haveTypeArgs is
  // kept apart from the list so that the cases for this and super ask for an argument list even
  // when no "(" follows, and so that cases such as literals, new and names can report type
  // arguments they have no use for.
  if (token_.kind == TK::LT && isMode(EXPR) && (peekKind(1) == TK::IDENTIFIER || peekKind(1) == TK::QUES ||
                                                peekKind(1) == TK::MONKEYS_AT || isPrimitiveKind(peekKind(1)))) {
    // Explicit type arguments of this(...) or super(...).
    typeArgs = typeArguments(false);
    haveTypeArgs = true;
  }
  switch (token_.kind) {
    case TK::QUES:
      // A wildcard is accepted just inside type arguments, where typeArguments has set TYPEARG
      // along with TYPE. Anywhere else a leading "?" is an error.
      if (isMode(TYPE) && isMode(TYPEARG) && !isMode(NOPARAMS)) {
        selectTypeMode();
        t = typeArgument();
        depth_--;
        return t;
      }
      illegal();
      t = erroneous(pos);
      depth_--;
      return t;
    case TK::PLUSPLUS: case TK::SUBSUB: case TK::BANG: case TK::TILDE: case TK::PLUS: case TK::SUB: {
      if (haveTypeArgs || !isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      TokenKind tk = token_.kind;
      next();
      selectExprMode();
      // The minus is folded into a decimal literal because 2147483648 is in range only with its
      // sign: -2147483648 is an int, 2147483648 is not. Other radices are limited by bit width, so
      // their minus stays a unary operator. The position passed is that of the minus, making it
      // part of the literal.
      if (tk == TK::SUB && (token_.kind == TK::INTLITERAL || token_.kind == TK::LONGLITERAL) && token_.radix == 10) {
        t = literal(pos, true);
        break;
      }
      // The operand takes its own selectors and postfix operators, so "-a.b" negates a.b. Nothing
      // can be selected from the unary node afterwards, which is why this case returns without
      // term3Rest.
      ExpressionTree* operand = term3();
      Kind k;
      switch (tk) {
        case TK::PLUSPLUS: k = Kind::PREFIX_INCREMENT; break;
        case TK::SUBSUB: k = Kind::PREFIX_DECREMENT; break;
        case TK::BANG: k = Kind::LOGICAL_COMPLEMENT; break;
        case TK::TILDE: k = Kind::BITWISE_COMPLEMENT; break;
        case TK::PLUS: k = Kind::UNARY_PLUS; break;
        default: k = Kind::UNARY_MINUS; break;
      }
      auto* u = make<UnaryTree>(pos, k);
      u->arg = operand;
      u->endPos = operand->endPos;
      depth_--;
      return u;
    }
    case TK::LPAREN: {
      if (haveTypeArgs || !isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      t = term3Parens(pos);
      // The operand of a cast and the body of a lambda have already taken what follows them. A
      // parenthesized expression has not, so it breaks out to term3Rest and "(a).b" works.
      if (t->kind == Kind::TYPE_CAST || t->kind == Kind::LAMBDA_EXPRESSION) {
        depth_--;
        return t;
      }
      break;
    }
    case TK::THIS: {
      if (!isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      selectExprMode();
      t = identifierAt(pos, u"this");
      next();
      finish(t);
      // With type arguments present the call is built even if "(" is missing; arguments() then
      // reports the missing parenthesis.
      if (token_.kind == TK::LPAREN || haveTypeArgs) {
        t = argumentsApply(typeArgs, t);
      }
      haveTypeArgs = false;
      break;
    }
    case TK::SUPER: {
      if (!isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      selectExprMode();
      t = identifierAt(pos, u"super");
      next();
      finish(t);
      // Three things may follow super: "::", which is left for term3Rest; an argument list, as in
      // a constructor call; or a dot and a member. Super alone is no expression, so accept(DOT)
      // reports whatever else is found.
      if (token_.kind == TK::COLCOL) {
        // A method reference super::m, handled below.
      } else if (token_.kind == TK::LPAREN || haveTypeArgs) {
        t = argumentsApply(typeArgs, t);
      } else {
        // super.m(...) or super.f
        int dotPos = token_.pos;
        accept(TK::DOT);
        List<Tree> selectTypeArgs;
        bool haveSelectTypeArgs = false;
        // Type arguments between the dot and the name, as in "super.<T>m(x)", belong to the call
        // and are handed to argumentsApply, not to the member selection.
        if (token_.kind == TK::LT) {
          selectTypeArgs = typeArguments(false);
          haveSelectTypeArgs = true;
        }
        auto* sel = make<MemberSelectTree>(dotPos);
        sel->startPos = t->startPos;
        sel->selected = t;
        sel->name = ident();
        t = finish(sel);
        if (token_.kind == TK::LPAREN || haveSelectTypeArgs) t = argumentsApply(selectTypeArgs, t);
      }
      haveTypeArgs = false;
      break;
    }
    case TK::INTLITERAL: case TK::LONGLITERAL: case TK::FLOATLITERAL: case TK::DOUBLELITERAL:
    case TK::CHARLITERAL: case TK::STRINGLITERAL: case TK::TRUE: case TK::FALSE: case TK::NULL_:
      if (haveTypeArgs || !isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      // The mode is settled before literal() consumes the token. The case then breaks, so a
      // selector may follow, as in "abc".length().
      selectExprMode();
      t = literal(pos, false);
      break;
    case TK::NEW: {
      if (haveTypeArgs || !isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      selectExprMode();
      next();
      List<Tree> newTypeArgs;
      // These are the constructor's own type arguments, as in "new <T>C(x)"; those of the class
      // come after its name and are read by creator().
      if (token_.kind == TK::LT) newTypeArgs = typeArguments(false);
      t = creator(pos, newTypeArgs);
      break;
    }
    case TK::MONKEYS_AT: {
      // Type annotations on a type (a cast, an array creation, a class
      // literal's type).
      List<AnnotationTree> typeAnnos = typeAnnotationsOpt();
      // The annotated part is parsed first and the mode it leaves is examined afterwards. If a
      // type is still possible, the annotations go on that type. If it turned out to be an
      // expression, it has to be a method reference or a class literal, and the annotations move
      // to the type inside it; any other expression cannot carry them.
      ExpressionTree* expr = term3();
      if (!isMode(TYPE)) {
        // Annotations on the type of a class literal or a method reference.
        if (expr->kind == Kind::MEMBER_REFERENCE) {
          auto* ref = static_cast<MemberReferenceTree*>(expr);
          ref->expr = insertAnnotationsToMostInner(ref->expr, typeAnnos, false);
          t = ref;
        } else if (expr->kind == Kind::MEMBER_SELECT &&
                   static_cast<MemberSelectTree*>(expr)->name == u"class") {
          auto* sel = static_cast<MemberSelectTree*>(expr);
          sel->selected = insertAnnotationsToMostInner(sel->selected, typeAnnos, false);
          t = sel;
        } else {
          illegal(typeAnnos[0]->pos);
          t = erroneous(typeAnnos[0]->pos);
        }
      } else {
        t = insertAnnotationsToMostInner(expr, typeAnnos, false);
      }
      depth_--;
      return t;
    }
    case TK::UNDERSCORE: case TK::IDENTIFIER: case TK::ASSERT: case TK::ENUM: {
      if (haveTypeArgs) {
        illegal();
        t = erroneous(pos);
        break;
      }
      // One token of lookahead is enough for a lambda with a bare parameter, "x -> ...". NOLAMBDA
      // switches this off, and the name is then parsed as an ordinary one with the arrow left in
      // place.
      if (isMode(EXPR) && !isMode(NOLAMBDA) && peekKind(1) == TK::ARROW) {
        t = lambdaExpressionOrStatement(false, false, pos);
        depth_--;
        return t;
      }
      // term3Identifier ends in term3Rest on its own, so this case returns directly.
      t = term3Identifier(typeArgs, pos);
      depth_--;
      return t;
    }
    case TK::BYTE: case TK::SHORT: case TK::CHAR: case TK::INT: case TK::LONG: case TK::FLOAT: case TK::DOUBLE:
    case TK::BOOLEAN:
      if (haveTypeArgs) illegal();
      // bracketsSuffix decides whether the type may stand here: in an expression it needs ".class"
      // or "::". For "int[]::new" it leaves the "::" alone, and term3Rest, reached through the
      // break, builds the reference.
      t = bracketsSuffix(bracketsOpt(basicType()));
      break;
    case TK::VOID: {
      if (haveTypeArgs) illegal();
      // In an expression void can only begin "void.class", so a dot has to follow; bracketsSuffix
      // then reads the dot and the keyword.
      if (isMode(EXPR)) {
        next();
        if (token_.kind == TK::DOT) {
          auto* prim = make<PrimitiveTypeTree>(pos);
          prim->typetag = TypeKind::VOID;
          prim->endPos = prevEndPos_;
          t = bracketsSuffix(prim);
        } else {
          illegal(pos);
          t = erroneous(pos);
          depth_--;
          return t;
        }
      } else {
        // void as a type argument, as in h.<void>invoke(); rejected later.
        auto* prim = make<PrimitiveTypeTree>(pos);
        prim->typetag = TypeKind::VOID;
        next();
        t = finish(prim);
        depth_--;
        return t;
      }
      break;
    }
    case TK::SWITCH: {
      if (!isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      selectExprMode();
      t = switchExpression(pos);
      break;
    }
    default:
      illegal();
      t = erroneous(pos);
      depth_--;
      return t;
  }
  t = term3Rest(t, List<Tree>());
  depth_--;
  return t;
}

// A name and what follows it: selections, calls, array types and accesses,
// type arguments, class literals, qualified this, super and new.
ExpressionTree* Parser::term3Identifier(List<Tree> typeArgs, int pos) {
  (void)typeArgs;
  // The position is stored first because ident() consumes the token, and C++ does not fix the
  // order in which the arguments of identifierAt are evaluated.
  int identPos = token_.pos;
  ExpressionTree* t = finish(identifierAt(identPos, ident()));
  List<Tree> pendingTypeArgs;
  bool havePending = false;
  // Each pass takes one continuation of the name. A dot and a plain name go round again; brackets,
  // a call and the keyword selectors leave through term3Rest, since what they build is no longer a
  // plain name; all else goes to done.
  while (true) {
    int p = token_.pos;
    List<AnnotationTree> annos = typeAnnotationsOpt();
    // Between a name and what follows it, annotations can stand only before a dimension or before
    // the "..." of a varargs parameter, as in "String @A [] x".
    if (!annos.empty() && token_.kind != TK::LBRACKET && token_.kind != TK::ELLIPSIS) {
      illegal(annos[0]->pos);
      return erroneous(annos[0]->pos);
    }
    switch (token_.kind) {
      case TK::LBRACKET: {
        next();
        // Empty brackets make an array type, and bracketsOptCont collects further pairs with this
        // one already consumed. Anything between the brackets is an index, which needs expression
        // mode; in a pure type, accept reports the missing "]".
        if (token_.kind == TK::RBRACKET) {
          next();
          t = bracketsOptCont(t, p, annos);
          t = bracketsSuffix(t);
        } else {
          if (isMode(EXPR)) {
            selectExprMode();
            ExpressionTree* index = term();
            if (!annos.empty()) illegal(annos[0]->pos);
            auto* a = make<ArrayAccessTree>(p);
            a->startPos = t->startPos;
            a->indexed = t;
            a->index = index;
            accept(TK::RBRACKET);
            t = finish(a);
          } else {
            accept(TK::RBRACKET);
          }
        }
        return term3Rest(t, pendingTypeArgs);
      }
      case TK::LPAREN:
        // When only a type is wanted, the "(" is left where it is. In "x instanceof Point(int a)"
        // the type is Point, and the parenthesis belongs to the pattern that term2Rest reads next.
        if (isMode(EXPR)) {
          selectExprMode();
          t = argumentsApply(pendingTypeArgs, t);
          havePending = false;
        }
        return term3Rest(t, List<Tree>());
      case TK::DOT: {
        int dotPos = token_.pos;
        next();
        // In "a.<T>m(x)" the type arguments come before the name, so they wait in pendingTypeArgs
        // until a later pass reaches the "(" and passes them to the call. If the name ends without
        // a call, the code at done reports them.
        if (token_.kind == TK::LT && isMode(EXPR)) {
          int prevmode = mode_;
          mode_ &= ~NOPARAMS;
          pendingTypeArgs = typeArguments(false);
          havePending = true;
          mode_ = prevmode;
        }
        // These keywords can follow a dot only in an expression. In type mode they are passed to
        // ident() below, as any other token after the dot is.
        if (isMode(EXPR)) {
          switch (token_.kind) {
            case TK::CLASS: {
              if (havePending) illegal();
              selectExprMode();
              auto* sel = make<MemberSelectTree>(dotPos);
              sel->startPos = t->startPos;
              sel->selected = t;
              sel->name = u"class";
              next();
              t = finish(sel);
              return term3Rest(t, List<Tree>());
            }
            case TK::THIS: {
              if (havePending) illegal();
              selectExprMode();
              auto* sel = make<MemberSelectTree>(dotPos);
              sel->startPos = t->startPos;
              sel->selected = t;
              sel->name = u"this";
              next();
              t = finish(sel);
              return term3Rest(t, List<Tree>());
            }
            case TK::SUPER: {
              selectExprMode();
              auto* sel = make<MemberSelectTree>(dotPos);
              sel->startPos = t->startPos;
              sel->selected = t;
              sel->name = u"super";
              next();
              t = finish(sel);
              // Outer.super.m(...), Outer.super::m or Outer.super(...)
              if (token_.kind == TK::LPAREN || havePending) {
                t = argumentsApply(pendingTypeArgs, t);
              } else if (token_.kind == TK::DOT) {
                int d2 = token_.pos;
                next();
                List<Tree> ta;
                bool haveTa = false;
                if (token_.kind == TK::LT) {
                  ta = typeArguments(false);
                  haveTa = true;
                }
                auto* s2 = make<MemberSelectTree>(d2);
                s2->startPos = t->startPos;
                s2->selected = t;
                s2->name = ident();
                t = finish(s2);
                if (token_.kind == TK::LPAREN || haveTa) t = argumentsApply(ta, t);
              }
              return term3Rest(t, List<Tree>());
            }
            case TK::NEW: {
              if (havePending) illegal();
              selectExprMode();
              int newPos = token_.pos;
              next();
              List<Tree> ta;
              if (token_.kind == TK::LT) ta = typeArguments(false);
              // The name parsed so far becomes the enclosing instance, as in "outer.new Inner()".
              t = innerCreator(newPos, ta, t);
              return term3Rest(t, List<Tree>());
            }
            default:
              break;
          }
        }
        List<AnnotationTree> tyannos;
        // Annotations after the dot, as in "java.lang.@A String", sit in front of the last name
        // but are attached to a node around the whole selection made so far, so that node starts
        // where the qualifier starts.
        if (isMode(TYPE) && token_.kind == TK::MONKEYS_AT) tyannos = typeAnnotationsOpt();
        auto* sel = make<MemberSelectTree>(dotPos);
        sel->startPos = t->startPos;
        sel->selected = t;
        sel->name = ident();
        t = finish(sel);
        if (!tyannos.empty()) {
          auto* at = make<AnnotatedTypeTree>(tyannos[0]->pos);
          at->startPos = t->startPos;
          at->annotations = tyannos;
          at->underlyingType = t;
          t = finish(at);
        }
        break;
      }
      case TK::ELLIPSIS:
        // Annotations in front of "..." describe the varargs dimension, which the code that reads
        // the parameter builds. They were consumed here, so they are handed back through
        // typeAnnotationsPushedBack_ where that is permitted.
        if (permitTypeAnnotationsPushBack_) {
          typeAnnotationsPushedBack_.assign(annos.begin(), annos.end());
        } else if (!annos.empty()) {
          illegal(annos[0]->pos);
        }
        goto done;
      case TK::LT:
        // In a pure expression "<" is usually less-than, so the tokens ahead are scanned before
        // anything is consumed. For "i < n" the scan fails, done leaves the "<" alone because TYPE
        // is not set, and term2 reads it as an operator. Where a type is possible, done reads the
        // type arguments instead.
        if (!isMode(TYPE) && isUnboundMemberRef()) {
          // A method reference whose qualifier is a generic type: A<S>::m.
          int ltPos = token_.pos;
          next();
          size_t args = mark();
          push(typeArgument());
          while (token_.kind == TK::COMMA) {
            next();
            push(typeArgument());
          }
          // The end of nested arguments may be one token: for "A<B<C>>::m" the inner list takes
          // one ">" from ">>" and leaves the other for this list.
          if (token_.kind == TK::GT || token_.kind == TK::GTGT || token_.kind == TK::GTGTGT) {
            splitGreater();
          } else {
            accept(TK::GT);
          }
          auto* ta = make<ParameterizedTypeTree>(ltPos);
          ta->startPos = t->startPos;
          ta->clazz = t;
          ta->arguments = take<Tree>(args);
          t = finish(ta);
          while (token_.kind == TK::DOT) {
            int d = token_.pos;
            next();
            // Further parts, as in "A<B>.C<D>::m", are read in type mode, because typeArgumentsOpt
            // takes a "<" in that mode only.
            selectTypeMode();
            auto* sel = make<MemberSelectTree>(d);
            sel->startPos = t->startPos;
            sel->selected = t;
            sel->name = ident();
            t = finish(sel);
            t = typeArgumentsOpt(t);
          }
          t = bracketsOpt(t);
          if (token_.kind != TK::COLCOL) {
            illegal();
            t = erroneous(token_.pos);
          }
          // Reading the qualifier may have switched expression mode off, and term3Rest accepts
          // "::" only with it on.
          selectExprMode();
          return term3Rest(t, List<Tree>());
        }
        goto done;
      default:
        goto done;
    }
  }
done:
  if (havePending) illegal();
  // Where both an expression and a type were possible, a "<" here commits the name to being a
  // type: typeArgumentsOpt narrows the mode, and the caller sees that in lastmode_.
  t = typeArgumentsOpt(t);
  (void)pos;
  return term3Rest(t, List<Tree>());
}

// Selectors and postfix operators after a primary.
ExpressionTree* Parser::term3Rest(ExpressionTree* t, List<Tree> typeArgs) {
  (void)typeArgs;
  // Each pass reads one selector and wraps the tree so far, so "a[i].b(c)" grows from the inside
  // out. Postfix operators come after the loop, which means that no selector can follow them.
  while (true) {
    int pos1 = token_.pos;
    List<AnnotationTree> annos = typeAnnotationsOpt();
    if (token_.kind == TK::LBRACKET) {
      next();
      // Empty brackets can only belong to a type, so the mode is narrowed and the array type
      // returned at once. The exception is "::" after them, as in "List<A>[]::new", where the
      // array type is the qualifier of an expression and the loop goes on.
      if (isMode(TYPE) && token_.kind == TK::RBRACKET) {
        int prevmode = mode_;
        selectTypeMode();
        next();
        t = bracketsOptCont(t, pos1, annos);
        if (token_.kind == TK::COLCOL) {
          selectExprMode();
          continue;
        }
        (void)prevmode;
        return t;
      }
      if (isMode(EXPR)) {
        selectExprMode();
        ExpressionTree* index = term();
        auto* a = make<ArrayAccessTree>(pos1);
        a->startPos = t->startPos;
        a->indexed = t;
        a->index = index;
        accept(TK::RBRACKET);
        t = finish(a);
      } else {
        accept(TK::RBRACKET);
      }
      continue;
    }
    if (token_.kind == TK::DOT) {
      int dotPos = token_.pos;
      next();
      List<Tree> selectTypeArgs;
      bool haveSelectTypeArgs = false;
      if (token_.kind == TK::LT && isMode(EXPR)) {
        selectTypeArgs = typeArguments(false);
        haveSelectTypeArgs = true;
      }
      // This is the qualified superclass constructor call, "outer.super(x)". argumentsApply is
      // called without a test, so a missing "(" is reported.
      if (token_.kind == TK::SUPER && isMode(EXPR)) {
        selectExprMode();
        auto* sel = make<MemberSelectTree>(dotPos);
        sel->startPos = t->startPos;
        sel->selected = t;
        sel->name = u"super";
        next();
        t = finish(sel);
        t = argumentsApply(selectTypeArgs, t);
        continue;
      }
      if (token_.kind == TK::NEW && isMode(EXPR)) {
        if (haveSelectTypeArgs) illegal();
        selectExprMode();
        int newPos = token_.pos;
        next();
        List<Tree> ta;
        if (token_.kind == TK::LT) ta = typeArguments(false);
        t = innerCreator(newPos, ta, t);
        continue;
      }
      List<AnnotationTree> tyannos;
      if (isMode(TYPE) && token_.kind == TK::MONKEYS_AT) tyannos = typeAnnotationsOpt();
      auto* sel = make<MemberSelectTree>(dotPos);
      sel->startPos = t->startPos;
      sel->selected = t;
      if (token_.kind == TK::CLASS && isMode(EXPR)) {
        sel->name = u"class";
        next();
      } else if (token_.kind == TK::THIS && isMode(EXPR)) {
        sel->name = u"this";
        next();
      } else {
        sel->name = ident();
      }
      t = finish(sel);
      if (!tyannos.empty()) {
        auto* at = make<AnnotatedTypeTree>(tyannos[0]->pos);
        at->startPos = t->startPos;
        at->annotations = tyannos;
        at->underlyingType = t;
        t = finish(at);
      }
      // Type arguments read after the dot are valid only for a call. Without "(", they are an
      // error, while a "<" after the name may still begin the arguments of a type such as
      // "A<B>.C<D>".
      if (token_.kind == TK::LPAREN && isMode(EXPR)) {
        t = argumentsApply(selectTypeArgs, t);
      } else {
        if (haveSelectTypeArgs) illegal();
        t = typeArgumentsOpt(t);
      }
      continue;
    }
    if (isMode(EXPR) && token_.kind == TK::COLCOL) {
      selectExprMode();
      if (!annos.empty()) {
        illegal(annos[0]->pos);
        return erroneous(annos[0]->pos);
      }
      // The qualifier's start is passed as the position, so the reference is placed there and not
      // at the "::".
      t = memberReferenceSuffix(t->startPos, t);
      continue;
    }
    if (!annos.empty()) {
      // Nothing that annotations could apply to was found. They may belong to a following "...",
      // so they are pushed back if the caller allows that, and rejected otherwise.
      if (permitTypeAnnotationsPushBack_) {
        typeAnnotationsPushedBack_.assign(annos.begin(), annos.end());
      } else {
        illegal(annos[0]->pos);
        return erroneous(annos[0]->pos);
      }
    }
    break;
  }
  while ((token_.kind == TK::PLUSPLUS || token_.kind == TK::SUBSUB) && isMode(EXPR)) {
    // Seeing "++" or "--" settles that the term is an expression, which matters at the start of a
    // statement where a type was possible too.
    selectExprMode();
    auto* u = make<UnaryTree>(token_.pos,
                              token_.kind == TK::PLUSPLUS ? Kind::POSTFIX_INCREMENT : Kind::POSTFIX_DECREMENT);
    u->startPos = t->startPos;
    u->arg = t;
    next();
    t = finish(u);
  }
  return t;
}

// A parenthesis: a cast, a lambda's parameters, or a parenthesized
// expression.
ExpressionTree* Parser::term3Parens(int pos) {
  // The choice is made by looking ahead before the "(" is consumed, so each branch below starts
  // from the same token and no parse has to be undone.
  ParensResult pres = analyzeParens();
  switch (pres) {
    case ParensResult::CAST: {
      accept(TK::LPAREN);
      selectTypeMode();
      // The scratch stack is shared by all nested lists. mark() notes its height, push() adds
      // nodes, and take() removes the nodes above the mark as a list. Each mark therefore has to
      // be matched by a take or a resize before returning.
      size_t targets = mark();
      ExpressionTree* type = parseType();
      push(type);
      while (token_.kind == TK::AMP) {
        next();
        push(parseType());
      }
      Tree* clazz;
      if (scratch_.size() - targets > 1) {
        auto* it = make<IntersectionTypeTree>(pos);
        it->bounds = take<Tree>(targets);
        it->endPos = it->bounds.back()->endPos;
        clazz = it;
      } else {
        // A single target needs no intersection node. The stack is cut back all the same, since
        // the node left on it would end up in the list of an enclosing construct.
        scratch_.resize(targets);
        clazz = type;
      }
      accept(TK::RPAREN);
      selectExprMode();
      // The operand is one term3, so a cast binds tighter than any binary operator: "(A) b + c" is
      // ((A) b) + c. Expression mode has to be back on first, because reading the target switched
      // to types.
      ExpressionTree* t1 = term3();
      auto* cast = make<TypeCastTree>(pos);
      cast->clazz = clazz;
      cast->expr = t1;
      cast->endPos = t1->endPos;
      return cast;
    }
    case ParensResult::IMPLICIT_LAMBDA:
    case ParensResult::EXPLICIT_LAMBDA:
      return lambdaExpressionOrStatement(true, pres == ParensResult::EXPLICIT_LAMBDA, pos);
    case ParensResult::PARENS:
    default: {
      accept(TK::LPAREN);
      selectExprMode();
      // The same levels as term(), written out. Each Rest method returns its argument unchanged
      // when its operator is not there, so for "(a)" the operand passes through all three.
      ExpressionTree* inner = termRest(term1Rest(term2Rest(term3(), TreeInfo::orPrec)));
      accept(TK::RPAREN);
      auto* p = make<ParenthesizedTree>(pos);
      p->expr = inner;
      return finish(p);
    }
  }
}

// Looks ahead past an annotation "@Name[(...)]" at token i; on success i is
// the token after it.
bool Parser::lookaheadAnnotation(int& i) {
  // Works on token offsets only and consumes nothing. On failure i may have moved part of the way,
  // so a caller that goes on after false must have passed a copy.
  if (peekKind(i) != TK::MONKEYS_AT) return false;
  i++;
  // "@interface" opens a declaration, not an annotation.
  if (peekKind(i) == TK::INTERFACE) return false;
  if (peekKind(i) != TK::IDENTIFIER) return false;
  i++;
  while (peekKind(i) == TK::DOT && peekKind(i + 1) == TK::IDENTIFIER) i += 2;
  if (peekKind(i) == TK::LPAREN) {
    // The arguments are skipped by counting parentheses, whatever is between them. For "@A(b(1))
    // x" the depth goes 1, 2, 1, 0 and i ends on x. The test for the end of the input keeps an
    // unclosed "(" from looping forever.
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
  // For "<A<B>>" the depth goes 1, 2 and then, at ">>", straight to 0, so i ends after that token.
  // A negative depth means that more brackets close than were opened, so it is no argument list.
  // Tokens that cannot occur in a type end the scan at once, as the 5 in "i < 5" does.
  while (true) {
    TokenKind k = peekKind(i);
    switch (k) {
      case TK::LT: depth++; break;
      case TK::GT: depth -= 1; break;
      case TK::GTGT: depth -= 2; break;
      case TK::GTGTGT: depth -= 3; break;
      case TK::IDENTIFIER: case TK::UNDERSCORE: case TK::QUES: case TK::EXTENDS: case TK::SUPER: case TK::DOT:
      case TK::COMMA: case TK::AMP: case TK::LBRACKET: case TK::RBRACKET: case TK::BYTE: case TK::SHORT:
      case TK::CHAR: case TK::INT: case TK::LONG: case TK::FLOAT: case TK::DOUBLE: case TK::BOOLEAN: case TK::VOID:
        break;
      case TK::MONKEYS_AT: {
        // The annotation is skipped with a copy, and the loop goes on without the increment below,
        // since i then already stands on the token after it.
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
  // On success i is the first token that is no part of the type, and analyzeParens decides by that
  // token.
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
        // The dot is looked past with a copy, so i moves only if a name follows. In "A.class" it
        // stays on the dot, which tells analyzeParens that the parenthesis holds an expression.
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
    // Only an empty pair of brackets counts. For "a[i]" the scan stops at "[", so an array access
    // is not taken for an array type.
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
  // "()" is valid only as an empty parameter list, which is treated as explicit. Without the arrow
  // it falls to the branch for a parenthesized expression, where the missing operand is reported.
  if (k1 == TK::RPAREN) {
    return peekKind(2) == TK::ARROW ? ParensResult::EXPLICIT_LAMBDA : ParensResult::PARENS;
  }
  // For a single name the token after ")" decides: "(a) -> x" is a lambda, "(a) b" a cast, and
  // "(a) + b" a parenthesized expression.
  if ((k1 == TK::IDENTIFIER || k1 == TK::UNDERSCORE) && peekKind(2) == TK::RPAREN) {
    TokenKind k3 = peekKind(3);
    if (k3 == TK::ARROW) return ParensResult::IMPLICIT_LAMBDA;
    return canFollowReferenceCast(k3) && !isLiteralKind(k3) ? ParensResult::CAST
           : canFollowReferenceCast(k3)                      ? ParensResult::CAST
                                                             : ParensResult::PARENS;
  }
  if ((k1 == TK::IDENTIFIER || k1 == TK::UNDERSCORE) && peekKind(2) == TK::COMMA) {
    // (a, b) -> ...: implicit parameters, unless a type follows a name.
    int i = 1;
    // The arrow is not checked once names and commas run up to ")", because neither a cast nor a
    // parenthesized expression has a comma at this level.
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
  // "final" can begin only a declared parameter, so no further look is needed; the same holds
  // below when it comes after annotations.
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
  // A type followed by a name or by "..." is a parameter declaration, as in "(int x) ->" or
  // "(String... s) ->".
  if (after == TK::IDENTIFIER || after == TK::UNDERSCORE || after == TK::ELLIPSIS) {
    return ParensResult::EXPLICIT_LAMBDA;
  }
  // Each part has to read as a type, and the token after ")" has to be able to start an operand.
  // "(a & b) + c" fails the second test and stays a bitwise expression.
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
    // The contents could be a type or an expression, so the next token settles it as for a single
    // name: "(a.b) c" is a cast, "(a.b) - c" a subtraction.
    return canFollowReferenceCast(next) ? ParensResult::CAST : ParensResult::PARENS;
  }
  return ParensResult::PARENS;
}

// Whether "<" at the current token starts the type arguments of the
// qualifier of a method reference, as in A<B>::m or A<B>.C::m.
bool Parser::isUnboundMemberRef() {
  // Offset 0 is the current token. After the arguments, further names with their own arguments and
  // empty brackets may follow in any number, and the answer is yes only if "::" comes after them.
  // Nothing is consumed.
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

// LambdaExpression: LambdaParameters -> LambdaBody
ExpressionTree* Parser::lambdaExpressionOrStatement(bool hasParens, bool explicitParams, int pos) {
  size_t params = mark();
  // The parameters come in three forms: one bare name, a parenthesized list with types, and a
  // parenthesized list of names only. All three collect their parameters above the same mark. The
  // tree records whether parentheses were written, so "x -> y" and "(x) -> y" stay
  // distinguishable.
  if (!hasParens) {
    // x -> ...
    int p = token_.pos;
    // Implicit parameters have no modifiers in the source, hence the position -1; the node is
    // still made so that it can carry the PARAMETER flag.
    auto* mods = make<ModifiersTree>(-1);
    mods->flags = Flags::PARAMETER;
    Name n;
    if (token_.kind == TK::UNDERSCORE) {
      next();
      n = u"";
    } else {
      n = ident();
    }
    auto* var = make<VariableTree>(p);
    var->mods = mods;
    var->name = n;
    push(finish(var));
    return lambdaExpressionOrStatementRest(take<VariableTree>(params), pos, false);
  }
  if (explicitParams) {
    // formalParameters pushes the parameters onto the scratch stack above the mark, from where
    // they are taken as a list.
    formalParameters(params, nullptr, true, false);
    List<VariableTree> list = take<VariableTree>(params);
    // "var" parameters have no type.
    bool anyVar = false;
    bool anyExplicit = false;
    // A "var" parameter ends up without a type, like an implicit one, and declaredUsingVar keeps
    // the difference. "(var a, int b)" sets both flags and is reported below; the lambda is still
    // built from the list.
    for (VariableTree* v : list) {
      if (v->vartype != nullptr && v->vartype->kind == Kind::IDENTIFIER &&
          static_cast<IdentifierTree*>(v->vartype)->name == u"var") {
        // A "var" lambda parameter starts at "var", after its modifiers.
        v->startPos = v->vartype->startPos;
        v->vartype = nullptr;
        v->declaredUsingVar = true;
        anyVar = true;
      } else if (v->vartype != nullptr) {
        anyExplicit = true;
      }
    }
    if (anyVar && anyExplicit) {
      log_.error(pos, "compiler.err.invalid.lambda.parameter.declaration",
                 u"invalid lambda parameter declaration\n  (cannot mix 'var' and explicitly-typed parameters)");
      logged_ = log_.diagnostics().size();
    }
    return lambdaExpressionOrStatementRest(list, pos, true);
  }
  // (a, b) -> ...
  accept(TK::LPAREN);
  while (true) {
    int p = token_.pos;
    auto* mods = make<ModifiersTree>(-1);
    mods->flags = Flags::PARAMETER;
    Name n;
    if (token_.kind == TK::UNDERSCORE) {
      next();
      n = u"";
    } else {
      n = ident();
    }
    auto* var = make<VariableTree>(p);
    var->mods = mods;
    var->name = n;
    push(finish(var));
    if (token_.kind != TK::COMMA) break;
    next();
  }
  accept(TK::RPAREN);
  return lambdaExpressionOrStatementRest(take<VariableTree>(params), pos, true);
}

ExpressionTree* Parser::lambdaExpressionOrStatementRest(List<VariableTree> params, int pos, bool parenthesized) {
  // All forms of parameters meet here with the arrow as the current token. The position passed
  // along is where the parameters begin, not that of the arrow.
  accept(TK::ARROW);
  auto* lambda = make<LambdaExpressionTree>(pos);
  lambda->params = params;
  lambda->parenthesized = parenthesized;
  return lambdaBody(lambda);
}

ExpressionTree* Parser::lambdaBody(LambdaExpressionTree* lambda) {
  // A "{" always means a block body, as no expression begins with one. The body is parsed as a
  // full expression otherwise, so it reaches as far as it can: "x -> a = b" has the assignment as
  // its body.
  if (token_.kind == TK::LBRACE) {
    lambda->body = block();
    lambda->bodyKind = BodyKind::STATEMENT;
  } else {
    lambda->body = parseExpression();
    lambda->bodyKind = BodyKind::EXPRESSION;
  }
  lambda->endPos = lambda->body->endPos;
  return lambda;
}

// MemberReferenceSuffix: :: [TypeArguments] Identifier | :: [TypeArguments] new
ExpressionTree* Parser::memberReferenceSuffix(int pos, ExpressionTree* t) {
  selectExprMode();
  accept(TK::COLCOL);
  auto* ref = make<MemberReferenceTree>(pos);
  ref->expr = t;
  if (token_.kind == TK::LT) {
    List<Tree> ta = typeArguments(false);
    ref->typeargs = List<ExpressionTree>(reinterpret_cast<ExpressionTree* const*>(ta.begin()), ta.size());
    ref->hasTypeArguments = true;
  }
  if (token_.kind == TK::NEW) {
    ref->mode = ReferenceMode::NEW;
    // A constructor reference has no name in the source, so it gets the name the JVM uses for
    // constructors.
    ref->name = u"<init>";
    next();
  } else {
    ref->mode = ReferenceMode::INVOKE;
    ref->name = ident();
  }
  return finish(ref);
}

// Arguments: ( [Expression {, Expression}] ), applied to a method select.
ExpressionTree* Parser::argumentsApply(List<Tree> typeArgs, ExpressionTree* t) {
  // The call is placed at its "(" but starts where the method name or its qualifier starts. It may
  // be called when no "(" is there, which leaves the error to arguments() and still yields a call
  // node.
  int pos = token_.pos;
  List<ExpressionTree> args = arguments();
  auto* call = make<MethodInvocationTree>(pos);
  call->startPos = t->startPos;
  call->typeargs = typeArgs;
  call->meth = t;
  call->args = args;
  return finish(call);
}

List<ExpressionTree> Parser::arguments() {
  size_t args = mark();
  // Returns the arguments read so far whatever happens. For "f(a b)" that is a, with an error at
  // b: the token is not consumed, and errorEndPos_ is moved up to it so that the error region
  // reaches it.
  if (token_.kind == TK::LPAREN) {
    next();
    if (token_.kind != TK::RPAREN) {
      push(parseExpression());
      while (token_.kind == TK::COMMA) {
        next();
        push(parseExpression());
      }
    }
    if (token_.kind == TK::RPAREN) {
      next();
    } else {
      errorEndPos_ = std::max(errorEndPos_, token_.pos);
      expected2(TK::RPAREN, TK::COMMA);
    }
  } else {
    syntaxError(token_.pos, "compiler.err.expected", u"'(' expected");
  }
  return take<ExpressionTree>(args);
}

ExpressionTree* Parser::typeArgumentsOpt(ExpressionTree* t) {
  // With NOPARAMS set, a "<" is left for the caller. Otherwise it proves that t is a type, so the
  // mode is narrowed before the arguments are read.
  if (token_.kind == TK::LT && isMode(TYPE) && !isMode(NOPARAMS)) {
    selectTypeMode();
    return typeArguments(t, false);
  }
  return t;
}

List<Tree> Parser::typeArgumentsOpt(int useMode) {
  if (token_.kind == TK::LT) {
    if ((mode_ & useMode) == 0 || isMode(NOPARAMS)) {
      illegal();
      return List<Tree>();
    }
    // The mode is replaced and not restored here, so a caller that needs its former mode has to
    // save it first.
    mode_ = useMode;
    return typeArguments(false);
  }
  return List<Tree>();
}

// TypeArguments: < TypeArgument {, TypeArgument} >  (or the diamond <>)
List<Tree> Parser::typeArguments(bool diamondAllowed) {
  size_t args = mark();
  if (token_.kind == TK::LT) {
    next();
    // A diamond has no arguments, so it returns an empty list and sets DIAMOND in the mode to tell
    // it from a list that was not there. Nothing has been pushed yet, so leaving without take() is
    // correct.
    if (token_.kind == TK::GT && diamondAllowed) {
      mode_ |= DIAMOND;
      next();
      return List<Tree>();
    }
    int prevmode = mode_;
    // In expression mode these are explicit type arguments of a call, which cannot be wildcards,
    // so each one is a plain type. In type mode typeArgument() also takes "?".
    push(!isMode(EXPR) ? typeArgument() : parseType());
    while (token_.kind == TK::COMMA) {
      next();
      push(!isMode(EXPR) ? typeArgument() : parseType());
    }
    mode_ = prevmode;
    switch (token_.kind) {
      // The scanner reads ">>" as one token, and "List<A>=" ends in ">=". Only the first ">"
      // closes this list; in "Map<A, List<B>>" the inner list splits ">>", and the outer one then
      // finds a plain ">".
      case TK::GTGTGTEQ: case TK::GTGTEQ: case TK::GTEQ: case TK::GTGTGT: case TK::GTGT:
        splitGreater();
        break;
      case TK::GT:
        next();
        break;
      default:
        // The error node is added as a last argument, so those read before it are kept and the
        // list still shows where it broke off.
        push(syntaxErrorTree(token_.pos, {}, "compiler.err.expected2", u"> or ',' expected"));
        break;
    }
  } else {
    push(syntaxErrorTree(token_.pos, {}, "compiler.err.expected", u"'<' expected"));
  }
  return take<Tree>(args);
}

ExpressionTree* Parser::typeArguments(ExpressionTree* t, bool diamondAllowed) {
  int pos = token_.pos;
  int prevmode = mode_;
  // TYPEARG lets term3 accept a wildcard. DIAMOND is carried in from the caller and, if set,
  // carried out again after the mode is restored, because creator() looks at it once this has
  // returned.
  mode_ = TYPE | TYPEARG | (mode_ & DIAMOND);
  List<Tree> args = typeArguments(diamondAllowed);
  bool diamond = (mode_ & DIAMOND) != 0;
  mode_ = prevmode;
  if (diamond) mode_ |= DIAMOND;
  auto* ta = make<ParameterizedTypeTree>(pos);
  ta->startPos = t->startPos;
  ta->clazz = t;
  ta->arguments = args;
  return finish(ta);
}

// TypeArgument: Type | [Annotations] ? [(extends | super) Type]
ExpressionTree* Parser::typeArgument() {
  // Annotations may stand before a type or before "?", so they are read before the two are told
  // apart. For a type they are passed on to parseType, and for a wildcard they are wrapped around
  // it at the end.
  List<AnnotationTree> annotations = typeAnnotationsOpt();
  if (token_.kind != TK::QUES) return parseType(false, annotations);
  int pos = token_.pos;
  next();
  WildcardTree* w;
  if (token_.kind == TK::EXTENDS) {
    next();
    w = make<WildcardTree>(pos, Kind::EXTENDS_WILDCARD);
    w->inner = parseType();
  } else if (token_.kind == TK::SUPER) {
    next();
    w = make<WildcardTree>(pos, Kind::SUPER_WILDCARD);
    w->inner = parseType();
  } else if (isLaxIdentifier(token_.kind)) {
    // "? Foo": a missing bound keyword.
    w = make<WildcardTree>(pos, Kind::UNBOUNDED_WILDCARD);
    // The wildcard is finished before the error is reported, and the name after it is not
    // consumed, so the node covers the "?" only.
    finish(w);
    syntaxError(token_.pos, "compiler.err.expected3", u">, extends, or super expected");
    return w;
  } else {
    w = make<WildcardTree>(pos, Kind::UNBOUNDED_WILDCARD);
  }
  finish(w);
  if (!annotations.empty()) {
    auto* at = make<AnnotatedTypeTree>(annotations[0]->pos);
    at->annotations = annotations;
    at->underlyingType = w;
    return finish(at);
  }
  return w;
}

// BracketsOpt: { [Annotations] [ ] }
ExpressionTree* Parser::bracketsOpt(ExpressionTree* t, List<AnnotationTree> annotations) {
  // Two sets of annotations are in play: those passed in go on the innermost element type, those
  // read here on the dimension that follows.
  List<AnnotationTree> nextLevelAnnotations = typeAnnotationsOpt();
  // Both brackets are checked before either is consumed, so "[" with an index or a size in it is
  // left for the caller.
  if (token_.kind == TK::LBRACKET && peekKind(1) == TK::RBRACKET) {
    int pos = token_.pos;
    next();
    next();
    t = bracketsOptCont(t, pos, nextLevelAnnotations);
  } else if (!nextLevelAnnotations.empty()) {
    if (permitTypeAnnotationsPushBack_) {
      typeAnnotationsPushedBack_.assign(nextLevelAnnotations.begin(), nextLevelAnnotations.end());
    } else {
      illegal(nextLevelAnnotations[0]->pos);
      return erroneous(nextLevelAnnotations[0]->pos);
    }
  }
  if (!annotations.empty()) t = insertAnnotationsToMostInner(t, annotations, false);
  return t;
}

// The dimensions after a first "[]" at pos (already consumed) with its
// annotations: the first pair is the outermost array type.
ExpressionTree* Parser::bracketsOptCont(ExpressionTree* t, int pos, List<AnnotationTree> annotations) {
  struct Dim {
    int pos;
    List<AnnotationTree> annotations;
  };
  // The pairs are collected first because the nesting runs against the reading order: the first
  // pair written is the outermost array.
  std::vector<Dim> dims;
  dims.push_back(Dim{pos, annotations});
  while (true) {
    List<AnnotationTree> annos = typeAnnotationsOpt();
    if (token_.kind == TK::LBRACKET && peekKind(1) == TK::RBRACKET) {
      int p = token_.pos;
      next();
      next();
      dims.push_back(Dim{p, annos});
      continue;
    }
    if (!annos.empty()) {
      if (permitTypeAnnotationsPushBack_) {
        typeAnnotationsPushedBack_.assign(annos.begin(), annos.end());
      } else {
        illegal(annos[0]->pos);
      }
    }
    break;
  }
  int end = prevEndPos_;
  // Builds from the last pair to the first. For "int[] @A []" the second pair is wrapped first,
  // giving an annotated int[], and the first pair then makes an array of that. All levels start at
  // the element type and share one end. The loop tests before it decrements, because the index is
  // unsigned.
  for (size_t i = dims.size(); i-- > 0;) {
    auto* arr = make<ArrayTypeTree>(dims[i].pos);
    arr->startPos = t->startPos;
    arr->elemtype = t;
    arr->endPos = end;
    t = arr;
    if (!dims[i].annotations.empty()) {
      auto* at = make<AnnotatedTypeTree>(dims[i].pos);
      at->startPos = t->startPos;
      at->annotations = dims[i].annotations;
      at->underlyingType = t;
      at->endPos = end;
      t = at;
    }
  }
  return t;
}

// BracketsSuffixExpr: . class  (after a primitive or array type in an
// expression)
ExpressionTree* Parser::bracketsSuffix(ExpressionTree* t) {
  if (isMode(EXPR) && token_.kind == TK::DOT) {
    selectExprMode();
    int pos = token_.pos;
    next();
    auto* sel = make<MemberSelectTree>(pos);
    sel->startPos = t->startPos;
    sel->selected = t;
    if (token_.kind == TK::CLASS) {
      next();
      sel->name = u"class";
    } else {
      // The token is known not to be "class", so this only reports the error; the placeholder name
      // keeps the selection complete.
      accept(TK::CLASS);
      sel->name = u"<error>";
    }
    return finish(sel);
  }
  if (isMode(TYPE)) {
    // A type without ".class" is settled as a type, unless "::" follows, where it is the qualifier
    // of a method reference and expression mode is still needed. If no type was allowed here at
    // all, the missing ".class" is an error.
    if (token_.kind != TK::COLCOL) selectTypeMode();
  } else if (token_.kind != TK::COLCOL) {
    syntaxError(token_.pos, "compiler.err.dot.class.expected", u"'.class' expected");
  }
  return t;
}

ExpressionTree* Parser::basicType() {
  auto* prim = make<PrimitiveTypeTree>(token_.pos);
  prim->typetag = typeKindOf(token_.kind);
  next();
  return finish(prim);
}

// Creator:
//   [Annotations] Qualident [TypeArguments] ( ClassCreatorRest | ArrayCreatorRest )
//   [Annotations] BasicType ArrayCreatorRest
ExpressionTree* Parser::creator(int newpos, List<Tree> typeArgs) {
  List<AnnotationTree> newAnnotations = typeAnnotationsOpt();
  if (isPrimitiveKind(token_.kind)) {
    if (!typeArgs.empty()) {
      // Type arguments on an array creation.
    }
    // A primitive type can only be the element type of an array, so no argument list is considered
    // after it.
    ExpressionTree* elemtype = basicType();
    if (!newAnnotations.empty()) elemtype = insertAnnotationsToMostInner(elemtype, newAnnotations, false);
    return arrayCreatorRest(newpos, elemtype);
  }
  int prevmode = mode_;
  // The class name is read in type mode and the former mode is restored after the loop, because
  // the arguments or array sizes that follow are expressions.
  selectTypeMode();
  int identPos = token_.pos;
  ExpressionTree* t = finish(identifierAt(identPos, ident()));
  int lastTypeargsPos = -1;
  if (token_.kind == TK::LT) {
    lastTypeargsPos = token_.pos;
    mode_ |= DIAMOND;
    t = typeArguments(t, true);
  }
  while (token_.kind == TK::DOT) {
    // Only the last class in the chain may have a diamond. In "new A<>.B()" the arguments of A are
    // empty when the dot is reached, and the error is placed at the "<" remembered in
    // lastTypeargsPos.
    if ((mode_ & DIAMOND) != 0 && lastTypeargsPos >= 0 && t->kind == Kind::PARAMETERIZED_TYPE &&
        static_cast<ParameterizedTypeTree*>(t)->arguments.empty()) {
      // A diamond before a dot.
      syntaxError(lastTypeargsPos, "compiler.err.cant.apply.diamond", u"cannot infer type arguments");
    }
    int pos = token_.pos;
    next();
    List<AnnotationTree> tyannos = typeAnnotationsOpt();
    auto* sel = make<MemberSelectTree>(pos);
    sel->startPos = t->startPos;
    sel->selected = t;
    sel->name = ident();
    t = finish(sel);
    if (!tyannos.empty()) {
      auto* at = make<AnnotatedTypeTree>(tyannos[0]->pos);
      at->startPos = t->startPos;
      at->annotations = tyannos;
      at->underlyingType = t;
      t = finish(at);
    }
    if (token_.kind == TK::LT) {
      lastTypeargsPos = token_.pos;
      t = typeArguments(t, true);
    }
  }
  mode_ = prevmode;
  if (!newAnnotations.empty()) t = insertAnnotationsToMostInner(t, newAnnotations, false);
  // An annotation can come here only before a dimension, as in "new A @B [3]", so it leads to the
  // array branch as well.
  if (token_.kind == TK::LBRACKET || token_.kind == TK::MONKEYS_AT) {
    return arrayCreatorRest(newpos, t);
  }
  if (token_.kind == TK::LPAREN) {
    return classCreatorRest(newpos, nullptr, typeArgs, t);
  }
  syntaxError(token_.pos, "compiler.err.expected2", u"'(' or '[' expected");
  // With neither arguments nor brackets, a creation node holding just the type is returned, so the
  // name already read is not lost from the tree.
  auto* nc = make<NewClassTree>(newpos);
  nc->clazz = t;
  nc->typeargs = typeArgs;
  nc->endPos = prevEndPos_;
  errorEndPos_ = std::max(errorEndPos_, token_.pos);
  return nc;
}

// InnerCreator: [Annotations] Identifier [TypeArguments] ClassCreatorRest
ExpressionTree* Parser::innerCreator(int newpos, List<Tree> typeArgs, ExpressionTree* encl) {
  List<AnnotationTree> newAnnotations = typeAnnotationsOpt();
  int identPos = token_.pos;
  // One simple name is read here, without qualification, because the class is looked up inside the
  // enclosing instance. No array can follow either, so the result always comes from
  // classCreatorRest.
  ExpressionTree* t = finish(identifierAt(identPos, ident()));
  if (!newAnnotations.empty()) {
    auto* at = make<AnnotatedTypeTree>(newAnnotations[0]->pos);
    at->annotations = newAnnotations;
    at->underlyingType = t;
    t = finish(at);
  }
  if (token_.kind == TK::LT) {
    int prevmode = mode_;
    t = typeArguments(t, true);
    mode_ = prevmode;
  }
  return classCreatorRest(newpos, encl, typeArgs, t);
}

// ArrayCreatorRest:
//   [Annotations] [ ] {[Annotations] []} ArrayInitializer
//   [Annotations] [ Expression ] {[Annotations] [ Expression ]} {[Annotations] []}
ExpressionTree* Parser::arrayCreatorRest(int newpos, ExpressionTree* elemtype) {
  List<AnnotationTree> annos = typeAnnotationsOpt();
  accept(TK::LBRACKET);
  if (token_.kind == TK::RBRACKET) {
    accept(TK::RBRACKET);
    // The first pair is not part of the element type: for "new int[][]{...}" the node's type is
    // int[], the type of each element in the braces.
    elemtype = bracketsOpt(elemtype);
    if (!annos.empty()) {
      // Annotations of the first dimension go on the element type's array.
      auto* at = make<AnnotatedTypeTree>(annos[0]->pos);
      at->startPos = elemtype->startPos;
      at->annotations = annos;
      at->underlyingType = elemtype;
      at->endPos = elemtype->endPos;
      (void)at;
    }
    if (token_.kind == TK::LBRACE) {
      NewArrayTree* na = arrayInitializer(newpos, elemtype);
      if (!annos.empty()) {
        size_t m = mark();
        push(reinterpret_cast<Tree*>(const_cast<List<AnnotationTree>*>(&annos)));
        scratch_.resize(m);
        auto* dimAnnos = arena_.allocateArray<List<AnnotationTree>>(1);
        dimAnnos[0] = annos;
        na->dimAnnotations = Seq<List<AnnotationTree>>(dimAnnos, 1);
      }
      return na;
    }
    // Without sizes the braces are required, so "new int[]" alone is an error. The element type
    // becomes a child of the error node and stays in the tree.
    ErroneousTree* err = syntaxErrorTree(token_.pos, single<Tree>(elemtype), "compiler.err.array.dimension.missing",
                                         u"array dimension missing");
    return err;
  }
  size_t dims = mark();
  // Runs in step with the sizes: one entry per size, empty where there are no annotations.
  std::vector<List<AnnotationTree>> dimAnnotations;
  dimAnnotations.push_back(annos);
  push(parseExpression());
  accept(TK::RBRACKET);
  while (token_.kind == TK::LBRACKET || token_.kind == TK::MONKEYS_AT) {
    List<AnnotationTree> maybeDimAnnos = typeAnnotationsOpt();
    int pos = token_.pos;
    next();
    // No size can follow an empty pair, so the loop ends here. "new int[2][3][]" gives the sizes 2
    // and 3 with int[] as the element type.
    if (token_.kind == TK::RBRACKET) {
      // The remaining empty dimensions belong to the element type.
      next();
      elemtype = bracketsOptCont(elemtype, pos, maybeDimAnnos);
      break;
    }
    dimAnnotations.push_back(maybeDimAnnos);
    push(parseExpression());
    accept(TK::RBRACKET);
  }
  auto* na = make<NewArrayTree>(newpos);
  na->elemtype = elemtype;
  na->dims = take<ExpressionTree>(dims);
  // The tree keeps pointing at this list, so it has to move from the local vector into the arena.
  auto* da = arena_.allocateArray<List<AnnotationTree>>(dimAnnotations.size());
  std::copy(dimAnnotations.begin(), dimAnnotations.end(), da);
  na->dimAnnotations = Seq<List<AnnotationTree>>(da, dimAnnotations.size());
  finish(na);
  if (token_.kind == TK::LBRACE) {
    syntaxError(token_.pos, "compiler.err.illegal.array.creation.both.dimension.and.initialization",
                u"array creation with both dimension expression and initialization is illegal");
    // The braces are parsed and the result dropped, so that parsing resumes after the "}" and does
    // not report errors inside them.
    arrayInitializer(token_.pos, nullptr);
  }
  return na;
}

// ClassCreatorRest: Arguments [ClassBody]
NewClassTree* Parser::classCreatorRest(int newpos, ExpressionTree* encl, List<Tree> typeArgs, ExpressionTree* t) {
  List<ExpressionTree> args = arguments();
  ClassTree* body = nullptr;
  // A "{" right after the arguments is the body of an anonymous class, whose tree node is placed
  // at the brace and gets empty modifiers without a source position.
  if (token_.kind == TK::LBRACE) {
    int pos = token_.pos;
    List<Tree> defs = classInterfaceOrRecordBody(u"", false, false);
    auto* mods = make<ModifiersTree>(-1);
    body = make<ClassTree>(pos, Kind::CLASS);
    body->mods = mods;
    body->defs = defs;
    finish(body);
  }
  auto* nc = make<NewClassTree>(newpos);
  // In "outer.new Inner()" the expression starts at outer, although the node's own position is
  // that of "new".
  if (encl != nullptr) nc->startPos = encl->startPos;
  nc->encl = encl;
  nc->typeargs = typeArgs;
  nc->clazz = t;
  nc->args = args;
  nc->def = body;
  return finish(nc);
}

// ArrayInitializer: { [VariableInitializer {, VariableInitializer}] [,] }
NewArrayTree* Parser::arrayInitializer(int newpos, ExpressionTree* t) {
  // Initializers can be nested to any depth through variableInitializer, so they count toward the
  // nesting limit like expressions.
  depth_++;
  checkNesting();
  accept(TK::LBRACE);
  size_t elems = mark();
  // Java allows "{}", "{,}" and a comma after the last element. The check for "}" after each comma
  // keeps the last form from being read as a missing element.
  if (token_.kind == TK::COMMA) {
    next();
  } else if (token_.kind != TK::RBRACE) {
    push(variableInitializer());
    while (token_.kind == TK::COMMA) {
      next();
      if (token_.kind == TK::RBRACE) break;
      push(variableInitializer());
    }
  }
  accept(TK::RBRACE);
  depth_--;
  auto* na = make<NewArrayTree>(newpos);
  na->elemtype = t;
  na->elems = take<ExpressionTree>(elems);
  // Tells "{}", an array of no elements, from a creation with sizes only, which has no elements
  // either.
  na->hasInitializers = true;
  return finish(na);
}

// VariableInitializer: ArrayInitializer | Expression
ExpressionTree* Parser::variableInitializer() {
  // A brace is not an expression, so this is the place where nested arrays are let in. The inner
  // array gets no type, as none is written.
  if (token_.kind == TK::LBRACE) return arrayInitializer(token_.pos, nullptr);
  return parseExpression();
}

// SwitchExpression: switch ParExpression { SwitchRules }
ExpressionTree* Parser::switchExpression(int pos) {
  next();
  ExpressionTree* selector = parExpression();
  accept(TK::LBRACE);
  size_t cases = mark();
  while (true) {
    int p = token_.pos;
    if (token_.kind == TK::CASE || token_.kind == TK::DEFAULT) {
      push(switchCase(p, true));
      continue;
    }
    if (token_.kind == TK::RBRACE || token_.kind == TK::EOF_) break;
    // A stray token is skipped before it is reported, so each pass consumes something. Together
    // with the test for the end of the input this makes the loop stop on a switch that is never
    // closed.
    next();
    syntaxError(p, "compiler.err.expected2", u"case or default expected");
  }
  auto* sw = make<SwitchExpressionTree>(pos);
  sw->selector = selector;
  sw->cases = take<CaseTree>(cases);
  accept(TK::RBRACE);
  return finish(sw);
}

// Literal: the current token, with a folded minus sign when negative.
ExpressionTree* Parser::literal(int pos, bool negative) {
  // A copy is needed because next() replaces token_, while the value, radix and end are used
  // further down.
  Token t = token_;
  next();
  LiteralTree* lit;
  switch (t.kind) {
    case TK::INTLITERAL:
    case TK::LONGLITERAL: {
      bool isLong = t.kind == TK::LONGLITERAL;
      lit = make<LiteralTree>(pos, isLong ? Kind::LONG_LITERAL : Kind::INT_LITERAL);
      // Digits in the radix; the value must fit 32 (or 64) bits unsigned for
      // radix 2, 8 and 16, and signed (with the minus) for radix 10.
      StringView digits = t.value;
      int radix = t.radix == 0 ? 10 : t.radix;
      // 128 bits let the value go past the 64-bit limit and be seen to do so, where a 64-bit sum
      // would wrap round to a small number.
      unsigned __int128 value = 0;
      bool tooLarge = false;
      bool badDigit = false;
      size_t i = 0;
      if (radix == 8 && !digits.empty() && digits[0] == '0') i = 1;
      for (; i < digits.size(); i++) {
        char16_t c = digits[i];
        // Characters that are no hexadecimal digit become 99, which is beyond each radix. For the
        // octal literal 089 the leading 0 is skipped and the 8 fails at index 1, which is where
        // the error is placed.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (d >= radix) {
          badDigit = true;
          break;
        }
        value = value * radix + d;
        // The flag stays set once the value has passed 2 to the 64th. A long enough run of digits
        // would wrap even the 128-bit value, and the comparison with the limit afterwards could
        // then miss it.
        if (value > (static_cast<unsigned __int128>(1) << 64)) tooLarge = true;
      }
      if (!badDigit) {
        unsigned __int128 limit;
        // A decimal int goes up to 2147483647, or 2147483648 when a minus was folded in. In the
        // other radices a literal names a bit pattern, so 0xFFFFFFFF is valid and becomes -1
        // below.
        if (radix == 10) {
          limit = isLong ? (static_cast<unsigned __int128>(1) << 63) : (static_cast<unsigned __int128>(1) << 31);
          if (!negative) limit -= 1;
        } else {
          limit = isLong ? (static_cast<unsigned __int128>(1) << 64) - 1 : (static_cast<unsigned __int128>(1) << 32) - 1;
        }
        if (value > limit) tooLarge = true;
      }
      if (badDigit) {
        // Reported at the digit's index in the literal's digits.
        int index = static_cast<int>(i);
        if (radix == 2) {
          syntaxError(t.pos + index, "compiler.err.illegal.digit.in.binary.literal", u"illegal digit in a binary literal");
        } else {
          syntaxError(t.pos + index, "compiler.err.illegal.digit.in.octal.literal", u"illegal digit in an octal literal");
        }
      } else if (tooLarge) {
        syntaxError(t.pos, "compiler.err.int.number.too.large", u"integer number too large");
      }
      int64_t v;
      if (isLong) {
        v = static_cast<int64_t>(static_cast<uint64_t>(value));
      } else {
        v = static_cast<int32_t>(static_cast<uint32_t>(value));
      }
      // Negating as unsigned avoids signed overflow. 2147483648 has become the smallest int by
      // now, and its negation as an int would be out of range; done unsigned, it gives the same
      // bit pattern, which is the wanted -2147483648.
      if (negative) v = isLong ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : static_cast<int32_t>(0u - static_cast<uint32_t>(v));
      lit->integral = v;
      break;
    }
    case TK::FLOATLITERAL:
    case TK::DOUBLELITERAL: {
      bool isFloat = t.kind == TK::FLOATLITERAL;
      lit = make<LiteralTree>(pos, isFloat ? Kind::FLOAT_LITERAL : Kind::DOUBLE_LITERAL);
      std::string s;
      if (t.radix == 16) s = "0x";
      for (char16_t c : t.value) {
        if (c == 'f' || c == 'F' || c == 'd' || c == 'D') {
          if (t.radix != 16 || true) {
            // The suffix (hexadecimal floats have no hex digit after "p").
            continue;
          }
        }
        s += static_cast<char>(c);
      }
      // A hexadecimal float's digits include a-f; only drop a trailing suffix.
      if (t.radix == 16) {
        // strtof and strtod read digits as hexadecimal only after this prefix.
        s = "0x";
        StringView v = t.value;
        if (!v.empty() && (v.back() == 'f' || v.back() == 'F' || v.back() == 'd' || v.back() == 'D')) {
          v = v.substr(0, v.size() - 1);
        }
        for (char16_t c : v) s += static_cast<char>(c);
      }
      errno = 0;
      char* end = nullptr;
      double d;
      // Tells a written zero from a number that was rounded to zero. Reading stops at the
      // exponent, whose digits do not count: 0e5 is a true zero, while 1e-400 has a 1 before the
      // exponent, so a result of 0 means that it was too small.
      bool zeroDigits = true;
      for (char c : s) {
        if (c == 'e' || c == 'E' || (t.radix == 16 && (c == 'p' || c == 'P'))) break;
        if ((c >= '1' && c <= '9') || (t.radix == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) {
          if (!(t.radix == 16 && c == 'x')) zeroDigits = false;
        }
      }
      if (isFloat) {
        // A float is converted directly. Going through double would round twice, which can give a
        // neighbouring float.
        float f = std::strtof(s.c_str(), &end);
        d = f;
        if (std::isinf(f)) {
          syntaxError(t.pos, "compiler.err.fp.number.too.large", u"floating-point number too large");
        } else if (f == 0 && !zeroDigits) {
          syntaxError(t.pos, "compiler.err.fp.number.too.small", u"floating-point number too small");
        }
      } else {
        d = std::strtod(s.c_str(), &end);
        if (std::isinf(d)) {
          syntaxError(t.pos, "compiler.err.fp.number.too.large", u"floating-point number too large");
        } else if (d == 0 && !zeroDigits) {
          syntaxError(t.pos, "compiler.err.fp.number.too.small", u"floating-point number too small");
        }
      }
      lit->floating = d;
      break;
    }
    case TK::CHARLITERAL:
      lit = make<LiteralTree>(pos, Kind::CHAR_LITERAL);
      // Characters and booleans are stored in the integral field, as the integers are; the kind of
      // the node tells how to read it.
      lit->integral = t.value.empty() ? 0 : t.value[0];
      break;
    case TK::STRINGLITERAL:
      lit = make<LiteralTree>(pos, Kind::STRING_LITERAL);
      lit->text = name(t);
      break;
    case TK::TRUE:
    case TK::FALSE:
      lit = make<LiteralTree>(pos, Kind::BOOLEAN_LITERAL);
      lit->integral = t.kind == TK::TRUE ? 1 : 0;
      break;
    case TK::NULL_:
      lit = make<LiteralTree>(pos, Kind::NULL_LITERAL);
      break;
    default:
      lit = make<LiteralTree>(pos, Kind::NULL_LITERAL);
      break;
  }
  // Taken from the copy, as token_ is already the token after the literal.
  lit->endPos = t.endPos;
  return lit;
}

// Puts type annotations on the innermost element type of an array type, or
// on the type itself.
ExpressionTree* Parser::insertAnnotationsToMostInner(ExpressionTree* type, List<AnnotationTree> annos,
                                                     bool createNew) {
  (void)createNew;
  // The list must not be empty, because its first element is read below. The annotations may have
  // been parsed as declaration annotations, so their kind is changed here, on the nodes
  // themselves.
  for (AnnotationTree* a : annos) a->kind = Kind::TYPE_ANNOTATION;
  // Walk down array types.
  ExpressionTree* mostInner = type;
  Tree* lastArray = nullptr;
  while (true) {
    // In "@A String[][]" the annotation belongs to String, so the walk goes down through both
    // arrays, including those wrapped in annotations of their own, and remembers the last one.
    if (mostInner->kind == Kind::ARRAY_TYPE) {
      lastArray = mostInner;
      mostInner = static_cast<ExpressionTree*>(static_cast<ArrayTypeTree*>(mostInner)->elemtype);
    } else if (mostInner->kind == Kind::ANNOTATED_TYPE &&
               static_cast<AnnotatedTypeTree*>(mostInner)->underlyingType->kind == Kind::ARRAY_TYPE) {
      lastArray = static_cast<AnnotatedTypeTree*>(mostInner)->underlyingType;
      mostInner = static_cast<ExpressionTree*>(static_cast<ArrayTypeTree*>(lastArray)->elemtype);
    } else {
      break;
    }
  }
  auto* at = make<AnnotatedTypeTree>(mostInner->pos);
  // The node starts at the first annotation but has the position of the type it wraps.
  at->startPos = annos[0]->startPos;
  at->annotations = annos;
  at->underlyingType = mostInner;
  at->endPos = mostInner->endPos;
  // Without an array the new node is the result. With one, the innermost array is made to point at
  // it and the outer type is returned as before, changed in place. Callers have to use the
  // returned node in both cases.
  if (lastArray == nullptr) return at;
  static_cast<ArrayTypeTree*>(lastArray)->elemtype = at;
  return type;
}

}  // namespace zd::platform
