// PrintedProgram: a Java text as the checks that formatting kept its meaning
// compare it: whether it parses (the tolerated missing return type aside),
// its package and type declarations printed with constant string
// concatenations folded, and its imports apart, each printed. A stray ";"
// among the declarations means nothing (the import rewrites drop the ones
// that follow an import), so it is left out.
#pragma once

#include <set>

#include "base/Text.h"

namespace zd {

struct PrintedProgram {
  bool parses = false;
  String body;
  std::set<String> imports;
};

PrintedProgram printProgram(StringView text);

}  // namespace zd
