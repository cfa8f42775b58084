// StatementTrees: the nodes of statements, and of the parts that only
// statements hold: switch cases and catch clauses. Classes and variables are
// statements too (DeclarationTrees.h).
//
// A case is STATEMENT (labels then ":" and statements; getStatements holds
// them, getBody is nullptr) or RULE (labels then "->" and a body: an
// expression, a block or a throw statement; getStatements is absent).
#pragma once

#include <optional>

#include "frontend/tree/DeclarationTrees.h"
#include "frontend/tree/Tree.h"

namespace zd::frontend {

class ExpressionStatementTree;

// The kind passed to the base constructor, here and in the other nodes, decides which cast
// Tree::accept makes, so it must name the class that passes it.
class EmptyStatementTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(EMPTY_STATEMENT)
  EmptyStatementTree() : StatementTree(Kind::EMPTY_STATEMENT) {}
};

// Serves as a statement of its own and also as the required block type of synchronized, try, catch
// and finally, whose fields accept no other statement.
class BlockTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(BLOCK)
  BlockTree() : StatementTree(Kind::BLOCK) {}

  // A static initializer.
  bool isStatic() const { return staticBlock; }
  List<StatementTree> getStatements() const { return stats; }

  List<StatementTree> stats;
  bool staticBlock = false;
  // Starts at -1 rather than 0, since 0 could be a real position.
  int endBracePos = -1;  // position of the closing "}"
};

// Wraps an expression so that it can stand in a list of statements. The update part of a for loop
// holds these wrappers too, not bare expressions.
class ExpressionStatementTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(EXPRESSION_STATEMENT)
  ExpressionStatementTree() : StatementTree(Kind::EXPRESSION_STATEMENT) {}

  ExpressionTree* getExpression() const { return expr; }

  ExpressionTree* expr = nullptr;
};

// An else-if chain has no node of its own: in "if (a) x(); else if (b) y();" the elsepart is a
// second IfTree with b as its condition.
class IfTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(IF)
  IfTree() : StatementTree(Kind::IF) {}

  // The parenthesized condition.
  ExpressionTree* getCondition() const { return cond; }
  StatementTree* getThenStatement() const { return thenpart; }
  StatementTree* getElseStatement() const { return elsepart; }

  ExpressionTree* cond = nullptr;
  StatementTree* thenpart = nullptr;
  // Stays nullptr when there is no else, so test it before use.
  StatementTree* elsepart = nullptr;
};

class WhileLoopTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(WHILE_LOOP)
  WhileLoopTree() : StatementTree(Kind::WHILE_LOOP) {}

  ExpressionTree* getCondition() const { return cond; }
  StatementTree* getStatement() const { return body; }

  ExpressionTree* cond = nullptr;
  StatementTree* body = nullptr;
};

class DoWhileLoopTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(DO_WHILE_LOOP)
  DoWhileLoopTree() : StatementTree(Kind::DO_WHILE_LOOP) {}

  ExpressionTree* getCondition() const { return cond; }
  StatementTree* getStatement() const { return body; }

  // Declared before the condition because that is the source order of a do loop, the reverse of
  // WhileLoopTree.
  StatementTree* body = nullptr;
  ExpressionTree* cond = nullptr;
};

// The parts of the header are independent and may be missing: "for (;;)" has empty init and step
// lists and no cond. "for (int i = 0, j = 9; i < j; i++, j--)" has two entries in init and two in
// step.
class ForLoopTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(FOR_LOOP)
  ForLoopTree() : StatementTree(Kind::FOR_LOOP) {}

  // Variable declarations (one per declarator) or expression statements.
  List<StatementTree> getInitializer() const { return init; }
  ExpressionTree* getCondition() const { return cond; }
  List<ExpressionStatementTree> getUpdate() const { return step; }
  StatementTree* getStatement() const { return body; }

  List<StatementTree> init;
  // nullptr means that no condition was written, which in Java loops as if it were true.
  ExpressionTree* cond = nullptr;
  List<ExpressionStatementTree> step;
  StatementTree* body = nullptr;
};

class EnhancedForLoopTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(ENHANCED_FOR_LOOP)
  EnhancedForLoopTree() : StatementTree(Kind::ENHANCED_FOR_LOOP) {}

  VariableTree* getVariable() const { return var; }
  ExpressionTree* getExpression() const { return expr; }
  StatementTree* getStatement() const { return body; }

  VariableTree* var = nullptr;
  ExpressionTree* expr = nullptr;
  StatementTree* body = nullptr;
};

// Labels nest instead of collecting in a list: "a: b: while (x) {}" is a node for a whose body is
// the node for b, which holds the loop.
class LabeledStatementTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(LABELED_STATEMENT)
  LabeledStatementTree() : StatementTree(Kind::LABELED_STATEMENT) {}

  Name getLabel() const { return label; }
  StatementTree* getStatement() const { return body; }

  Name label;
  StatementTree* body = nullptr;
};

// Recorded on each case and not on the switch, so code that needs the form has to ask a CaseTree.
enum class CaseKind : unsigned char { STATEMENT, RULE };
std::string_view caseKindName(CaseKind kind);

// Constants are reachable in two ways: "case 1, 2" has two labels and two expressions, while
// "default" has a label but no expression. Nothing here derives one list from the other, so code
// that fills or edits a case must keep both in step.
class CaseTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(CASE)
  CaseTree() : StatementTree(Kind::CASE) {}

  // The first constant expression of the labels, nullptr for default.
  ExpressionTree* getExpression() const;
  // The expressions of the constant labels, in order.
  List<ExpressionTree> getExpressions() const { return expressions; }
  List<CaseLabelTree> getLabels() const { return labels; }
  ExpressionTree* getGuard() const { return guard; }
  // Present for STATEMENT cases only.
  std::optional<List<StatementTree>> getStatements() const {
    // Callers must tell absent from empty: a RULE case yields nullopt, but "case 1:" directly
    // followed by "case 2:" yields an empty list, meaning that control falls through.
    if (caseKind == CaseKind::RULE) return std::nullopt;
    return stats;
  }
  // The body of a RULE case, nullptr for a STATEMENT case.
  Tree* getBody() const { return body; }
  CaseKind getCaseKind() const { return caseKind; }

  List<CaseLabelTree> labels;
  List<ExpressionTree> expressions;
  // The condition after "when", as in "case String s when s.isEmpty()"; nullptr for a case without
  // one.
  ExpressionTree* guard = nullptr;
  List<StatementTree> stats;
  // Typed as a plain Tree because a rule body may be an expression or a statement.
  Tree* body = nullptr;
  // A RULE case must set this explicitly; with the default left in place, getStatements would
  // answer with a list and the case would pass for a STATEMENT one.
  CaseKind caseKind = CaseKind::STATEMENT;
};

class SwitchTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(SWITCH)
  SwitchTree() : StatementTree(Kind::SWITCH) {}

  // The parenthesized selector.
  ExpressionTree* getExpression() const { return selector; }
  List<CaseTree> getCases() const { return cases; }

  ExpressionTree* selector = nullptr;
  List<CaseTree> cases;
};

class SynchronizedTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(SYNCHRONIZED)
  SynchronizedTree() : StatementTree(Kind::SYNCHRONIZED) {}

  ExpressionTree* getExpression() const { return lock; }
  BlockTree* getBlock() const { return body; }

  ExpressionTree* lock = nullptr;
  BlockTree* body = nullptr;
};

// Derives from Tree and not from StatementTree, so a catch clause cannot be put in a list of
// statements; a TryTree holds it in catchers.
class CatchTree : public Tree {
 public:
  ZD_TREE_CLASSOF(CATCH)
  CatchTree() : Tree(Kind::CATCH) {}

  VariableTree* getParameter() const { return param; }
  BlockTree* getBlock() const { return body; }

  VariableTree* param = nullptr;
  BlockTree* body = nullptr;
};

class TryTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(TRY)
  TryTree() : StatementTree(Kind::TRY) {}

  BlockTree* getBlock() const { return body; }
  List<CatchTree> getCatches() const { return catchers; }
  BlockTree* getFinallyBlock() const { return finalizer; }
  // Variable declarations and expressions naming existing variables.
  List<Tree> getResources() const { return resources; }

  // The element type is Tree because the entries mix declarations and expressions: "try (var a =
  // open(); b)" has one of each.
  List<Tree> resources;
  BlockTree* body = nullptr;
  List<CatchTree> catchers;
  // nullptr when there is no finally clause, which differs from an empty finally block.
  BlockTree* finalizer = nullptr;
};

class ThrowTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(THROW)
  ThrowTree() : StatementTree(Kind::THROW) {}

  ExpressionTree* getExpression() const { return expr; }

  ExpressionTree* expr = nullptr;
};

class ReturnTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(RETURN)
  ReturnTree() : StatementTree(Kind::RETURN) {}

  ExpressionTree* getExpression() const { return expr; }

  // nullptr for a bare "return;".
  ExpressionTree* expr = nullptr;
};

class BreakTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(BREAK)
  BreakTree() : StatementTree(Kind::BREAK) {}

  // Empty without a label.
  Name getLabel() const { return label; }

  Name label;
};

class ContinueTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(CONTINUE)
  ContinueTree() : StatementTree(Kind::CONTINUE) {}

  Name getLabel() const { return label; }

  Name label;
};

class YieldTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(YIELD)
  YieldTree() : StatementTree(Kind::YIELD) {}

  ExpressionTree* getValue() const { return value; }

  // Unlike the expression of a return, this is not optional in Java: a yield has to supply the
  // value of its switch expression.
  ExpressionTree* value = nullptr;
};

class AssertTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(ASSERT)
  AssertTree() : StatementTree(Kind::ASSERT) {}

  ExpressionTree* getCondition() const { return cond; }
  ExpressionTree* getDetail() const { return detail; }

  ExpressionTree* cond = nullptr;
  // The part after the colon: set for "assert x : m;" and nullptr for "assert x;".
  ExpressionTree* detail = nullptr;
};

}  // namespace zd::frontend
