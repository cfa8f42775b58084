/*
 * Parses a small part of Java into the platform's tree types by recursive descent, so that reflow
 * tests get a compilation unit with positions. The entry function copies the text into an arena,
 * and the parser works from declarations through statements to expressions, looking ahead where
 * the current token does not settle the choice. Parse methods share one scanner: each starts on
 * the first token of its construct and leaves the scanner on the token after it. Start positions
 * are set when a node is made, and end positions come from the last consumed token. Unsupported
 * syntax throws std::runtime_error; there is no recovery.
 */
#include "java/reflow/MiniParser.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/JavaScanner.h"

namespace zd::reflowtest {

using namespace zd::platform;

namespace {

// VOID is included so that a method's result goes through type() like any other type.
bool isPrimitive(TokenKind k) {
  switch (k) {
    case TokenKind::BOOLEAN: case TokenKind::BYTE: case TokenKind::CHAR: case TokenKind::SHORT:
    case TokenKind::INT: case TokenKind::LONG: case TokenKind::FLOAT: case TokenKind::DOUBLE:
    case TokenKind::VOID:
      return true;
    default:
      return false;
  }
}

bool isModifier(TokenKind k) {
  switch (k) {
    case TokenKind::PUBLIC: case TokenKind::PROTECTED: case TokenKind::PRIVATE: case TokenKind::STATIC:
    case TokenKind::FINAL: case TokenKind::ABSTRACT: case TokenKind::SYNCHRONIZED: case TokenKind::TRANSIENT:
    case TokenKind::VOLATILE: case TokenKind::NATIVE: case TokenKind::STRICTFP: case TokenKind::DEFAULT:
      return true;
    default:
      return false;
  }
}

// Binary operators: precedence and kind.
bool binaryOperator(TokenKind k, int* prec, Kind* kind) {
  // Writes the two outputs only when it returns true. A higher number binds tighter. Operators
  // without a case, such as shifts, end the expression, and the caller's next accept() then
  // throws.
  switch (k) {
    case TokenKind::BARBAR: *prec = 4; *kind = Kind::CONDITIONAL_OR; return true;
    case TokenKind::AMPAMP: *prec = 5; *kind = Kind::CONDITIONAL_AND; return true;
    case TokenKind::EQEQ: *prec = 9; *kind = Kind::EQUAL_TO; return true;
    case TokenKind::BANGEQ: *prec = 9; *kind = Kind::NOT_EQUAL_TO; return true;
    case TokenKind::LT: *prec = 10; *kind = Kind::LESS_THAN; return true;
    case TokenKind::GT: *prec = 10; *kind = Kind::GREATER_THAN; return true;
    case TokenKind::LTEQ: *prec = 10; *kind = Kind::LESS_THAN_EQUAL; return true;
    case TokenKind::GTEQ: *prec = 10; *kind = Kind::GREATER_THAN_EQUAL; return true;
    case TokenKind::PLUS: *prec = 12; *kind = Kind::PLUS; return true;
    case TokenKind::SUB: *prec = 12; *kind = Kind::MINUS; return true;
    case TokenKind::STAR: *prec = 13; *kind = Kind::MULTIPLY; return true;
    case TokenKind::SLASH: *prec = 13; *kind = Kind::DIVIDE; return true;
    case TokenKind::PERCENT: *prec = 13; *kind = Kind::REMAINDER; return true;
    default: return false;
  }
}

class Mini {
 public:
  Mini(StringView text, Arena& arena, Log& log) : arena_(arena), scanner_(text, log) {}

  CompilationUnitTree* compilationUnit(StringView text) {
    auto* unit = arena_.make<CompilationUnitTree>();
    // The unit spans the whole text, including blanks and comments before the first and after the
    // last declaration.
    unit->pos = unit->startPos = 0;
    std::vector<Tree*> defs;
    while (kind() != TokenKind::EOF_) {
      if (kind() == TokenKind::SEMI) {
        next();
        continue;
      }
      // Package and import declarations are not read: typeDeclaration() fails on any token but
      // "class" or "interface" once the modifiers are consumed.
      defs.push_back(typeDeclaration(modifiers()));
    }
    unit->typeDecls = list(defs);
    unit->defs = list(defs);
    unit->endPos = static_cast<int>(text.size());
    return unit;
  }

 private:
  const Token& tok() { return scanner_.token(); }
  TokenKind kind() { return scanner_.token().kind; }
  // Looks n tokens past the current one without consuming anything; peek(1) is the next token.
  TokenKind peek(int n) { return scanner_.token(n).kind; }
  void next() { scanner_.nextToken(); }
  // End offset of the last consumed token, exclusive: type() subtracts a start from such an end to
  // get a length.
  int prevEnd() { return scanner_.prevToken().endPos; }

  // Being noreturn, it can close a branch of a function that has to return a value, as in
  // primary().
  [[noreturn]] void fail() {
    throw std::runtime_error("the test parser does not read the token at offset " + std::to_string(tok().pos) +
                             ": " + toUtf8(scanner_.rawText(tok())));
  }
  void accept(TokenKind k) {
    if (kind() != k) fail();
    next();
  }

  template <class T, class... Args>
  T* make(int start, Args&&... args) {
    T* t = arena_.make<T>(std::forward<Args>(args)...);
    // pos begins equal to the start. Binary operators, assignments, calls, member selections and
    // references later move it to a token inside the node.
    t->pos = t->startPos = start;
    return t;
  }
  template <class T>
  T* finish(T* t) {
    // Has to run after the construct's last token was consumed and before any further one, because
    // the end is read from the previous token.
    t->endPos = prevEnd();
    return t;
  }
  template <class T>
  List<T> list(const std::vector<T*>& items) {
    // Moves the pointers into the arena, since the vector dies with the calling method. The nodes
    // themselves are shared, not copied.
    T** data = arena_.allocateArray<T*>(items.size());
    for (size_t i = 0; i < items.size(); ++i) data[i] = items[i];
    return List<T>(data, items.size());
  }
  Name name() {
    if (kind() != TokenKind::IDENTIFIER) fail();
    Name n = arena_.copy(tok().value);
    next();
    return n;
  }

  ModifiersTree* modifiers() {
    // Returns a node even when there are no modifiers. Its positions then stay unset, which
    // callers recognize by a negative startPos and replace with the current token's position.
    auto* mods = arena_.make<ModifiersTree>();
    int start = tok().pos;
    std::vector<AnnotationTree*> annotations;
    bool any = false;
    while (true) {
      if (isModifier(kind())) {
        // The keyword is consumed but not recorded; only the annotations and the span of the whole
        // modifier list survive. The "@interface" check in the next branch keeps that token pair
        // from being taken for an annotation.
        next();
      } else if (kind() == TokenKind::MONKEYS_AT && peek(1) != TokenKind::INTERFACE) {
        annotations.push_back(annotation());
      } else {
        break;
      }
      any = true;
    }
    mods->annotations = list(annotations);
    if (any) {
      mods->pos = mods->startPos = start;
      mods->endPos = prevEnd();
    }
    return mods;
  }

  AnnotationTree* annotation() {
    auto* a = make<AnnotationTree>(tok().pos, Kind::ANNOTATION);
    accept(TokenKind::MONKEYS_AT);
    a->annotationType = type();
    // Arguments are ordinary expressions, so "@A(x = 1)" yields an assignment node as its single
    // argument.
    if (kind() == TokenKind::LPAREN) a->args = list(arguments());
    return finish(a);
  }

  ClassTree* typeDeclaration(ModifiersTree* mods) {
    // With modifiers the declaration begins at the first of them: "public class A" starts at
    // "public", not at "class".
    int start = mods->startPos >= 0 ? mods->startPos : tok().pos;
    Kind k = kind() == TokenKind::INTERFACE ? Kind::INTERFACE : Kind::CLASS;
    if (kind() != TokenKind::CLASS && kind() != TokenKind::INTERFACE) fail();
    next();
    auto* c = make<ClassTree>(start, k);
    c->mods = mods;
    c->name = name();
    // Type parameters produce no node; they remain visible only as source text within the class's
    // span.
    if (kind() == TokenKind::LT) skipTypeArguments();
    std::vector<Tree*> implementing;
    if (kind() == TokenKind::EXTENDS) {
      next();
      // Reads a single type, so an interface that extends several fails at the comma.
      c->extending = type();
    }
    if (kind() == TokenKind::IMPLEMENTS) {
      next();
      implementing.push_back(type());
      while (kind() == TokenKind::COMMA) {
        next();
        implementing.push_back(type());
      }
    }
    c->implementing = list(implementing);
    c->defs = list(classBody());
    return finish(c);
  }

  std::vector<Tree*> classBody() {
    // The loop below needs no check for the end of the text: member() runs into name(), which
    // throws on that token.
    accept(TokenKind::LBRACE);
    std::vector<Tree*> members;
    while (kind() != TokenKind::RBRACE) member(members);
    accept(TokenKind::RBRACE);
    return members;
  }

  void member(std::vector<Tree*>& members) {
    if (kind() == TokenKind::SEMI) {
      next();
      return;
    }
    // Must be tested before modifiers(), which would consume "static" and leave a bare block
    // behind.
    if (kind() == TokenKind::LBRACE || (kind() == TokenKind::STATIC && peek(1) == TokenKind::LBRACE)) {
      bool isStatic = kind() == TokenKind::STATIC;
      int start = tok().pos;
      if (isStatic) next();
      BlockTree* b = block();
      b->staticBlock = isStatic;
      // block() anchored the node at its brace; this moves the start of a static initializer back
      // to the "static" keyword.
      b->pos = b->startPos = start;
      members.push_back(b);
      return;
    }
    ModifiersTree* mods = modifiers();
    if (kind() == TokenKind::CLASS || kind() == TokenKind::INTERFACE) {
      members.push_back(typeDeclaration(mods));
      return;
    }
    // Taken before type parameters are skipped, so "<T> void m()" starts at "<".
    int start = mods->startPos >= 0 ? mods->startPos : tok().pos;
    if (kind() == TokenKind::LT) skipTypeArguments();
    // A name directly followed by a parenthesis is a constructor, since a method has its result
    // type first. The check has to precede type(), which would consume the name. The result type
    // stays unset.
    if (kind() == TokenKind::IDENTIFIER && peek(1) == TokenKind::LPAREN) {
      auto* m = make<MethodTree>(start);
      m->mods = mods;
      m->name = u"<init>";
      next();
      methodRest(m);
      members.push_back(m);
      return;
    }
    Tree* t = type();
    // Fields and methods look alike up to this name; the token after it decides. The first name is
    // therefore passed on to declarators(), which reads only the later ones.
    Name n = name();
    if (kind() == TokenKind::LPAREN) {
      auto* m = make<MethodTree>(start);
      m->mods = mods;
      m->restype = t;
      m->name = n;
      methodRest(m);
      members.push_back(m);
      return;
    }
    declarators(start, mods, t, n, members);
  }

  template <class Out>
  void declarators(int start, ModifiersTree* mods, Tree* t, Name n, std::vector<Out*>& out) {
    // Makes one variable node per name, all sharing the modifiers, the type and the start. For
    // "int a = 1, b;" at offset 0, both start at 0; the first ends at 9, before the comma, and the
    // last at 13.
    while (true) {
      auto* v = make<VariableTree>(start);
      v->mods = mods;
      v->vartype = t;
      v->name = n;
      if (kind() == TokenKind::EQ) {
        next();
        v->init = variableInitializer();
      }
      out.push_back(finish(v));
      if (kind() != TokenKind::COMMA) break;
      next();
      n = name();
    }
    accept(TokenKind::SEMI);
    // Only the last variable is stretched to cover the semicolon.
    out.back()->endPos = prevEnd();
  }

  void methodRest(MethodTree* m) {
    accept(TokenKind::LPAREN);
    std::vector<VariableTree*> params;
    while (kind() != TokenKind::RPAREN) {
      ModifiersTree* mods = modifiers();
      int start = mods->startPos >= 0 ? mods->startPos : tok().pos;
      auto* p = make<VariableTree>(start);
      p->mods = mods;
      p->vartype = type();
      // The ellipsis is consumed after the type was finished, so "String... a" has the type
      // "String" and nothing in the node marks it as variable arity.
      if (kind() == TokenKind::ELLIPSIS) next();
      p->name = name();
      params.push_back(finish(p));
      if (kind() == TokenKind::COMMA) next();
    }
    accept(TokenKind::RPAREN);
    m->params = list(params);
    if (kind() == TokenKind::THROWS) {
      next();
      std::vector<ExpressionTree*> thrown{type()};
      while (kind() == TokenKind::COMMA) {
        next();
        thrown.push_back(type());
      }
      m->thrown = list(thrown);
    }
    // A method without a body, as in an interface, ends with a semicolon and leaves body unset.
    if (kind() == TokenKind::LBRACE) {
      m->body = block();
    } else {
      accept(TokenKind::SEMI);
    }
    finish(m);
  }

  void skipTypeArguments() {
    // The scanner delivers closing brackets joined, so they count by their width: in "Map<A,
    // List<B>>" the depth goes 1, 2 and then straight to 0. Callers must be on the "<", or the
    // loop would end after one arbitrary token.
    int depth = 0;
    do {
      switch (kind()) {
        case TokenKind::LT: ++depth; break;
        case TokenKind::GT: --depth; break;
        case TokenKind::GTGT: depth -= 2; break;
        case TokenKind::GTGTGT: depth -= 3; break;
        // Without this case an unclosed bracket would keep the loop running at the end of the
        // text.
        case TokenKind::EOF_: fail();
        default: break;
      }
      next();
    } while (depth > 0);
  }

  // A type, kept as one name spanning its tokens.
  IdentifierTree* type() {
    int start = tok().pos;
    if (isPrimitive(kind())) {
      next();
    } else {
      name();
      if (kind() == TokenKind::LT) skipTypeArguments();
      while (kind() == TokenKind::DOT && peek(1) == TokenKind::IDENTIFIER) {
        next();
        next();
        if (kind() == TokenKind::LT) skipTypeArguments();
      }
    }
    // Takes only empty bracket pairs. In "new int[3]" the bracket is left over and creation()
    // fails on it.
    while (kind() == TokenKind::LBRACKET && peek(1) == TokenKind::RBRACKET) {
      next();
      next();
    }
    auto* t = make<IdentifierTree>(start);
    finish(t);
    // The name is cut from the source, so type arguments, brackets and the blanks between tokens
    // are kept as written.
    t->name = arena_.copy(scanner_.text().substr(start, t->endPos - start));
    return t;
  }

  BlockTree* block() {
    auto* b = make<BlockTree>(tok().pos);
    accept(TokenKind::LBRACE);
    std::vector<StatementTree*> stats;
    while (kind() != TokenKind::RBRACE) statement(stats);
    // Offset of the closing brace itself, read before accept() moves past it; endPos lies one
    // further.
    b->endBracePos = tok().pos;
    accept(TokenKind::RBRACE);
    b->stats = list(stats);
    return finish(b);
  }

  // Decides by lookahead alone whether a type followed by a name comes next. For "a.b c" the index
  // n reaches 3 and finds an identifier, so it is a declaration; for "a.b(c)" it finds a
  // parenthesis, so it is an expression.
  bool isLocalVariable() {
    if (isPrimitive(kind()) || kind() == TokenKind::FINAL || kind() == TokenKind::MONKEYS_AT) return true;
    if (kind() != TokenKind::IDENTIFIER) return false;
    int n = 1;
    auto skipAngles = [&] {
      int depth = 0;
      do {
        TokenKind k = peek(n);
        if (k == TokenKind::LT) ++depth;
        if (k == TokenKind::GT) --depth;
        if (k == TokenKind::GTGT) depth -= 2;
        // A "<" may be a comparison; stopping at the semicolon or the end of the text keeps the
        // search within the statement.
        if (k == TokenKind::EOF_ || k == TokenKind::SEMI) return false;
        ++n;
      } while (depth > 0);
      return true;
    };
    if (peek(n) == TokenKind::LT && !skipAngles()) return false;
    while (peek(n) == TokenKind::DOT && peek(n + 1) == TokenKind::IDENTIFIER) {
      n += 2;
      if (peek(n) == TokenKind::LT && !skipAngles()) return false;
    }
    while (peek(n) == TokenKind::LBRACKET && peek(n + 1) == TokenKind::RBRACKET) n += 2;
    return peek(n) == TokenKind::IDENTIFIER;
  }

  // For the branches of an "if", where exactly one node is needed. "int a, b;" yields two
  // variables and is rejected here.
  StatementTree* statement() {
    std::vector<StatementTree*> out;
    statement(out);
    if (out.size() != 1) fail();
    return out.front();
  }

  void statement(std::vector<StatementTree*>& out) {
    int start = tok().pos;
    switch (kind()) {
      case TokenKind::LBRACE:
        out.push_back(block());
        return;
      case TokenKind::SEMI:
        next();
        out.push_back(finish(make<EmptyStatementTree>(start)));
        return;
      case TokenKind::RETURN: {
        next();
        auto* r = make<ReturnTree>(start);
        if (kind() != TokenKind::SEMI) r->expr = expression();
        accept(TokenKind::SEMI);
        out.push_back(finish(r));
        return;
      }
      case TokenKind::THROW: {
        next();
        auto* t = make<ThrowTree>(start);
        t->expr = expression();
        accept(TokenKind::SEMI);
        out.push_back(finish(t));
        return;
      }
      case TokenKind::IF: {
        next();
        auto* i = make<IfTree>(start);
        i->cond = parenthesized();
        i->thenpart = statement();
        // An inner "if" gets to see the "else" first, so it belongs to the nearest "if", as Java
        // requires.
        if (kind() == TokenKind::ELSE) {
          next();
          i->elsepart = statement();
        }
        out.push_back(finish(i));
        return;
      }
      case TokenKind::CLASS:
      case TokenKind::INTERFACE:
        out.push_back(typeDeclaration(modifiers()));
        return;
      // Keywords without a case, such as "for" or "try", go on to the expression parser, where
      // primary() throws.
      default:
        break;
    }
    if (isLocalVariable()) {
      ModifiersTree* mods = modifiers();
      int declStart = mods->startPos >= 0 ? mods->startPos : tok().pos;
      Tree* t = type();
      Name n = name();
      declarators(declStart, mods, t, n, out);
      return;
    }
    auto* s = make<ExpressionStatementTree>(start);
    s->expr = expression();
    accept(TokenKind::SEMI);
    out.push_back(finish(s));
  }

  ParenthesizedTree* parenthesized() {
    // Serves both "if" conditions and parenthesized operands, so a condition keeps its parentheses
    // as a node of its own.
    auto* p = make<ParenthesizedTree>(tok().pos);
    accept(TokenKind::LPAREN);
    p->expr = expression();
    accept(TokenKind::RPAREN);
    return finish(p);
  }

  ExpressionTree* variableInitializer() {
    if (kind() != TokenKind::LBRACE) return expression();
    // An initializer in bare braces has no element type; only creation() sets one.
    auto* a = make<NewArrayTree>(tok().pos);
    a->elems = list(arrayElements());
    a->hasInitializers = true;
    return finish(a);
  }

  std::vector<ExpressionTree*> arrayElements() {
    accept(TokenKind::LBRACE);
    std::vector<ExpressionTree*> elems;
    // A trailing comma is allowed: after the comma in "{1, 2,}" the loop condition meets the brace
    // and ends. Nested braces come back through variableInitializer().
    while (kind() != TokenKind::RBRACE) {
      elems.push_back(variableInitializer());
      if (kind() != TokenKind::COMMA) break;
      next();
    }
    accept(TokenKind::RBRACE);
    return elems;
  }

  std::vector<ExpressionTree*> arguments() {
    accept(TokenKind::LPAREN);
    std::vector<ExpressionTree*> args;
    while (kind() != TokenKind::RPAREN) {
      args.push_back(expression());
      if (kind() != TokenKind::COMMA) break;
      next();
    }
    accept(TokenKind::RPAREN);
    return args;
  }

  ExpressionTree* expression() {
    ExpressionTree* lhs = conditional();
    if (kind() == TokenKind::EQ || kind() == TokenKind::PLUSEQ) {
      bool plain = kind() == TokenKind::EQ;
      int pos = tok().pos;
      next();
      // Recursing here makes assignment group to the right: "a = b = c" becomes a = (b = c). For
      // "a = b" at offset 0, startPos is 0, pos is 2 at the operator and endPos is 5.
      ExpressionTree* rhs = expression();
      if (plain) {
        auto* a = make<AssignmentTree>(lhs->startPos);
        a->pos = pos;
        a->lhs = lhs;
        a->rhs = rhs;
        return finish(a);
      }
      auto* a = make<CompoundAssignmentTree>(lhs->startPos, Kind::PLUS_ASSIGNMENT);
      a->pos = pos;
      a->lhs = lhs;
      a->rhs = rhs;
      return finish(a);
    }
    return lhs;
  }

  ExpressionTree* conditional() {
    // 4 is the lowest level in binaryOperator(), so every operator listed there is taken.
    ExpressionTree* cond = binary(4);
    if (kind() != TokenKind::QUES) return cond;
    auto* c = make<ConditionalExpressionTree>(cond->startPos);
    c->pos = tok().pos;
    next();
    c->cond = cond;
    c->truepart = expression();
    accept(TokenKind::COLON);
    // Calling conditional() again groups "a ? b : c ? d : e" as a ? b : (c ? d : e).
    c->falsepart = conditional();
    return finish(c);
  }

  ExpressionTree* binary(int minPrec) {
    ExpressionTree* left = unary();
    int prec;
    Kind k;
    while (binaryOperator(kind(), &prec, &k) && prec >= minPrec) {
      int pos = tok().pos;
      next();
      // Asking for one level more makes equal operators group to the left. In "a - b - c" the
      // right side is binary(13), which stops at the second minus (12), so a - b is built first.
      // In "a + b * c" the same call takes b * c whole.
      ExpressionTree* right = binary(prec + 1);
      auto* b = make<BinaryTree>(left->startPos, k);
      b->pos = pos;
      b->lhs = left;
      b->rhs = right;
      left = finish(b);
    }
    return left;
  }

  // Tells a cast from a parenthesized expression without consuming tokens. A type in parentheses
  // is not enough; the token after them must be able to start an operand. Plus and minus are not
  // in that list, so "(a) - b" stays a subtraction. Type arguments are not recognized here.
  bool isCast() {
    if (kind() != TokenKind::LPAREN) return false;
    int n = 1;
    if (isPrimitive(peek(n))) {
      ++n;
    } else if (peek(n) == TokenKind::IDENTIFIER) {
      ++n;
      while (peek(n) == TokenKind::DOT && peek(n + 1) == TokenKind::IDENTIFIER) n += 2;
    } else {
      return false;
    }
    while (peek(n) == TokenKind::LBRACKET && peek(n + 1) == TokenKind::RBRACKET) n += 2;
    if (peek(n) != TokenKind::RPAREN) return false;
    switch (peek(n + 1)) {
      case TokenKind::IDENTIFIER: case TokenKind::STRINGLITERAL: case TokenKind::INTLITERAL:
      case TokenKind::CHARLITERAL: case TokenKind::LPAREN: case TokenKind::THIS: case TokenKind::NEW:
      case TokenKind::TRUE: case TokenKind::FALSE: case TokenKind::NULL_: case TokenKind::BANG:
        return true;
      default:
        return false;
    }
  }

  ExpressionTree* unary() {
    int start = tok().pos;
    Kind k;
    switch (kind()) {
      case TokenKind::SUB: k = Kind::UNARY_MINUS; break;
      case TokenKind::PLUS: k = Kind::UNARY_PLUS; break;
      case TokenKind::BANG: k = Kind::LOGICAL_COMPLEMENT; break;
      case TokenKind::PLUSPLUS: k = Kind::PREFIX_INCREMENT; break;
      case TokenKind::SUBSUB: k = Kind::PREFIX_DECREMENT; break;
      default: {
        if (isCast()) {
          auto* c = make<TypeCastTree>(start);
          next();
          c->clazz = type();
          accept(TokenKind::RPAREN);
          // The operand is a unary expression: "(A) b.c()" casts the call's result, while "(A) b +
          // c" casts only b.
          c->expr = unary();
          return finish(c);
        }
        // Suffixes are applied before control returns to a prefix operator, so "!a.b()" negates
        // the result of the call.
        return postfix(primary());
      }
    }
    next();
    auto* u = make<UnaryTree>(start, k);
    u->arg = unary();
    return finish(u);
  }

  ExpressionTree* call(ExpressionTree* meth) {
    auto* m = make<MethodInvocationTree>(meth->startPos);
    m->meth = meth;
    // pos marks the opening parenthesis and has to be read before arguments() consumes it.
    // "a.b(1)" at offset 0 has startPos 0, pos 3 and endPos 6.
    m->pos = tok().pos;
    m->args = list(arguments());
    return finish(m);
  }

  ExpressionTree* primary() {
    int start = tok().pos;
    switch (kind()) {
      case TokenKind::STRINGLITERAL: return literal(Kind::STRING_LITERAL);
      case TokenKind::INTLITERAL: return literal(Kind::INT_LITERAL);
      case TokenKind::LONGLITERAL: return literal(Kind::LONG_LITERAL);
      case TokenKind::CHARLITERAL: return literal(Kind::CHAR_LITERAL);
      case TokenKind::TRUE: case TokenKind::FALSE: return literal(Kind::BOOLEAN_LITERAL);
      case TokenKind::NULL_: return literal(Kind::NULL_LITERAL);
      case TokenKind::LPAREN: return parenthesized();
      case TokenKind::IDENTIFIER: case TokenKind::THIS: case TokenKind::SUPER: {
        auto* id = make<IdentifierTree>(start);
        id->name = kind() == TokenKind::IDENTIFIER ? arena_.copy(tok().value)
                   : kind() == TokenKind::THIS     ? Name(u"this")
                                                   : Name(u"super");
        next();
        finish(id);
        // Covers unqualified calls, including "this(...)" and "super(...)"; qualified ones are
        // built in postfix().
        if (kind() == TokenKind::LPAREN) return call(id);
        return id;
      }
      case TokenKind::NEW: return creation(start, nullptr);
      default: fail();
    }
  }

  // The caller supplies the start, because in "outer.new Inner()" the node begins at "outer" and
  // not at "new".
  ExpressionTree* creation(int start, ExpressionTree* enclosing) {
    accept(TokenKind::NEW);
    IdentifierTree* t = type();
    if (kind() == TokenKind::LBRACE) {
      auto* a = make<NewArrayTree>(start);
      // type() already took the brackets, so for "new int[] {1}" the element type is named
      // "int[]".
      a->elemtype = t;
      a->elems = list(arrayElements());
      a->hasInitializers = true;
      return finish(a);
    }
    auto* n = make<NewClassTree>(start);
    n->encl = enclosing;
    n->clazz = t;
    n->args = list(arguments());
    if (kind() == TokenKind::LBRACE) {
      auto* body = make<ClassTree>(tok().pos, Kind::CLASS);
      // An anonymous class gets an empty modifiers node instead of null, matching declared
      // classes, which have one even without modifiers.
      body->mods = arena_.make<ModifiersTree>();
      body->defs = list(classBody());
      n->def = finish(body);
    }
    return finish(n);
  }

  LiteralTree* literal(Kind k) {
    auto* l = make<LiteralTree>(tok().pos, k);
    l->text = arena_.copy(tok().value);
    next();
    return finish(l);
  }

  ExpressionTree* postfix(ExpressionTree* e) {
    // Each round wraps the expression so far and keeps its start, so "a.b[0]++" becomes an
    // increment of an array access of a selection, all starting at "a". The first token that
    // extends nothing ends the loop.
    while (true) {
      switch (kind()) {
        case TokenKind::DOT: {
          next();
          if (kind() == TokenKind::NEW) {
            e = creation(e->startPos, e);
            break;
          }
          auto* s = make<MemberSelectTree>(e->startPos);
          s->selected = e;
          // The dot is already consumed, so pos marks the member's name.
          s->pos = tok().pos;
          if (kind() == TokenKind::CLASS || kind() == TokenKind::THIS) {
            // These are keywords, which name() would reject.
            s->name = kind() == TokenKind::CLASS ? Name(u"class") : Name(u"this");
            next();
          } else {
            s->name = name();
          }
          e = finish(s);
          if (kind() == TokenKind::LPAREN) e = call(e);
          break;
        }
        case TokenKind::COLCOL: {
          auto* r = make<MemberReferenceTree>(e->startPos);
          r->pos = tok().pos;
          next();
          r->expr = e;
          if (kind() == TokenKind::NEW) {
            r->mode = ReferenceMode::NEW;
            // The same name that member() gives to constructors.
            r->name = u"<init>";
            next();
          } else {
            r->name = name();
          }
          e = finish(r);
          break;
        }
        case TokenKind::LBRACKET: {
          auto* a = make<ArrayAccessTree>(e->startPos);
          next();
          a->indexed = e;
          a->index = expression();
          accept(TokenKind::RBRACKET);
          e = finish(a);
          break;
        }
        case TokenKind::PLUSPLUS:
        case TokenKind::SUBSUB: {
          // The operator has to be examined before next() replaces the current token.
          auto* u = make<UnaryTree>(e->startPos,
                                    kind() == TokenKind::PLUSPLUS ? Kind::POSTFIX_INCREMENT : Kind::POSTFIX_DECREMENT);
          next();
          u->arg = e;
          e = finish(u);
          break;
        }
        default:
          return e;
      }
    }
  }

  Arena& arena_;
  JavaScanner scanner_;
};

}  // namespace

ParseResult miniParse(StringView text) {
  auto arena = std::make_unique<Arena>();
  // The scanner, the unit and the line map all use the arena's copy, so the result does not depend
  // on the caller's buffer staying alive.
  StringView source = arena->copy(text);
  Log log;
  CompilationUnitTree* unit = Mini(source, *arena, log).compilationUnit(source);
  unit->source = source;
  auto lineMap = std::make_unique<LineMap>(source);
  // The unit keeps a plain pointer. Moving the unique_ptr into the result below does not move the
  // LineMap itself, so the pointer stays valid.
  unit->lineMap = lineMap.get();
  // Scan errors are looked at only after parsing. If the bad token already stopped the parser, its
  // exception is the one the caller sees.
  if (log.hasErrors()) throw std::runtime_error("the test text does not scan: " + toUtf8(log.diagnostics().front().message));
  return ParseResult(std::move(arena), std::move(lineMap), unit, {});
}

}  // namespace zd::reflowtest
