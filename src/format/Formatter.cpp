#include "format/Formatter.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "base/Arena.h"
#include "base/FormatterException.h"
#include "base/LargeStack.h"
#include "debug/DebugRenderer.h"
#include "debug/JsonSink.h"
#include "format/Utils.h"
#include "format/imports/DocCommentImports.h"
#include "format/imports/RemoveUnusedImports.h"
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
#include "layout/doc/RangedLayout.h"
#include "layout/doc/State.h"
#include "layout/io/Tok.h"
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
  return Utils::applyReplacements(input,
                                  formatReplacements(std::make_shared<const String>(input), characterRanges, nullptr));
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
  // Only a whole text is noted (formatting part of a text leaves the rest
  // as it stood).
  const bool noted = coversAll(*input, characterRanges);
  LaidOutCode code;
  std::vector<Replacement> replacements = formatReplacements(input, characterRanges, noted ? &code : nullptr);
  // The writer replaces a whole text at once, most often from its first
  // character to its last: then the replacement is the output itself.
  const bool replacesAll =
      replacements.size() == 1 && replacements.front().getReplaceRange() == Range::closedOpen(0, length(*input));
  String output = replacesAll ? std::move(replacements.front()).takeReplacementString()
                              : Utils::applyReplacements(*input, replacements);
  std::shared_ptr<const String> result =
      sameText(output, *input) ? input : std::make_shared<const String>(std::move(output));
  // The whole text written anew from the tokens of the parse: the output
  // has the code of that parse: noted with what was asked of it ahead
  // when it was (the parse may be gone), else with the parse.
  if (code.answers) {
    parses_->noteSameCode(result, *code.answers);
  } else if (code.parse) {
    parses_->noteSameCode(result, code.parse);
  }
  return result;
}

std::vector<Replacement> Formatter::getFormatReplacements(const String& input,
                                                          const std::vector<Range>& characterRanges) const {
  return formatReplacements(std::make_shared<const String>(input), characterRanges, nullptr);
}

std::vector<Replacement> Formatter::getFormatReplacements(const std::shared_ptr<const String>& input,
                                                          const std::vector<Range>& characterRanges) const {
  return formatReplacements(input, characterRanges, nullptr);
}

std::vector<Replacement> Formatter::getFormatReplacementsLayingOutAll(const String& input,
                                                                      const std::vector<Range>& characterRanges) const {
  return formatReplacements(std::make_shared<const String>(input), characterRanges, nullptr, nullptr, true);
}

Formatter::Layout::Layout(std::shared_ptr<JavaInput> input, Run run) : input_(std::move(input)), run_(std::move(run)) {}

std::optional<std::vector<Replacement>> Formatter::Layout::formatReplacements(
    const std::vector<Range>& characterRanges) const {
  if (ModifierOrderer::reorderModifiers(input_, characterRanges) != input_) return std::nullopt;
  RangeSet tokenRanges = input_->characterRangesToTokenRanges(characterRanges);
  if (!doc::RangedLayout::keeps(run_.leftOut, run_.output->keptToks(tokenRanges))) return std::nullopt;
  return run_.output->getFormatReplacements(tokenRanges);
}

std::vector<Replacement> Formatter::getFormatReplacements(const std::shared_ptr<const String>& input,
                                                          const std::vector<Range>& characterRanges,
                                                          std::shared_ptr<const Layout>& kept) const {
  kept.reset();
  return formatReplacements(input, characterRanges, nullptr, &kept);
}

namespace {

// The input of a whole text rewritten with its modifiers sorted. A text
// that cannot be tokenized reports the errors of the text as written,
// found where they stand there.
std::shared_ptr<JavaInput> inputOfRewrite(const std::shared_ptr<const String>& input,
                                          ModifierOrderer::Rewrite rewrite) {
  try {
    return std::make_shared<JavaInput>(std::move(rewrite.text), std::move(rewrite.scan));
  } catch (const FormatterException&) {
    JavaInput asWritten(input);
    throw;
  }
}

}  // namespace

std::vector<Replacement> Formatter::formatReplacements(const std::shared_ptr<const String>& input,
                                                       const std::vector<Range>& characterRanges, LaidOutCode* code,
                                                       std::shared_ptr<const Layout>* kept, bool layOutAll) const {
  // A scan of this very text that string reflow's parses left in the cache
  // spares the tokenizer scanning it again.
  std::unique_ptr<frontend::ScannedText> scan = parses_->takeScan(input);
  // Every rewritten modifier run keeps its length, so the ranges hold for
  // the rewritten text as well. The text as written is read again only for
  // its errors, from its own parse: a whole text is cut into toks only once
  // its modifiers are sorted, and for some ranges the toks, tokens and scan
  // of the text as written go before the rewritten text is laid out,
  // instead of doubling the lexical part of the task's peak.
  std::shared_ptr<JavaInput> original;
  std::shared_ptr<JavaInput> javaInput;
  if (coversAll(*input, characterRanges)) {
    if (std::optional<ModifierOrderer::Rewrite> rewrite = ModifierOrderer::reorderModifiers(input, scan)) {
      javaInput = inputOfRewrite(input, std::move(*rewrite));
    } else {
      original = std::make_shared<JavaInput>(input, std::move(scan));
      javaInput = original;
    }
  } else {
    original = std::make_shared<JavaInput>(input, std::move(scan));
    javaInput = ModifierOrderer::reorderModifiers(original, characterRanges);
    if (javaInput != original) original.reset();
  }
  const bool reordered = original == nullptr;
  JavaCommentsHelper commentsHelper(*javaInput, options_);
  RangeSet tokenRanges = javaInput->characterRangesToTokenRanges(characterRanges);
  // A whole text keeps every line: nothing could be left out.
  const bool ranged = !layOutAll && !coversAll(*input, characterRanges);
  Run run;
  try {
    run = format(*javaInput, options_, commentsHelper, debugMode_, dumpDirectory_, parses_.get(),
                 ranged ? &tokenRanges : nullptr, code && !ranged);
  } catch (const FormattingError& e) {
    throw FormatterException(e.diagnostics());
  } catch (const FormatterException&) {
    // The errors of a text whose modifiers were moved can stand elsewhere
    // than in the text as written ("final public public" moved to "public
    // public final"): report those of the text as written.
    if (reordered) JavaParsing::checkErrors(*parses_->parse(input));
    throw;
  }
  if (code) *code = LaidOutCode{run.parse, run.answers};
  std::vector<Replacement> replacements = run.output->getFormatReplacements(tokenRanges);
  if (kept && !debugMode_ && !reordered) {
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

std::vector<size_t> Formatter::wrappedComments(const std::vector<const doc::Comment*>& comments,
                                               const doc::State& state) {
  std::vector<size_t> wrapped;
  for (size_t k = 0; k < comments.size(); ++k) {
    if (comments[k]->wrappedIn(state)) wrapped.push_back(k);
  }
  return wrapped;
}

OpList Formatter::withFirstWordOnly(const OpList& ops, const std::vector<size_t>& commentIndexes,
                                    const std::vector<size_t>& ordinals, Arena& arena) {
  OpList result = ops;
  for (size_t k : ordinals) {
    auto* comment = static_cast<const doc::Comment*>(result[commentIndexes[k]]);
    if (!comment->firstWordOnly()) result[commentIndexes[k]] = comment->withFirstWordOnly(arena);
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

// What a task's arena holds for one token of the input (ops, docs, levels,
// indents and tags), as an expectation: sized from it, the arena's chunks
// cover what it takes with little left unused. Since the layout's tree
// leaves out empty levels and most breaks carry only their tag, a task
// takes less than the 130 bytes this was: of 100, 110, 115, 120 and 130,
// the files of 64 KB and more of java.base had the lowest largest peak
// heap per input byte from 110 down (38.4 against 39.8), and a mean peak
// within 0.5% of the lowest, at no cost in instructions or RSS.
constexpr size_t kArenaBytesPerToken = 110;

std::unique_ptr<Arena> taskArena(const JavaInput& javaInput) {
  return std::make_unique<Arena>(kArenaBytesPerToken * static_cast<size_t>(javaInput.getkN() + 1));
}

// The op stream of the parsed compilation unit, its ops made in the arena.
// afterWalk, when given, runs once the tree is walked: what follows reads
// only the input.
// With plainAwayFrom, the members away from those token ranges go plain
// (OpsBuilder::plainTokens), but for those inFull meets, and their tok
// ranges into plainToks.
OpsBuilder::OpsOutput translate(const JavaInput& javaInput, const JavaFormatterOptions& options,
                                const frontend::ParseResult& parse, Arena& arena,
                                const std::function<void()>& afterWalk = nullptr,
                                const RangeSet* plainAwayFrom = nullptr, const RangeSet* inFull = nullptr,
                                std::vector<Range>* plainToks = nullptr) {
  OpsBuilder builder(javaInput, arena);
  builder.plainAwayFrom(plainAwayFrom, inFull);
  std::unique_ptr<JavaInputAstVisitor> visitor;
  if (Formatter::getRuntimeVersion() >= 21) {
    visitor = createTranslator(kJava21TranslatorName, builder, options.indentationMultiplier());
  } else if (Formatter::getRuntimeVersion() >= 14) {
    visitor = createTranslator(kJava14TranslatorName, builder, options.indentationMultiplier());
  } else {
    visitor = std::make_unique<JavaInputAstVisitor>(builder, options.indentationMultiplier());
  }
  visitor->scan(parse.getCompilationUnit());
  visitor.reset();
  if (afterWalk) afterWalk();
  builder.sync(length(javaInput.getText()));
  builder.drain();
  if (plainToks) *plainToks = builder.plainToks();
  return builder.build();
}

// Whether some string literal of the input could give string reflow an
// edit, as reflow's lexical pre-test (StringWrapper::tokensMayNeedWrapping)
// asks of a scan, asked here of the input's toks: a text block, a literal
// on a line longer than the limit, or a literal, "+" and a literal on one
// line. Reflow looks at the formatter's parse only for a text that is the
// input itself, and then only when that pre-test lets it through: only
// then are its edits worked out ahead.
bool literalsMayNeedReflow(const JavaInput& javaInput, int columnLimit) {
  using frontend::TokenKind;
  StringWrapper::LiteralPretest pretest(columnLimit, javaInput.getText());
  for (const Tok& tok : javaInput.getToks()) {
    if (!tok.isToken()) continue;
    // A token cut into toks of its own characters has no kind: neither a
    // literal nor a "+".
    const TokenKind kind = tok.getKind().value_or(TokenKind::ERROR);
    const bool textBlock = tok.getText().starts_with(u"\"\"\"");
    if (pretest.mayNeedWrapping(kind, tok.getPosition(), tok.getPosition() + tok.length(), textBlock)) return true;
  }
  return false;
}

// Lets a whole text's parse go once its tree is walked, before the op
// list is assembled and laid out (the parse is a tenth of the task's peak
// memory). The passes that follow work on the formatted text, and the cache
// hands them this parse only when that text is the input itself. String
// reflow first asks for the edits of its text: where some literal of the
// input could give one, they are worked out here, while the parse is at
// hand, and noted for the input's text. Where there are none, reflow stops
// at that answer. Where there are some, its layouts of their regions and
// its proof read a parse of the input only where the formatter leaves the
// input as it stands. An input formatted already whose literals reflow
// still changes is rare: it is parsed once more, rather than every input
// with such literals holding its parse through the layout for nothing.
// Unused-import removal would read the parse only where an input already
// formatted has an unused import, which it then parses again. What the
// removal asks of the code goes with the note of the output, parse or no
// parse, so that the removal does not walk the tree for it again. Where
// the code leaves imports to the documentation comments, the answer waits
// for the comments as written (DocCommentImports). A parse let go is made
// again only when a comment that wraps has the tree translated anew.
void letGoOfParse(const JavaInput& javaInput, const JavaFormatterOptions& options, ParseCache& parses,
                  Formatter::Run& run) {
  if (!run.answers) {
    frontend::CompilationUnitTree& unit = *run.parse->getCompilationUnit();
    std::optional<std::vector<String>> left = RemoveUnusedImports::importsLeftToDocComments(unit);
    run.answers = ParseCache::CodeAnswers{!left || !left->empty()};
    if (left && !left->empty()) {
      if (std::optional<DocCommentImports> check = DocCommentImports::of(javaInput, unit, std::move(*left))) {
        run.docImports = std::make_unique<DocCommentImports>(std::move(*check));
      }
    }
  }
  const int columnLimit = options.maxLineLength();
  if (StringWrapper::needWrapping(columnLimit, javaInput.getText()) && literalsMayNeedReflow(javaInput, columnLimit)) {
    const int indentWidth = StringWrapper::indentWidthOf(options);
    try {
      StringWrapper::ReflowEdits edits =
          StringWrapper::getReflowReplacements(columnLimit, indentWidth, javaInput.sharedText(), &parses);
      parses.noteReflowEdits(javaInput.sharedText(), columnLimit, indentWidth, std::move(edits));
    } catch (const std::exception&) {
      // Reflow meets the same failure when it asks, the parse kept as
      // before; a run without reflow never sees it.
      return;
    }
  }
  parses.letGo(run.parse);
  run.parse.reset();
}

}  // namespace

Formatter::Run Formatter::format(JavaInput& javaInput, const JavaFormatterOptions& options,
                                 JavaCommentsHelper& commentsHelper, bool debugMode,
                                 const std::filesystem::path& dumpDirectory, ParseCache* parses,
                                 const RangeSet* tokenRanges, bool letParseGo) {
  Run run;
  run.arena = taskArena(javaInput);

  // Parse with constant string concatenations kept as written.
  // The tokenizer's scan of the text, when it has one, spares the parse
  // scanning it again.
  if (parses) {
    // A ranged call is string reflow's layout of its edited regions, whose
    // proof parses the same text next, or whose next layout tokenizes it:
    // the scan stays in the cache for them, unless the cache holds that
    // text's folded tree printed already. A whole text's layout lets it
    // go, as a scan is a large part of the memory at the task's peak.
    run.parse = parses->parse(javaInput.sharedText(), javaInput.takeScan(), tokenRanges != nullptr);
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

  // The debug dump shows the tree.
  // A ranged layout lets its parse go where string reflow, which asked for
  // it, has noted that nothing reads the parse after its walk.
  const bool walkedOnly = parses && tokenRanges && parses->takeParseWalkedOnly(javaInput.getText());
  ParseCache* letGoTo = ((letParseGo && !tokenRanges) || walkedOnly) && parses && !debugMode ? parses : nullptr;
  if (int depth = run.parse->getMaxNestingDepth(); depth > kNestingOnCallersStack) {
    LargeStack::runOnLargeStack(depth, [&] {
      layOut(javaInput, options, commentsHelper, debugMode, dumpDirectory, tokenRanges, letGoTo, run);
    });
  } else {
    layOut(javaInput, options, commentsHelper, debugMode, dumpDirectory, tokenRanges, letGoTo, run);
  }
  // The written output holds its own text and reads only the input from
  // here on: the ops and docs go now, before the replacements are worked
  // out and while a kept layout waits for the next pass (the arena is most
  // of a task's memory). The debug output's blank-line wishes name the
  // break tags of the arena, so debug mode keeps it.
  if (!debugMode) run.arena.reset();
  if (run.docImports) {
    // The comments as written settle what removal of the output leaves:
    // read once the arena has gone, as the removal's parse would be.
    if (run.docImports->keepsAll(*run.output)) run.answers->mayRemoveImports = false;
    run.docImports.reset();
  }
  return run;
}

void Formatter::layOut(JavaInput& javaInput, const JavaFormatterOptions& options, JavaCommentsHelper& commentsHelper,
                       bool debugMode, const std::filesystem::path& dumpDirectory, const RangeSet* tokenRanges,
                       ParseCache* letGoTo, Run& run, int attempt, const RangeSet* inFull) {
  // A ranged layout writes only the lines near its ranges, and leaves out
  // the splits that cannot change them (doc::RangedLayout). A class member
  // (or a statement that is not the last of its block) stands between two
  // forced breaks of its body's level, starts at that level's indent, and
  // its ops set and read only break tags of their own and ask for blank
  // lines only at its own toks; the translator keeps no state from one
  // member to the next. Where the layout leaves out a member translated as
  // a level of its tokens alone, it would leave out the member's own ops
  // (or lay them out without changing a kept line), since all that leaving
  // out a split reads of it is its toks, which are the same. Its
  // partial-format regions lie inside it, bounded by the marks at its ends,
  // which both translations make, so the lines kept are the same too. So
  // far members go plain, saving most of their translation, docs and
  // set-up. Where the layout did not leave one out (a body in a level that
  // a strategy lays out, a region of the ranges that reached it), the text
  // is translated again with those members in full, and then, should that
  // not do, everything.
  const bool plain = attempt < 2 && tokenRanges && !debugMode;
  std::vector<Range> plainToks;
  std::function<void()> afterWalk;
  if (letGoTo) {
    afterWalk = [&] {
      if (tokenRanges) {
        letGoTo->letGo(run.parse);
        run.parse.reset();
      } else {
        letGoOfParse(javaInput, options, *letGoTo, run);
      }
      if (!run.parse) javaInput.setCompilationUnit(nullptr);
    };
  }
  OpsBuilder::OpsOutput opsOutput = translate(javaInput, options, *run.parse, *run.arena, afterWalk,
                                              plain ? tokenRanges : nullptr, inFull, &plainToks);
  const std::vector<size_t> commentIndexes = opsOutput.commentIndexes;

  // The op stream laid out: the builder's, or one with comments measured
  // by their first word. The layout never reads the stream again once its
  // docs are built, so it is freed block by block as they are (8 bytes an
  // op, at the task's peak of memory). A comment wraps in few files: the stream is
  // then translated anew, which gives the same ops in the same order. The
  // debug dump shows the builder's stream, which it keeps.
  OpList ops = debugMode ? opsOutput.ops : std::move(opsOutput.ops);
  std::vector<size_t> firstWordOnly;
  std::vector<const doc::Comment*> comments(commentIndexes.size());
  doc::Level* doc;
  std::unique_ptr<doc::Sink> sink;
  doc::State state;
  // A ranged call keeps only the lines of its ranges; the debug dump shows
  // every line.
  std::optional<RangeSet> keptToks;
  std::optional<doc::RangedLayout> ranged;
  if (tokenRanges && !debugMode) {
    keptToks = JavaOutput::keptToks(javaInput, opsOutput.inputMetadata.partialFormatRanges(), *tokenRanges);
  }
  while (true) {
    for (size_t k = 0; k < commentIndexes.size(); ++k) {
      comments[k] = static_cast<const doc::Comment*>(ops[commentIndexes[k]]);
    }
    doc = debugMode ? doc::DocBuilder(*run.arena).withOps(ops).build()
                    : doc::DocBuilder(*run.arena).withOps(std::move(ops)).build();
    if (debugMode) {
      sink = std::make_unique<JsonSink>();
    } else {
      sink = std::make_unique<doc::NoopSink>();
    }
    doc::ExplorationNode root = doc::Obs::createRoot(*sink);
    if (keptToks) {
      ranged.emplace(*doc, opsOutput.inputMetadata.blankLines(), *keptToks);
      state = ranged->computeBreaks(commentsHelper, options.maxLineLength(), doc::State::startingState(), root);
    } else {
      state = doc->computeBreaks(commentsHelper, options.maxLineLength(), doc::State::startingState(), root);
    }
    // A rewritten stream has its comments where the builder's has them.
    std::vector<size_t> wrapped = wrappedComments(comments, state);
    if (wrapped.empty()) break;
    // The ordinals are disjoint: a comment measured by its first word never
    // counts as wrapped.
    std::vector<size_t> merged;
    std::ranges::merge(firstWordOnly, wrapped, std::back_inserter(merged));
    firstWordOnly = std::move(merged);
    if (ops.empty()) {
      // Nothing of the first translation is read again: its ops, docs and
      // tags go, and the new stream fills a fresh arena with the blank-line
      // wishes that name its own tags. Kept, the first had doubled the peak
      // memory of such a file (MethodHandleImpl.java of the JDK: 8.0 MB of
      // arena for 108 KB of input). The state points into the old arena.
      state = doc::State();
      doc = nullptr;
      ranged.reset();
      run.arena.reset();
      run.arena = taskArena(javaInput);
      if (!run.parse) {
        // The same text parses to the same tree.
        run.parse = letGoTo->parse(javaInput.sharedText());
        javaInput.setCompilationUnit(run.parse->getCompilationUnit());
      }
      opsOutput = translate(javaInput, options, *run.parse, *run.arena, afterWalk, plain ? tokenRanges : nullptr,
                            inFull, &plainToks);
      ops = std::move(opsOutput.ops);
    }
    ops = withFirstWordOnly(ops, commentIndexes, firstWordOnly, *run.arena);
  }

  if (!plainToks.empty()) {
    // Plain members come only with ranges, whose layout is ranged.
    RangeSet missed = ranged->notLeftOut(plainToks);
    if (!missed.isEmpty()) {
      if (inFull) missed.addAll(*inFull);
      state = doc::State();
      doc = nullptr;
      ranged.reset();
      run.arena.reset();
      run.arena = taskArena(javaInput);
      if (!run.parse) {
        run.parse = letGoTo->parse(javaInput.sharedText());
        javaInput.setCompilationUnit(run.parse->getCompilationUnit());
      }
      layOut(javaInput, options, commentsHelper, debugMode, dumpDirectory, tokenRanges, letGoTo, run, attempt + 1,
             &missed);
      return;
    }
  }
  // Writing the layout reads the state alone: the search's memos, which
  // hold their tables and states on the heap, go before the output is made
  // (they had stood at the task's peak beside the text the write fills).
  run.arena->resetCaches();
  run.output = std::make_unique<JavaOutput>(javaInput, std::move(opsOutput.inputMetadata));
  if (run.docImports) run.output->watchComments(run.docImports->takeCommentToks());
  if (ranged) {
    ranged->write(state, *run.output);
    run.leftOut = ranged->leftOut();
  } else {
    doc->write(state, *run.output);
  }
  run.output->flush();
  if (debugMode) {
    // The sink of a debug run is the search's record.
    auto& record = static_cast<JsonSink&>(*sink);
    DebugRenderer::render(dumpDirectory, javaInput.getText(), opsOutput.ops.toVector(), *doc, state, *run.output,
                          record.getOutput(), &record.tokenDocIds());
  }
}

}  // namespace zd
