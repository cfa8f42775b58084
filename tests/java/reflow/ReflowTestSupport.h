// What the reflow tests share: the reflower's edits over a text, and the
// string constants of a text as the front end folds them, a property that
// reflow must keep whatever it does to the layout of the literals.
#pragma once

#include <vector>

#include "core/Text.h"
#include "java/Reflower.h"
#include "java/StringWrapperSource.h"

namespace zd::reflowtest {

// The edits of one reflow pass over the text.
StringWrapper::ReflowEdits reflowEdits(int columnLimit, int indentWidth, StringView text);

// A reflower over the text.
StringWrapper::Reflower reflower(int columnLimit, int indentWidth, StringView text);

// For every "+" expression (outermost, parentheses making new ones) and
// every string literal outside one, in the order of the tree: its operands,
// adjacent string literals folded into one value, other operands as "<e>".
std::vector<String> foldedStrings(StringView text);

}  // namespace zd::reflowtest
