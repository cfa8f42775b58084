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
class JavaInputAstVisitor : public platform::TreeScanner {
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
    explicit PeekingIterator(platform::List<platform::Tree> items) : items_(items) {}
    bool hasNext() const { return i_ < items_.size(); }
    platform::Tree* peek() const { return items_[i_]; }
    platform::Tree* next() { return items_[i_++]; }

   private:
    platform::List<platform::Tree> items_;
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
  using ExpressionList = SmallVector<platform::ExpressionTree*, 8>;

  // A node accessor of the front end, found by name. Its value is a
  // boolean, a node (possibly none) or a list of nodes.
  using AccessorValue = std::variant<std::monostate, bool, platform::Tree*, platform::List<platform::Tree>>;
  struct Accessor {
    std::string_view name;
    std::function<AccessorValue(platform::Tree*)> call;
  };
  // The accessor of that name, or nothing when the front end lacks it.
  static std::optional<Accessor> findAccessor(std::string_view name);
  // Calls the accessor; a failure of the call is rethrown as an
  // IllegalStateError carrying the cause's message.
  static AccessorValue invoke(const Accessor& accessor, platform::Tree* receiver);

  // The shared indentation constant 0.
  static inline const Indent::Const* const& ZERO = Indent::ZERO;
  static inline const OpList EMPTY_LIST{};
  // The import node's "isModule" accessor, absent on a front end without it.
  static const std::optional<Accessor> isModuleAccessor;
  // The names of the calls of a logging chain.
  static const std::set<String, std::less<>> LOG_METHODS;
  // The front end's "VALUE" modifier, absent when it has none.
  static const std::optional<platform::Modifier> VALUE_MODIFIER;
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

  using platform::TreeScanner::scan;
  // Translates one subtree (nothing for nullptr).
  void scan(platform::Tree* tree) override;

  // builder.sync to the node's start position.
  void sync(platform::Tree* node);
  void token(StringView token);
  void token(StringView token, const Indent* plusIndentCommentsBefore);
  // "{" with a break indented by breakAndIndentTrailingComment before a trailing comment.
  void tokenBreakTrailingComment(StringView token, const Indent* breakAndIndentTrailingComment);
  // One token per character.
  void splitToken(StringView operatorText);
  // One token holding the name.
  void visit(platform::Name name);
  // builder.markForPartialFormat(), but only outside expressions.
  void markForPartialFormat();
  // Whether the innermost scan in progress is of an expression.
  bool inExpression() const;

  // The input token whose character range holds the position.
  static const Token* getNextToken(const Input& input, int position);
  // The 1-based line of the token's position.
  int lineNumberAt(const Token& token) const;
  // The number of input lines the node's tokens cover.
  int lineSpan(platform::Tree* node);
  // The input column at which the expression starts.
  int actualColumn(platform::ExpressionTree* expression);
  // Whether the token right after the last node is the given one.
  bool hasTrailingToken(const Input& input, platform::List<platform::Tree> nodes, StringView token);
  // Whether a documentation comment stands before the declaration.
  bool hasJavaDoc(platform::Tree* declaration) const;
  // The node's end position in this compilation unit.
  int getEndPosition(const platform::Tree* node) const;
  // The node's source text, from the unit being scanned (from the input
  // when a scan began below the unit).
  StringView getSourceForNode(const platform::Tree* node) const;
  // The node the innermost scan in progress visits, and that of the scan
  // around it; nullptr where there is none.
  platform::Tree* currentNode() const { return path_.empty() ? nullptr : path_.back(); }
  platform::Tree* parentNode() const { return path_.size() < 2 ? nullptr : path_[path_.size() - 2]; }

  // ---------------------------------------------------------------------
  // Compilation unit, package and imports (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitCompilationUnit(platform::CompilationUnitTree* node) override;
  using platform::TreeScanner::visitPackage;
  void visitPackage(platform::ExpressionTree* packageName, platform::List<platform::AnnotationTree> packageAnnotations);
  void visitImport(platform::ImportTree* node) override;
  // A dotted name (identifier or member selects), without breaks.
  void visitName(platform::Tree* node);
  // Writes a module declaration after everything else; empty here.
  virtual void handleModule(bool nothingWrittenYet, platform::CompilationUnitTree* unit);

  // ---------------------------------------------------------------------
  // Type declarations (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitClass(platform::ClassTree* node) override;
  void visitClassDeclaration(platform::ClassTree* node);
  void visitAnnotationType(platform::ClassTree* node);
  void visitEnumDeclaration(platform::ClassTree* node);
  void visitEnumConstantDeclaration(platform::VariableTree* enumConstant);
  // The permitted subclasses; empty here.
  virtual platform::List<platform::Tree> getPermitsClause(platform::ClassTree* node);
  void classDeclarationTypeList(StringView token, platform::List<platform::Tree> types);
  // The type parameters after "<", which the caller has emitted, and ">".
  void typeParametersRest(platform::List<platform::TypeParameterTree> typeParameters, const Indent* plusIndent);
  void visitTypeParameter(platform::TypeParameterTree* node) override;
  void addBodyDeclarations(platform::List<platform::Tree> bodyDeclarations, BracesOrNot braces,
                           FirstDeclarationsOrNot first, const Indent* bodyIndent);
  void addBodyDeclarations(platform::List<platform::Tree> bodyDeclarations, BracesOrNot braces,
                           FirstDeclarationsOrNot first);
  // Every ";" next in the input, each on a line of its own.
  void dropEmptyDeclarations();

  // ---------------------------------------------------------------------
  // Methods and formal parameters (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitMethod(platform::MethodTree* node) override;
  void methodBody(platform::MethodTree* node);
  void visitFormals(platform::VariableTree* receiver, platform::List<platform::VariableTree> parameters);
  void visitThrowsClause(platform::List<platform::ExpressionTree> thrownExceptionTypes);

  // ---------------------------------------------------------------------
  // Variable declarations (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitVariable(platform::VariableTree* node) override;
  void visitVariables(std::span<platform::VariableTree* const> fragments, DeclarationKind declarationKind,
                      Direction annotationDirection);
  // One declarator. Absent values are nullptr or nothing.
  void declareOne(DeclarationKind kind, Direction annotationsDirection, platform::ModifiersTree* modifiers,
                  platform::Tree* type, platform::Name name, StringView op, platform::ExpressionTree* initializer,
                  std::optional<StringView> trailing, platform::ExpressionTree* receiverExpression,
                  const std::optional<DimensionHelpers::TypeWithDims>& typeWithDims,
                  const doc::BreakTag* breakBeforeType);
  // Two or more declarators sharing one type.
  void declareMany(std::span<platform::VariableTree* const> fragments, Direction annotationDirection);
  void visitToDeclare(DeclarationKind kind, Direction annotationsDirection, platform::VariableTree* node,
                      platform::ExpressionTree* initializer, StringView equals, std::optional<StringView> trailing,
                      const doc::BreakTag* breakBeforeType);
  // first and the following declarators of the same source declaration,
  // taken from the iterator; empty when first is no variable declaration.
  SmallVector<platform::VariableTree*, 4> variableFragments(PeekingIterator& it, platform::Tree* first);
  DimensionHelpers::TypeWithDims variableFragmentDims(bool first, int leadingDims, platform::Tree* type);
  // The name of a declared variable.
  virtual void variableName(platform::Name name);
  static Direction inlineAnnotationDirection(platform::ModifiersTree* modifiers);
  static Direction canLocalHaveHorizontalAnnotations(platform::ModifiersTree* modifiers);

  // ---------------------------------------------------------------------
  // Module declarations (JavaInputAstVisitorDeclarations.cpp)
  // ---------------------------------------------------------------------

  void visitModule(platform::ModuleTree* node) override;
  // "exports", "opens" and "provides": the keyword, the name, then the
  // separator ("to", "with") and the targets when there are any.
  void visitDirective(StringView name, StringView separator, platform::ExpressionTree* nameExpression,
                      std::optional<platform::List<platform::ExpressionTree>> items);
  void visitExports(platform::ExportsTree* node) override;
  void visitOpens(platform::OpensTree* node) override;
  void visitProvides(platform::ProvidesTree* node) override;
  void visitRequires(platform::RequiresTree* node) override;
  void visitUses(platform::UsesTree* node) override;

  // ---------------------------------------------------------------------
  // Type syntax (JavaInputAstVisitorTypes.cpp)
  // ---------------------------------------------------------------------

  void visitArrayType(platform::ArrayTypeTree* node) override;
  void visitAnnotatedType(platform::AnnotatedTypeTree* node) override;
  void visitParameterizedType(platform::ParameterizedTypeTree* node) override;
  void visitPrimitiveType(platform::PrimitiveTypeTree* node) override;
  void visitIntersectionType(platform::IntersectionTypeTree* node) override;
  void visitWildcard(platform::WildcardTree* node) override;
  void visitAnnotatedArrayType(platform::Tree* node);
  // The dimension brackets, size expressions, dimension annotations and
  // varargs dots that come next in the input, consuming both queues from the front.
  void maybeAddDims(Queue<platform::ExpressionTree*>& dimExpressions,
                    Queue<platform::List<platform::AnnotationTree>>& annotations);
  void maybeAddDims(Queue<platform::List<platform::AnnotationTree>>& annotations);

  // ---------------------------------------------------------------------
  // Modifiers and annotations (JavaInputAstVisitorTypes.cpp)
  // ---------------------------------------------------------------------

  // Emits the annotations and modifiers; returns the ops of the separator
  // that must follow them, for the caller to place.
  OpList visitModifiers(platform::ModifiersTree* modifiersTree, Direction annotationsDirection,
                        const doc::BreakTag* declarationAnnotationBreak);
  OpList visitModifiers(platform::List<platform::AnnotationTree> annotationTrees, platform::ModifierSet modifierSet,
                        Direction annotationsDirection, const doc::BreakTag* declarationAnnotationBreak, bool isRecord);
  // The same, with the returned ops added at once.
  void visitAndBreakModifiers(platform::ModifiersTree* modifiers, Direction annotationDirection,
                              const doc::BreakTag* declarationAnnotationBreak);
  // Always fails: "expected manual descent into modifiers".
  void visitModifiers(platform::ModifiersTree* node) override;
  bool nextIsModifier(platform::ModifierSet modifierSet) const;
  OpList breakFillList(const doc::BreakTag* breakTag);
  // The separator of HORIZONTAL annotations.
  OpList breakList(const doc::BreakTag* breakTag);
  // The separator of VERTICAL annotations.
  OpList forceBreakList(const doc::BreakTag* breakTag);
  void visitAnnotation(platform::AnnotationTree* node) override;
  bool visitSingleMemberAnnotation(platform::AnnotationTree* node);
  void visitAnnotationArgument(platform::AssignmentTree* node);
  void visitAnnotations(platform::List<platform::AnnotationTree> annotations, BreakOrNot breakBefore,
                        BreakOrNot breakAfter);

  // ---------------------------------------------------------------------
  // Blocks and statements; try, catch and switch
  // (JavaInputAstVisitorStatements.cpp)
  // ---------------------------------------------------------------------

  void visitBlock(platform::BlockTree* node) override;
  void visitBlock(platform::BlockTree* node, CollapseEmptyOrNot collapseEmptyOrNot,
                  AllowLeadingBlankLine allowLeadingBlankLine, AllowTrailingBlankLine allowTrailingBlankLine);
  void visitStatements(platform::List<platform::StatementTree> statements, bool first);
  void visitStatement(platform::StatementTree* node, CollapseEmptyOrNot collapseEmptyOrNot,
                      AllowLeadingBlankLine allowLeadingBlank, AllowTrailingBlankLine allowTrailingBlank);
  void visitIf(platform::IfTree* node) override;
  void visitWhileLoop(platform::WhileLoopTree* node) override;
  void visitDoWhileLoop(platform::DoWhileLoopTree* node) override;
  void visitForLoop(platform::ForLoopTree* node) override;
  void visitEnhancedForLoop(platform::EnhancedForLoopTree* node) override;
  void visitLabeledStatement(platform::LabeledStatementTree* node) override;
  void visitReturn(platform::ReturnTree* node) override;
  void visitThrow(platform::ThrowTree* node) override;
  void visitBreak(platform::BreakTree* node) override;
  void visitContinue(platform::ContinueTree* node) override;
  void visitAssert(platform::AssertTree* node) override;
  void visitExpressionStatement(platform::ExpressionStatementTree* node) override;
  void visitEmptyStatement(platform::EmptyStatementTree* node) override;
  void visitSynchronized(platform::SynchronizedTree* node) override;

  void visitTry(platform::TryTree* node) override;
  void visitCatchClause(platform::CatchTree* node, AllowTrailingBlankLine allowTrailingBlankLine);
  // The parameter of a multi-catch.
  void visitUnionType(platform::VariableTree* declaration);
  void visitSwitch(platform::SwitchTree* node) override;
  void visitSwitch(platform::ExpressionTree* expression, platform::List<platform::CaseTree> cases);
  // One case group (virtual through the tree visitor).
  void visitCase(platform::CaseTree* node) override;
  // Always fail: catch clauses and union types are written by their parents.
  void visitCatch(platform::CatchTree* node) override;
  void visitUnionType(platform::UnionTypeTree* node) override;

  // ---------------------------------------------------------------------
  // Operators and simple expressions (JavaInputAstVisitorOperators.cpp)
  // ---------------------------------------------------------------------

  void visitBinary(platform::BinaryTree* node) override;
  void walkInfix(int precedence, platform::ExpressionTree* expression, ExpressionList& operands,
                 SmallVector<StringView, 8>& operators);
  void visitAssignment(platform::AssignmentTree* node) override;
  void visitCompoundAssignment(platform::CompoundAssignmentTree* node) override;
  void visitConditionalExpression(platform::ConditionalExpressionTree* node) override;
  void visitUnary(platform::UnaryTree* node) override;
  bool ambiguousUnaryOperator(platform::UnaryTree* node, StringView operatorName);
  std::optional<platform::Tag> unaryTag(platform::ExpressionTree* expression);
  // "x instanceof T" (virtual through the tree visitor).
  void visitInstanceOf(platform::InstanceOfTree* node) override;
  void visitTypeCast(platform::TypeCastTree* node) override;
  void visitParenthesized(platform::ParenthesizedTree* node) override;
  void visitLiteral(platform::LiteralTree* node) override;
  void visitIdentifier(platform::IdentifierTree* node) override;

  // ---------------------------------------------------------------------
  // Dot chains and method calls (JavaInputAstVisitorCalls.cpp)
  // ---------------------------------------------------------------------

  void visitMethodInvocation(platform::MethodInvocationTree* node) override;
  void visitMemberSelect(platform::MemberSelectTree* node) override;
  void visitArrayAccess(platform::ArrayAccessTree* node) override;
  void visitDot(platform::ExpressionTree* node);
  void visitDotWithPrefix(std::span<platform::ExpressionTree* const> items, bool needDot, std::span<const int> prefixes,
                          doc::FillMode prefixFillMode);
  void visitRegularDot(std::span<platform::ExpressionTree* const> items, bool needDot);
  void dotExpressionUpToArgs(platform::ExpressionTree* expression, const doc::BreakTag* tyargTag);
  void dotExpressionArgsAndParen(platform::ExpressionTree* expression, const Indent* tyargIndent, const Indent* indent);
  bool fillFirstArgument(platform::ExpressionTree* e, std::span<platform::ExpressionTree* const> items,
                         const Indent* indent);
  SmallVector<StringView, 8> simpleNames(std::span<platform::ExpressionTree* const> stack);
  bool handleLogStatement(platform::MethodInvocationTree* node);
  SmallVector<int, 4> handleStream(std::span<platform::ExpressionTree* const> parts);
  platform::ExpressionTree* getArrayBase(platform::ExpressionTree* node);
  // The index expressions of nested array accesses, outermost first.
  ExpressionList getArrayIndices(platform::ExpressionTree* expression);
  // Writes the indexes, innermost first, consuming the list from its back.
  void formatArrayIndices(ExpressionList& indices);
  bool shouldHaveColumnLimit(platform::ExpressionTree* expression);

  // ---------------------------------------------------------------------
  // Argument lists (JavaInputAstVisitorArguments.cpp)
  // ---------------------------------------------------------------------

  void addArguments(platform::List<platform::ExpressionTree> arguments, const Indent* plusIndent);
  void argList(platform::List<platform::ExpressionTree> arguments);
  int argumentsAreTabular(platform::List<platform::ExpressionTree> arguments);
  static bool expressionsAreParallel(const std::vector<std::vector<platform::ExpressionTree*>>& rows, int column,
                                     int atLeastM);
  static int rowLength(std::span<platform::ExpressionTree* const> row);
  bool hasOnlyShortItems(std::span<platform::ExpressionTree* const> items);
  bool isFormatMethod(platform::List<platform::ExpressionTree> arguments);
  bool isFormatString(platform::ExpressionTree* expression);
  void addTypeArguments(platform::List<platform::Tree> typeArguments, const Indent* plusIndent);

  // ---------------------------------------------------------------------
  // Lambdas, method references and instance creation
  // (JavaInputAstVisitorLambdas.cpp)
  // ---------------------------------------------------------------------

  // Virtual through the tree visitor.
  void visitLambdaExpression(platform::LambdaExpressionTree* node) override;
  void visitLambdaExpression(platform::LambdaExpressionTree* node, bool statementBody);
  void visitMemberReference(platform::MemberReferenceTree* node) override;
  void visitNewClass(platform::NewClassTree* node) override;
  void visitNewArray(platform::NewArrayTree* node) override;
  void visitArrayInitializer(platform::List<platform::ExpressionTree> expressions);

 protected:
  OpsBuilder& builder;
  const int indentMultiplier;
  const Indent::Const* const minusTwo;
  const Indent::Const* const minusFour;
  const Indent::Const* const plusTwo;
  const Indent::Const* const plusFour;

 private:
  // The nodes of the scans in progress, outermost first.
  std::vector<platform::Tree*> path_;
  // The compilation unit once a scan met it.
  platform::CompilationUnitTree* unit_ = nullptr;
  // Whether the innermost scan in progress is inside an expression; each
  // scan restores the value of the scan around it (false outside all).
  bool inExpression_ = false;
};

}  // namespace zd
