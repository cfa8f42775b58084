// Formatter: the in-process entry point of formatting. Given a source text
// and the character ranges to format, it produces the replacements that turn
// the text into its formatted form, or the formatted text itself. Each call
// tokenizes, orders modifiers, parses, translates the tree into ops, lays
// the document out (again while line comments would wrap) and writes the
// output; nothing survives from one call to the next but the options.
//
// A formatter in debug mode also records the line-breaking search and writes
// the debug dump "output.js" into its dump directory.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Range.h"
#include "base/RangeSet.h"
#include "base/Text.h"
#include "java/JavaFormatterOptions.h"
#include "java/ParseCache.h"
#include "java/Replacement.h"
#include "layout/ops/OpList.h"

namespace zd {

class Arena;
class DocCommentImports;
class JavaCommentsHelper;
class JavaInput;
class JavaOutput;
class Op;
class ParseCache;
namespace doc {
class Comment;
class State;
}  // namespace doc
namespace frontend {
class ParseResult;
struct Diagnostic;
}  // namespace frontend

class Formatter {
 public:
  explicit Formatter(JavaFormatterOptions options = JavaFormatterOptions::defaultOptions());
  // A formatter in debug mode, writing its dumps into dumpDirectory.
  Formatter(JavaFormatterOptions options, bool debugMode, std::filesystem::path dumpDirectory = "../debugger/public");

  const JavaFormatterOptions& options() const { return options_; }
  // The parses this formatter's passes share (java/ParseCache.h); string
  // reflow and the import fix-up of the same task ask it too.
  ParseCache& parses() const { return *parses_; }
  bool debugMode() const { return debugMode_; }

  // The whole text formatted.
  String formatSource(const String& input) const;
  // The text with the given character ranges formatted.
  String formatSource(const String& input, const std::vector<Range>& characterRanges) const;
  // The whole of a shared text formatted. An input that is already
  // formatted comes back as itself, not as a copy, and the passes after
  // formatting may share the output as they share the input.
  std::shared_ptr<const String> formatWhole(const std::shared_ptr<const String>& input) const;

  // The replacements that format the given character ranges. Throws
  // FormatterException for bad input.
  std::vector<Replacement> getFormatReplacements(const String& input, const std::vector<Range>& characterRanges) const;
  // The same over a shared text, which the passes of the call share.
  std::vector<Replacement> getFormatReplacements(const std::shared_ptr<const String>& input,
                                                 const std::vector<Range>& characterRanges) const;

  // getFormatReplacements with the whole document laid out, as a ranged
  // call did before it left out what lies away from the ranges (for tests
  // that compare the two).
  std::vector<Replacement> getFormatReplacementsLayingOutAll(const String& input,
                                                             const std::vector<Range>& characterRanges) const;

  // Formatting followed by string reflow of the given ranges.
  std::vector<Replacement> getFormatAndReflowReplacements(const String& input, const RangeSet& characterRanges) const;

  // What one formatting pass keeps alive: the parse and the written output,
  // which answers the replacements; in debug mode also the task's memory,
  // which format() otherwise frees once the output is written.
  struct Run {
    Run();
    Run(Run&&) noexcept;
    Run& operator=(Run&&) noexcept;
    ~Run();
    std::unique_ptr<Arena> arena;
    // Null once let go (format's letParseGo). answers, when set, holds what
    // the passes that follow ask of its code (set by every letParseGo
    // layout, the parse kept or not).
    std::shared_ptr<const frontend::ParseResult> parse;
    std::optional<ParseCache::CodeAnswers> answers;
    // While answers leaves unused-import removal to documentation comments:
    // the comments whose written texts may settle it.
    std::unique_ptr<DocCommentImports> docImports;
    std::unique_ptr<JavaOutput> output;
    // The guards of the splits the layout left out (doc::RangedLayout):
    // the output answers the toks of other ranges only where they meet none.
    std::vector<Range> leftOut;
  };

  // One layout of a text, kept to answer the replacements of more sets of
  // ranges of it. It is kept only where the modifier orderer left the text
  // as it stood: the layout then depends on the text alone.
  class Layout {
   public:
    // The replacements that format the ranges; absent when the modifier
    // orderer would reorder modifiers inside them, since the text laid
    // out would then differ. Throws FormatterException.
    std::optional<std::vector<Replacement>> formatReplacements(const std::vector<Range>& characterRanges) const;

   private:
    friend class Formatter;
    Layout(std::shared_ptr<JavaInput> input, Run run);
    std::shared_ptr<JavaInput> input_;
    Run run_;
  };

  // getFormatReplacements, also keeping the layout when it can be kept
  // (never in debug mode, whose dumps follow the calls); kept is null
  // otherwise.
  std::vector<Replacement> getFormatReplacements(const std::shared_ptr<const String>& input,
                                                 const std::vector<Range>& characterRanges,
                                                 std::shared_ptr<const Layout>& kept) const;

  // Parses, translates, lays out and writes one input; the parse comes
  // from parses when given. Deeply nested input is laid out on a thread
  // with a stack for its nesting (LargeStack::runOnLargeStack). With
  // tokenRanges, the output needs to answer only their replacements, and
  // the layout leaves out what cannot change them. With letParseGo (a
  // whole text, parses given), the output is to be noted as having the
  // parse's code: Run keeps the answers to what the passes that follow ask
  // of it, and the parse goes once its tree is walked unless string reflow
  // may read it.
  static Run format(JavaInput& javaInput, const JavaFormatterOptions& options, JavaCommentsHelper& commentsHelper,
                    bool debugMode, const std::filesystem::path& dumpDirectory, ParseCache* parses = nullptr,
                    const RangeSet* tokenRanges = nullptr, bool letParseGo = false);

  // Whether a front-end diagnostic stops formatting: an error other than a
  // method declaration without a return type.
  static bool errorDiagnostic(const frontend::Diagnostic& diagnostic);

  // The ordinals (places in commentIndexes, which says where in ops the
  // comments stand) of the comments that wrap in the state, ascending; and
  // the op stream with the comments of the given ordinals measured by their
  // first word only (those that are already so are left as they are).
  static std::vector<size_t> wrappedComments(const std::vector<const doc::Comment*>& comments, const doc::State& state);
  static OpList withFirstWordOnly(const OpList& ops, const std::vector<size_t>& commentIndexes,
                                  const std::vector<size_t>& ordinals, Arena& arena);

  // The feature release of the platform the translator is chosen for.
  static int getRuntimeVersion();

 private:
  // Whether the ranges are the one range of the whole input.
  static bool coversAll(StringView input, const std::vector<Range>& characterRanges);
  // The text with the ranges formatted, the input itself when that changes
  // nothing; a whole text formatted is noted as having the parse's code.
  std::shared_ptr<const String> formatAll(const std::shared_ptr<const String>& input,
                                          const std::vector<Range>& characterRanges) const;
  // The code a whole text's layout hands to the note of its output: the
  // parse, or what is asked of it when it was let go.
  struct LaidOutCode {
    std::shared_ptr<const frontend::ParseResult> parse;
    std::optional<ParseCache::CodeAnswers> answers;
  };
  // getFormatReplacements, also handing out the code that was laid out
  // when code is given (the parse may then go early: format's letParseGo).
  // With kept, the layout is kept as getFormatReplacements keeps it.
  std::vector<Replacement> formatReplacements(const std::shared_ptr<const String>& input,
                                              const std::vector<Range>& characterRanges, LaidOutCode* code,
                                              std::shared_ptr<const Layout>* kept = nullptr,
                                              bool layOutAll = false) const;
  // Translation, layout and output of a parsed input into run; letGoTo,
  // when given, takes the parse once its tree is walked if it may go. A
  // ranged layout translates the members away from its ranges plainly, but
  // for those whose toks inFull meets, on its first two attempts.
  static void layOut(JavaInput& javaInput, const JavaFormatterOptions& options, JavaCommentsHelper& commentsHelper,
                     bool debugMode, const std::filesystem::path& dumpDirectory, const RangeSet* tokenRanges,
                     ParseCache* letGoTo, Run& run, int attempt = 0, const RangeSet* inFull = nullptr);

  JavaFormatterOptions options_;
  bool debugMode_ = false;
  std::filesystem::path dumpDirectory_;
  std::shared_ptr<ParseCache> parses_;
};

}  // namespace zd
