// PatternTrees: patterns (the match-anything "_", bindings such as
// "String s" or "var x", record deconstructions such as "Point(var x, _)")
// and the labels of switch cases (constant, pattern and default labels).
#pragma once

#include "frontend/tree/Tree.h"

namespace zd::frontend {

class VariableTree;

class AnyPatternTree : public PatternTree {
 public:
  ZD_TREE_CLASSOF(ANY_PATTERN)
  AnyPatternTree() : PatternTree(Kind::ANY_PATTERN) {}
};

class BindingPatternTree : public PatternTree {
 public:
  ZD_TREE_CLASSOF(BINDING_PATTERN)
  BindingPatternTree() : PatternTree(Kind::BINDING_PATTERN) {}

  // The bound variable; its type is nullptr for "var x".
  VariableTree* getVariable() const { return var; }

  VariableTree* var = nullptr;
};

class DeconstructionPatternTree : public PatternTree {
 public:
  ZD_TREE_CLASSOF(DECONSTRUCTION_PATTERN)
  DeconstructionPatternTree() : PatternTree(Kind::DECONSTRUCTION_PATTERN) {}

  // The record type.
  ExpressionTree* getDeconstructor() const { return deconstructor; }
  List<PatternTree> getNestedPatterns() const { return nested; }

  ExpressionTree* deconstructor = nullptr;
  List<PatternTree> nested;
};

class ConstantCaseLabelTree : public CaseLabelTree {
 public:
  ZD_TREE_CLASSOF(CONSTANT_CASE_LABEL)
  ConstantCaseLabelTree() : CaseLabelTree(Kind::CONSTANT_CASE_LABEL) {}

  ExpressionTree* getConstantExpression() const { return expr; }

  ExpressionTree* expr = nullptr;
};

class PatternCaseLabelTree : public CaseLabelTree {
 public:
  ZD_TREE_CLASSOF(PATTERN_CASE_LABEL)
  PatternCaseLabelTree() : CaseLabelTree(Kind::PATTERN_CASE_LABEL) {}

  PatternTree* getPattern() const { return pat; }

  PatternTree* pat = nullptr;
};

class DefaultCaseLabelTree : public CaseLabelTree {
 public:
  ZD_TREE_CLASSOF(DEFAULT_CASE_LABEL)
  DefaultCaseLabelTree() : CaseLabelTree(Kind::DEFAULT_CASE_LABEL) {}
};

}  // namespace zd::frontend
