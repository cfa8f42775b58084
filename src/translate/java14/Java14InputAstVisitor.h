// Java14InputAstVisitor: the translator for the syntax the base translator
// does not write: records, switch expressions and rules, yield, binding
// patterns, sealed classes' permits lists and module declarations. It takes
// over the dispatch of class declarations and of lambda expressions, and
// reaches the accessors that differ between front-end versions by name.
#pragma once

#include "translate/JavaInputAstVisitor.h"

namespace zd::java14 {

class Java14InputAstVisitor : public JavaInputAstVisitor {
 public:
  Java14InputAstVisitor(OpsBuilder& builder, int indentMultiplier) : JavaInputAstVisitor(builder, indentMultiplier) {}

  frontend::List<frontend::Tree> getPermitsClause(frontend::ClassTree* node) override;
  // Writes the unit's module declaration, if any, after everything else
  // (Java14InputAstVisitorModule.cpp).
  void handleModule(bool nothingWrittenYet, frontend::CompilationUnitTree* unit) override;
  // The case's guard; none at this level.
  virtual frontend::ExpressionTree* getGuard(frontend::CaseTree* node);

  void visitClass(frontend::ClassTree* node) override;
  void visitRecordDeclaration(frontend::ClassTree* node);
  std::vector<frontend::VariableTree*> recordVariables(frontend::ClassTree* node);
  void visitSwitchExpression(frontend::SwitchExpressionTree* node) override;
  void visitYield(frontend::YieldTree* node) override;
  void visitCase(frontend::CaseTree* node) override;
  void visitBindingPattern(frontend::BindingPatternTree* node) override;
  void visitBindingPattern(frontend::ModifiersTree* modifiers, frontend::Tree* type, frontend::Name name);
  static bool isVarType(frontend::Tree* node);
  void visitInstanceOf(frontend::InstanceOfTree* node) override;
  using JavaInputAstVisitor::visitLambdaExpression;
  void visitLambdaExpression(frontend::LambdaExpressionTree* node) override;
};

}  // namespace zd::java14
