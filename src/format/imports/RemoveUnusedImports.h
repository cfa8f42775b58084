// RemoveUnusedImports: deletes the import statements a source text does not
// need. The text is parsed once; one walk of the tree collects every simple
// name that code uses as a plain identifier, and the references of the
// documentation comments add the names they use. An import is unused when no
// such name is its simple name (by name only: nothing is resolved), when it
// imports from java.lang or from the unit's own package; on-demand and module
// imports otherwise stay. Only the statements are deleted, with the spaces
// and line break after them, and one blank line where a deletion would leave
// two; nothing else in the text changes.
#pragma once

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/RangeMap.h"
#include "base/Text.h"
#include "frontend/parse/JavaParser.h"

namespace zd {

class ParseCache;

class RemoveUnusedImports {
 public:
  // The text without its unused imports; the same text when none is
  // unused. A text that does not parse is a FormatterException with the
  // parser's errors.
  static String removeUnusedImports(const String& text);
  // The same, with the parse taken from the task's shared parses. A text
  // the cache knows to have the code of an earlier parse (the formatter's
  // output) is parsed only when the code's names leave some import unused.
  static String removeUnusedImports(const String& text, ParseCache& parses);
  // The same over a shared text: a text without unused imports comes back
  // as itself, not as a copy.
  static std::shared_ptr<const String> removeUnusedImports(const std::shared_ptr<const String>& text,
                                                           ParseCache& parses);

  // Whether some import of the unit may be unused: one whose simple name
  // the code does not use, whatever the documentation comments use.
  static bool mayRemoveAny(frontend::CompilationUnitTree& unit);
  // What removal of the unit's imports leaves to its documentation
  // comments, by the code's names: the simple names of the imports that go
  // unless a comment uses them (none when every import stays), or nothing
  // when some import goes whatever the comments use.
  static std::optional<std::vector<String>> importsLeftToDocComments(frontend::CompilationUnitTree& unit);

  using NameSet = std::unordered_set<String>;

  // The parse of a text with string folding off and documentation comments
  // kept; a FormatterException holding every error diagnostic when the
  // parser reports any (a method without a return type is tolerated).
  static frontend::ParseResult parse(StringView text);

  // The names a unit uses: plain identifiers of code outside imports, and
  // the names used by the references of its documentation comments.
  struct UsedNames {
    NameSet usedNames;
    NameSet usedInJavadoc;
  };
  static UsedNames collectUsedNames(frontend::CompilationUnitTree& unit);
  // The names the references of one documentation comment use ("/**" to
  // "*/", as a parse attaches it), as removal reads each comment of a unit.
  static NameSet docCommentNames(StringView comment);

  // Whether the import can go, given the names used in code and in
  // documentation comments.
  static bool isUnused(const frontend::CompilationUnitTree& unit, const NameSet& usedNames,
                       const NameSet& usedInJavadoc, const frontend::ImportTree& importTree);

  // The deletions (ranges to "") for the unused imports, blank lines
  // collapsed.
  static RangeMap<String> buildReplacements(StringView text, const frontend::CompilationUnitTree& unit,
                                            const NameSet& usedNames, const NameSet& usedInJavadoc);
  static RangeMap<String> collapseBlankLinesAroundDeletedImports(StringView text, const RangeMap<String>& replacements,
                                                                 StringView separator);
  static String applyReplacements(StringView text, const RangeMap<String>& replacements);

 private:
  static String removeUnusedImports(const String& text, const frontend::ParseResult& result);
  // The text without its unused imports; nothing when none is unused.
  static std::optional<String> withoutUnusedImports(StringView text, const frontend::ParseResult& result);
  // The two halves of collectUsedNames.
  static NameSet collectCodeNames(frontend::CompilationUnitTree& unit);
  static NameSet collectJavadocNames(frontend::CompilationUnitTree& unit);
  // Every name of wanted that the documentation comments use; of other
  // names only those of comments that mention a wanted one.
  static NameSet collectJavadocNames(frontend::CompilationUnitTree& unit, const std::vector<String>& wanted);
};

}  // namespace zd
