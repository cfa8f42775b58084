/*
 * Walks a syntax tree depth first and, on top of that walk, tracks and searches for paths. scan
 * sends a node to its visit method through accept, and each visit method here scans the node's
 * children in a fixed order, which brings control back to scan. Since scan is virtual,
 * TreePathScanner can wrap every step to extend the current path, and PathFinder can wrap that
 * again to stop at a target. A subclass that overrides a visit method must call the base version
 * if it still wants the children.
 */
#include "frontend/tree/TreeScanner.h"

#include "base/NodePool.h"
#include "frontend/tree/TreePath.h"

namespace zd::frontend {

// The null test lets the visit methods pass optional children, such as a missing else part,
// without checking them first.
void TreeScanner::scan(Tree* tree) {
  if (tree != nullptr) tree->accept(*this);
}

void TreeScanner::visitCompilationUnit(CompilationUnitTree* node) {
  scan(node->package);
  scan(node->imports);
  scan(node->typeDecls);
  scan(node->module);
}
void TreeScanner::visitPackage(PackageTree* node) {
  scan(node->annotations);
  scan(node->pid);
}
void TreeScanner::visitImport(ImportTree* node) { scan(node->qualid); }
void TreeScanner::visitClass(ClassTree* node) {
  scan(node->mods);
  scan(node->typarams);
  scan(node->extending);
  scan(node->implementing);
  scan(node->permitting);
  scan(node->defs);
}
// The order isn't quite source order: the return type comes before the type parameters, so in <T>
// List<T> f() the use of T is visited before its declaration. The receiver parameter likewise
// follows the ordinary parameters, though Java writes it first.
void TreeScanner::visitMethod(MethodTree* node) {
  scan(node->mods);
  scan(node->restype);
  scan(node->typarams);
  scan(node->params);
  scan(node->recvparam);
  scan(node->thrown);
  scan(node->body);
  scan(node->defaultValue);
}
void TreeScanner::visitVariable(VariableTree* node) {
  scan(node->mods);
  scan(node->vartype);
  scan(node->nameexpr);
  scan(node->init);
}
void TreeScanner::visitBlock(BlockTree* node) { scan(node->stats); }
void TreeScanner::visitDoWhileLoop(DoWhileLoopTree* node) {
  scan(node->body);
  scan(node->cond);
}
void TreeScanner::visitWhileLoop(WhileLoopTree* node) {
  scan(node->cond);
  scan(node->body);
}
// Follows the written order, so the step is visited before the body although it runs after it.
void TreeScanner::visitForLoop(ForLoopTree* node) {
  scan(node->init);
  scan(node->cond);
  scan(node->step);
  scan(node->body);
}
void TreeScanner::visitEnhancedForLoop(EnhancedForLoopTree* node) {
  scan(node->var);
  scan(node->expr);
  scan(node->body);
}
void TreeScanner::visitLabeledStatement(LabeledStatementTree* node) { scan(node->body); }
void TreeScanner::visitSwitch(SwitchTree* node) {
  scan(node->selector);
  scan(node->cases);
}
void TreeScanner::visitSwitchExpression(SwitchExpressionTree* node) {
  scan(node->selector);
  scan(node->cases);
}
void TreeScanner::visitCase(CaseTree* node) {
  scan(node->labels);
  scan(node->guard);
  // Just one of the two is walked: the body for an arrow case, the statement list for any other. A
  // visitor therefore doesn't reach the stats of a rule case through this method.
  if (node->caseKind == CaseKind::RULE) {
    scan(node->body);
  } else {
    scan(node->stats);
  }
}
void TreeScanner::visitSynchronized(SynchronizedTree* node) {
  scan(node->lock);
  scan(node->body);
}
void TreeScanner::visitTry(TryTree* node) {
  scan(node->resources);
  scan(node->body);
  scan(node->catchers);
  scan(node->finalizer);
}
void TreeScanner::visitCatch(CatchTree* node) {
  scan(node->param);
  scan(node->body);
}
void TreeScanner::visitConditionalExpression(ConditionalExpressionTree* node) {
  scan(node->cond);
  scan(node->truepart);
  scan(node->falsepart);
}
void TreeScanner::visitIf(IfTree* node) {
  scan(node->cond);
  scan(node->thenpart);
  scan(node->elsepart);
}
void TreeScanner::visitExpressionStatement(ExpressionStatementTree* node) { scan(node->expr); }
void TreeScanner::visitReturn(ReturnTree* node) { scan(node->expr); }
void TreeScanner::visitThrow(ThrowTree* node) { scan(node->expr); }
void TreeScanner::visitAssert(AssertTree* node) {
  scan(node->cond);
  scan(node->detail);
}
void TreeScanner::visitYield(YieldTree* node) { scan(node->value); }
// Type arguments come before the method expression, so in a.<T>f(x) the order is T, a.f, x.
void TreeScanner::visitMethodInvocation(MethodInvocationTree* node) {
  scan(node->typeargs);
  scan(node->meth);
  scan(node->args);
}
void TreeScanner::visitNewClass(NewClassTree* node) {
  scan(node->encl);
  scan(node->clazz);
  scan(node->typeargs);
  scan(node->args);
  scan(node->def);
}
void TreeScanner::visitNewArray(NewArrayTree* node) {
  scan(node->annotations);
  scan(node->elemtype);
  scan(node->dims);
  // The flag tells an array without initializer from one with an empty initializer; new int[3]
  // gets only its type and dimension visited, while elems is read just when braces were given.
  if (node->hasInitializers) scan(node->elems);
  for (const List<AnnotationTree>& annotations : node->dimAnnotations) scan(annotations);
}
void TreeScanner::visitLambdaExpression(LambdaExpressionTree* node) {
  scan(node->params);
  scan(node->body);
}
void TreeScanner::visitParenthesized(ParenthesizedTree* node) { scan(node->expr); }
void TreeScanner::visitAssignment(AssignmentTree* node) {
  scan(node->lhs);
  scan(node->rhs);
}
void TreeScanner::visitCompoundAssignment(CompoundAssignmentTree* node) {
  scan(node->lhs);
  scan(node->rhs);
}
void TreeScanner::visitUnary(UnaryTree* node) { scan(node->arg); }
void TreeScanner::visitBinary(BinaryTree* node) {
  scan(node->lhs);
  scan(node->rhs);
}
void TreeScanner::visitTypeCast(TypeCastTree* node) {
  scan(node->clazz);
  scan(node->expr);
}
void TreeScanner::visitInstanceOf(InstanceOfTree* node) {
  scan(node->expr);
  scan(node->pattern);
}
void TreeScanner::visitBindingPattern(BindingPatternTree* node) { scan(node->var); }
void TreeScanner::visitDeconstructionPattern(DeconstructionPatternTree* node) {
  scan(node->deconstructor);
  scan(node->nested);
}
void TreeScanner::visitConstantCaseLabel(ConstantCaseLabelTree* node) { scan(node->expr); }
void TreeScanner::visitPatternCaseLabel(PatternCaseLabelTree* node) { scan(node->pat); }
void TreeScanner::visitArrayAccess(ArrayAccessTree* node) {
  scan(node->indexed);
  scan(node->index);
}
void TreeScanner::visitMemberSelect(MemberSelectTree* node) { scan(node->selected); }
void TreeScanner::visitMemberReference(MemberReferenceTree* node) {
  scan(node->expr);
  // Type arguments are optional here, and the flag, not the list's size, says whether there are
  // any to visit.
  if (node->hasTypeArguments) scan(node->typeargs);
}
void TreeScanner::visitArrayType(ArrayTypeTree* node) { scan(node->elemtype); }
void TreeScanner::visitParameterizedType(ParameterizedTypeTree* node) {
  scan(node->clazz);
  scan(node->arguments);
}
void TreeScanner::visitUnionType(UnionTypeTree* node) { scan(node->alternatives); }
void TreeScanner::visitIntersectionType(IntersectionTypeTree* node) { scan(node->bounds); }
void TreeScanner::visitTypeParameter(TypeParameterTree* node) {
  scan(node->annotations);
  scan(node->bounds);
}
void TreeScanner::visitWildcard(WildcardTree* node) { scan(node->inner); }
void TreeScanner::visitModifiers(ModifiersTree* node) { scan(node->annotations); }
void TreeScanner::visitAnnotation(AnnotationTree* node) {
  scan(node->annotationType);
  scan(node->args);
}
void TreeScanner::visitAnnotatedType(AnnotatedTypeTree* node) {
  scan(node->annotations);
  scan(node->underlyingType);
}
void TreeScanner::visitModule(ModuleTree* node) {
  scan(node->getAnnotations());
  scan(node->qualId);
  scan(node->directives);
}
void TreeScanner::visitExports(ExportsTree* node) {
  scan(node->qualid);
  if (node->hasModuleNames) scan(node->moduleNames);
}
void TreeScanner::visitOpens(OpensTree* node) {
  scan(node->qualid);
  if (node->hasModuleNames) scan(node->moduleNames);
}
void TreeScanner::visitProvides(ProvidesTree* node) {
  scan(node->serviceName);
  scan(node->implNames);
}
void TreeScanner::visitRequires(RequiresTree* node) { scan(node->moduleName); }
void TreeScanner::visitUses(UsesTree* node) { scan(node->qualid); }

// TreePath

TreePathPtr TreePath::root(CompilationUnitTree* unit) { return std::make_shared<const TreePath>(nullptr, unit, unit); }

// The unit is copied down from the parent, so each path knows its unit without climbing. With no
// parent, the leaf must be non-null, and the path has a unit only if the leaf is a compilation
// unit itself.
TreePathPtr TreePath::make(TreePathPtr parent, Tree* leaf) {
  // Has to run before parent is moved into the new link below.
  CompilationUnitTree* unit = parent ? parent->getCompilationUnit() : leaf->dyn<CompilationUnitTree>();
  // A scan makes and drops one path per node it visits: they come from a
  // pool of the thread.
  return std::allocate_shared<TreePath>(PoolAllocator<TreePath>(), std::move(parent), leaf, unit);
}

namespace {

// Finds the path to a target by scanning; stops descending once found.
class PathFinder : public TreePathScanner {
 public:
  explicit PathFinder(Tree* target) : target_(target) {}
  using TreePathScanner::scan;
  void scan(Tree* tree) override {
    // Once the path is found, the visit methods already under way still offer their remaining
    // children, and each is turned away here.
    if (found_ || tree == nullptr) return;
    // Compares addresses, so an equal-looking node elsewhere in the tree doesn't match.
    if (tree == target_) {
      // The current path still ends at the parent, because the base scan that would add this node
      // hasn't run yet.
      found_ = TreePath::make(getCurrentPath(), tree);
      return;
    }
    TreePathScanner::scan(tree);
  }
  TreePathPtr found_;

 private:
  Tree* target_;
};

}  // namespace

// The unit must not be null. Asking for the unit itself returns its root path.
TreePathPtr TreePath::getPath(CompilationUnitTree* unit, Tree* target) { return getPath(root(unit), target); }

// Searches only at and below the path's leaf, never among its ancestors. Given the path unit,
// class and a method of that class as target, the result is unit, class, method, and it shares the
// first two links with the given path.
TreePathPtr TreePath::getPath(const TreePathPtr& path, Tree* target) {
  if (path == nullptr || target == nullptr) return nullptr;
  if (path->getLeaf() == target) return path;
  PathFinder finder(target);
  // Scan the children of the path's leaf with the path as their parent.
  finder.scan(path);
  return finder.found_;
}

// Replaces the current path instead of extending it, and visits the leaf directly, so the leaf
// isn't added to the path a second time. The path must not be null.
void TreePathScanner::scan(const TreePathPtr& path) {
  TreePathPtr saved = std::move(path_);
  path_ = path;
  try {
    path->getLeaf()->accept(*this);
  } catch (...) {
    // Restores the path when a visit throws too, so a caller that catches the exception finds the
    // scanner as it was.
    path_ = std::move(saved);
    throw;
  }
  path_ = std::move(saved);
}

void TreePathScanner::scan(Tree* tree) {
  if (tree == nullptr) return;
  TreePathPtr saved = path_;
  // The path is extended before accept, so inside a visit method getCurrentPath ends at the node
  // being visited.
  path_ = TreePath::make(saved, tree);
  try {
    tree->accept(*this);
  } catch (...) {
    path_ = std::move(saved);
    throw;
  }
  // Siblings need the parent's path back: for a + b, the path ends at a, returns to the PLUS node,
  // and is then extended with b.
  path_ = std::move(saved);
}

}  // namespace zd::frontend
