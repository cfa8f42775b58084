// The parser's statements: blocks and block statements, local variable and
// class declarations, the control statements, switch statements and
// expressions with their cases and labels, try with resources and catch
// clauses, and patterns.
#include <algorithm>
#include <vector>

#include "frontend/parse/Parser.h"

namespace zd::frontend {

// Literals compared with names are views of known length.
using namespace std::string_view_literals;

using TK = TokenKind;

// Block: { BlockStatements }
BlockTree* Parser::block(int pos, uint64_t flags) {
  // The level is raised before checkNesting() so that the check counts this block itself, and it
  // is lowered again after the closing brace, so the caller finds depth_ as it left it.
  depth_++;
  checkNesting();
  accept(TK::LBRACE);
  List<StatementTree> stats = blockStatements();
  auto* b = make<BlockTree>(pos);
  // Only the STATIC bit of flags is looked at, which tells a static initializer from a plain
  // block.
  b->staticBlock = (flags & Flags::STATIC) != 0;
  b->stats = stats;
  // blockStatements() stops at "case" and "default" without consuming them, so outside a switch
  // they end up here. switchBlockStatementGroups() reads on to "}" or the end of input, so one
  // round is enough. Its result is dropped, and the orphaned cases do not appear in the block's
  // statements.
  while (token_.kind == TK::CASE || token_.kind == TK::DEFAULT) {
    syntaxError(token_.pos, "compiler.err.orphaned",
                token_.kind == TK::CASE ? StringView(u"orphaned case") : StringView(u"orphaned default"));
    switchBlockStatementGroups();
  }
  // The position has to be read while the brace is still the current token.
  b->endBracePos = token_.pos;
  accept(TK::RBRACE);
  depth_--;
  return finish(b);
}

BlockTree* Parser::block() { return block(token_.pos, 0); }

// BlockStatements: { BlockStatement }
List<StatementTree> Parser::blockStatements() {
  // scratch_ is one stack shared by all lists under construction. mark() remembers where this list
  // starts, nested lists build above it, and take() collects everything from the mark up. Each
  // list must therefore be taken, or cut off with resize(), before the enclosing one goes on.
  size_t stats = mark();
  int lastErrPos = -1;
  while (true) {
    size_t before = scratch_.size();
    blockStatement(stats);
    // blockStatement() has no return value: leaving scratch_ as it was is its signal that no
    // statement starts here.
    if (scratch_.size() == before) {
      // The end of the block (or a token that cannot start a statement).
      return take<StatementTree>(stats);
    }
    // Error recovery.
    if (token_.pos == lastErrPos) return take<StatementTree>(stats);
    // A token that is not beyond the last error would probably cause another one, so skip() looks
    // for a better place to resume. That place is remembered: if the next statement ends with the
    // parser still there, the list is closed above, which keeps the loop from running forever.
    if (token_.pos <= errorEndPos_) {
      skip(false, true, true, true);
      lastErrPos = token_.pos;
    }
  }
}

// Whether "yield" at the current token starts a yield statement.
static bool isYieldStatement(TokenKind next, TokenKind afterNext) {
  // "yield" is an ordinary identifier to the scanner, so the one or two tokens after it decide. A
  // token that can begin an expression makes it a statement; others, as in "yield = 1" or
  // "yield.run()", leave it a name.
  switch (next) {
    case TK::PLUS:
    case TK::SUB:
    case TK::STRINGLITERAL:
    case TK::CHARLITERAL:
    case TK::STRINGFRAGMENT:
    case TK::INTLITERAL:
    case TK::LONGLITERAL:
    case TK::FLOATLITERAL:
    case TK::DOUBLELITERAL:
    case TK::NULL_:
    case TK::IDENTIFIER:
    case TK::UNDERSCORE:
    case TK::TRUE:
    case TK::FALSE:
    case TK::NEW:
    case TK::SWITCH:
    case TK::THIS:
    case TK::SUPER:
    case TK::BYTE:
    case TK::CHAR:
    case TK::SHORT:
    case TK::INT:
    case TK::LONG:
    case TK::FLOAT:
    case TK::DOUBLE:
    case TK::VOID:
    case TK::BOOLEAN:
      return true;
    // "yield ++x;" yields a value, while "yield++;" increments a variable named yield. The
    // semicolon right after the operator tells them apart.
    case TK::PLUSPLUS:
    case TK::SUBSUB:
      return afterNext != TK::SEMI;
    case TK::BANG:
    case TK::TILDE:
      return afterNext != TK::SEMI;
    case TK::LPAREN:
      return true;
    // A bare "yield;" counts as a yield statement so that blockStatement() can report the missing
    // expression.
    case TK::SEMI:
      return true;
    default:
      return false;
  }
}

// BlockStatement:
//   LocalVariableDeclarationStatement
//   ClassOrInterfaceOrEnumOrRecordDeclaration
//   [Identifier :] Statement
void Parser::blockStatement(size_t into) {
  (void)into;
  int pos = token_.pos;
  switch (token_.kind) {
    // Nothing is pushed and nothing is consumed: the caller sees that the list has ended and deals
    // with the token itself.
    case TK::RBRACE:
    case TK::CASE:
    case TK::DEFAULT:
    case TK::EOF_:
      return;
    case TK::LBRACE:
    case TK::IF:
    case TK::FOR:
    case TK::WHILE:
    case TK::DO:
    case TK::TRY:
    case TK::SWITCH:
    case TK::SYNCHRONIZED:
    case TK::RETURN:
    case TK::THROW:
    case TK::BREAK:
    case TK::CONTINUE:
    case TK::SEMI:
    // These three cannot begin a statement, but parseSimpleStatement() has recovery cases for them
    // that give a more precise error than a generic one.
    case TK::ELSE:
    case TK::FINALLY:
    case TK::CATCH:
    case TK::ASSERT:
      push(parseSimpleStatement());
      return;
    case TK::MONKEYS_AT:
    case TK::FINAL: {
      // The documentation comment is fetched first, because modifiersOpt() moves on from the token
      // it belongs to.
      const Comment* doc = currentDoc();
      ModifiersTree* mods = modifiersOpt();
      // "final" and annotations may precede both a local class and a local variable, so the choice
      // can be made only once the modifiers have been read.
      if (isDeclarationStart()) {
        push(classOrRecordOrInterfaceOrEnumDeclarationStatement(mods, doc));
      } else {
        // Local variables keep no documentation comment.
        ExpressionTree* type = parseType(true);
        localVariableDeclarations(into, mods, type, nullptr);
      }
      return;
    }
    // A local variable cannot have these modifiers, so a declaration of a type is read without
    // testing what follows.
    case TK::ABSTRACT:
    case TK::STRICTFP: {
      const Comment* doc = currentDoc();
      ModifiersTree* mods = modifiersOpt();
      push(classOrRecordOrInterfaceOrEnumDeclarationStatement(mods, doc));
      return;
    }
    case TK::INTERFACE:
    case TK::CLASS: {
      const Comment* doc = currentDoc();
      push(classOrRecordOrInterfaceOrEnumDeclarationStatement(modifiersOpt(), doc));
      return;
    }
    case TK::ENUM: {
      const Comment* doc = currentDoc();
      push(classOrRecordOrInterfaceOrEnumDeclarationStatement(modifiersOpt(), doc));
      return;
    }
    case TK::IDENTIFIER: {
      // If the lookahead says that "yield" is just a name here, control leaves the switch and the
      // general path below parses it as an expression or a type.
      if (token_.value() == u"yield"sv) {
        TokenKind nextKind = peekKind(1);
        if (isYieldStatement(nextKind, peekKind(2))) {
          next();
          ExpressionTree* value = nullptr;
          if (token_.kind == TK::SEMI) {
            // The statement is still built, with a null value. errorEndPos_ is only ever raised
            // here, to the semicolon, which accept() then consumes.
            syntaxError(token_.pos, "compiler.err.expected", u"<expression> expected");
            errorEndPos_ = std::max(errorEndPos_, token_.pos);
          } else {
            value = parseExpression();
          }
          accept(TK::SEMI);
          auto* y = make<YieldTree>(pos);
          y->value = value;
          push(finish(y));
          return;
        }
      } else if (isNonSealedClassStart(true) || isSealedClassStart(true)) {
        const Comment* doc = currentDoc();
        push(classOrRecordOrInterfaceOrEnumDeclarationStatement(modifiersOpt(), doc));
        return;
      } else if (isRecordStart()) {
        const Comment* doc = currentDoc();
        push(classOrRecordOrInterfaceOrEnumDeclarationStatement(modifiersOpt(), doc));
        return;
      }
      break;
    }
    default:
      break;
  }
  // An expression statement, a labeled statement or a local variable.
  const Comment* doc = currentDoc();
  (void)doc;
  // What starts here may be an expression or a type, so term() is allowed both and wasTypeMode()
  // is asked afterwards which it was. This avoids a separate lookahead for something like
  // "Map.Entry<K, V> e".
  ExpressionTree* t = term(EXPR | TYPE);
  // Only a simple name can be a label, so "a:" qualifies and "a.b:" does not.
  if (token_.kind == TK::COLON && t->kind == Kind::IDENTIFIER) {
    next();
    StatementTree* stat = parseStatementAsBlock();
    auto* labelled = make<LabeledStatementTree>(pos);
    labelled->label = static_cast<IdentifierTree*>(t)->name;
    labelled->body = stat;
    push(finish(labelled));
    return;
  }
  // A type followed by a name, as in "Foo x = 1;", is a declaration. Without the name the tree
  // just read is treated as an expression.
  if (wasTypeMode() && isLaxIdentifier(token_.kind)) {
    // The declaration has no modifiers in the source, so the empty tree gets the position -1 in
    // place of a real one.
    auto* mods = make<ModifiersTree>(-1);
    localVariableDeclarations(into, mods, t, nullptr);
    return;
  }
  // An expression statement.
  t = checkExprStat(t);
  // checkExprStat() may have replaced t by an erroneous tree. That tree copies the start of the
  // original, so the start position set below is right in both cases.
  accept(TK::SEMI);
  auto* stat = make<ExpressionStatementTree>(pos);
  stat->startPos = t->startPos;
  stat->expr = t;
  push(finish(stat));
}

// Tests the current token, after any modifiers, without consuming it. "@" counts only when
// "interface" follows, since it then declares an annotation type and is not one more annotation.
bool Parser::isDeclarationStart() {
  return token_.kind == TK::CLASS || token_.kind == TK::INTERFACE || token_.kind == TK::ENUM || isRecordStart() ||
         (token_.kind == TK::MONKEYS_AT && peekKind(1) == TK::INTERFACE) || isSealedClassStart(true) ||
         isNonSealedClassStart(true);
}

// A statement list can hold only statements, so a declaration that came back as something else is
// wrapped in an expression statement. The cast relies on such a tree being an expression.
StatementTree* Parser::classOrRecordOrInterfaceOrEnumDeclarationStatement(ModifiersTree* mods, const Comment* doc) {
  Tree* t = classOrRecordOrInterfaceOrEnumDeclaration(mods, doc);
  if (t->is<StatementTree>()) return static_cast<StatementTree*>(t);
  auto* stat = make<ExpressionStatementTree>(t->pos);
  stat->startPos = t->startPos;
  stat->expr = static_cast<ExpressionTree*>(t);
  return finish(stat);
}

// LocalVariableDeclaration: {VariableModifier} LocalVariableType VariableDeclarators ;
void Parser::localVariableDeclarations(size_t into, ModifiersTree* mods, Tree* type, const Comment* doc) {
  (void)into;
  // One tree is pushed for each declarator, so "int a, b;" adds two statements to the enclosing
  // list.
  variableDeclarators(0, mods, type, true, doc, true);
  accept(TK::SEMI);
  // The last declarator's end is moved past the semicolon. variableDeclarators() pushes at least
  // one tree, so the top of the stack is that declarator.
  static_cast<VariableTree*>(scratch_.back())->endPos = prevEndPos_;
}

// VariableDeclarators: VariableDeclarator {, VariableDeclarator}
void Parser::variableDeclarators(size_t into, ModifiersTree* mods, Tree* type, bool localDecl, const Comment* doc,
                                 bool includeEnd) {
  (void)into;
  (void)includeEnd;
  // "var" is not a keyword, so it shows up as a type that is a plain identifier with this name. A
  // qualified or parameterized type does not match.
  bool isVar =
      type != nullptr && type->kind == Kind::IDENTIFIER && static_cast<IdentifierTree*>(type)->name == u"var"sv;
  int pos = token_.pos;
  Name n = identOrUnderscoreVar();
  VariableTree* v = variableDeclaratorRest(pos, mods, type, n, false, doc, localDecl, false);
  if (isVar && localDecl) applyVar(v, type);
  push(v);
  // The test stands before the loop, so a compound "var" declaration is reported once, however
  // many declarators follow. Parsing then goes on as usual.
  if (isVar && localDecl && v->declaredUsingVar && token_.kind == TK::COMMA) {
    // Every declarator of "var a = 1, b = 2" would be left without a type.
    log_.error(type->pos, "compiler.err.restricted.type.not.allowed.compound",
               u"'var' is not allowed in a compound declaration");
    // Here each direct call of log_.error() is followed by this assignment, which keeps logged_
    // equal to the number of diagnostics recorded. A new direct call needs it too.
    logged_ = log_.diagnostics().size();
  }
  while (token_.kind == TK::COMMA) {
    next();
    // After next(), prevEndPos_ is the end of the comma, so each declarator but the last extends
    // over the comma behind it.
    v->endPos = prevEndPos_;
    pos = token_.pos;
    n = identOrUnderscoreVar();
    // All declarators share the same modifiers and type trees, so changing one of these through
    // one variable changes it for the others. Only the first declarator gets the documentation
    // comment.
    v = variableDeclaratorRest(pos, mods, type, n, false, nullptr, localDecl, false);
    if (isVar && localDecl) applyVar(v, type);
    push(v);
  }
}

// Reads the single statement that forms the body of an "if", a loop or a label. It uses
// blockStatement(), which accepts more than is legal here, so that a misplaced declaration is
// parsed whole and then rejected with a fitting message. The result is never null.
StatementTree* Parser::parseStatementAsBlock() {
  int pos = token_.pos;
  size_t m = mark();
  depth_++;
  checkNesting();
  blockStatement(m);
  depth_--;
  // Nothing was pushed, as with "if (x) }": the body is missing, and a statement holding the error
  // takes its place.
  if (scratch_.size() == m) {
    ErroneousTree* e = syntaxErrorTree(pos, {}, "compiler.err.illegal.start.of.stmt", u"illegal start of statement");
    auto* stat = make<ExpressionStatementTree>(pos);
    stat->expr = e;
    return finish(stat);
  }
  // There can be more than one tree, as in "if (x) int a, b;". The first one decides which error
  // is reported.
  List<StatementTree> stats = take<StatementTree>(m);
  StatementTree* first = stats[0];
  const char* code = nullptr;
  StringView message;
  if (first->is<ClassTree>()) {
    code = "compiler.err.class.not.allowed";
    message = u"class, interface or enum declaration not allowed here";
  } else if (first->kind == Kind::VARIABLE) {
    code = "compiler.err.variable.not.allowed";
    message = u"variable declaration not allowed here";
  }
  if (code != nullptr) {
    log_.error(first->pos, code, String(message));
    logged_ = log_.diagnostics().size();
    lastErrPos_ = std::max(lastErrPos_, first->pos);
    // All the misplaced declarations are kept: a block holds them, an erroneous tree holds the
    // block, and an expression statement makes this a statement for the caller.
    auto* b = make<BlockTree>(first->pos);
    b->stats = stats;
    b->endPos = stats.back()->endPos;
    auto* err = make<ErroneousTree>(first->pos);
    err->errs = single<Tree>(b);
    err->endPos = b->endPos;
    auto* stat = make<ExpressionStatementTree>(pos);
    stat->expr = err;
    return finish(stat);
  }
  return first;
}

// The recovery after a misplaced "else", "finally" or "catch": the
// statement that follows is parsed, then the error is reported.
StatementTree* Parser::doRecover(int startPos, ErroneousTree* err) {
  // The caller has already parsed what follows and built the error tree. What remains is to wrap
  // it so that it can stand among statements.
  auto* stat = make<ExpressionStatementTree>(startPos);
  stat->expr = err;
  return finish(stat);
}

// The label is optional: "break;" and "continue;" get an empty name, and no error is reported.
Name Parser::label() {
  if (isLaxIdentifier(token_.kind)) return ident();
  return Name();
}

// Statement, one that does not start with an identifier or a type.
StatementTree* Parser::parseSimpleStatement() {
  int pos = token_.pos;
  switch (token_.kind) {
    case TK::LBRACE:
      return block();
    case TK::IF: {
      // An "else if" chain is a loop: each "if" after an "else" becomes the
      // else part of the one before, and the ends are filled in last.
      IfTree* head = nullptr;
      IfTree* last = nullptr;
      int chainLength = 0;
      // The loop raises depth_ once for each "if" and does not lower it. Starting at 5, a chain of
      // three reaches 8, and the saved value takes it back to 5 in one step.
      int savedDepth = depth_;
      while (true) {
        // The tree nests one level deeper for every "else if".
        depth_++;
        checkNesting();
        int ifPos = token_.pos;
        next();
        auto* t = make<IfTree>(ifPos);
        t->cond = parExpression();
        t->thenpart = parseStatementAsBlock();
        if (last != nullptr) last->elsepart = t;
        if (head == nullptr) head = t;
        last = t;
        chainLength++;
        // An "else" goes to the nearest "if": in "if (a) if (b) x; else y;" the inner "if" is
        // parsed as the then part and takes the "else" before this test sees it.
        if (token_.kind != TK::ELSE) break;
        next();
        if (token_.kind != TK::IF) {
          t->elsepart = parseStatementAsBlock();
          break;
        }
      }
      depth_ = savedDepth;
      // Each "if" of the chain is the else part of the one before.
      IfTree* t = head;
      // The count limits the walk because the last "if" may have no else part or one that is not
      // an "if", where the cast would be wrong. In "if (a) x; else if (b) y; else z;" the count is
      // 2, and both trees end after "z;".
      for (int i = 0; i < chainLength; i++) {
        t->endPos = prevEndPos_;
        if (i + 1 < chainLength) t = static_cast<IfTree*>(t->elsepart);
      }
      return head;
    }
    case TK::FOR: {
      next();
      accept(TK::LPAREN);
      size_t inits = mark();
      if (token_.kind != TK::SEMI) forInit(inits);
      size_t initCount = scratch_.size() - inits;
      // A single variable without initializer before a colon makes this an enhanced for loop. "int
      // x : xs" matches; "int i = 0;" does not. Testing the count first also ensures that the top
      // of scratch_ belongs to this loop.
      if (initCount == 1 && scratch_.back()->kind == Kind::VARIABLE &&
          static_cast<VariableTree*>(scratch_.back())->init == nullptr && token_.kind == TK::COLON) {
        auto* var = static_cast<VariableTree*>(scratch_.back());
        // The variable goes straight into the loop tree, so it is cut off the stack here;
        // otherwise the enclosing statement list would collect it as well.
        scratch_.resize(inits);
        accept(TK::COLON);
        ExpressionTree* expr = parseExpression();
        accept(TK::RPAREN);
        StatementTree* body = parseStatementAsBlock();
        auto* t = make<EnhancedForLoopTree>(pos);
        t->var = var;
        t->expr = expr;
        t->body = body;
        return finish(t);
      }
      List<StatementTree> init = take<StatementTree>(inits);
      accept(TK::SEMI);
      // A missing condition is stored as null. For "for (;;)" the init and step lists are empty
      // too.
      ExpressionTree* cond = token_.kind == TK::SEMI ? nullptr : parseExpression();
      accept(TK::SEMI);
      size_t steps = mark();
      if (token_.kind != TK::RPAREN) forUpdate(steps);
      // The element type holds because forUpdate() pushes only what expressionStatement() returns.
      List<ExpressionStatementTree> step = take<ExpressionStatementTree>(steps);
      accept(TK::RPAREN);
      StatementTree* body = parseStatementAsBlock();
      auto* t = make<ForLoopTree>(pos);
      t->init = init;
      t->cond = cond;
      t->step = step;
      t->body = body;
      return finish(t);
    }
    case TK::WHILE: {
      next();
      ExpressionTree* cond = parExpression();
      StatementTree* body = parseStatementAsBlock();
      auto* t = make<WhileLoopTree>(pos);
      t->cond = cond;
      t->body = body;
      return finish(t);
    }
    case TK::DO: {
      next();
      StatementTree* body = parseStatementAsBlock();
      accept(TK::WHILE);
      ExpressionTree* cond = parExpression();
      accept(TK::SEMI);
      auto* t = make<DoWhileLoopTree>(pos);
      t->body = body;
      t->cond = cond;
      return finish(t);
    }
    case TK::TRY: {
      next();
      List<Tree> res;
      if (token_.kind == TK::LPAREN) {
        next();
        res = resources();
        accept(TK::RPAREN);
      }
      BlockTree* body = block();
      size_t catchers = mark();
      BlockTree* finalizer = nullptr;
      // Without a catch or finally clause the statement is legal only if it declares resources.
      // The tree is built even after the error.
      if (token_.kind == TK::CATCH || token_.kind == TK::FINALLY) {
        while (token_.kind == TK::CATCH) push(catchClause());
        if (token_.kind == TK::FINALLY) {
          next();
          finalizer = block();
        }
      } else if (res.empty()) {
        log_.error(pos, "compiler.err.try.without.catch.finally.or.resource.decls",
                   u"'try' without 'catch', 'finally' or resource declarations");
        logged_ = log_.diagnostics().size();
      }
      auto* t = make<TryTree>(pos);
      t->resources = res;
      t->body = body;
      t->catchers = take<CatchTree>(catchers);
      t->finalizer = finalizer;
      return finish(t);
    }
    case TK::SWITCH: {
      next();
      ExpressionTree* selector = parExpression();
      accept(TK::LBRACE);
      // This returns at "}" or the end of input without consuming it, so the closing brace is
      // accepted here.
      List<CaseTree> cases = switchBlockStatementGroups();
      auto* t = make<SwitchTree>(pos);
      t->selector = selector;
      t->cases = cases;
      accept(TK::RBRACE);
      return finish(t);
    }
    case TK::SYNCHRONIZED: {
      next();
      ExpressionTree* lock = parExpression();
      BlockTree* body = block();
      auto* t = make<SynchronizedTree>(pos);
      t->lock = lock;
      t->body = body;
      return finish(t);
    }
    case TK::RETURN: {
      next();
      ExpressionTree* result = token_.kind == TK::SEMI ? nullptr : parseExpression();
      accept(TK::SEMI);
      auto* t = make<ReturnTree>(pos);
      t->expr = result;
      return finish(t);
    }
    case TK::THROW: {
      next();
      ExpressionTree* exc = parseExpression();
      accept(TK::SEMI);
      auto* t = make<ThrowTree>(pos);
      t->expr = exc;
      return finish(t);
    }
    case TK::BREAK: {
      next();
      Name l = label();
      accept(TK::SEMI);
      auto* t = make<BreakTree>(pos);
      t->label = l;
      return finish(t);
    }
    case TK::CONTINUE: {
      next();
      Name l = label();
      accept(TK::SEMI);
      auto* t = make<ContinueTree>(pos);
      t->label = l;
      return finish(t);
    }
    case TK::SEMI: {
      next();
      return finish(make<EmptyStatementTree>(pos));
    }
    case TK::ELSE: {
      next();
      // Errors inside the statement that follows may move lastErrPos_. It is put back before the
      // stray "else" is reported, because that report is for the earlier position pos.
      int savedErr = lastErrPos_;
      StatementTree* stm = parseStatementAsBlock();
      lastErrPos_ = savedErr;
      ErroneousTree* err =
          syntaxErrorTree(pos, single<Tree>(stm), "compiler.err.else.without.if", u"'else' without 'if'");
      return doRecover(pos, err);
    }
    case TK::FINALLY: {
      next();
      int savedErr = lastErrPos_;
      // "finally" must be followed by a block, so a block is read here and not just any statement.
      BlockTree* stm = block();
      lastErrPos_ = savedErr;
      ErroneousTree* err =
          syntaxErrorTree(pos, single<Tree>(stm), "compiler.err.finally.without.try", u"'finally' without 'try'");
      return doRecover(pos, err);
    }
    case TK::CATCH: {
      // There is no next() here, unlike in the two cases above, because catchClause() accepts the
      // "catch" token itself.
      int savedErr = lastErrPos_;
      CatchTree* stm = catchClause();
      lastErrPos_ = savedErr;
      ErroneousTree* err =
          syntaxErrorTree(pos, single<Tree>(stm), "compiler.err.catch.without.try", u"'catch' without 'try'");
      return doRecover(pos, err);
    }
    case TK::ASSERT: {
      next();
      ExpressionTree* cond = parseExpression();
      ExpressionTree* detail = nullptr;
      if (token_.kind == TK::COLON) {
        next();
        detail = parseExpression();
      }
      accept(TK::SEMI);
      auto* t = make<AssertTree>(pos);
      t->cond = cond;
      t->detail = detail;
      return finish(t);
    }
    default: {
      // The caller gets a statement that holds the error, not null.
      ErroneousTree* err =
          syntaxErrorTree(pos, {}, "compiler.err.illegal.start.of.stmt", u"illegal start of statement");
      auto* stat = make<ExpressionStatementTree>(pos);
      stat->expr = err;
      return finish(stat);
    }
  }
}

// ParExpression: ( Expression )
ExpressionTree* Parser::parExpression() {
  // The parentheses stay in the tree: the conditions of "if", "while" and "do", the selector of a
  // "switch" and the lock of "synchronized" are each a ParenthesizedTree that starts at "(".
  int pos = token_.pos;
  accept(TK::LPAREN);
  ExpressionTree* t = parseExpression();
  accept(TK::RPAREN);
  auto* p = make<ParenthesizedTree>(pos);
  p->expr = t;
  return finish(p);
}

// ForInit: StatementExpressionList | LocalVariableDeclaration
void Parser::forInit(size_t into) {
  int pos = token_.pos;
  // With a modifier in front this can only be a declaration, so the type is read directly.
  if (token_.kind == TK::FINAL || token_.kind == TK::MONKEYS_AT) {
    ModifiersTree* mods = optFinal(0);
    ExpressionTree* type = parseType(true);
    // Unlike localVariableDeclarations(), this leaves the token after the declarators alone: the
    // caller needs it to tell ":" from ";".
    variableDeclarators(into, mods, type, true, nullptr, false);
    return;
  }
  ExpressionTree* t = term(EXPR | TYPE);
  if (wasTypeMode() && isLaxIdentifier(token_.kind)) {
    variableDeclarators(into, make<ModifiersTree>(-1), t, true, nullptr, false);
    return;
  }
  if (wasTypeMode() && token_.kind == TK::COLON) {
    // In "for (Foo : xs)" the type has no variable name. After the error a declarator is read all
    // the same, so the caller finds a variable on the stack.
    syntaxError(pos, "compiler.err.bad.initializer", u"bad initializer for for-loop");
    variableDeclarators(into, make<ModifiersTree>(-1), t, true, nullptr, false);
    return;
  }
  // Each expression becomes a statement of its own, so "i = 0, j = 1" adds two to the init list.
  push(expressionStatement(checkExprStat(t)));
  while (token_.kind == TK::COMMA) {
    next();
    push(expressionStatement(checkExprStat(parseExpression())));
  }
}

// ForUpdate: StatementExpressionList
void Parser::forUpdate(size_t into) {
  (void)into;
  // At least one expression is read, so the caller must first rule out an empty update part by
  // testing for ")".
  push(expressionStatement(checkExprStat(parseExpression())));
  while (token_.kind == TK::COMMA) {
    next();
    push(expressionStatement(checkExprStat(parseExpression())));
  }
}

// Both ends are copied from the expression, so the statement does not cover the comma, semicolon
// or parenthesis after it.
ExpressionStatementTree* Parser::expressionStatement(ExpressionTree* e) {
  auto* stat = make<ExpressionStatementTree>(e->startPos);
  stat->expr = e;
  stat->endPos = e->endPos;
  return stat;
}

// CatchClause: catch ( {VariableModifier} CatchType Identifier ) Block
CatchTree* Parser::catchClause() {
  int pos = token_.pos;
  accept(TK::CATCH);
  accept(TK::LPAREN);
  ModifiersTree* mods = optFinal(Flags::PARAMETER);
  size_t alternatives = mark();
  ExpressionTree* first = parseType();
  push(first);
  while (token_.kind == TK::BAR) {
    next();
    push(parseType());
  }
  Tree* paramType;
  // "A | B e" leaves two types on the stack and becomes a union type that spans from the first
  // alternative to the last. A single type is used as it is.
  if (scratch_.size() - alternatives > 1) {
    auto* u = make<UnionTypeTree>(first->startPos);
    u->startPos = first->startPos;
    u->alternatives = take<Tree>(alternatives);
    u->endPos = u->alternatives.back()->endPos;
    paramType = u;
  } else {
    // take() is not called on this path, so the single type has to be removed from the stack by
    // hand.
    scratch_.resize(alternatives);
    paramType = first;
  }
  VariableTree* formal = variableDeclaratorId(mods, paramType, true, false, false);
  accept(TK::RPAREN);
  BlockTree* body = block();
  auto* c = make<CatchTree>(pos);
  c->param = formal;
  c->body = body;
  return finish(c);
}

// Resources: Resource {; Resource} [;]
List<Tree> Parser::resources() {
  size_t m = mark();
  push(resource());
  while (token_.kind == TK::SEMI) {
    // The semicolon belongs to a declared resource.
    next();
    scratch_.back()->endPos = prevEndPos_;
    // The last semicolon is optional, so in "try (r;)" the loop must stop here before resource()
    // asks for another resource.
    if (token_.kind == TK::RPAREN) break;
    push(resource());
  }
  return take<Tree>(m);
}

// Resource: {VariableModifier} LocalVariableType Identifier = Expression | VariableAccess
Tree* Parser::resource() {
  if (token_.kind == TK::FINAL || token_.kind == TK::MONKEYS_AT) {
    ModifiersTree* mods = optFinal(0);
    ExpressionTree* type = parseType(true);
    int pos = token_.pos;
    Name n = identOrUnderscoreVar();
    VariableTree* v = variableDeclaratorRest(pos, mods, type, n, true, nullptr, true, false);
    applyVar(v, type);
    return v;
  }
  // As in blockStatement(), a type followed by a name is a declaration, and anything else is an
  // existing variable used as a resource.
  ExpressionTree* t = term(EXPR | TYPE);
  if (wasTypeMode() && isLaxIdentifier(token_.kind)) {
    auto* mods = make<ModifiersTree>(-1);
    int pos = token_.pos;
    Name n = identOrUnderscoreVar();
    VariableTree* v = variableDeclaratorRest(pos, mods, t, n, true, nullptr, true, false);
    applyVar(v, t);
    return v;
  }
  // Only a name such as "r" or "this.r" may stand without a declaration. "try (open())" is
  // reported, but its expression is still returned and kept in the tree.
  if (t->kind != Kind::IDENTIFIER && t->kind != Kind::MEMBER_SELECT) {
    log_.error(t->pos, "compiler.err.try.with.resources.expr.needs.var",
               u"the try-with-resources resource must either be a variable declaration or an expression denoting\n"
               u"a reference to a final or effectively final variable");
    logged_ = log_.diagnostics().size();
  }
  return t;
}

// SwitchBlockStatementGroups: { SwitchBlockStatementGroup }
List<CaseTree> Parser::switchBlockStatementGroups() {
  size_t cases = mark();
  while (true) {
    int pos = token_.pos;
    switch (token_.kind) {
      case TK::CASE:
      case TK::DEFAULT:
        push(switchCase(pos, false));
        break;
      case TK::RBRACE:
      case TK::EOF_:
        return take<CaseTree>(cases);
      default:
        // The unexpected token is consumed before the error is reported at its saved position, so
        // every round of the loop moves forward.
        next();
        syntaxError(pos, "compiler.err.expected3", u"case, default, or '}' expected");
        break;
    }
  }
}

// The case stays on scratch_, and the caller has to take it from there.
void Parser::switchBlockStatementGroup(size_t into) {
  (void)into;
  push(switchCase(token_.pos, false));
}

// SwitchLabel:
//   case CaseConstant {, CaseConstant}
//   case null [, default]
//   case CasePattern {, CasePattern} [Guard]
//   default
// followed by ":" and statements, or by "->" and an expression, a block or
// a throw statement.
CaseTree* Parser::switchCase(int pos, bool inExpression) {
  size_t labels = mark();
  ExpressionTree* guard = nullptr;
  if (token_.kind == TK::DEFAULT) {
    next();
    // A plain "default" gets a label tree as well, so the label list is not empty for it, while
    // the list of expressions is.
    auto* label = make<DefaultCaseLabelTree>(pos);
    push(finish(label));
  } else {
    accept(TK::CASE);
    while (true) {
      // "default" is allowed as a label so that "case null, default" can be read.
      push(parseCaseLabel(true));
      if (token_.kind != TK::COMMA) break;
      next();
    }
    if (isIdent(u"when"sv)) {
      int whenPos = token_.pos;
      next();
      // Lambdas are turned off because the guard is followed by the arrow of the case: in "case A
      // a when b -> x" the part "b -> x" would otherwise be read as a lambda.
      guard = term(EXPR | NOLAMBDA);
      // The last label has to be examined before take() removes it from the stack. A guard after a
      // constant, as in "case 1 when x", is parsed all the same and kept inside an erroneous tree.
      Tree* last = scratch_.back();
      if (last->kind != Kind::PATTERN_CASE_LABEL) {
        guard = syntaxErrorTree(whenPos, single<Tree>(guard), "compiler.err.guard.not.allowed",
                                u"guards are only allowed for case with a pattern");
      }
    }
  }
  List<CaseLabelTree> labelList = take<CaseLabelTree>(labels);
  auto* c = make<CaseTree>(pos);
  c->labels = labelList;
  c->guard = guard;
  // The labels have been taken by now, so the stack can serve for a second list with only the
  // constants. "case 1, 2" gives two labels and two expressions; "case null, default" gives two
  // labels and one expression.
  size_t exprs = mark();
  for (CaseLabelTree* l : labelList) {
    if (l->kind == Kind::CONSTANT_CASE_LABEL) push(static_cast<ConstantCaseLabelTree*>(l)->expr);
  }
  c->expressions = take<ExpressionTree>(exprs);
  if (token_.kind == TK::ARROW) {
    next();
    c->caseKind = CaseKind::RULE;
    c->body = parseSwitchRuleBody(inExpression);
    finish(c);
  } else {
    if (token_.kind == TK::COLON) {
      next();
    } else {
      // With neither ":" nor "->" the error is reported, and what follows is read as the
      // statements of an ordinary group.
      expected2(TK::COLON, TK::ARROW);
    }
    c->caseKind = CaseKind::STATEMENT;
    c->stats = blockStatements();
    // In "case 1: case 2: x;" the first group is empty, so it ends where its label ends. A group
    // with statements ends with the last of them.
    if (c->stats.empty()) {
      finish(c);
    } else {
      c->endPos = c->stats.back()->endPos;
    }
  }
  return c;
}

// The body of a rule case: an expression (a statement in a switch
// statement), a block or a throw statement.
Tree* Parser::parseSwitchRuleBody(bool expression) {
  // Blocks and throw statements are read the same way for both kinds of switch, so they are
  // handled before expression is looked at.
  if (token_.kind == TK::LBRACE) return block();
  if (token_.kind == TK::THROW) return parseSimpleStatement();
  int pos = token_.pos;
  if (expression) {
    ExpressionTree* e = parseExpression();
    accept(TK::SEMI);
    return e;
  }
  ExpressionTree* e = parseExpression();
  // In a switch statement the value would be lost, so "case 1 -> 5;" is reported as not being a
  // statement. In a switch expression the same rule is legal, and the bare expression is its body.
  e = checkExprStat(e);
  accept(TK::SEMI);
  auto* stat = make<ExpressionStatementTree>(pos);
  stat->startPos = e->startPos;
  stat->expr = e;
  return finish(stat);
}

// The cases of a switch expression.
List<CaseTree> Parser::switchExpressionCases() {
  size_t cases = mark();
  // Unlike switchBlockStatementGroups(), this stops at any token that starts no case and leaves it
  // to the caller, whether it is the closing brace or a mistake.
  while (token_.kind == TK::CASE || token_.kind == TK::DEFAULT) {
    int pos = token_.pos;
    push(switchCase(pos, true));
  }
  return take<CaseTree>(cases);
}

// CaseLabel: default | Pattern | ConstantExpression
CaseLabelTree* Parser::parseCaseLabel(bool allowDefault) {
  int pos = token_.pos;
  if (token_.kind == TK::DEFAULT) {
    if (!allowDefault) {
      syntaxError(pos, "compiler.err.default.label.not.allowed", u"default label not allowed here");
    }
    next();
    return finish(make<DefaultCaseLabelTree>(pos));
  }
  ModifiersTree* mods = optFinal(0);
  // A constant cannot have modifiers, so "final" or an annotation settles the question. Otherwise
  // no modifier was consumed, and the lookahead starts at the current token.
  bool pattern = mods->flags != 0 || !mods->annotations.empty() || analyzePattern(0);
  if (pattern) {
    // The modifiers are handed over because they have already been consumed; parsePattern() reads
    // its own only when it gets null.
    PatternTree* p = parsePattern(pos, mods, nullptr, false, true);
    auto* label = make<PatternCaseLabelTree>(pos);
    label->pat = p;
    return finish(label);
  }
  // Without NOLAMBDA, "case A -> x" would be read as the lambda "A -> x".
  ExpressionTree* expr = term(EXPR | NOLAMBDA);
  auto* label = make<ConstantCaseLabelTree>(pos);
  label->startPos = expr->startPos;
  label->expr = expr;
  return finish(label);
}

// Whether the tokens from the lookahead on form a pattern: "_", a type
// followed by a name, or a record type followed by "(".
bool Parser::analyzePattern(int lookahead) {
  // Only the index moves; the lookahead functions advance it past what they recognize, and no
  // token is consumed.
  int i = lookahead;
  if (peekKind(i) == TK::UNDERSCORE) return true;
  while (peekKind(i) == TK::MONKEYS_AT) {
    if (!lookaheadAnnotation(i)) return false;
  }
  int start = i;
  if (!lookaheadType(i, false)) return false;
  TokenKind k = peekKind(i);
  if (k == TK::IDENTIFIER || k == TK::UNDERSCORE) {
    // "when" after a constant is a guard, not a binding name.
    if (peekIsIdent(i, u"when"sv) && i == start + 1) {
      // "case A when x > 0" is the constant A with a guard: the type is one token long, and "x"
      // after "when" shows that an expression follows. In "case A when ->" the label ends right
      // after "when", so it is the name of the variable being bound.
      TokenKind after = peekKind(i + 1);
      if (after != TK::ARROW && after != TK::COLON && after != TK::COMMA && after != TK::RPAREN) return false;
    }
    return true;
  }
  if (k == TK::LPAREN) {
    // A record pattern: the type is a name, possibly parameterized.
    return true;
  }
  // Any other token, such as the arrow in "case FOO ->", means that the name read as a type is a
  // constant.
  return false;
}

// Pattern: TypePattern | RecordPattern | _
PatternTree* Parser::parsePattern(int pos, ModifiersTree* mods, Tree* parsedType, bool allowVar, bool checkGuard) {
  (void)checkGuard;
  depth_++;
  checkNesting();
  if (mods == nullptr) mods = optFinal(0);
  PatternTree* pattern;
  if (token_.kind == TK::UNDERSCORE && parsedType == nullptr) {
    next();
    auto* any = make<AnyPatternTree>(token_.pos);
    any->endPos = prevEndPos_;
    pattern = any;
  } else {
    Tree* e;
    bool isVar = false;
    if (parsedType == nullptr) {
      // This must be asked before the type is parsed, since "var" is consumed with it.
      isVar = isIdent(u"var"sv);
      int savedMode = mode_;
      // The type is parsed in type mode with lambdas off, so that an arrow after it is left for
      // the case. The previous mode is put back right after, because the enclosing parse still
      // depends on it.
      mode_ = TYPE | NOLAMBDA;
      e = unannotatedType(allowVar);
      mode_ = savedMode;
      // For "var x" the tree is dropped, and the variable has a null type with declaredUsingVar
      // set. If "var" only began a longer type, the result is not a plain identifier and is kept
      // as the type.
      if (isVar && e->kind == Kind::IDENTIFIER) {
        e = nullptr;
      } else {
        isVar = false;
      }
    } else {
      e = parsedType;
    }
    if (token_.kind == TK::LPAREN) {
      // A record pattern.
      size_t nested = mark();
      // The current token is "(", so this looks for an empty list, as in "P()".
      if (peekKind(1) != TK::RPAREN) {
        do {
          // The first round steps over "(" and the later ones over a comma. For "P(int x, var y)"
          // the loop runs twice and stops at ")".
          next();
          // Nested patterns call this method again, so each level raises depth_ and is checked.
          // They read their own modifiers and may use "var".
          push(parsePattern(token_.pos, nullptr, nullptr, true, false));
        } while (token_.kind == TK::COMMA);
      } else {
        next();
      }
      accept(TK::RPAREN);
      auto* rp = make<DeconstructionPatternTree>(pos);
      rp->deconstructor = static_cast<ExpressionTree*>(e);
      rp->nested = take<PatternTree>(nested);
      pattern = finish(rp);
    } else {
      int varPos = token_.pos;
      Name n;
      if (token_.kind == TK::UNDERSCORE) {
        next();
        n = u"";
      } else {
        n = ident();
      }
      auto* var = make<VariableTree>(varPos);
      var->mods = mods;
      var->name = n;
      var->vartype = e;
      var->declaredUsingVar = isVar;
      // The variable starts at its modifiers if it has them, otherwise at its type. With "var"
      // there is no type tree, so the line below uses pos, which the callers here take before any
      // modifier is read.
      var->startPos = mods->startPos >= 0 ? mods->startPos : e != nullptr ? e->startPos : pos;
      if (e == nullptr) var->startPos = pos;
      finish(var);
      auto* bp = make<BindingPatternTree>(pos);
      bp->var = var;
      pattern = finish(bp);
    }
  }
  depth_--;
  return pattern;
}

// Whether an expression may stand as a statement.
bool Parser::isStatementExpression(ExpressionTree* t) const {
  switch (t->kind) {
    case Kind::PREFIX_INCREMENT:
    case Kind::PREFIX_DECREMENT:
    case Kind::POSTFIX_INCREMENT:
    case Kind::POSTFIX_DECREMENT:
    case Kind::ASSIGNMENT:
    case Kind::METHOD_INVOCATION:
    case Kind::NEW_CLASS:
    // An erroneous tree passes because its error has already been reported; "not a statement" on
    // top of it would be a second message for the same code.
    case Kind::ERRONEOUS:
      return true;
    default:
      // Each compound operator has a kind of its own, so the class is tested in place of a long
      // list of kinds.
      return t->is<CompoundAssignmentTree>();
  }
}

// Callers must go on with the returned tree, not with the argument. For "a + b;" it is an
// erroneous tree that contains the expression and covers the same range; a legal expression comes
// back unchanged.
ExpressionTree* Parser::checkExprStat(ExpressionTree* t) {
  if (!isStatementExpression(t)) {
    auto* err = make<ErroneousTree>(t->pos);
    err->startPos = t->startPos;
    err->errs = single<Tree>(t);
    err->endPos = t->endPos;
    log_.error(t->pos, "compiler.err.not.stmt", u"not a statement");
    logged_ = log_.diagnostics().size();
    return err;
  }
  return t;
}

}  // namespace zd::frontend
