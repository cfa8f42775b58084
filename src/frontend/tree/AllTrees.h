// AllTrees: every syntax-tree node type of the front end stand-in, in one
// include. A short guide:
//
// - parse() (JavaParser.h) gives a ParseResult owning the arena; its
//   getCompilationUnit() is the root. Nodes die with the result.
// - Every node has getKind() (TreeKind.h: one kind per operator and per
//   literal type), getTag() for operators (Tree.h), and the positions
//   getStartPosition(), getEndPosition() and getPreferredPosition(), as
//   UTF-16 offsets (-1 where the front end records none).
// - Node types are named after the tree interfaces (ClassTree, MethodTree,
//   BinaryTree, ...), with the interface's accessors. Absent children are
//   nullptr; absent lists are an empty std::optional; names (Name, a
//   StringView) are empty where there is none (labels, anonymous classes,
//   "_").
// - tree->is<T>(), tree->as<T>() (checked) and tree->dyn<T>() cast; families
//   (ExpressionTree, StatementTree, PatternTree, CaseLabelTree,
//   DirectiveTree) have their own classof.
// - TreeVisitor (one visit per interface), TreeScanner (visits children in
//   the front end's order) and TreePathScanner (keeps a TreePath) walk the
//   tree; tree->accept(visitor) dispatches by kind.
// - Raw modifier flags are the front end's bits (Modifier.h: Flags::ENUM,
//   RECORD, GENERATED_MEMBER, COMPACT_RECORD_CONSTRUCTOR, IMPLICIT_CLASS,
//   DEFAULT, VARARGS, ...); ModifiersTree::getFlags() is the Modifier set.
// - The unit's getDocComment(tree) is the documentation comment attached to
//   a declaration, getLineMap() maps positions to lines and columns.
#pragma once

#include "frontend/tree/DeclarationTrees.h"
#include "frontend/tree/ExpressionTrees.h"
#include "frontend/tree/ModuleTrees.h"
#include "frontend/tree/PatternTrees.h"
#include "frontend/tree/StatementTrees.h"
#include "frontend/tree/Tree.h"
#include "frontend/tree/TypeTrees.h"
