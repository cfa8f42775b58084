// Pretty: the printed form of a tree, a Java-like rendering that is equal
// for equal programs and differs otherwise. Literal values are printed
// cooked (escapes decoded, text-block indentation stripped), parentheses are
// kept, comments and layout are ignored. String reflow compares the printed
// forms of a text before and after it rewrote literals.
#pragma once

#include "frontend/tree/AllTrees.h"

namespace zd::frontend {

String printTree(Tree* tree);
// The printed form of the tree that a parse with string folding on would
// have made, for a tree parsed with it off: a parse of the text that both
// the layout and the proof of string reflow read.
String printFoldedTree(Tree* tree);
String printTree(Tree* tree, bool foldStrings);

}  // namespace zd::frontend
