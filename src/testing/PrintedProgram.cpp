#include "testing/PrintedProgram.h"

#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"
#include "java/JavaParsing.h"

namespace zd {

PrintedProgram printProgram(StringView text) {
  platform::ParseOptions options;
  options.allowStringFolding = true;
  platform::ParseResult parsed = platform::parse(text, options);
  PrintedProgram p;
  for (const platform::Diagnostic& d : parsed.getDiagnostics()) {
    if (JavaParsing::errorDiagnostic(d)) return p;
  }
  p.parses = true;
  platform::CompilationUnitTree* unit = parsed.getCompilationUnit();
  if (unit->getPackage()) p.body += platform::printTree(unit->getPackage());
  for (platform::Tree* decl : unit->getTypeDecls()) {
    if (decl->is<platform::ImportTree>() || decl->getKind() == platform::Kind::EMPTY_STATEMENT) continue;
    p.body += platform::printTree(decl);
  }
  for (platform::ImportTree* import : unit->getImports()) p.imports.insert(platform::printTree(import));
  return p;
}

}  // namespace zd
