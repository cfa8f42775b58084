#include "format/imports/RemoveUnusedImports.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "base/Newlines.h"
#include "frontend/parse/DocCommentParser.h"
#include "frontend/tree/Pretty.h"
#include "frontend/tree/TreeScanner.h"
#include "java/JavaParsing.h"
#include "java/ParseCache.h"

namespace zd {

using namespace frontend;

namespace {

// A dotted name as the front end prints it ("java.util"); read along its
// spine, so a long name costs no stack.
String printName(const Tree* tree) {
  std::vector<StringView> parts;
  while (const auto* select = tree->dyn<MemberSelectTree>()) {
    parts.push_back(select->getIdentifier());
    tree = select->getExpression();
  }
  String out;
  if (const auto* identifier = tree->dyn<IdentifierTree>()) {
    out = String(identifier->getName());
  } else {
    out = printTree(const_cast<Tree*>(tree));
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    out += u'.';
    out.append(*it);
  }
  return out;
}

// Collects the simple names that code uses as plain identifiers. Nothing
// inside an import counts. Operator chains and call chains are walked along
// their spines, so their length costs no stack.
class UnusedImportScanner : public TreeScanner {
 public:
  using TreeScanner::scan;

  RemoveUnusedImports::NameSet usedNames;

  void visitImport(ImportTree*) override {}
  void visitIdentifier(IdentifierTree* node) override { use(node->getName()); }

  void visitBinary(BinaryTree* node) override {
    std::vector<BinaryTree*> spine;
    Tree* left = node;
    while (auto* binary = left->dyn<BinaryTree>()) {
      spine.push_back(binary);
      left = binary->lhs;
    }
    scan(left);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) scan((*it)->rhs);
  }

  void visitMethodInvocation(MethodInvocationTree* node) override { scanSelectChain(node); }
  void visitMemberSelect(MemberSelectTree* node) override { scanSelectChain(node); }

 private:
  void scanSelectChain(Tree* tree) {
    std::vector<MethodInvocationTree*> calls;
    while (true) {
      if (auto* call = tree->dyn<MethodInvocationTree>()) {
        calls.push_back(call);
        tree = call->meth;
      } else if (auto* select = tree->dyn<MemberSelectTree>()) {
        tree = select->selected;
      } else {
        break;
      }
    }
    scan(tree);
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      scan((*it)->typeargs);
      scan((*it)->args);
    }
  }

  virtual void use(StringView name) { usedNames.emplace(name); }
};

// Looks a name up by its characters, without making a String of it.
struct NameHash {
  using is_transparent = void;
  size_t operator()(StringView name) const { return std::hash<StringView>()(name); }
};
using NameLookup = std::unordered_set<String, NameHash, std::equal_to<>>;

// The same walk, recording only the names it is asked about: which of the
// simple names of the imports the code uses.
class WantedNameScanner : public UnusedImportScanner {
 public:
  explicit WantedNameScanner(NameLookup wanted) : wanted_(std::move(wanted)) {
    for (const String& name : wanted_) lengths_ |= lengthBit(name);
  }

  void use(StringView name) override {
    // Every identifier of the unit comes here: most are no wanted name, and
    // a glance at their length spares hashing them.
    if (wanted_.empty() || !(lengths_ & lengthBit(name))) return;
    if (auto it = wanted_.find(name); it != wanted_.end()) usedNames.insert(wanted_.extract(it));
  }

 private:
  // One bit per name length, the lengths from 63 on sharing the last.
  static uint64_t lengthBit(StringView name) { return uint64_t{1} << std::min<size_t>(name.size(), 63); }

  NameLookup wanted_;
  uint64_t lengths_ = 0;
};

// Collects the identifiers that references in documentation comments use:
// the qualifier and every parameter type of each reference; the names of
// @param tags do not count.
class JavadocScanner : public DocTreeScanner {
 public:
  explicit JavadocScanner(RemoveUnusedImports::NameSet& usedInJavadoc) : references_(usedInJavadoc) {}

  void visitReference(const DocReferenceTree& reference) override {
    if (reference.qualifierExpression) references_.scan(*reference.qualifierExpression);
    if (reference.paramTypes) {
      for (const DocTypeTree& type : *reference.paramTypes) references_.scan(type);
    }
  }

 private:
  class ReferenceScanner : public DocTypeScanner {
   public:
    explicit ReferenceScanner(RemoveUnusedImports::NameSet& names) : names_(names) {}
    void visitIdentifier(const String& name) override { names_.insert(name); }

   private:
    RemoveUnusedImports::NameSet& names_;
  };
  ReferenceScanner references_;
};

const MemberSelectTree* importedName(const ImportTree& importTree) {
  const Tree* qualid = importTree.getQualifiedIdentifier();
  return qualid ? qualid->dyn<MemberSelectTree>() : nullptr;
}

String getSimpleName(const ImportTree& importTree) {
  if (const auto* select = importedName(importTree)) return String(select->getIdentifier());
  const Tree* qualid = importTree.getQualifiedIdentifier();
  return qualid ? printName(qualid) : String();
}

bool isOnDemand(const ImportTree& importTree) {
  const auto* select = importedName(importTree);
  return select && select->getIdentifier() == u"*";
}

bool isUsed(const RemoveUnusedImports::NameSet& usedNames, const RemoveUnusedImports::NameSet& usedInJavadoc,
            const String& simpleName) {
  return usedNames.contains(simpleName) || usedInJavadoc.contains(simpleName);
}

bool isBlankLineAfter(StringView text, int end, StringView separator) {
  return end + length(separator) <= length(text) && text.substr(end).starts_with(separator);
}

bool isBlankLineBefore(StringView text, int start, StringView separator) {
  int n = length(separator);
  if (start < n || text.substr(start - n, n) != separator) return false;
  return start == n || (start >= 2 * n && text.substr(start - 2 * n, n) == separator);
}

}  // namespace

ParseResult RemoveUnusedImports::parse(StringView text) {
  return JavaParsing::parseJcCompilationUnit(text, /*allowStringFolding=*/false);
}

bool RemoveUnusedImports::isUnused(const CompilationUnitTree& unit, const NameSet& usedNames,
                                   const NameSet& usedInJavadoc, const ImportTree& importTree) {
  if (importTree.isModule()) return false;
  String simpleName = getSimpleName(importTree);
  const auto* select = importedName(importTree);
  String qualifier = select ? printName(select->getExpression()) : String();
  if (qualifier == u"java.lang") {
    return isOnDemand(importTree) || !isUsed(usedNames, usedInJavadoc, simpleName);
  }
  if (const ExpressionTree* packageName = unit.getPackageName()) {
    if (printName(packageName) == qualifier) return true;
  }
  if (isOnDemand(importTree)) return false;
  return !isUsed(usedNames, usedInJavadoc, simpleName);
}

RangeMap<String> RemoveUnusedImports::buildReplacements(StringView text, const CompilationUnitTree& unit,
                                                        const NameSet& usedNames, const NameSet& usedInJavadoc) {
  StringView separator = Newlines::guessLineSeparator(text);
  RangeMap<String> replacements;
  for (const ImportTree* importTree : unit.getImports()) {
    if (!isUnused(unit, usedNames, usedInJavadoc, *importTree)) continue;
    int end = importTree->getEndPosition();
    // The spaces after the statement go with it, unless nothing else
    // follows them.
    int next = end;
    while (next < length(text) && text[next] == u' ') ++next;
    if (next < length(text)) end = next;
    // So does its line break, unless the text ends with it.
    if (text.substr(end).starts_with(separator) && end + length(separator) < length(text)) {
      end += length(separator);
    }
    replacements.putCoalescing(Range::closedOpen(importTree->getStartPosition(), end), String());
  }
  return collapseBlankLinesAroundDeletedImports(text, replacements, separator);
}

RangeMap<String> RemoveUnusedImports::collapseBlankLinesAroundDeletedImports(StringView text,
                                                                             const RangeMap<String>& replacements,
                                                                             StringView separator) {
  if (replacements.isEmpty()) return replacements;
  RangeMap<String> collapsed;
  replacements.forEach([&](const Range& range, const String& replacement) {
    int start = range.lowerEndpoint();
    int end = range.upperEndpoint();
    if (isBlankLineAfter(text, end, separator) && (start == 0 || isBlankLineBefore(text, start, separator))) {
      collapsed.putCoalescing(Range::closedOpen(start, end + length(separator)), replacement);
    } else {
      collapsed.putCoalescing(range, replacement);
    }
  });
  return collapsed;
}

String RemoveUnusedImports::applyReplacements(StringView text, const RangeMap<String>& replacements) {
  String out;
  out.reserve(text.size());
  int done = 0;
  replacements.forEach([&](const Range& range, const String& replacement) {
    out.append(text.substr(done, range.lowerEndpoint() - done));
    out.append(replacement);
    done = range.upperEndpoint();
  });
  out.append(text.substr(done));
  return out;
}

RemoveUnusedImports::UsedNames RemoveUnusedImports::collectUsedNames(CompilationUnitTree& unit) {
  UsedNames names;
  names.usedNames = collectCodeNames(unit);
  names.usedInJavadoc = collectJavadocNames(unit);
  return names;
}

RemoveUnusedImports::NameSet RemoveUnusedImports::collectCodeNames(CompilationUnitTree& unit) {
  UnusedImportScanner scanner;
  scanner.scan(&unit);
  return std::move(scanner.usedNames);
}

RemoveUnusedImports::NameSet RemoveUnusedImports::collectJavadocNames(CompilationUnitTree& unit) {
  NameSet names;
  JavadocScanner javadoc(names);
  for (const auto& [tree, comment] : unit.docComments) javadoc.scan(parseDocComment(comment->text));
  return names;
}

RemoveUnusedImports::NameSet RemoveUnusedImports::collectJavadocNames(CompilationUnitTree& unit,
                                                                      const std::vector<String>& wanted) {
  NameSet names;
  JavadocScanner javadoc(names);
  for (const auto& [tree, comment] : unit.docComments) {
    // A name that a reference uses stands in the comment as written: an
    // identifier never spans a line, and the parser drops only the
    // decoration at the start of each line. Only a unicode escape spells a
    // name otherwise. Other comments cannot use a wanted name.
    StringView text = comment->text;
    bool mayUse = contains(text, u"\\u");
    for (size_t i = 0; i < wanted.size() && !mayUse; ++i) mayUse = contains(text, wanted[i]);
    if (mayUse) javadoc.scan(parseDocComment(comment->text));
  }
  return names;
}

String RemoveUnusedImports::removeUnusedImports(const String& text) {
  ParseResult result = parse(text);
  return removeUnusedImports(text, result);
}

bool RemoveUnusedImports::mayRemoveAny(CompilationUnitTree& unit) {
  std::optional<std::vector<String>> left = importsLeftToDocComments(unit);
  return !left || !left->empty();
}

std::optional<std::vector<String>> RemoveUnusedImports::importsLeftToDocComments(CompilationUnitTree& unit) {
  std::vector<String> left;
  if (unit.getImports().empty()) return left;
  // The names of documentation comments only ever keep an import: one that
  // goes by the code's names alone is the only kind that may go. Of the
  // code's names only the imports' simple names matter.
  NameLookup wanted;
  for (const ImportTree* importTree : unit.getImports()) wanted.insert(getSimpleName(*importTree));
  WantedNameScanner scanner(std::move(wanted));
  scanner.scan(&unit);
  const NameSet& codeNames = scanner.usedNames;
  const NameSet noNames;
  for (const ImportTree* importTree : unit.getImports()) {
    if (!isUnused(unit, codeNames, noNames, *importTree)) continue;
    // Left to the comments exactly when a comment that uses its simple
    // name keeps it.
    String simpleName = getSimpleName(*importTree);
    if (isUnused(unit, codeNames, NameSet{simpleName}, *importTree)) return std::nullopt;
    left.push_back(std::move(simpleName));
  }
  return left;
}

RemoveUnusedImports::NameSet RemoveUnusedImports::docCommentNames(StringView comment) {
  NameSet names;
  JavadocScanner javadoc(names);
  javadoc.scan(parseDocComment(comment));
  return names;
}

namespace {

// A formatted text whose imports the code of its formatter's parse all
// uses stays as it is, unparsed: the formatter answered that ahead, or the
// parse it noted answers it now.
bool formatterFoundAllUsed(StringView text, ParseCache& parses) {
  if (std::optional<ParseCache::CodeAnswers> answers = parses.sameCodeAnswers(text)) {
    return !answers->mayRemoveImports;
  }
  ParseCache::Parse sameCode = parses.sameCodeParse(text);
  return sameCode && !RemoveUnusedImports::mayRemoveAny(*sameCode->getCompilationUnit());
}

}  // namespace

String RemoveUnusedImports::removeUnusedImports(const String& text, ParseCache& parses) {
  if (formatterFoundAllUsed(text, parses)) return text;
  ParseCache::Parse result = parses.parse(text);
  JavaParsing::checkErrors(*result);
  return removeUnusedImports(text, *result);
}

std::shared_ptr<const String> RemoveUnusedImports::removeUnusedImports(const std::shared_ptr<const String>& text,
                                                                       ParseCache& parses) {
  if (formatterFoundAllUsed(*text, parses)) return text;
  ParseCache::Parse result = parses.parse(text);
  JavaParsing::checkErrors(*result);
  std::optional<String> removed = withoutUnusedImports(*text, *result);
  return removed ? std::make_shared<const String>(std::move(*removed)) : text;
}

String RemoveUnusedImports::removeUnusedImports(const String& text, const ParseResult& result) {
  std::optional<String> removed = withoutUnusedImports(text, result);
  return removed ? std::move(*removed) : text;
}

std::optional<String> RemoveUnusedImports::withoutUnusedImports(StringView text, const ParseResult& result) {
  CompilationUnitTree& unit = *result.getCompilationUnit();
  // Without imports there is nothing to remove.
  if (unit.getImports().empty()) return std::nullopt;
  // Of the names code uses only the imports' simple names are ever asked
  // about.
  NameLookup importNames;
  for (const ImportTree* importTree : unit.getImports()) importNames.insert(getSimpleName(*importTree));
  WantedNameScanner scanner(std::move(importNames));
  scanner.scan(&unit);
  UsedNames names;
  names.usedNames = std::move(scanner.usedNames);
  // The names of documentation comments only count for a single-type
  // import whose simple name the code does not use (a module import always
  // stays, an on-demand one goes or stays whatever the comments use): only
  // those names are looked for, and only when there is one.
  std::vector<String> javadocWanted;
  for (const ImportTree* importTree : unit.getImports()) {
    if (importTree->isModule() || isOnDemand(*importTree)) continue;
    String simpleName = getSimpleName(*importTree);
    if (!names.usedNames.contains(simpleName)) javadocWanted.push_back(std::move(simpleName));
  }
  if (!javadocWanted.empty()) names.usedInJavadoc = collectJavadocNames(unit, javadocWanted);
  RangeMap<String> replacements = buildReplacements(text, unit, names.usedNames, names.usedInJavadoc);
  if (replacements.isEmpty()) return std::nullopt;
  return applyReplacements(text, replacements);
}

}  // namespace zd
