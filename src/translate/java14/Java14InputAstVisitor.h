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

  platform::List<platform::Tree> getPermitsClause(platform::ClassTree* node) override;
  // Writes the unit's module declaration, if any, after everything else
  // (Java14InputAstVisitorModule.cpp).
  void handleModule(bool nothingWrittenYet, platform::CompilationUnitTree* unit) override;
  // The case's guard; none at this level.
  virtual platform::ExpressionTree* getGuard(platform::CaseTree* node);

  void visitClass(platform::ClassTree* node) override;
  void visitRecordDeclaration(platform::ClassTree* node);
  std::vector<platform::VariableTree*> recordVariables(platform::ClassTree* node);
  void visitSwitchExpression(platform::SwitchExpressionTree* node) override;
  void visitYield(platform::YieldTree* node) override;
  void visitCase(platform::CaseTree* node) override;
  void visitBindingPattern(platform::BindingPatternTree* node) override;
  void visitBindingPattern(platform::ModifiersTree* modifiers, platform::Tree* type, platform::Name name);
  static bool isVarType(platform::Tree* node);
  void visitInstanceOf(platform::InstanceOfTree* node) override;
  using JavaInputAstVisitor::visitLambdaExpression;
  void visitLambdaExpression(platform::LambdaExpressionTree* node) override;
};

}  // namespace zd::java14
