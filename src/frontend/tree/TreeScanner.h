// TreeScanner: a visitor that visits every child of a node in the front
// end's order (which is source order except for methods, whose return type
// comes before their type parameters, and a few others), descending unless
// an overridden visit stops it. Subclasses override scan(Tree*) to see every
// node, and the visits to change what happens at one kind; a subclass that
// overrides scan should say "using TreeScanner::scan;" to keep the list forms.
#pragma once

#include <optional>

#include "frontend/tree/TreeVisitor.h"

namespace zd::frontend {

class TreeScanner : public TreeVisitor {
 public:
  // Visits the node (nothing for nullptr).
  virtual void scan(Tree* tree);

  template <class T>
  void scan(const List<T>& trees) {
    for (T* t : trees) scan(static_cast<Tree*>(t));
  }
  template <class T>
  void scan(const std::optional<List<T>>& trees) {
    if (trees) scan(*trees);
  }

  void visitAnnotatedType(AnnotatedTypeTree* node) override;
  void visitAnnotation(AnnotationTree* node) override;
  void visitMethodInvocation(MethodInvocationTree* node) override;
  void visitAssert(AssertTree* node) override;
  void visitAssignment(AssignmentTree* node) override;
  void visitCompoundAssignment(CompoundAssignmentTree* node) override;
  void visitBinary(BinaryTree* node) override;
  void visitBlock(BlockTree* node) override;
  void visitCase(CaseTree* node) override;
  void visitCatch(CatchTree* node) override;
  void visitClass(ClassTree* node) override;
  void visitConditionalExpression(ConditionalExpressionTree* node) override;
  void visitDoWhileLoop(DoWhileLoopTree* node) override;
  void visitExpressionStatement(ExpressionStatementTree* node) override;
  void visitEnhancedForLoop(EnhancedForLoopTree* node) override;
  void visitForLoop(ForLoopTree* node) override;
  void visitIf(IfTree* node) override;
  void visitImport(ImportTree* node) override;
  void visitArrayAccess(ArrayAccessTree* node) override;
  void visitLabeledStatement(LabeledStatementTree* node) override;
  void visitBindingPattern(BindingPatternTree* node) override;
  void visitConstantCaseLabel(ConstantCaseLabelTree* node) override;
  void visitPatternCaseLabel(PatternCaseLabelTree* node) override;
  void visitDeconstructionPattern(DeconstructionPatternTree* node) override;
  void visitMethod(MethodTree* node) override;
  void visitModifiers(ModifiersTree* node) override;
  void visitNewArray(NewArrayTree* node) override;
  void visitNewClass(NewClassTree* node) override;
  void visitLambdaExpression(LambdaExpressionTree* node) override;
  void visitPackage(PackageTree* node) override;
  void visitParenthesized(ParenthesizedTree* node) override;
  void visitReturn(ReturnTree* node) override;
  void visitMemberSelect(MemberSelectTree* node) override;
  void visitMemberReference(MemberReferenceTree* node) override;
  void visitSwitch(SwitchTree* node) override;
  void visitSwitchExpression(SwitchExpressionTree* node) override;
  void visitSynchronized(SynchronizedTree* node) override;
  void visitThrow(ThrowTree* node) override;
  void visitCompilationUnit(CompilationUnitTree* node) override;
  void visitTry(TryTree* node) override;
  void visitParameterizedType(ParameterizedTypeTree* node) override;
  void visitUnionType(UnionTypeTree* node) override;
  void visitIntersectionType(IntersectionTypeTree* node) override;
  void visitArrayType(ArrayTypeTree* node) override;
  void visitTypeCast(TypeCastTree* node) override;
  void visitTypeParameter(TypeParameterTree* node) override;
  void visitInstanceOf(InstanceOfTree* node) override;
  void visitUnary(UnaryTree* node) override;
  void visitVariable(VariableTree* node) override;
  void visitWhileLoop(WhileLoopTree* node) override;
  void visitWildcard(WildcardTree* node) override;
  void visitModule(ModuleTree* node) override;
  void visitExports(ExportsTree* node) override;
  void visitOpens(OpensTree* node) override;
  void visitProvides(ProvidesTree* node) override;
  void visitRequires(RequiresTree* node) override;
  void visitUses(UsesTree* node) override;
  void visitYield(YieldTree* node) override;
};

}  // namespace zd::frontend
