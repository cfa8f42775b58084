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
#include <vector>

#include "base/SmallVector.h"
#include "frontend/parse/Parser.h"
#include "frontend/parse/ParserSupport.h"

namespace zd::frontend {

// Literals compared with names are views of known length.
using namespace std::string_view_literals;

using namespace parser;

// Parses under a mode of the caller's choosing and puts the caller's own mode back. The mode that
// the inner parse settled on would be lost by that, so it is kept in lastmode_, where the caller
// can still see whether an expression or a type came out.
ExpressionTree* Parser::term(int newmode) {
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
  // The mode is tested after term1() has run, because parsing can narrow it. Once the term has
  // proved to be a type, an assignment operator is left unread for the caller.
  if (isMode(EXPR) && assignmentKind(token_.kind)) return termRest(t);
  return t;
}

// Builds an assignment around a left side that is already parsed. The right side goes back through
// term(), so a = b = c groups as a = (b = c). With no assignment operator at hand it returns t
// untouched, which lets term3Parens() call it unconditionally.
ExpressionTree* Parser::termRest(ExpressionTree* t) {
  std::optional<Kind> kind = assignmentKind(token_.kind);
  if (!kind) return t;
  // The node's pos is the operator's place in the source, while startPos reaches back to the left
  // operand. The same split is used for conditionals, binaries and selections below.
  int pos = token_.pos;
  next();
  // At the start of a statement the mode may still allow both a type and an expression. Seeing the
  // operator settles it, so the right side must be parsed as an expression only.
  selectExprMode();
  // Assignments and conditionals nest by recursion, unlike binary chains, so each level counts
  // towards the nesting check. The increment has to be paired with the decrement after the
  // operand.
  depth_++;
  checkNesting();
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
    selectExprMode();
    return term1Rest(t);
  }
  return t;
}

// The middle part is a full term(), so it may hold an assignment. The last part is only term1(): a
// ? b : c ? d : e groups as a ? b : (c ? d : e), and in a ? b : c = d the "= d" is left to the
// caller.
ExpressionTree* Parser::term1Rest(ExpressionTree* t) {
  if (token_.kind != TK::QUES) return t;
  int pos = token_.pos;
  next();
  depth_++;
  checkNesting();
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
  if (isMode(EXPR) && precedence(token_.kind) >= TreeInfo::orPrec) {
    selectExprMode();
    return term2Rest(t, TreeInfo::orPrec);
  }
  return t;
}

// Operator-precedence parsing with two stacks. An operator waits until one of equal or lower
// precedence arrives, or the chain ends. For a + b * c the * is pushed above the waiting +, so b *
// c is built first; for a - b - c the second - first completes a - b, which gives left grouping.
ExpressionTree* Parser::term2Rest(ExpressionTree* t, int minprec) {
  // Operands and operators waiting for their right-hand side.
  struct PendingOp {
    TokenKind kind;
    int pos;
  };
  if (precedence(token_.kind) < minprec) return t;  // no operator follows
  // Most chains are one operator between two operands: that binary is
  // made at once, as the loop below would make it, without its stacks.
  PendingOp first{token_.kind, token_.pos};
  ExpressionTree* second = nullptr;
  // instanceof takes a type or pattern on its right, not an operand from term3(), so it skips this
  // shortcut and is handled in the loop.
  if (first.kind != TK::INSTANCEOF) {
    next();
    second = term3();
    // If another operator follows, the operand just read may belong to that one instead, as b does
    // in a + b * c. Then nothing is built here, and the pair is handed to the stacks below.
    if (precedence(token_.kind) < minprec) {
      auto* b = make<BinaryTree>(first.pos, binaryKind(first.kind));
      b->startPos = t->startPos;
      b->lhs = t;
      b->rhs = second;
      b->endPos = second->endPos;
      if (b->kind == Kind::PLUS && options_.allowStringFolding) return foldStrings(b);
      return b;
    }
  }
  // Chains are short: the stacks live on the stack.
  SmallVector<ExpressionTree*, 8> operands;
  SmallVector<PendingOp, 8> operators;
  // From here on there is one more operand than there are operators each time the loop condition
  // is tested. reduce() relies on this: it takes two operands and one operator and leaves one
  // operand.
  operands.push_back(t);
  if (second != nullptr) {
    operators.push_back(first);
    operands.push_back(second);
  }
  bool folded = false;
  // The right operand is popped first because it was pushed last. The new binary then overwrites
  // the left operand's slot, so the stack shrinks by one operand and one operator.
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
    if (b->kind == Kind::PLUS) folded = true;
    operands.back() = b;
  };
  while (precedence(token_.kind) >= minprec) {
    int prec = precedence(token_.kind);
    // Operators of at least this precedence on the stack are complete.
    while (!operators.empty() && precedence(operators.back().kind) >= prec) reduce();
    // Tighter operators have been reduced by now, so the top operand is the whole left side: in a
    // + b instanceof T it is a + b. The test replaces that operand in place and pushes no
    // operator, since its right side is read here in full.
    if (token_.kind == TK::INSTANCEOF) {
      int pos = token_.pos;
      next();
      Tree* pattern;
      if (token_.kind == TK::LPAREN) {
        pattern = parsePattern(token_.pos, nullptr, nullptr, false, false);
      } else {
        int patternPos = token_.pos;
        // Modifiers are read before it is known whether a pattern or a plain type follows. With a
        // pattern they are passed on to parsePattern(); with a plain type the branch below has to
        // deal with them itself.
        ModifiersTree* mods = optFinal(0);
        ExpressionTree* type = unannotatedType(false);
        if (token_.kind == TK::IDENTIFIER || token_.kind == TK::UNDERSCORE || token_.kind == TK::LPAREN) {
          pattern = parsePattern(patternPos, mods, type, false, false);
        } else {
          // A plain type declares no variable, so final has nothing to apply to. The error is
          // reported and parsing goes on with the type.
          if ((mods->flags & Flags::ModifierFlags) != 0) {
            syntaxError(mods->pos, "compiler.err.mod.not.allowed.here", u"modifier final not allowed here");
          }
          if (!mods->annotations.empty()) {
            // These annotations were read as declaration modifiers. Without a binding they belong
            // to the type, so their kind is changed before they are moved into the type tree.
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
      // The right side may be a pattern or a type, so the end is taken from the last token
      // consumed and not from a particular child node.
      io->endPos = prevEndPos_;
      operands.back() = io;
      continue;
    }
    operators.push_back(PendingOp{token_.kind, token_.pos});
    next();
    operands.push_back(term3());
  }
  while (!operators.empty()) reduce();
  ExpressionTree* result = operands.back();
  // Folding waits until the chain is complete, so that a long run of literals is merged in one
  // pass and not once per operator. The flag spares chains without any + the walk.
  if (folded && options_.allowStringFolding) result = foldStrings(result);
  return result;
}

// Folds the adjacent string literals of a "+" chain into one literal.
ExpressionTree* Parser::foldStrings(ExpressionTree* tree) {
  if (tree->kind != Kind::PLUS) return tree;
  const std::vector<ExpressionTree*> operands = TreeInfo::plusChainOperands(tree);
  bool changed = false;
  std::vector<ExpressionTree*> folded;
  for (size_t i = 0; i < operands.size();) {
    ExpressionTree* e = operands[i];
    // The next operand is checked first so that a lone literal keeps its own node. Only a real run
    // allocates a new literal and sets changed.
    if (e->kind == Kind::STRING_LITERAL && i + 1 < operands.size() && operands[i + 1]->kind == Kind::STRING_LITERAL) {
      String value;
      size_t j = i;
      while (j < operands.size() && operands[j]->kind == Kind::STRING_LITERAL) {
        value += static_cast<LiteralTree*>(operands[j])->text;
        j++;
      }
      auto* lit = make<LiteralTree>(e->pos, Kind::STRING_LITERAL);
      lit->startPos = e->startPos;
      // value is a local that dies at the end of this block, so the text is copied into the arena
      // before the node refers to it.
      lit->text = arena_.copy(value);
      lit->endPos = operands[j - 1]->endPos;
      folded.push_back(lit);
      changed = true;
      // Resumes at the first operand after the run. In the example above, i goes from 0 to 2 here,
      // which is x.
      i = j;
    } else {
      folded.push_back(e);
      i++;
    }
  }
  if (!changed) return tree;
  // folded holds at least one element at this point, since changed is set only after a literal has
  // been pushed. If the whole chain was literals, the loop does not run and the single literal is
  // the result.
  ExpressionTree* result = folded[0];
  for (size_t i = 1; i < folded.size(); i++) {
    // The flat operand list carries no operator positions, so each rebuilt + is placed at the
    // start of its right operand.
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
ExpressionTree* Parser::term3NotName() {
  int pos = token_.pos;
  ExpressionTree* t = nullptr;
  List<Tree> typeArgs;
  bool haveTypeArgs = false;
  if (token_.kind == TK::LT && isMode(EXPR)) {
    // Explicit type arguments of this(...) or super(...).
    typeArgs = typeArguments(false);
    haveTypeArgs = true;
  }
  switch (token_.kind) {
    case TK::QUES:
      // A wildcard such as ? extends T is accepted only where a type argument is expected and
      // parameters are not ruled out. Anywhere else a leading ? is an error.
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
    case TK::PLUSPLUS:
    case TK::SUBSUB:
    case TK::BANG:
    case TK::TILDE:
    case TK::PLUS:
    case TK::SUB: {
      if (haveTypeArgs || !isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
      TokenKind tk = token_.kind;
      next();
      selectExprMode();
      // The minus is made part of a decimal literal because the smallest int, -2147483648, has a
      // magnitude that does not fit in an int. Parsed as a minus applied to 2147483648, the
      // literal alone would be out of range. Literals in another radix take the ordinary unary
      // path.
      if (tk == TK::SUB && (token_.kind == TK::INTLITERAL || token_.kind == TK::LONGLITERAL) && token_.radix == 10) {
        t = literal(pos, true);
        break;
      }
      // The operand is a whole unary term with its selectors, so -a.b negates a.b. That is why
      // this case returns directly and does not look for more selectors.
      ExpressionTree* operand = term3();
      Kind k;
      switch (tk) {
        case TK::PLUSPLUS:
          k = Kind::PREFIX_INCREMENT;
          break;
        case TK::SUBSUB:
          k = Kind::PREFIX_DECREMENT;
          break;
        case TK::BANG:
          k = Kind::LOGICAL_COMPLEMENT;
          break;
        case TK::TILDE:
          k = Kind::BITWISE_COMPLEMENT;
          break;
        case TK::PLUS:
          k = Kind::UNARY_PLUS;
          break;
        default:
          k = Kind::UNARY_MINUS;
          break;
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
      // A cast's operand and a lambda's body have already taken the selectors to their right: in
      // (T) a.b the .b belongs to a. Only a parenthesized expression, as in (a).b, still needs
      // them.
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
      // Explicit type arguments force a call even when no parenthesis follows. arguments() then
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
      // The :: is deliberately left unread. The break leads to term3Rest(), with super as the
      // qualifier of the reference.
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
    case TK::INTLITERAL:
    case TK::LONGLITERAL:
    case TK::FLOATLITERAL:
    case TK::DOUBLELITERAL:
    case TK::CHARLITERAL:
    case TK::STRINGLITERAL:
    case TK::TRUE:
    case TK::FALSE:
    case TK::NULL_:
      if (haveTypeArgs || !isMode(EXPR)) {
        illegal();
        t = erroneous(pos);
        break;
      }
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
      if (token_.kind == TK::LT) newTypeArgs = typeArguments(false);
      t = creator(pos, newTypeArgs);
      break;
    }
    case TK::MONKEYS_AT: {
      // Type annotations on a type (a cast, an array creation, a class
      // literal's type).
      List<AnnotationTree> typeAnnos = typeAnnotationsOpt();
      ExpressionTree* expr = term3();
      // The inner term3() decides what the annotations belong to. If it ended as a type, they go
      // on that type. If it ended as an expression, only the type inside a method reference or a
      // class literal can carry them, as in @A String[]::new; other expressions are an error at
      // the first annotation.
      if (!isMode(TYPE)) {
        // Annotations on the type of a class literal or a method reference.
        if (expr->kind == Kind::MEMBER_REFERENCE) {
          auto* ref = static_cast<MemberReferenceTree*>(expr);
          ref->expr = insertAnnotationsToMostInner(ref->expr, typeAnnos, false);
          t = ref;
        } else if (expr->kind == Kind::MEMBER_SELECT && static_cast<MemberSelectTree*>(expr)->name == u"class"sv) {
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
    case TK::UNDERSCORE:
    case TK::IDENTIFIER:
    case TK::ASSERT:
    case TK::ENUM: {
      if (haveTypeArgs) {
        illegal();
        t = erroneous(pos);
        break;
      }
      // One token of lookahead tells x -> ... from a name. Under NOLAMBDA this test is off, so the
      // name is parsed as a plain name and the arrow is not taken for a lambda's.
      if (isMode(EXPR) && !isMode(NOLAMBDA) && peekKind(1) == TK::ARROW) {
        t = lambdaExpressionOrStatement(false, false, pos);
        depth_--;
        return t;
      }
      t = term3Identifier(typeArgs, pos);
      depth_--;
      return t;
    }
    case TK::BYTE:
    case TK::SHORT:
    case TK::CHAR:
    case TK::INT:
    case TK::LONG:
    case TK::FLOAT:
    case TK::DOUBLE:
    case TK::BOOLEAN:
      if (haveTypeArgs) illegal();
      t = bracketsSuffix(bracketsOpt(basicType()));
      break;
    case TK::VOID: {
      if (haveTypeArgs) illegal();
      // In an expression, void makes sense only as the start of void.class, so a dot has to
      // follow. The brackets step then handles the rest, as it does for the other primitive types.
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
  (void)pos;
  int identPos = token_.pos;
  return nameSuffixes(finish(identifierAt(identPos, ident())));
}

// Extends a name while dots follow; each other suffix ends the loop. Brackets, calls and keyword
// selectors build their node and leave through term3Rest(), which deals with whatever comes after
// them. A plain a.b.c goes round once per dot and leaves through done.
ExpressionTree* Parser::nameSuffixes(ExpressionTree* t) {
  // In a.<T>m(x) the type arguments come before the method's name, but the call node is made only
  // at the parenthesis, one round later. They wait here until then; reaching done with some still
  // waiting means that no call followed, which is an error.
  List<Tree> pendingTypeArgs;
  bool havePending = false;
  while (true) {
    int p = token_.pos;
    // Annotations can stand before the brackets or the ellipsis of an array type, as in String @A
    // []. They have to be read before the token after them is known, so other followers are
    // rejected right after.
    List<AnnotationTree> annos = typeAnnotationsOpt();
    if (!annos.empty() && token_.kind != TK::LBRACKET && token_.kind != TK::ELLIPSIS) {
      illegal(annos[0]->pos);
      return erroneous(annos[0]->pos);
    }
    switch (token_.kind) {
      case TK::LBRACKET: {
        next();
        // An empty pair of brackets makes an array type and a filled one an array access. Only the
        // token after the [ tells them apart.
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
        // Outside expression mode a parenthesis does not start a call, so it stays unread for the
        // caller.
        if (isMode(EXPR)) {
          selectExprMode();
          t = argumentsApply(pendingTypeArgs, t);
          havePending = false;
        }
        return term3Rest(t, List<Tree>());
      case TK::DOT: {
        int dotPos = token_.pos;
        next();
        if (token_.kind == TK::LT && isMode(EXPR)) {
          int prevmode = mode_;
          // A ban on type parameters applies to the term as a whole, not to the explicit type
          // arguments of a call inside it. It is lifted for this list alone, and then the full
          // earlier mode is restored.
          mode_ &= ~NOPARAMS;
          pendingTypeArgs = typeArguments(false);
          havePending = true;
          mode_ = prevmode;
        }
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
              t = innerCreator(newPos, ta, t);
              return term3Rest(t, List<Tree>());
            }
            default:
              break;
          }
        }
        // A qualified type carries its annotation after the dot, as in java.lang.@A String. The
        // select is built first and then wrapped, so the annotated node still starts at the
        // beginning of the qualifier.
        List<AnnotationTree> tyannos;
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
        // In String @A ... args the annotations belong to the variable-arity array, which is not
        // built here. They are handed back through typeAnnotationsPushedBack_ when the caller
        // allows that. Assigning even an empty list clears what an earlier type may have left
        // there.
        if (permitTypeAnnotationsPushBack_) {
          typeAnnotationsPushedBack_.assign(annos.begin(), annos.end());
        } else if (!annos.empty()) {
          illegal(annos[0]->pos);
        }
        goto done;
      case TK::LT:
        // In pure expression mode a < is normally less-than, so a < b must not be taken for type
        // arguments. Only lookahead that finds a method reference opens this path; otherwise the <
        // is left for done, where typeArgumentsOpt() or the binary operator loop deals with it.
        if (!isMode(TYPE) && isUnboundMemberRef()) {
          // A method reference whose qualifier is a generic type: A<S>::m.
          int ltPos = token_.pos;
          next();
          // Lists under construction share one scratch stack. mark() notes its height and take()
          // collects what lies above, so a list nested inside an argument is already gone when the
          // next argument is pushed. Each mark therefore needs its matching take, or a resize.
          size_t args = mark();
          push(typeArgument());
          while (token_.kind == TK::COMMA) {
            next();
            push(typeArgument());
          }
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
          // Handles the rest of a qualifier such as A<S>.B<T>[]::m. Type mode is selected so that
          // the < after B is read as type arguments and not as a comparison.
          while (token_.kind == TK::DOT) {
            int d = token_.pos;
            next();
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
          // The qualifier was read as a type, but the reference it belongs to is an expression.
          // term3Rest() needs expression mode to accept the :: that follows.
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
  t = typeArgumentsOpt(t);
  return term3Rest(t, List<Tree>());
}

// Selectors and postfix operators after a primary.
ExpressionTree* Parser::selectorsAndPostfix(ExpressionTree* t, List<Tree> typeArgs) {
  (void)typeArgs;
  while (true) {
    int pos1 = token_.pos;
    List<AnnotationTree> annos = typeAnnotationsOpt();
    if (token_.kind == TK::LBRACKET) {
      next();
      if (isMode(TYPE) && token_.kind == TK::RBRACKET) {
        int prevmode = mode_;
        selectTypeMode();
        next();
        t = bracketsOptCont(t, pos1, annos);
        // An array type normally ends the term. The exception is a reference such as int[]::clone,
        // where the type is a qualifier: the mode changes to expression and the next round reads
        // the ::.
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
      // After a primary, super can only be a qualified constructor call, as in outer.super(...).
      // The call is therefore built at once, and arguments() reports an error if no parenthesis
      // follows.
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
      // The name and a possible call are handled in the same round, so explicit type arguments
      // need not wait as they do in nameSuffixes(). Without a call they are an error, and a <
      // after the name may only start the arguments of a type.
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
      t = memberReferenceSuffix(t->startPos, t);
      continue;
    }
    // These annotations were followed by none of the suffixes above. The caller may want them, as
    // with an ellipsis; if it has not said so, they are an error.
    if (!annos.empty()) {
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
    selectExprMode();
    auto* u =
        make<UnaryTree>(token_.pos, token_.kind == TK::PLUSPLUS ? Kind::POSTFIX_INCREMENT : Kind::POSTFIX_DECREMENT);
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
  // The lookahead consumes nothing: each branch still finds the opening parenthesis and reads it
  // itself.
  ParensResult pres = analyzeParens();
  switch (pres) {
    case ParensResult::CAST: {
      accept(TK::LPAREN);
      selectTypeMode();
      size_t targets = mark();
      ExpressionTree* type = parseType();
      push(type);
      while (token_.kind == TK::AMP) {
        next();
        push(parseType());
      }
      Tree* clazz;
      // One target, as in (T) x, is used directly, and its scratch entry is dropped by the resize.
      // Several, as in (A & B) x, become an intersection type that ends with its last bound.
      if (scratch_.size() - targets > 1) {
        auto* it = make<IntersectionTypeTree>(pos);
        it->bounds = take<Tree>(targets);
        it->endPos = it->bounds.back()->endPos;
        clazz = it;
      } else {
        scratch_.resize(targets);
        clazz = type;
      }
      accept(TK::RPAREN);
      selectExprMode();
      // A cast binds more tightly than any binary operator, so its operand is one unary term:
      // (int) a + b casts a alone.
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
      // Does the work of term() in a single call chain. Each Rest method returns its argument
      // unchanged when its operator does not follow, so for (a) the name passes through all three.
      // The order matters: binary operators first, then the conditional, then assignment.
      ExpressionTree* inner = termRest(term1Rest(term2Rest(term3(), TreeInfo::orPrec)));
      accept(TK::RPAREN);
      auto* p = make<ParenthesizedTree>(pos);
      p->expr = inner;
      return finish(p);
    }
  }
}

// LambdaExpression: LambdaParameters -> LambdaBody
ExpressionTree* Parser::lambdaExpressionOrStatement(bool hasParens, bool explicitParams, int pos) {
  size_t params = mark();
  if (!hasParens) {
    // x -> ...
    int p = token_.pos;
    // An implicit parameter has no modifiers in the source, so the modifiers node gets -1 as its
    // position. It exists to carry the PARAMETER flag.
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
    formalParameters(params, nullptr, true, false);
    List<VariableTree> list = take<VariableTree>(params);
    // "var" parameters have no type.
    bool anyVar = false;
    bool anyExplicit = false;
    for (VariableTree* v : list) {
      // formalParameters() reads var as if it were a type name. Here that type is removed and the
      // parameter is marked instead.
      if (v->vartype != nullptr && v->vartype->kind == Kind::IDENTIFIER &&
          static_cast<IdentifierTree*>(v->vartype)->name == u"var"sv) {
        // A "var" lambda parameter starts at "var", after its modifiers.
        v->startPos = v->vartype->startPos;
        v->vartype = nullptr;
        v->declaredUsingVar = true;
        anyVar = true;
      } else if (v->vartype != nullptr) {
        anyExplicit = true;
      }
    }
    // A list has to be all var or all typed, so (var x, int y) is rejected. The check comes after
    // the loop because the offending pair can be in either order. Parsing still goes on to the
    // body.
    if (anyVar && anyExplicit) {
      log_.error(pos, "compiler.err.invalid.lambda.parameter.declaration",
                 u"invalid lambda parameter declaration\n  (cannot mix 'var' and explicitly-typed parameters)");
      logged_ = log_.diagnostics().size();
    }
    return lambdaExpressionOrStatementRest(list, pos, true);
  }
  // (a, b) -> ...
  accept(TK::LPAREN);
  // At least one name is read, so an empty () has to arrive as an explicit lambda, not as an
  // implicit one.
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
  accept(TK::ARROW);
  auto* lambda = make<LambdaExpressionTree>(pos);
  lambda->params = params;
  lambda->parenthesized = parenthesized;
  return lambdaBody(lambda);
}

// A brace decides between the two kinds of body. An expression body is a full expression and
// reaches as far right as it can: in x -> a + b the body is a + b. The lambda ends where its body
// ends.
ExpressionTree* Parser::lambdaBody(LambdaExpressionTree* lambda) {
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
    // The list is viewed as expressions without converting each pointer. This holds only while
    // typeArguments() yields nothing but expression nodes and a Tree pointer has the same value as
    // the ExpressionTree pointer to the same node.
    ref->typeargs = List<ExpressionTree>(reinterpret_cast<ExpressionTree* const*>(ta.begin()), ta.size());
    ref->hasTypeArguments = true;
  }
  if (token_.kind == TK::NEW) {
    ref->mode = ReferenceMode::NEW;
    // A constructor has no name of its own in the source, so the reference gets <init>, the name
    // constructors have in class files.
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
      // max() keeps the recorded end of the error region from moving backwards. The unexpected
      // token is not consumed, so the caller carries on from it with the arguments read so far.
      errorEndPos_ = std::max(errorEndPos_, token_.pos);
      expected2(TK::RPAREN, TK::COMMA);
    }
  } else {
    syntaxError(token_.pos, "compiler.err.expected", u"'(' expected");
  }
  return take<ExpressionTree>(args);
}

// SwitchExpression: switch ParExpression { SwitchRules }
ExpressionTree* Parser::switchExpression(int pos) {
  next();
  ExpressionTree* selector = parExpression();
  accept(TK::LBRACE);
  size_t cases = mark();
  // Each round consumes a case or skips one stray token with an error, so the loop moves forward
  // on bad input. Stopping at the end of the file as well keeps an unclosed switch from looping;
  // accept() below then reports the missing brace.
  while (true) {
    int p = token_.pos;
    if (token_.kind == TK::CASE || token_.kind == TK::DEFAULT) {
      push(switchCase(p, true));
      continue;
    }
    if (token_.kind == TK::RBRACE || token_.kind == TK::EOF_) break;
    next();
    // The token has been skipped by now, so the error uses the position saved before the skip.
    syntaxError(p, "compiler.err.expected2", u"case or default expected");
  }
  auto* sw = make<SwitchExpressionTree>(pos);
  sw->selector = selector;
  sw->cases = take<CaseTree>(cases);
  accept(TK::RBRACE);
  return finish(sw);
}

}  // namespace zd::frontend
