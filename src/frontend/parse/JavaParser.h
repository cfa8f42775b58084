// JavaParser: the entry point of the front end stand-in. parse() scans and
// parses one source text (Java 25, preview features included) into a
// compilation unit and the diagnostics in report order. It never throws on
// bad input: syntax errors become diagnostics and the tree is still built,
// with ERRONEOUS nodes where nothing could be parsed.
//
// Recursion follows nesting, never length: operator chains, argument and
// member lists and else-if chains are loops. Nesting deeper than
// kMaxNestingDepth syntactic levels (parentheses, blocks, statements,
// nested classes, type arguments, annotation values, ...) is reported as
// the error "compiler.err.limit.nesting" and the rest of the text is
// skipped, with no further error. At that depth the parse takes less than
// 1 MB of stack.
#pragma once

#include <memory>
#include <vector>

#include "base/Arena.h"
#include "frontend/lex/Diagnostics.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/lex/LineMap.h"
#include "frontend/tree/AllTrees.h"

namespace zd::frontend {

// The parse's memory: every node, list and name of one parse lives in it and
// dies with the ParseResult.
using Arena = BumpArena;

struct ParseOptions {
  // Fold adjacent string-literal operands of one "+" chain into one literal.
  bool allowStringFolding = false;
  // Attach documentation comments to their declarations.
  bool keepDocComments = true;
};

// The deepest nesting of syntax that parse() accepts.
inline constexpr int kMaxNestingDepth = 1000;

class ParseResult {
 public:
  ParseResult(std::unique_ptr<Arena> arena, std::shared_ptr<const LazyLineMap> lineMap, CompilationUnitTree* unit,
              std::vector<Diagnostic> diagnostics, int maxNestingDepth = 0)
      : arena_(std::move(arena)),
        lineMap_(std::move(lineMap)),
        unit_(unit),
        diagnostics_(std::move(diagnostics)),
        maxNestingDepth_(maxNestingDepth) {}
  // A parse of a shared text views it instead of a copy of its own, and
  // keeps it alive for as long as its trees.
  ParseResult(std::shared_ptr<const String> sharedText, std::unique_ptr<Arena> arena,
              std::shared_ptr<const LazyLineMap> lineMap, CompilationUnitTree* unit,
              std::vector<Diagnostic> diagnostics, int maxNestingDepth = 0)
      : sharedText_(std::move(sharedText)),
        arena_(std::move(arena)),
        lineMap_(std::move(lineMap)),
        unit_(unit),
        diagnostics_(std::move(diagnostics)),
        maxNestingDepth_(maxNestingDepth) {}
  ParseResult(ParseResult&&) = default;
  ParseResult& operator=(ParseResult&&) = default;

  CompilationUnitTree* getCompilationUnit() const { return unit_; }
  // Every diagnostic, in report order.
  const std::vector<Diagnostic>& getDiagnostics() const { return diagnostics_; }
  // Whether some diagnostic is an error.
  bool hasErrors() const;
  const LineMap& getLineMap() const { return lineMap_->get(); }
  // The 1-based line of a diagnostic, -1 when it has no position.
  int getLineNumber(const Diagnostic& d) const { return d.pos < 0 ? -1 : getLineMap().getLineNumber(d.pos); }
  // The column of a diagnostic as the front end prints it (tabs expanded to
  // the next multiple of 8, 1-based), -1 when it has no position.
  int getColumnNumber(const Diagnostic& d) const {
    return d.pos < 0 ? -1 : getLineMap().getExpandedColumnNumber(d.pos);
  }
  Arena& arena() const { return *arena_; }
  // The deepest nesting the parse reached, counted as against
  // kMaxNestingDepth.
  int getMaxNestingDepth() const { return maxNestingDepth_; }

 private:
  // Declared first so that it outlives the trees and the line map that
  // view it.
  std::shared_ptr<const String> sharedText_;
  std::unique_ptr<Arena> arena_;
  // Shared with the scan the parse walked, and so with the tokenizer's
  // input of the same text: a text's line starts are found once.
  std::shared_ptr<const LazyLineMap> lineMap_;
  CompilationUnitTree* unit_;
  std::vector<Diagnostic> diagnostics_;
  int maxNestingDepth_ = 0;
};

// The scan, when given, is that of the same text (ScannedText); the parse
// walks its tokens instead of scanning the text again, and leaves it behind
// walked to its end. A scan that is not complete and clean, or is of
// another text, is not used.
ParseResult parse(StringView source, const ParseOptions& options = {}, ScannedText* scanned = nullptr);
// The same over a shared text, which the parse keeps instead of copying it:
// a whole file's text is shared by the passes that read it unchanged.
ParseResult parse(std::shared_ptr<const String> source, const ParseOptions& options = {},
                  ScannedText* scanned = nullptr);

}  // namespace zd::frontend
