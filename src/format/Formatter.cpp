#include "format/Formatter.h"

#include "base/Arena.h"
#include "base/FormatterException.h"
#include "base/LargeStack.h"
#include "debug/DebugRenderer.h"
#include "debug/JsonSink.h"
#include "format/Utils.h"
#include "format/modifiers/ModifierOrderer.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/parse/JavaParser.h"
#include "java/FormatterExceptions.h"
#include "java/JavaCommentsHelper.h"
#include "java/JavaInput.h"
#include "java/JavaOutput.h"
#include "java/JavaParsing.h"
#include "java/ParseCache.h"
#include "layout/doc/Comment.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/Level.h"
#include "layout/doc/Obs.h"
#include "layout/doc/State.h"
#include "layout/ops/FormattingError.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/JavaInputAstVisitor.h"
#include "translate/TranslatorRegistry.h"

namespace zd {

Formatter::Run::Run() = default;
Formatter::Run::Run(Run&&) noexcept = default;
Formatter::Run& Formatter::Run::operator=(Run&&) noexcept = default;
Formatter::Run::~Run() = default;

Formatter::Formatter(JavaFormatterOptions options) : options_(options), parses_(std::make_shared<ParseCache>()) {}

Formatter::Formatter(JavaFormatterOptions options, bool debugMode, std::filesystem::path dumpDirectory)
    : options_(options),
      debugMode_(debugMode),
      dumpDirectory_(std::move(dumpDirectory)),
      parses_(std::make_shared<ParseCache>()) {}

String Formatter::formatSource(const String& input) const {
  return formatSource(input, {Range::closedOpen(0, length(input))});
}

String Formatter::formatSource(const String& input, const std::vector<Range>& characterRanges) const {
  if (coversAll(input, characterRanges)) return *formatAll(std::make_shared<const String>(input), characterRanges);
  std::shared_ptr<const frontend::ParseResult> parse;
  return Utils::applyReplacements(input,
                                  formatReplacements(std::make_shared<const String>(input), characterRanges, parse));
}

std::shared_ptr<const String> Formatter::formatWhole(const std::shared_ptr<const String>& input) const {
  // A range set holds no empty range: an empty text has nothing to format.
  std::vector<Range> ranges;
  if (!input->empty()) ranges.push_back(Range::closedOpen(0, length(*input)));
  return formatAll(input, ranges);
}

bool Formatter::coversAll(StringView input, const std::vector<Range>& characterRanges) {
  return characterRanges.size() == 1 && characterRanges.front() == Range::closedOpen(0, length(input));
}

std::shared_ptr<const String> Formatter::formatAll(const std::shared_ptr<const String>& input,
                                                   const std::vector<Range>& characterRanges) const {
  std::shared_ptr<const frontend::ParseResult> parse;
  std::vector<Replacement> replacements = formatReplacements(input, characterRanges, parse);
  // The writer replaces a whole text at once, most often from its first
  // character to its last: then the replacement is the output itself.
  const bool replacesAll =
      replacements.size() == 1 && replacements.front().getReplaceRange() == Range::closedOpen(0, length(*input));
  String output = replacesAll ? std::move(replacements.front()).takeReplacementString()
                              : Utils::applyReplacements(*input, replacements);
  std::shared_ptr<const String> result =
      sameText(output, *input) ? input : std::make_shared<const String>(std::move(output));
  // The whole text written anew from the tokens of the parse: the output
  // has the code of that parse. (Formatting part of a text leaves the rest
  // as it stood, so only a whole text is noted.)
  if (coversAll(*input, characterRanges)) parses_->noteSameCode(result, parse);
  return result;
}

std::vector<Replacement> Formatter::getFormatReplacements(const String& input,
                                                          const std::vector<Range>& characterRanges) const {
  std::shared_ptr<const frontend::ParseResult> parse;
  return formatReplacements(std::make_shared<const String>(input), characterRanges, parse);
}

std::vector<Replacement> Formatter::getFormatReplacements(const std::shared_ptr<const String>& input,
                                                          const std::vector<Range>& characterRanges) const {
  std::shared_ptr<const frontend::ParseResult> parse;
  return formatReplacements(input, characterRanges, parse);
}

Formatter::Layout::Layout(std::shared_ptr<JavaInput> input, Run run) : input_(std::move(input)), run_(std::move(run)) {}

std::optional<std::vector<Replacement>> Formatter::Layout::formatReplacements(
    const std::vector<Range>& characterRanges) const {
  if (ModifierOrderer::reorderModifiers(input_, characterRanges) != input_) return std::nullopt;
  return run_.output->getFormatReplacements(input_->characterRangesToTokenRanges(characterRanges));
}

std::vector<Replacement> Formatter::getFormatReplacements(const std::shared_ptr<const String>& input,
                                                          const std::vector<Range>& characterRanges,
                                                          std::shared_ptr<const Layout>& kept) const {
  std::shared_ptr<const frontend::ParseResult> parse;
  kept.reset();
  return formatReplacements(input, characterRanges, parse, &kept);
}

std::vector<Replacement> Formatter::formatReplacements(const std::shared_ptr<const String>& input,
                                                       const std::vector<Range>& characterRanges,
                                                       std::shared_ptr<const frontend::ParseResult>& parse,
                                                       std::shared_ptr<const Layout>* kept) const {
  auto original = std::make_shared<JavaInput>(input);
  // Every rewritten modifier run keeps its length, so the ranges hold for
  // the rewritten text as well.
  std::shared_ptr<JavaInput> javaInput = ModifierOrderer::reorderModifiers(original, characterRanges);
  JavaCommentsHelper commentsHelper(*javaInput, options_);
  Run run;
  try {
    run = format(*javaInput, options_, commentsHelper, debugMode_, dumpDirectory_, parses_.get());
  } catch (const FormattingError& e) {
    throw FormatterException(e.diagnostics());
  } catch (const FormatterException&) {
    // The errors of a text whose modifiers were moved can stand elsewhere
    // than in the text as written ("final public public" moved to "public
    // public final"): report those of the text as written.
    if (javaInput != original) JavaParsing::checkErrors(*parses_->parse(original->sharedText()));
    throw;
  }
  RangeSet tokenRanges = javaInput->characterRangesToTokenRanges(characterRanges);
  parse = run.parse;
  std::vector<Replacement> replacements = run.output->getFormatReplacements(tokenRanges);
  if (kept && !debugMode_ && javaInput == original) {
    *kept = std::shared_ptr<const Layout>(new Layout(std::move(original), std::move(run)));
  }
  return replacements;
}

// The chosen ranges formatted, then the string literals in them re-flowed.
// The answer is either the replacements of plain formatting, unchanged, or
// one replacement of the whole input.
std::vector<Replacement> Formatter::getFormatAndReflowReplacements(const String& input,
                                                                   const RangeSet& characterRanges) const {
  std::vector<Replacement> replacements = getFormatReplacements(input, characterRanges.asRanges());
  String formatted = Utils::applyReplacements(input, replacements);
  RangeSet moved = StringWrapper::moveRanges(characterRanges, replacements);
  const int columnLimit = options().maxLineLength();
  if (!StringWrapper::linesNeedWrapping(columnLimit, formatted, moved)) return replacements;
  StringWrapper::Source reflowed =
      StringWrapper::wrap(columnLimit, StringWrapper::Source(formatted, moved), *this, false);
  if (sameText(reflowed.text(), formatted)) return replacements;
  return {Replacement::create(0, length(input), reflowed.text())};
}

bool Formatter::errorDiagnostic(const frontend::Diagnostic& diagnostic) {
  return JavaParsing::errorDiagnostic(diagnostic);
}

std::unordered_set<const doc::Comment*> Formatter::wrappedComments(const std::vector<Op*>& ops,
                                                                   const std::vector<size_t>& commentIndexes,
                                                                   const doc::State& state) {
  std::unordered_set<const doc::Comment*> wrapped;
  for (size_t i : commentIndexes) {
    auto* comment = static_cast<const doc::Comment*>(ops[i]);
    if (comment->wrappedIn(state)) wrapped.insert(comment);
  }
  return wrapped;
}

std::vector<Op*> Formatter::withFirstWordOnly(const std::vector<Op*>& ops,
                                              const std::unordered_set<const doc::Comment*>& comments, Arena& arena) {
  std::vector<Op*> result;
  result.reserve(ops.size());
  for (Op* op : ops) {
    if (op->isComment() && comments.contains(static_cast<const doc::Comment*>(op))) {
      result.push_back(static_cast<const doc::Comment*>(op)->withFirstWordOnly(arena));
    } else {
      result.push_back(op);
    }
  }
  return result;
}

int Formatter::getRuntimeVersion() { return kFeatureRelease; }

namespace {

// The nesting (as the parser counts it) up to which translation and layout
// run on the caller's stack, whatever thread that is. Both recurse with the
// nesting, the layout search by several frames per level, and the deepest
// nesting the parser accepts needs more than a default 8 MB stack; real
// code stays far below this.
constexpr int kNestingOnCallersStack = 48;

}  // namespace

Formatter::Run Formatter::format(JavaInput& javaInput, const JavaFormatterOptions& options,
                                 JavaCommentsHelper& commentsHelper, bool debugMode,
                                 const std::filesystem::path& dumpDirectory, ParseCache* parses) {
  Run run;
  run.arena = std::make_unique<Arena>();

  // Parse with constant string concatenations kept as written.
  // The tokenizer's scan of the text, when it has one, spares the parse
  // scanning it again.
  if (parses) {
    run.parse = parses->parse(javaInput.sharedText(), javaInput.takeScan());
  } else {
    frontend::ParseOptions parseOptions;
    parseOptions.allowStringFolding = false;
    run.parse = std::make_shared<const frontend::ParseResult>(
        frontend::parse(javaInput.sharedText(), parseOptions, javaInput.takeScan().get()));
  }
  std::vector<frontend::Diagnostic> errors;
  for (const frontend::Diagnostic& d : run.parse->getDiagnostics()) {
    if (errorDiagnostic(d)) errors.push_back(d);
  }
  if (!errors.empty()) throw FormatterExceptions::fromJavacDiagnostics(errors, run.parse->getLineMap());
  javaInput.setCompilationUnit(run.parse->getCompilationUnit());

  if (int depth = run.parse->getMaxNestingDepth(); depth > kNestingOnCallersStack) {
    LargeStack::runOnLargeStack(depth,
                                [&] { layOut(javaInput, options, commentsHelper, debugMode, dumpDirectory, run); });
  } else {
    layOut(javaInput, options, commentsHelper, debugMode, dumpDirectory, run);
  }
  return run;
}

void Formatter::layOut(JavaInput& javaInput, const JavaFormatterOptions& options, JavaCommentsHelper& commentsHelper,
                       bool debugMode, const std::filesystem::path& dumpDirectory, Run& run) {
  Arena& arena = *run.arena;
  OpsBuilder builder(javaInput, arena);
  std::unique_ptr<JavaInputAstVisitor> visitor;
  if (getRuntimeVersion() >= 21) {
    visitor = createTranslator(kJava21TranslatorName, builder, options.indentationMultiplier());
  } else if (getRuntimeVersion() >= 14) {
    visitor = createTranslator(kJava14TranslatorName, builder, options.indentationMultiplier());
  } else {
    visitor = std::make_unique<JavaInputAstVisitor>(builder, options.indentationMultiplier());
  }
  visitor->scan(run.parse->getCompilationUnit());
  builder.sync(length(javaInput.getText()));
  builder.drain();
  OpsBuilder::OpsOutput opsOutput = builder.build();

  // The op stream laid out: the builder's, or one with comments measured
  // by their first word.
  const std::vector<Op*>* ops = &opsOutput.ops;
  std::vector<Op*> rewritten;
  doc::Level* doc;
  std::unique_ptr<doc::Sink> sink;
  doc::State state;
  while (true) {
    doc = doc::DocBuilder(arena).withOps(*ops).build();
    if (debugMode) {
      sink = std::make_unique<JsonSink>();
    } else {
      sink = std::make_unique<doc::NoopSink>();
    }
    doc::ExplorationNode root = doc::Obs::createRoot(*sink);
    state = doc->computeBreaks(commentsHelper, options.maxLineLength(), doc::State::startingState(), root);
    // A rewritten stream has its comments where the builder's has them.
    std::unordered_set<const doc::Comment*> wrapped = wrappedComments(*ops, opsOutput.commentIndexes, state);
    if (wrapped.empty()) break;
    std::vector<Op*> next = withFirstWordOnly(*ops, wrapped, arena);
    rewritten = std::move(next);
    ops = &rewritten;
  }

  run.output = std::make_unique<JavaOutput>(javaInput, std::move(opsOutput.inputMetadata));
  doc->write(state, *run.output);
  run.output->flush();
  if (debugMode) {
    DebugRenderer::render(dumpDirectory, javaInput.getText(), opsOutput.ops, *doc, state, *run.output,
                          sink->getOutput());
  }
}

}  // namespace zd
