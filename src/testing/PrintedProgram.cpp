/*
 * Parses a text once, with string folding on, and reduces the tree to plain values that two
 * programs can be compared by.
 */
#include "testing/PrintedProgram.h"

#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"
#include "java/JavaParsing.h"

namespace zd {

PrintedProgram printProgram(StringView text) {
  frontend::ParseOptions options;
  options.allowStringFolding = true;
  frontend::ParseResult parsed = frontend::parse(text, options);
  PrintedProgram p;
  for (const frontend::Diagnostic& d : parsed.getDiagnostics()) {
    // One error diagnostic is enough to leave body and imports empty, so callers test parses
    // first.
    if (JavaParsing::errorDiagnostic(d)) return p;
  }
  p.parses = true;
  frontend::CompilationUnitTree* unit = parsed.getCompilationUnit();
  if (unit->getPackage()) p.body += frontend::printTree(unit->getPackage());
  for (frontend::Tree* decl : unit->getTypeDecls()) {
    if (decl->is<frontend::ImportTree>() || decl->getKind() == frontend::Kind::EMPTY_STATEMENT) continue;
    p.body += frontend::printTree(decl);
  }
  // The set sorts and merges, so neither order nor repetition of imports shows.
  for (frontend::ImportTree* import : unit->getImports()) p.imports.insert(frontend::printTree(import));
  return p;
}

}  // namespace zd
