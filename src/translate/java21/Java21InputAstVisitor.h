// Java21InputAstVisitor: the translator of the shipped build, for the syntax
// of the release-21 front end on top of level 14: case labels as separate
// nodes (constant, pattern, default), guards ("when"), record deconstruction
// patterns, the match-anything pattern and unnamed variables ("_").
#pragma once

#include "translate/java14/Java14InputAstVisitor.h"

namespace zd::java21 {

class Java21InputAstVisitor : public java14::Java14InputAstVisitor {
 public:
  Java21InputAstVisitor(OpsBuilder& builder, int indentMultiplier)
      : java14::Java14InputAstVisitor(builder, indentMultiplier) {}

  frontend::ExpressionTree* getGuard(frontend::CaseTree* node) override;
  using java14::Java14InputAstVisitor::scan;
  // The translator's scan with the match-anything pattern added.
  void scan(frontend::Tree* tree) override;
  // "_" for an unnamed variable.
  void variableName(frontend::Name name) override;
  void visitConstantCaseLabel(frontend::ConstantCaseLabelTree* node) override;
  void visitPatternCaseLabel(frontend::PatternCaseLabelTree* node) override;
  void visitDefaultCaseLabel(frontend::DefaultCaseLabelTree* node) override;
  void visitDeconstructionPattern(frontend::DeconstructionPatternTree* node) override;
};

}  // namespace zd::java21
