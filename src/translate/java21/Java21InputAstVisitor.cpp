// The level-21 syntax: case labels as nodes of their own, guards, record
// deconstruction patterns, the match-anything pattern and unnamed variables.
#include "translate/java21/Java21InputAstVisitor.h"

namespace zd::java21 {

using namespace frontend;

ExpressionTree* Java21InputAstVisitor::getGuard(CaseTree* node) { return node->getGuard(); }

void Java21InputAstVisitor::scan(Tree* tree) {
  // The match-anything pattern is just its "_".
  if (tree != nullptr && tree->getKind() == Kind::ANY_PATTERN) {
    token(u"_");
    return;
  }
  Java14InputAstVisitor::scan(tree);
}

void Java21InputAstVisitor::variableName(Name name) {
  if (name.empty()) {
    token(u"_");
  } else {
    visit(name);
  }
}

void Java21InputAstVisitor::visitConstantCaseLabel(ConstantCaseLabelTree* node) { scan(node->getConstantExpression()); }

void Java21InputAstVisitor::visitPatternCaseLabel(PatternCaseLabelTree* node) { scan(node->getPattern()); }

void Java21InputAstVisitor::visitDefaultCaseLabel(DefaultCaseLabelTree*) {
  // Only where "default" stands among other labels ("case null, default");
  // a lone default label is written by the case itself.
  token(u"default");
}

void Java21InputAstVisitor::visitDeconstructionPattern(DeconstructionPatternTree* node) {
  scan(node->getDeconstructor());
  builder.open(plusFour);
  token(u"(");
  builder.breakOp();
  bool first = true;
  for (PatternTree* pattern : node->getNestedPatterns()) {
    if (!first) {
      token(u",");
      builder.breakOp(u" ");
    }
    first = false;
    scan(pattern);
  }
  builder.close();
  token(u")");
}

}  // namespace zd::java21
