// Parser: the recursive-descent parser of Java 25 (preview features
// included) behind parse(). It reads the scanner's tokens and builds the
// syntax tree in the parse's arena, with the positions and shapes the rest
// of the system relies on, and reports syntax errors the way the front end
// does: an "expected" error at the end of the previous token, nothing at or
// before the position of the last error, "reached end of file while
// parsing" when the offending token is the end of the text.
//
// Expressions and types share one grammar walk (term, term1 ... term3),
// steered by a mode that says whether an expression, a type, or either is
// acceptable; the mode of the last term tells a statement that starts with a
// type (a declaration) from one that starts with an expression. Lists and
// operator chains are loops; recursion follows nesting only and is bounded
// by kMaxNestingDepth.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/lex/JavaScanner.h"
#include "frontend/parse/JavaParser.h"

namespace zd::frontend {

class Parser {
 public:
  // A given scan of the same text (complete and clean, see ScannedText) is
  // walked instead of scanning the text again; it must outlive the parser.
  Parser(StringView text, Arena& arena, Log& log, const ParseOptions& options, JavaScanner* scanned = nullptr);
  CompilationUnitTree* parseCompilationUnit();
  // The deepest nesting reached so far.
  int maxNestingDepth() const { return maxDepth_; }

 private:
  // Modes of term().
  static constexpr int EXPR = 1 << 0;
  static constexpr int TYPE = 1 << 1;
  static constexpr int NOPARAMS = 1 << 2;
  static constexpr int TYPEARG = 1 << 3;
  static constexpr int DIAMOND = 1 << 4;
  static constexpr int NOLAMBDA = 1 << 5;

  // What a parenthesis starts.
  enum class ParensResult { CAST, EXPLICIT_LAMBDA, IMPLICIT_LAMBDA, PARENS };

  // Tokens. The parse moves on once per token: the step is inline.
  void next() {
    prevEndPos_ = token_.endPos;
    scanner_.nextToken();
    token_ = scanner_.token();
    // Most tokens bring no new diagnostic. The log records errors only, so
    // its count of errors, one load, is the count of its diagnostics.
    if (logged_ < static_cast<size_t>(log_.errorCount())) syncLexErrors();
  }
  void syncLexErrors();
  const Token& peek(int n) { return scanner_.token(n); }
  TokenKind peekKind(int n) { return scanner_.token(n).kind; }
  bool isIdent(StringView name) const { return token_.kind == TokenKind::IDENTIFIER && token_.value() == name; }
  bool peekIsIdent(int n, StringView name) {
    const Token& t = peek(n);
    return t.kind == TokenKind::IDENTIFIER && t.value() == name;
  }
  // Most accepted tokens are there: that step is inline.
  void accept(TokenKind kind) {
    if (token_.kind == kind) {
      next();
    } else {
      expectedHere(kind);
    }
  }
  void expectedHere(TokenKind kind);
  void splitGreater();  // ">>" -> ">" ">"; consumes the first ">"
  // A value that is a piece of the scanned text is the same piece of the
  // parse's text (a given scan views another copy of it); any other value
  // lives in the scanner and is copied. Every identifier asks, so the
  // common answer is inline.
  Name name(const Token& t) {
    StringView v = t.value();
    const auto at = reinterpret_cast<uintptr_t>(v.data());
    if (v.empty() || at < scannedBegin_ || at + v.size() * sizeof(char16_t) > scannedEnd_) return nameOutsideText(v);
    return StringView(text_.data() + (at - scannedBegin_) / sizeof(char16_t), v.size());
  }
  Name nameOutsideText(StringView v);
  // An identifier, or "<identifier> expected". Asked at every name, so the
  // common answer is inline.
  Name ident() {
    if (token_.kind != TokenKind::IDENTIFIER) return nonIdentifier();
    Name n = name(token_);
    next();
    return n;
  }
  Name nonIdentifier();
  Name identOrUnderscore();
  // A declared variable's name: "_" is the unnamed variable (empty name).
  Name identOrUnderscoreVar();
  // A local whose type is written "var" has no type.
  void applyVar(VariableTree* v, Tree* type);
  bool isLaxIdentifier(TokenKind k) const;
  bool isModifierToken();
  bool isRecordStart();
  bool isDefiniteStatementStart();
  bool isTopLevelMemberStart();
  bool isSealedClassStart(bool local);
  bool isNonSealedClassStart(bool local);
  bool isDeclarationStart();
  bool allowedAfterSealedOrNonSealed(const Token& next, bool local, bool afterNonSealed);

  // Errors.
  void syntaxError(int pos, const char* code, StringView message);
  ErroneousTree* syntaxErrorTree(int pos, List<Tree> errs, const char* code, StringView message);
  void expected(TokenKind kind);
  void expected2(TokenKind a, TokenKind b);
  void expected3(TokenKind a, TokenKind b, TokenKind c);
  void illegal(int pos);
  void illegal() { illegal(token_.pos); }
  void skip(bool stopAtImport, bool stopAtMemberDecl, bool stopAtIdentifier, bool stopAtStatement);
  // Keeps the deepest nesting seen; past the limit, reports it and gives up
  // on the rest of the text. Asked at every term, so the common answer is
  // inline. The limit is first passed at a new deepest nesting; once it
  // is, the parse stands at the end for good, and a later check has
  // nothing left to skip.
  void checkNesting() {
    if (depth_ <= maxDepth_) return;
    maxDepth_ = depth_;
    if (depth_ > kMaxNestingDepth) nestedTooDeeply();
  }
  void nestedTooDeeply();

  // Node construction.
  template <class T, class... Args>
  T* make(int pos, Args&&... args) {
    T* t = arena_.make<T>(std::forward<Args>(args)...);
    t->pos = pos;
    t->startPos = pos;
    return t;
  }
  template <class T>
  T* finish(T* t) {
    t->endPos = prevEndPos_;
    return t;
  }
  ErroneousTree* erroneous(int pos, List<Tree> errs = {});
  IdentifierTree* identifierAt(int pos, Name n) {
    IdentifierTree* id = make<IdentifierTree>(pos);
    id->name = n;
    return id;
  }

  // Scratch lists: items are pushed on one stack and taken as a list.
  size_t mark() const { return scratch_.size(); }
  void push(Tree* t) { scratch_.push_back(t); }
  template <class T>
  List<T> take(size_t from) {
    size_t n = scratch_.size() - from;
    if (n == 0) return List<T>();
    T** data = arena_.allocateArray<T*>(n);
    for (size_t i = 0; i < n; i++) data[i] = static_cast<T*>(scratch_[from + i]);
    scratch_.resize(from);
    return List<T>(data, n);
  }
  template <class T>
  List<T> single(T* t) {
    T** data = arena_.allocateArray<T*>(1);
    data[0] = t;
    return List<T>(data, 1);
  }

  // Compilation unit and declarations (ParserDeclarations.cpp).
  ImportTree* importDeclaration();
  Tree* typeDeclaration(ModifiersTree* mods, const Comment* doc);
  Tree* classOrRecordOrInterfaceOrEnumDeclaration(ModifiersTree* mods, const Comment* doc);
  ClassTree* classDeclaration(ModifiersTree* mods, const Comment* doc);
  ClassTree* recordDeclaration(ModifiersTree* mods, const Comment* doc);
  ClassTree* interfaceDeclaration(ModifiersTree* mods, const Comment* doc);
  ClassTree* enumDeclaration(ModifiersTree* mods, const Comment* doc);
  List<Tree> classInterfaceOrRecordBody(Name className, bool isInterface, bool isRecord);
  void classOrInterfaceOrRecordBodyDeclaration(Name className, bool isInterface, bool isRecord);
  void memberDeclaration(ModifiersTree* mods, const Comment* doc, Name className, bool isInterface, bool isRecord);
  List<Tree> enumBody(Name enumName);
  Tree* enumeratorDeclaration(Name enumName);
  Tree* methodDeclaratorRest(int pos, ModifiersTree* mods, Tree* type, Name name, List<TypeParameterTree> typarams,
                             bool isInterface, bool isVoid, bool isRecord, const Comment* doc);
  void variableDeclarators(size_t into, ModifiersTree* mods, Tree* type, bool localDecl, const Comment* doc,
                           bool includeEnd);
  VariableTree* variableDeclaratorRest(int pos, ModifiersTree* mods, Tree* type, Name name, bool reqInit,
                                       const Comment* doc, bool localDecl, bool compound);
  VariableTree* variableDeclaratorId(ModifiersTree* mods, Tree* type, bool catchParameter, bool lambdaParameter,
                                     bool recordComponent);
  void formalParameters(size_t into, VariableTree** receiver, bool lambdaParameters, bool recordComponents);
  VariableTree* formalParameter(bool lambdaParameter, bool recordComponent);
  List<TypeParameterTree> typeParametersOpt(bool parseEmpty = false);
  TypeParameterTree* typeParameter();
  ModifiersTree* modifiersOpt(ModifiersTree* partial = nullptr);
  ModifiersTree* optFinal(uint64_t flags);
  // Most places that allow annotations meet none: that answer is inline.
  List<AnnotationTree> annotationsOpt(Kind kind) {
    if (token_.kind != TokenKind::MONKEYS_AT) return List<AnnotationTree>();
    return annotationRun(kind);
  }
  List<AnnotationTree> annotationRun(Kind kind);
  List<AnnotationTree> typeAnnotationsOpt() { return annotationsOpt(Kind::TYPE_ANNOTATION); }
  AnnotationTree* annotation(int pos, Kind kind);
  List<ExpressionTree> annotationFieldValuesOpt();
  ExpressionTree* annotationFieldValue();
  ExpressionTree* annotationValue();
  ExpressionTree* annotationValueRest();
  ExpressionTree* qualident(bool allowAnnos);
  List<ExpressionTree> qualidentList(bool allowAnnos);
  ModuleTree* moduleDecl(ModifiersTree* mods, ModuleKind kind, const Comment* doc);
  List<DirectiveTree> moduleDirectiveList();
  void attach(Tree* t, const Comment* doc);
  // The documentation comment before the current token, copied so that it
  // outlives the scanner's growing list; nullptr when there is none. Most
  // tokens have no comment before them: that answer is inline.
  const Comment* currentDoc() { return scanner_.token().hasComments() ? docCommentOfCurrent() : nullptr; }
  const Comment* docCommentOfCurrent();

  // Statements (ParserStatements.cpp).
  BlockTree* block(int pos, uint64_t flags);
  BlockTree* block();
  List<StatementTree> blockStatements();
  void blockStatement(size_t into);
  StatementTree* parseStatementAsBlock();
  StatementTree* parseSimpleStatement();
  void localVariableDeclarations(size_t into, ModifiersTree* mods, Tree* type, const Comment* doc);
  StatementTree* classOrRecordOrInterfaceOrEnumDeclarationStatement(ModifiersTree* mods, const Comment* doc);
  List<CaseTree> switchBlockStatementGroups();
  void switchBlockStatementGroup(size_t into);
  CaseTree* switchCase(int pos, bool inExpression);
  List<CaseTree> switchExpressionCases();
  CaseLabelTree* parseCaseLabel(bool allowDefault);
  Tree* parseSwitchRuleBody(bool expression);
  ExpressionTree* parExpression();
  void forInit(size_t into);
  void forUpdate(size_t into);
  ExpressionStatementTree* expressionStatement(ExpressionTree* e);
  CatchTree* catchClause();
  List<Tree> resources();
  Tree* resource();
  PatternTree* parsePattern(int pos, ModifiersTree* mods, Tree* type, bool allowVar, bool checkGuard);
  bool analyzePattern(int lookahead);
  bool isStatementExpression(ExpressionTree* t) const;
  StatementTree* doRecover(int startPos, ErroneousTree* err);
  Name label();

  // Expressions and types (ParserExpressions.cpp).
  ExpressionTree* parseExpression() { return term(EXPR); }
  ExpressionTree* parseType(bool allowVar = false);
  ExpressionTree* parseType(bool allowVar, List<AnnotationTree> annotations);
  ExpressionTree* unannotatedType(bool allowVar);
  ExpressionTree* term(int newmode);
  ExpressionTree* term();
  ExpressionTree* termRest(ExpressionTree* t);
  ExpressionTree* term1();
  ExpressionTree* term1Rest(ExpressionTree* t);
  ExpressionTree* term2();
  ExpressionTree* term2Rest(ExpressionTree* t, int minprec);
  // Most operands are names: they go straight to term3Identifier, past
  // the frame of the whole grammar of primaries.
  ExpressionTree* term3() {
    depth_++;
    checkNesting();
    if (token_.kind == TokenKind::IDENTIFIER &&
        (!isMode(EXPR) || isMode(NOLAMBDA) || !arrowMayFollowCurrent() || peekKind(1) != TokenKind::ARROW)) {
      int identPos = token_.pos;
      ExpressionTree* t = finish(identifierAt(identPos, ident()));
      if (mayFollowName(token_.kind)) t = nameSuffixes(t);
      depth_--;
      return t;
    }
    return term3NotName();
  }
  // False when the token after the current one cannot be "->", told from
  // the character just past the current token where a separator or an
  // operator that starts the next token stands there (no white space,
  // comment or escape between); true when that takes the next token.
  // Names in expressions ask, and most are followed at once by one of
  // these, which spares the scanner's lookahead.
  bool arrowMayFollowCurrent() const {
    const auto end = static_cast<size_t>(token_.endPos);
    if (end >= text_.size()) return true;
    switch (text_[end]) {
      case u'.':
      case u'(':
      case u')':
      case u'[':
      case u']':
      case u';':
      case u',':
      case u'=':
      case u'+':
      case u'*':
      case u'<':
      case u'>':
      case u'?':
      case u':':
      case u'&':
      case u'|':
      case u'!':
      case u'}':
        return false;
      default:
        return true;
    }
  }
  // Whether a token can go on a name in term3: a selector, arguments,
  // brackets, type arguments, annotations, "..." or a postfix operator.
  // After any other the name is the whole primary.
  static bool mayFollowName(TokenKind k) {
    switch (k) {
      case TokenKind::MONKEYS_AT:
      case TokenKind::LBRACKET:
      case TokenKind::LPAREN:
      case TokenKind::DOT:
      case TokenKind::ELLIPSIS:
      case TokenKind::LT:
      case TokenKind::COLCOL:
      case TokenKind::PLUSPLUS:
      case TokenKind::SUBSUB:
        return true;
      default:
        return false;
    }
  }
  // The rest of term3, past its nesting check: depth_ is already counted.
  ExpressionTree* term3NotName();
  // Most primaries have no selector or postfix operator after them: that
  // answer is inline, before the frame of the whole loop.
  ExpressionTree* term3Rest(ExpressionTree* t, List<Tree> typeArgs) {
    switch (token_.kind) {
      case TokenKind::MONKEYS_AT:
      case TokenKind::LBRACKET:
      case TokenKind::DOT:
      case TokenKind::COLCOL:
      case TokenKind::PLUSPLUS:
      case TokenKind::SUBSUB:
        return selectorsAndPostfix(t, typeArgs);
      default:
        return t;
    }
  }
  ExpressionTree* selectorsAndPostfix(ExpressionTree* t, List<Tree> typeArgs);
  ExpressionTree* term3Identifier(List<Tree> typeArgs, int pos);
  // What follows a name in term3: selectors, arguments, type arguments,
  // brackets and postfix operators.
  ExpressionTree* nameSuffixes(ExpressionTree* t);
  ExpressionTree* term3Parens(int pos);
  ParensResult analyzeParens();
  ExpressionTree* lambdaExpressionOrStatement(bool hasParens, bool explicitParams, int pos);
  ExpressionTree* lambdaExpressionOrStatementRest(List<VariableTree> params, int pos, bool parenthesized);
  ExpressionTree* lambdaBody(LambdaExpressionTree* lambda);
  ExpressionTree* memberReferenceSuffix(int pos, ExpressionTree* t);
  ExpressionTree* argumentsApply(List<Tree> typeArgs, ExpressionTree* t);
  List<ExpressionTree> arguments();
  List<Tree> typeArgumentsOpt(int useMode);
  ExpressionTree* typeArgumentsOpt(ExpressionTree* t);
  List<Tree> typeArguments(bool diamondAllowed);
  ExpressionTree* typeArguments(ExpressionTree* t, bool diamondAllowed);
  ExpressionTree* typeArgument();
  // Most types have no brackets after them: that answer is inline.
  ExpressionTree* bracketsOpt(ExpressionTree* t, List<AnnotationTree> annotations = {}) {
    if (token_.kind != TokenKind::MONKEYS_AT && token_.kind != TokenKind::LBRACKET && annotations.empty()) return t;
    return brackets(t, annotations);
  }
  ExpressionTree* brackets(ExpressionTree* t, List<AnnotationTree> annotations);
  ExpressionTree* bracketsOptCont(ExpressionTree* t, int pos, List<AnnotationTree> annotations);
  ExpressionTree* bracketsSuffix(ExpressionTree* t);
  ExpressionTree* creator(int newpos, List<Tree> typeArgs);
  ExpressionTree* innerCreator(int newpos, List<Tree> typeArgs, ExpressionTree* encl);
  ExpressionTree* arrayCreatorRest(int newpos, ExpressionTree* elemtype);
  NewClassTree* classCreatorRest(int newpos, ExpressionTree* encl, List<Tree> typeArgs, ExpressionTree* t);
  NewArrayTree* arrayInitializer(int newpos, ExpressionTree* t);
  ExpressionTree* variableInitializer();
  ExpressionTree* literal(int pos, bool negative);
  ExpressionTree* basicType();
  ExpressionTree* switchExpression(int pos);
  // Puts type annotations on the innermost element type; the annotated
  // type is at the annotation's position, or at the type's.
  ExpressionTree* insertAnnotationsToMostInner(ExpressionTree* type, List<AnnotationTree> annos, bool atTypePosition);
  ExpressionTree* foldStrings(ExpressionTree* tree);
  bool isUnboundMemberRef();
  bool lookaheadType(int& i, bool allowWildcard);
  bool lookaheadTypeArguments(int& i);
  bool lookaheadAnnotation(int& i);
  ExpressionTree* checkExprStat(ExpressionTree* t);
  bool isMode(int m) const { return (mode_ & m) != 0; }
  bool wasTypeMode() const { return (lastmode_ & TYPE) != 0; }
  void selectExprMode() { mode_ = (mode_ & NOLAMBDA) | EXPR; }
  void selectTypeMode() { mode_ = (mode_ & NOLAMBDA) | TYPE; }

  std::optional<JavaScanner> ownScanner_;  // when no scan was given
  JavaScanner& scanner_;
  Log& log_;
  Arena& arena_;
  ParseOptions options_;
  StringView text_;
  // The bytes of the scanned text, which name() tells values in by address.
  uintptr_t scannedBegin_ = 0;
  uintptr_t scannedEnd_ = 0;
  Token token_;
  int prevEndPos_ = 0;
  int mode_ = 0;
  int lastmode_ = 0;
  int lastErrPos_ = -1;  // the position of the last error reported or found by the scanner
  size_t logged_ = 0;    // the diagnostics of the log already looked at
  int errorEndPos_ = -1;
  int depth_ = 0;
  int maxDepth_ = 0;
  bool tooDeep_ = false;
  std::vector<Tree*> scratch_;
  std::vector<std::pair<const Tree*, const DocComment*>> docs_;
  bool permitTypeAnnotationsPushBack_ = false;
  std::vector<AnnotationTree*> typeAnnotationsPushedBack_;
};

}  // namespace zd::frontend
