/*
 * Turns a parse into text that can be compared line by line. dumpParse appends the error
 * diagnostics, then hands the compilation unit to a Printer. The Printer overrides scan to write a
 * node's line before its children's, and leaves the descent to TreeScanner::scan with the depth
 * raised by one. Everything is appended to the caller's string, and literal values and messages
 * pass through dumpEscape so that they cannot break a line.
 */
#include "testing/TreeDump.h"

#include <cstdio>
#include <cstring>

#include "frontend/tree/TreeScanner.h"

namespace zd::frontend {

namespace {

// Lowercase digits with no prefix or padding: 255 gives "ff" and 0 gives "0". A 64-bit value takes
// at most 16 digits, so the buffer has room to spare.
std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string str(StringView s) { return toUtf8(s); }
// An empty label is written as "null", so a break without a label reads " label=null" where str
// would leave nothing after the equals sign.
std::string label(StringView s) { return s.empty() ? "null" : toUtf8(s); }
const char* boolText(bool b) { return b ? "true" : "false"; }

class Printer : public TreeScanner {
 public:
  // The printer keeps a reference to out, so the string must outlive it. The unit is kept because
  // doc comments are looked up there by node.
  Printer(CompilationUnitTree* unit, std::string& out) : unit_(unit), out_(out) {}
  using TreeScanner::scan;

  void scan(Tree* tree) override {
    // An absent child leaves no line and no trace in the depth.
    if (tree == nullptr) return;
    out_.append(static_cast<size_t>(depth_) * 2, ' ');
    out_ += kindName(tree->kind);
    out_ += ' ';
    out_ += std::to_string(tree->startPos);
    out_ += ' ';
    out_ += std::to_string(tree->endPos);
    out_ += ' ';
    out_ += std::to_string(tree->pos);
    attributes(tree);
    if (const DocComment* doc = unit_->getDocComment(tree)) out_ += " doc=" + std::to_string(doc->pos);
    out_ += '\n';
    // The node's own line is finished before the depth changes, so its children are indented two
    // spaces more than it is, and its next sibling lines up with it again.
    depth_++;
    TreeScanner::scan(tree);
    depth_--;
  }

 private:
  void attributes(Tree* tree) {
    // The first matching type decides what is written. A node that matches no branch gets its kind
    // and positions alone.
    if (auto* t = tree->dyn<ImportTree>()) {
      out_ += std::string(" static=") + boolText(t->isStatic()) + " module=" + boolText(t->isModule());
    } else if (auto* t = tree->dyn<ClassTree>()) {
      out_ += " name=" + str(t->getSimpleName());
    } else if (auto* t = tree->dyn<MethodTree>()) {
      out_ += " name=" + str(t->getName());
    } else if (auto* t = tree->dyn<VariableTree>()) {
      out_ += " name=" + str(t->getName());
    } else if (auto* t = tree->dyn<ModifiersTree>()) {
      out_ += " flags=" + hex(t->getRawFlags());
    } else if (auto* t = tree->dyn<IdentifierTree>()) {
      out_ += " name=" + str(t->getName());
    } else if (auto* t = tree->dyn<MemberSelectTree>()) {
      out_ += " name=" + str(t->getIdentifier());
    } else if (auto* t = tree->dyn<MemberReferenceTree>()) {
      out_ += " mode=" + std::string(referenceModeName(t->getMode())) + " name=" + str(t->getName());
      // Written only when the list is absent, so that an absent list and an empty one give
      // different dumps. The exports and opens branches do the same for their targets.
      if (!t->getTypeArguments()) out_ += " typeargs=null";
    } else if (auto* t = tree->dyn<LiteralTree>()) {
      out_ += " value=" + dumpValue(t);
    } else if (auto* t = tree->dyn<PrimitiveTypeTree>()) {
      out_ += " type=" + std::string(typeKindName(t->getPrimitiveTypeKind()));
    } else if (auto* t = tree->dyn<TypeParameterTree>()) {
      out_ += " name=" + str(t->getName());
    } else if (auto* t = tree->dyn<LambdaExpressionTree>()) {
      out_ += " body=" + std::string(bodyKindName(t->getBodyKind()));
    } else if (auto* t = tree->dyn<CaseTree>()) {
      out_ += " caseKind=" + std::string(caseKindName(t->getCaseKind()));
    } else if (auto* t = tree->dyn<BlockTree>()) {
      out_ += std::string(" static=") + boolText(t->isStatic());
    } else if (auto* t = tree->dyn<LabeledStatementTree>()) {
      out_ += " label=" + label(t->getLabel());
    } else if (auto* t = tree->dyn<BreakTree>()) {
      out_ += " label=" + label(t->getLabel());
    } else if (auto* t = tree->dyn<ContinueTree>()) {
      out_ += " label=" + label(t->getLabel());
    } else if (auto* t = tree->dyn<ModuleTree>()) {
      out_ += " moduleType=" + std::string(moduleKindName(t->getModuleType()));
    } else if (auto* t = tree->dyn<RequiresTree>()) {
      out_ += std::string(" static=") + boolText(t->isStatic()) + " transitive=" + boolText(t->isTransitive());
    } else if (auto* t = tree->dyn<ExportsTree>()) {
      if (!t->getModuleNames()) out_ += " targets=null";
    } else if (auto* t = tree->dyn<OpensTree>()) {
      if (!t->getModuleNames()) out_ += " targets=null";
    } else if (auto* t = tree->dyn<NewArrayTree>()) {
      auto init = t->getInitializers();
      // An empty initializer list gives "init=0", an absent one "init=null".
      out_ += init ? " init=" + std::to_string(init->size()) : std::string(" init=null");
    }
  }

  CompilationUnitTree* unit_;
  std::string& out_;
  int depth_ = 0;
};

}  // namespace

std::string dumpEscape(StringView s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x20 || c >= 0x7f || c == '\\' || c == '"' || c == '\'') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      // Only units from 0x20 to 0x7e get here, so the narrowing loses nothing.
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string dumpValue(const LiteralTree* t) {
  switch (t->kind) {
    case Kind::INT_LITERAL:
      return std::to_string(t->intValue());
    case Kind::LONG_LITERAL:
      return std::to_string(t->longValue()) + "L";
    case Kind::FLOAT_LITERAL: {
      float f = t->floatValue();
      uint32_t bits;
      // The bits are dumped rather than a decimal, so rounding in print cannot hide a difference
      // and -0.0 stays apart from 0.0. For example, 1.0f gives "f3f800000".
      std::memcpy(&bits, &f, 4);
      return std::string("f").append(hex(bits));
    }
    case Kind::DOUBLE_LITERAL: {
      double d = t->doubleValue();
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      return std::string("d").append(hex(bits));
    }
    case Kind::BOOLEAN_LITERAL:
      return t->booleanValue() ? "true" : "false";
    case Kind::CHAR_LITERAL: {
      char16_t c = t->charValue();
      // The view points at the local c, which is enough because dumpEscape returns a string of its
      // own.
      return std::string("'").append(dumpEscape(StringView(&c, 1))).append("'");
    }
    case Kind::STRING_LITERAL:
      return std::string("\"").append(dumpEscape(t->stringValue())).append("\"");
    default:
      return "null";
  }
}

void dumpParse(const ParseResult& result, std::string& out) {
  for (const Diagnostic& d : result.getDiagnostics()) {
    // Diagnostics of other kinds are left out of the dump.
    if (d.kind != Diagnostic::Kind::ERROR) continue;
    out += "DIAG " + d.code + " " + std::to_string(result.getLineNumber(d)) + ":" +
           std::to_string(result.getColumnNumber(d)) + " " + dumpEscape(d.message) + "\n";
  }
  out += "TREE\n";
  Printer printer(result.getCompilationUnit(), out);
  printer.scan(result.getCompilationUnit());
}

}  // namespace zd::frontend
