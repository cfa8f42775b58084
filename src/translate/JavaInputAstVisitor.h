// JavaInputAstVisitor: the syntax-tree translator. It walks one parsed
// compilation unit in source order and emits, through the OpsBuilder, one
// token op per input token together with the levels, breaks and blank-line
// wishes that give the program its layout. Every recursion goes through
// scan(), which keeps the path of nodes from the unit to the node being
// visited and whether the walk is inside an expression, checks that each
// visit closes the levels it opened, and turns any failure inside a visit
// into a FormattingError at the current input position.
//
// The language-level translators (java14/, java21/) extend this one and
// override the virtual hooks declared below. The operations are grouped by
// area, one implementation file per area:
//   JavaInputAstVisitor.cpp              the frame: scan, sync, tokens, positions
//   JavaInputAstVisitorDeclarations.cpp  compilation unit, imports, type
//                                        declarations, methods, variables, modules
//   JavaInputAstVisitorTypes.cpp         type syntax, modifiers and annotations
//   JavaInputAstVisitorStatements.cpp    blocks, statements, try, catch, switch
//   JavaInputAstVisitorOperators.cpp     operators and simple expressions
//   JavaInputAstVisitorCalls.cpp         dot chains and method calls
//   JavaInputAstVisitorArguments.cpp     argument lists
//   JavaInputAstVisitorLambdas.cpp       lambdas, method references, instance creation
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <variant>
#include <vector>

#include "base/SmallVector.h"
#include "base/Text.h"
#include "frontend/tree/AllTrees.h"
#include "frontend/tree/Modifier.h"
#include "frontend/tree/TreeScanner.h"
#include "java/DimensionHelpers.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/FillMode.h"
#include "layout/ops/Indent.h"
#include "layout/ops/Op.h"
#include "layout/ops/OpsBuilder.h"

namespace zd {

// The translator keeps its path as a stack of the nodes whose scans are in
// progress rather than as shared path links: it only ever asks for the
// unit, the node being visited and its parent, and a link per node visited
// was a tenth of its time.
class JavaInputAstVisitor : public frontend::TreeScanner {
 public:
  // Call options, passed to visits in place of booleans.
  enum class BreakOrNot { YES, NO };
  enum class BracesOrNot { YES, NO };
  enum class CollapseEmptyOrNot { YES, NO };
  enum class AllowLeadingBlankLine { YES, NO };
  enum class AllowTrailingBlankLine { YES, NO };
  enum class FirstDeclarationsOrNot { YES, NO };
  // Declaration annotations each on their own line, or in a row.
  enum class Direction { VERTICAL, HORIZONTAL };
  // What a declaration declares: NONE for locals and other plain
  // declarations, FIELD for fields, PARAMETER for parameters, record
  // components and resources.
  enum class DeclarationKind { NONE, FIELD, PARAMETER };

  // A look-ahead iterator over sibling trees (members, statements), so that
  // the declarators of one source declaration can be taken together.
  class PeekingIterator {
   public:
    explicit PeekingIterator(frontend::List<frontend::Tree> items) : items_(items) {}
    bool hasNext() const { return i_ < items_.size(); }
    frontend::Tree* peek() const { return items_[i_]; }
    frontend::Tree* next() { return items_[i_++]; }

   private:
    frontend::List<frontend::Tree> items_;
    size_t i_ = 0;
  };

  // Values taken one by one from the front of a list held elsewhere (the
  // dimension annotations and size expressions of a type).
  template <class T>
  class Queue {
   public:
    Queue() = default;
    explicit Queue(std::span<const T> items) : items_(items) {}
    bool empty() const { return next_ == items_.size(); }
    size_t size() const { return items_.size() - next_; }
    const T& front() const { return items_[next_]; }
    void pop_front() { ++next_; }

   private:
    std::span<const T> items_;
    size_t next_ = 0;
  };

  // The short lists the walk makes and drops as it goes, kept off the heap
  // (base/SmallVector.h): ops to add together, the items of a dot chain.
  using OpList = SmallVector<Op*, 4>;
  using ExpressionList = SmallVector<frontend::ExpressionTree*, 8>;

  // A node accessor of the front end, found by name. Its value is a
  // boolean, a node (possibly none) or a list of nodes.
  using AccessorValue = std::variant<std::monostate, bool, frontend::Tree*, frontend::List<frontend::Tree>>;
  struct Accessor {
    std::string_view name;
    std::function<AccessorValue(frontend::Tree*)> call;
  };
  // The accessor of that name, or nothing when the front end lacks it.
  static std::optional<Accessor> findAccessor(std::string_view name);
  // Calls the accessor; a failure of the call is rethrown as an
  // IllegalStateError carrying the cause's message.
  static AccessorValue invoke(const Accessor& accessor, frontend::Tree* receiver);

  // The shared indentation constant 0.
  static inline const Indent::Const* const& ZERO = Indent::ZERO;
  static inline const OpList EMPTY_LIST{};
  // The import node's "isModule" accessor, absent on a front end without it.
  static const std::optional<Accessor> isModuleAccessor;
  // The names of the calls of a logging chain.
  static const std::set<String, std::less<>> LOG_METHODS;
  // The front end's "VALUE" modifier, absent when it has none.
  static const std::optional<frontend::Modifier> VALUE_MODIFIER;
  // FORMAT_SPECIFIER, "%|\{[0-9]\}": whether the text holds a per-cent sign
  // or one decimal digit in braces.
  static bool findFormatSpecifier(StringView text);

  JavaInputAstVisitor(OpsBuilder& builder, int indentMultiplier);
  ~JavaInputAstVisitor() override = default;

  JavaInputAstVisitor(const JavaInputAstVisitor&) = delete;
  JavaInputAstVisitor& operator=(const JavaInputAstVisitor&) = delete;

  // "JavaInputAstVisitor{builder=...}" with the dynamic type's simple name.
  virtual String toString() const;

  // ---------------------------------------------------------------------
  // Frame (JavaInputAstVisitor.cpp)
  // ---------------------------------------------------------------------

  using frontend::TreeScanner::scan;
  // Translates one subtree (nothing for nullptr).
  void scan(frontend::Tree* tree) override;

  // builder.sync to the node's start position.
  void sync(frontend::Tree* node);
  void token(StringView token);
  void token(StringView token, const Indent* plusIndentCommentsBefore);
  // "{" with a break indented by breakAndIndentTrailingComment before a trailing comment.
  void tokenBreakTrailingComment(StringView token, const Indent* breakAndIndentTrailingComment);
  // One token per character.
  void splitToken(StringView operatorText);
  // One token holding the name.
  void visit(frontend::Name name);
  // builder.markForPartialFormat(), but only outside expressions.
  void markForPartialFormat();
  // Whether the innermost scan in progress is of an expression.
  bool inExpression() const;

  // The input token whose character range holds the position.
  static const Token* getNextToken(const Input& input, int position);
  // The 1-based line of the token's position.
  int lineNumberAt(const Token& token) const;
  // The number of input lines the node's tokens cover.
  int lineSpan(frontend::Tree* node);
  // The input column at which the expression starts.
  int actualColumn(frontend::ExpressionTree* expression);
  // Whether the token right after the last node is the given one.
  bool hasTrailingToken(frontend::List<frontend::Tree> nodes, StringView token);
  // Whether a documentation comment stands before the declaration.
  bool hasJavaDoc(frontend::Tree* declaration) const;
  // The node's end position in this compilation unit.
  int getEndPosition(const frontend::Tree* node) const;
  // The node's source text, from the unit being scanned (from the input
  // when a scan began below the unit).
  StringView getSourceForNode(const frontend::Tree* node) const;
  // The node the innermost scan in progress visits, and that of the scan
  // around it; nullptr where there is none.
  frontend::Tree* currentNode() const { return path_.empty() ? nullptr : path_.back(); }
  frontend::Tree* parentNode() const { return path_.size() < 2 ? nullptr : path_[path_.size() - 2]; }

  // ---------------------------------------------------------------------
  // Compilation unit, package and imports (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitCompilationUnit(frontend::CompilationUnitTree* node) override;
  using frontend::TreeScanner::visitPackage;
  void visitPackage(frontend::ExpressionTree* packageName, frontend::List<frontend::AnnotationTree> packageAnnotations);
  void visitImport(frontend::ImportTree* node) override;
  // A dotted name (identifier or member selects), without breaks.
  void visitName(frontend::Tree* node);
  // Writes a module declaration after everything else; empty here.
  virtual void handleModule(bool nothingWrittenYet, frontend::CompilationUnitTree* unit);

  // ---------------------------------------------------------------------
  // Type declarations (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitClass(frontend::ClassTree* node) override;
  void visitClassDeclaration(frontend::ClassTree* node);
  void visitAnnotationType(frontend::ClassTree* node);
  void visitEnumDeclaration(frontend::ClassTree* node);
  void visitEnumConstantDeclaration(frontend::VariableTree* enumConstant);
  // The permitted subclasses; empty here.
  virtual frontend::List<frontend::Tree> getPermitsClause(frontend::ClassTree* node);
  void classDeclarationTypeList(StringView token, frontend::List<frontend::Tree> types);
  // The type parameters after "<", which the caller has emitted, and ">".
  void typeParametersRest(frontend::List<frontend::TypeParameterTree> typeParameters, const Indent* plusIndent);
  void visitTypeParameter(frontend::TypeParameterTree* node) override;
  void addBodyDeclarations(frontend::List<frontend::Tree> bodyDeclarations, BracesOrNot braces,
                           FirstDeclarationsOrNot first, const Indent* bodyIndent);
  void addBodyDeclarations(frontend::List<frontend::Tree> bodyDeclarations, BracesOrNot braces,
                           FirstDeclarationsOrNot first);
  // Every ";" next in the input, each on a line of its own.
  void dropEmptyDeclarations();

  // ---------------------------------------------------------------------
  // Methods and formal parameters (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitMethod(frontend::MethodTree* node) override;
  void methodBody(frontend::MethodTree* node);
  void visitFormals(frontend::VariableTree* receiver, frontend::List<frontend::VariableTree> parameters);
  void visitThrowsClause(frontend::List<frontend::ExpressionTree> thrownExceptionTypes);

  // ---------------------------------------------------------------------
  // Variable declarations (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitVariable(frontend::VariableTree* node) override;
  void visitVariables(std::span<frontend::VariableTree* const> fragments, DeclarationKind declarationKind,
                      Direction annotationDirection);
  // One declarator. Absent values are nullptr or nothing.
  void declareOne(DeclarationKind kind, Direction annotationsDirection, frontend::ModifiersTree* modifiers,
                  frontend::Tree* type, frontend::Name name, StringView op, frontend::ExpressionTree* initializer,
                  std::optional<StringView> trailing, frontend::ExpressionTree* receiverExpression,
                  const std::optional<DimensionHelpers::TypeWithDims>& typeWithDims,
                  const doc::BreakTag* breakBeforeType);
  // Two or more declarators sharing one type.
  void declareMany(std::span<frontend::VariableTree* const> fragments, Direction annotationDirection);
  void visitToDeclare(DeclarationKind kind, Direction annotationsDirection, frontend::VariableTree* node,
                      frontend::ExpressionTree* initializer, StringView equals, std::optional<StringView> trailing,
                      const doc::BreakTag* breakBeforeType);
  // first and the following declarators of the same source declaration,
  // taken from the iterator; empty when first is no variable declaration.
  SmallVector<frontend::VariableTree*, 4> variableFragments(PeekingIterator& it, frontend::Tree* first);
  DimensionHelpers::TypeWithDims variableFragmentDims(bool first, int leadingDims, frontend::Tree* type);
  // The name of a declared variable.
  virtual void variableName(frontend::Name name);
  static Direction inlineAnnotationDirection(frontend::ModifiersTree* modifiers);
  static Direction canLocalHaveHorizontalAnnotations(frontend::ModifiersTree* modifiers);

  // ---------------------------------------------------------------------
  // Module declarations (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitModule(frontend::ModuleTree* node) override;
  // "exports", "opens" and "provides": the keyword, the name, then the
  // separator ("to", "with") and the targets when there are any.
  void visitDirective(StringView name, StringView separator, frontend::ExpressionTree* nameExpression,
                      std::optional<frontend::List<frontend::ExpressionTree>> items);
  void visitExports(frontend::ExportsTree* node) override;
  void visitOpens(frontend::OpensTree* node) override;
  void visitProvides(frontend::ProvidesTree* node) override;
  void visitRequires(frontend::RequiresTree* node) override;
  void visitUses(frontend::UsesTree* node) override;

  // ---------------------------------------------------------------------
  // Type syntax (JavaInputAstVisitorTypes.cpp)
  // ---------------------------------------------------------------------

  void visitArrayType(frontend::ArrayTypeTree* node) override;
  void visitAnnotatedType(frontend::AnnotatedTypeTree* node) override;
  void visitParameterizedType(frontend::ParameterizedTypeTree* node) override;
  void visitPrimitiveType(frontend::PrimitiveTypeTree* node) override;
  void visitIntersectionType(frontend::IntersectionTypeTree* node) override;
  void visitWildcard(frontend::WildcardTree* node) override;
  void visitAnnotatedArrayType(frontend::Tree* node);
  // The dimension brackets, size expressions, dimension annotations and
  // varargs dots that come next in the input, consuming both queues from the front.
  void maybeAddDims(Queue<frontend::ExpressionTree*>& dimExpressions,
                    Queue<frontend::List<frontend::AnnotationTree>>& annotations);
  void maybeAddDims(Queue<frontend::List<frontend::AnnotationTree>>& annotations);

  // ---------------------------------------------------------------------
  // Modifiers and annotations (JavaInputAstVisitorTypes.cpp)
  // ---------------------------------------------------------------------

  // Emits the annotations and modifiers; returns the ops of the separator
  // that must follow them, for the caller to place.
  OpList visitModifiers(frontend::ModifiersTree* modifiersTree, Direction annotationsDirection,
                        const doc::BreakTag* declarationAnnotationBreak);
  OpList visitModifiers(frontend::List<frontend::AnnotationTree> annotationTrees, frontend::ModifierSet modifierSet,
                        Direction annotationsDirection, const doc::BreakTag* declarationAnnotationBreak, bool isRecord);
  // The same, with the returned ops added at once.
  void visitAndBreakModifiers(frontend::ModifiersTree* modifiers, Direction annotationDirection,
                              const doc::BreakTag* declarationAnnotationBreak);
  // Always fails: "expected manual descent into modifiers".
  void visitModifiers(frontend::ModifiersTree* node) override;
  bool nextIsModifier(frontend::ModifierSet modifierSet) const;
  OpList breakFillList(const doc::BreakTag* breakTag);
  // The separator of HORIZONTAL annotations.
  OpList breakList(const doc::BreakTag* breakTag);
  // The separator of VERTICAL annotations.
  OpList forceBreakList(const doc::BreakTag* breakTag);
  void visitAnnotation(frontend::AnnotationTree* node) override;
  bool visitSingleMemberAnnotation(frontend::AnnotationTree* node);
  void visitAnnotationArgument(frontend::AssignmentTree* node);
  void visitAnnotations(frontend::List<frontend::AnnotationTree> annotations, BreakOrNot breakBefore,
                        BreakOrNot breakAfter);

  // ---------------------------------------------------------------------
  // Blocks and statements; try, catch and switch
  // (JavaInputAstVisitorStatements.cpp)
  // ---------------------------------------------------------------------

  void visitBlock(frontend::BlockTree* node) override;
  void visitBlock(frontend::BlockTree* node, CollapseEmptyOrNot collapseEmptyOrNot,
                  AllowLeadingBlankLine allowLeadingBlankLine, AllowTrailingBlankLine allowTrailingBlankLine);
  void visitStatements(frontend::List<frontend::StatementTree> statements, bool first);
  void visitStatement(frontend::StatementTree* node, CollapseEmptyOrNot collapseEmptyOrNot,
                      AllowLeadingBlankLine allowLeadingBlank, AllowTrailingBlankLine allowTrailingBlank);
  void visitIf(frontend::IfTree* node) override;
  void visitWhileLoop(frontend::WhileLoopTree* node) override;
  void visitDoWhileLoop(frontend::DoWhileLoopTree* node) override;
  void visitForLoop(frontend::ForLoopTree* node) override;
  void visitEnhancedForLoop(frontend::EnhancedForLoopTree* node) override;
  void visitLabeledStatement(frontend::LabeledStatementTree* node) override;
  void visitReturn(frontend::ReturnTree* node) override;
  void visitThrow(frontend::ThrowTree* node) override;
  void visitBreak(frontend::BreakTree* node) override;
  void visitContinue(frontend::ContinueTree* node) override;
  void visitAssert(frontend::AssertTree* node) override;
  void visitExpressionStatement(frontend::ExpressionStatementTree* node) override;
  void visitEmptyStatement(frontend::EmptyStatementTree* node) override;
  void visitSynchronized(frontend::SynchronizedTree* node) override;

  void visitTry(frontend::TryTree* node) override;
  void visitCatchClause(frontend::CatchTree* node, AllowTrailingBlankLine allowTrailingBlankLine);
  // The parameter of a multi-catch.
  void visitUnionType(frontend::VariableTree* declaration);
  void visitSwitch(frontend::SwitchTree* node) override;
  void visitSwitch(frontend::ExpressionTree* expression, frontend::List<frontend::CaseTree> cases);
  // One case group (virtual through the tree visitor).
  void visitCase(frontend::CaseTree* node) override;
  // Always fail: catch clauses and union types are written by their parents.
  void visitCatch(frontend::CatchTree* node) override;
  void visitUnionType(frontend::UnionTypeTree* node) override;

  // ---------------------------------------------------------------------
  // Operators and simple expressions (JavaInputAstVisitorOperators.cpp)
  // ---------------------------------------------------------------------

  void visitBinary(frontend::BinaryTree* node) override;
  void walkInfix(int precedence, frontend::ExpressionTree* expression, ExpressionList& operands,
                 SmallVector<StringView, 8>& operators);
  void visitAssignment(frontend::AssignmentTree* node) override;
  void visitCompoundAssignment(frontend::CompoundAssignmentTree* node) override;
  void visitConditionalExpression(frontend::ConditionalExpressionTree* node) override;
  void visitUnary(frontend::UnaryTree* node) override;
  bool ambiguousUnaryOperator(frontend::UnaryTree* node, StringView operatorName);
  std::optional<frontend::Tag> unaryTag(frontend::ExpressionTree* expression);
  // "x instanceof T" (virtual through the tree visitor).
  void visitInstanceOf(frontend::InstanceOfTree* node) override;
  void visitTypeCast(frontend::TypeCastTree* node) override;
  void visitParenthesized(frontend::ParenthesizedTree* node) override;
  void visitLiteral(frontend::LiteralTree* node) override;
  void visitIdentifier(frontend::IdentifierTree* node) override;

  // ---------------------------------------------------------------------
  // Dot chains and method calls (JavaInputAstVisitorCalls.cpp)
  // ---------------------------------------------------------------------

  void visitMethodInvocation(frontend::MethodInvocationTree* node) override;
  void visitMemberSelect(frontend::MemberSelectTree* node) override;
  void visitArrayAccess(frontend::ArrayAccessTree* node) override;
  void visitDot(frontend::ExpressionTree* node);
  void visitDotWithPrefix(std::span<frontend::ExpressionTree* const> items, bool needDot, std::span<const int> prefixes,
                          doc::FillMode prefixFillMode);
  void visitRegularDot(std::span<frontend::ExpressionTree* const> items, bool needDot);
  void dotExpressionUpToArgs(frontend::ExpressionTree* expression, const doc::BreakTag* tyargTag);
  void dotExpressionArgsAndParen(frontend::ExpressionTree* expression, const Indent* tyargIndent, const Indent* indent);
  bool fillFirstArgument(frontend::ExpressionTree* e, std::span<frontend::ExpressionTree* const> items,
                         const Indent* indent);
  SmallVector<StringView, 8> simpleNames(std::span<frontend::ExpressionTree* const> stack);
  bool handleLogStatement(frontend::MethodInvocationTree* node);
  SmallVector<int, 4> handleStream(std::span<frontend::ExpressionTree* const> parts);
  frontend::ExpressionTree* getArrayBase(frontend::ExpressionTree* node);
  // The index expressions of nested array accesses, outermost first.
  ExpressionList getArrayIndices(frontend::ExpressionTree* expression);
  // Writes the indexes, innermost first, consuming the list from its back.
  void formatArrayIndices(ExpressionList& indices);
  bool shouldHaveColumnLimit(frontend::ExpressionTree* expression);

  // ---------------------------------------------------------------------
  // Argument lists (JavaInputAstVisitorArguments.cpp)
  // ---------------------------------------------------------------------

  void addArguments(frontend::List<frontend::ExpressionTree> arguments, const Indent* plusIndent);
  void argList(frontend::List<frontend::ExpressionTree> arguments);
  int argumentsAreTabular(frontend::List<frontend::ExpressionTree> arguments);
  static bool expressionsAreParallel(std::span<const std::span<frontend::ExpressionTree* const>> rows, int column,
                                     int atLeastM);
  static int rowLength(std::span<frontend::ExpressionTree* const> row);
  bool hasOnlyShortItems(std::span<frontend::ExpressionTree* const> items);
  bool isFormatMethod(frontend::List<frontend::ExpressionTree> arguments);
  bool isFormatString(frontend::ExpressionTree* expression);
  void addTypeArguments(frontend::List<frontend::Tree> typeArguments, const Indent* plusIndent);

  // ---------------------------------------------------------------------
  // Lambdas, method references and instance creation
  // (JavaInputAstVisitorLambdas.cpp)
  // ---------------------------------------------------------------------

  // Virtual through the tree visitor.
  void visitLambdaExpression(frontend::LambdaExpressionTree* node) override;
  void visitLambdaExpression(frontend::LambdaExpressionTree* node, bool statementBody);
  void visitMemberReference(frontend::MemberReferenceTree* node) override;
  void visitNewClass(frontend::NewClassTree* node) override;
  void visitNewArray(frontend::NewArrayTree* node) override;
  void visitArrayInitializer(frontend::List<frontend::ExpressionTree> expressions);

 protected:
  OpsBuilder& builder;
  const int indentMultiplier;
  const Indent::Const* const minusTwo;
  const Indent::Const* const minusFour;
  const Indent::Const* const plusTwo;
  const Indent::Const* const plusFour;

 private:
  // The nodes of the scans in progress, outermost first.
  std::vector<frontend::Tree*> path_;
  // The compilation unit once a scan met it.
  frontend::CompilationUnitTree* unit_ = nullptr;
  // Whether the innermost scan in progress is inside an expression; each
  // scan restores the value of the scan around it (false outside all).
  bool inExpression_ = false;
};

}  // namespace zd
