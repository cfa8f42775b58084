// MiniParser: a small parser of a Java subset for the reflow tests, used
// while the front end's parser is not there yet. It reads classes and
// interfaces with fields, methods, constructors and initializers; blocks,
// local variables, return, throw, if and expression statements; and
// expressions built of literals (text blocks included), names, calls, field
// accesses, method references, instance creation, array initializers,
// casts, parentheses, unary, binary, conditional and assignment operators.
// Positions follow the front end's conventions (a node starts at its first
// token, modifiers included, and ends after its last). Types are kept as
// one IDENTIFIER node spanning their tokens. Anything else fails the test
// with the position where it stopped.
//
// Switch to StringWrapper::parse once the parser lands.
#pragma once

#include "core/Text.h"
#include "platform/JavaParser.h"

namespace zd::reflowtest {

platform::ParseResult miniParse(StringView text);

}  // namespace zd::reflowtest
