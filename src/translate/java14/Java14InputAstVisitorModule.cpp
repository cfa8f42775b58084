// The level-14 translator's module hook: a module-info text's module
// declaration is written after everything else in the file.
#include "translate/java14/Java14InputAstVisitor.h"

namespace zd::java14 {

using namespace platform;

void Java14InputAstVisitor::handleModule(bool nothingWrittenYet, CompilationUnitTree* unit) {
  static const std::optional<Accessor> getModule = findAccessor("getModule");
  if (!getModule) return;
  AccessorValue module = invoke(*getModule, unit);
  if (!std::holds_alternative<Tree*>(module) || std::get<Tree*>(module) == nullptr) return;
  if (!nothingWrittenYet) builder.blankLineWanted(BlankLineWanted::YES);
  markForPartialFormat();
  visitModule(std::get<Tree*>(module)->as<ModuleTree>());
  builder.forcedBreak();
}

}  // namespace zd::java14
