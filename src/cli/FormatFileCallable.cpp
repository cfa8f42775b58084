/*
 * Turns one input into its formatted text, or into its replacements as JSON, and tells whether the
 * input changed. call() first makes sure input_ holds the text as UTF-16, then takes one of four
 * routes by the options: imports only, replacements, whole file or chosen ranges. The passes hand
 * on a shared pointer, so a text left alone is known by its pointer before any units are compared.
 * On the whole-file route formatFile() may swap input_ for asciiInput_, and both the final
 * comparison and a later call() have to cope with that.
 */
#include "cli/FormatFileCallable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/AsciiRuns.h"
#include "cli/InputReader.h"
#include "cli/ReplacementJson.h"
#include "format/Utils.h"
#include "format/imports/ImportOrderer.h"
#include "format/imports/RemoveUnusedImports.h"
#include "format/reflow/StringWrapper.h"
#include "java/ParseCache.h"

namespace zd {

namespace {

// The units as bytes, when every one is ASCII. The bytes are not cleared
// first: narrowing writes every one.
std::unique_ptr<char[]> asciiBytes(StringView text) {
  auto bytes = std::make_unique_for_overwrite<char[]>(text.size());
  // A count short of the size means a non-ASCII unit stopped the run. An empty text still gives a
  // non-null pointer, so null means only "not ASCII".
  if (narrowAsciiRun(text.data(), text.size(), bytes.get()) != text.size()) return nullptr;
  return bytes;
}

// Narrows a chunk at a time on the stack, so no second copy of the whole text is made: 10000 units
// go as 4096, 4096 and 1808. A non-ASCII unit cuts a run short and counts as a difference.
bool sameUnits(StringView text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  char chunk[4096];
  for (size_t i = 0; i < text.size(); i += sizeof chunk) {
    const size_t n = std::min(sizeof chunk, text.size() - i);
    if (narrowAsciiRun(text.data() + i, n, chunk) != n || std::memcmp(chunk, ascii.data() + i, n) != 0) return false;
  }
  return true;
}

}  // namespace

// Only a reference to the options is kept, so they must outlive the task.
FormatFileCallable::FormatFileCallable(const CommandLineOptions& options, String input,
                                       JavaFormatterOptions formatterOptions)
    : options_(options),
      decoded_(true),
      input_(std::make_shared<const String>(std::move(input))),
      formatterOptions_(formatterOptions) {}

FormatFileCallable::FormatFileCallable(const CommandLineOptions& options, InputStore::Input utf8Input,
                                       JavaFormatterOptions formatterOptions)
    : options_(options), utf8Input_(std::move(utf8Input)), decoded_(false), formatterOptions_(formatterOptions) {}

FormatFileCallable::Result FormatFileCallable::call() {
  // The flag is needed because a null input_ is ambiguous: not yet decoded, or held in
  // asciiInput_.
  if (!decoded_) {
    // The bytes are dropped only once the text exists, so if decoding throws, the next call can
    // start again from them.
    input_ = std::make_shared<const String>(decodeCheckedUtf8(utf8Input_.bytes()));
    utf8Input_.reset();
    decoded_ = true;
  }
  if (!input_) {
    // The call before ran out of memory while reflow held the input as
    // bytes.
    String input(asciiSize_, u'\0');
    widenAsciiRun(reinterpret_cast<const unsigned char*>(asciiInput_.get()), asciiSize_, input.data());
    input_ = std::make_shared<const String>(std::move(input));
    asciiInput_.reset();
  }
  if (options_.fixImportsOnly()) {
    std::shared_ptr<const String> output = fixImports(input_);
    bool changed = output != input_ && !sameText(*output, *input_);
    return {std::move(output), changed};
  }
  Formatter formatter(formatterOptions_);
  if (options_.outputReplacements()) {
    std::vector<Replacement> edits = replacements(formatter);
    // The output here is JSON, so the edits are applied to find out whether they alter anything;
    // edits that put back the same text count as no change.
    bool changed = !sameText(Utils::applyReplacements(*input_, edits), *input_);
    return {std::make_shared<const String>(writeFormatReplacements(edits)), changed};
  }
  if (wholeFile()) {
    std::shared_ptr<const String> output = formatFile(formatter);
    // input_ must be tested after formatFile() returns, since that call may have reset it.
    bool changed = input_ ? output != input_ && !sameText(*output, *input_)
                          : !sameUnits(*output, std::string_view(asciiInput_.get(), asciiSize_));
    return {std::move(output), changed};
  }
  // Like the JSON route, this one does not call fixImports().
  String output = Utils::applyReplacements(*input_, replacements(formatter));
  bool changed = !sameText(output, *input_);
  return {std::make_shared<const String>(std::move(output)), changed};
}

std::shared_ptr<const String> FormatFileCallable::fixImports(const std::shared_ptr<const String>& text,
                                                             ParseCache* parses) const {
  std::shared_ptr<const String> result = text;
  if (options_.removeUnusedImports()) {
    // Without a formatter's parses (fixing imports only) a cache of the
    // task's own shares the text with the removal's parse.
    ParseCache own;
    result = RemoveUnusedImports::removeUnusedImports(result, parses ? *parses : own);
  }
  // Ordering works on what the removal left, so removed imports are not sorted.
  if (options_.sortImports()) result = ImportOrderer::reorderImports(result, formatterOptions_.style());
  return result;
}

std::shared_ptr<const String> FormatFileCallable::formatFile(const Formatter& formatter) {
  std::shared_ptr<const String> formatted = formatter.formatWhole(input_);
  // Taken before the import fix-up replaces the pointer being compared.
  bool unchanged = formatted == input_;
  formatted = fixImports(formatted, &formatter.parses());
  if (options_.reflowLongStrings()) {
    const bool alreadyFormatted = unchanged && (formatted == input_ || sameText(*formatted, *input_));
    StringWrapper::Source source(std::move(formatted));
    int limit = formatterOptions_.maxLineLength();
    // Reflow's layouts of a text the formatter changed stand at the task's
    // peak of memory, beside three texts as long as the input, which only
    // the comparison with the output reads from here on: an ASCII input is
    // held at half its size meanwhile.
    auto holdInputAsBytes = [this] {
      // The size is read before input_ is reset, and a non-ASCII input stays in input_.
      if (std::unique_ptr<char[]> ascii = asciiBytes(*input_)) {
        asciiInput_ = std::move(ascii);
        asciiSize_ = input_->size();
        input_.reset();
      }
    };
    StringWrapper::Source reflowed = alreadyFormatted
                                         ? StringWrapper::wrapFormatted(limit, source, formatter)
                                         : StringWrapper::wrap(limit, source, formatter, false, holdInputAsBytes);
    return reflowed.sharedText();
  }
  return formatted;
}

std::vector<Replacement> FormatFileCallable::replacements(const Formatter& formatter) const {
  RangeSet ranges = characterRanges(*input_);
  if (options_.reflowLongStrings()) return formatter.getFormatAndReflowReplacements(*input_, ranges);
  return formatter.getFormatReplacements(input_, ranges.asRanges());
}

// One range of any of the three kinds is enough to make the task partial.
bool FormatFileCallable::wholeFile() const {
  return options_.characterRanges().isEmpty() && options_.lines().isEmpty() && options_.offsets().empty();
}

RangeSet FormatFileCallable::characterRanges(StringView text) const {
  RangeSet ranges;
  if (wholeFile()) {
    ranges.add(Range::closedOpen(0, length(text)));
    return ranges;
  }
  // The three kinds add up to one set of character ranges; lines need the text to be converted.
  for (const Range& r : options_.characterRanges().asRanges()) ranges.add(r);
  if (!options_.lines().isEmpty()) ranges.addAll(Utils::lineRangesToCharRanges(text, options_.lines()));
  for (size_t i = 0; i < options_.offsets().size(); ++i) {
    int offset = options_.offsets()[i];
    // Offsets and lengths pair up by index, so there must be a length for each offset. A length of
    // 0 is widened to 1, because a closed-open range would otherwise be empty: offset 10 with
    // length 0 gives 10 to 11.
    int len = options_.lengths()[i] == 0 ? 1 : options_.lengths()[i];
    ranges.add(Range::closedOpen(offset, offset + len));
  }
  return ranges;
}

}  // namespace zd
