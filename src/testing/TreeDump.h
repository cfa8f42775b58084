// TreeDump: the canonical text form of a parse, line by line: the error
// diagnostics ("DIAG code line:column message"), then "TREE" and one line
// per node in the scanner's order, indented by depth, holding the node's
// kind, start, end and preferred positions and its names, literal value,
// flags and similar attributes. tests/oracle/TreeDump.java prints the same
// form for the JDK's front end, so the two can be compared line by line.
#pragma once

#include <string>

#include "frontend/parse/JavaParser.h"

namespace zd::frontend {

// Appends the dump of one parse to out.
void dumpParse(const ParseResult& result, std::string& out);

// A literal's value as the dump writes it.
std::string dumpValue(const LiteralTree* literal);

// Text with every character outside printable ASCII, and the quotes and
// backslash, written as \uXXXX.
std::string dumpEscape(StringView text);

}  // namespace zd::frontend
