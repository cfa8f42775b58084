#include "java/JavaOutput.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/Chars.h"
#include "base/Errors.h"
#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "java/JavaInput.h"

namespace zd {

namespace {

// Asked of every token written: two units looked at, not two prefixes
// compared.
bool isComment(StringView text) { return text.size() >= 2 && text[0] == u'/' && (text[1] == u'/' || text[1] == u'*'); }

}  // namespace

JavaOutput::JavaOutput(const JavaInput& input, InputMetadata metadata)
    : javaInput_(input),
      lineSeparator_(input.getLineSeparator()),
      separatorBytes_(lineSeparator_.begin(), lineSeparator_.end()),
      inputMetadata_(std::move(metadata)),
      kN_(input.getkN()) {
  // The output is about as long as the input, line separators and all:
  // room for it and an eighth more spares the copies of a growing text (a
  // byte a unit, as it is written; see JavaOutputText).
  text_.reserve(input.getText().size() + input.getText().size() / 8);
  // About one output line for each input line, seldom an eighth more (69 of
  // java.base's 3,400 files have more; with no more room than the input's
  // lines, 189 had, and a vector outgrowing its room holds twice as much).
  const size_t lines = static_cast<size_t>(input.getLineCount());
  const size_t expectedLines = lines + lines / 8 + 16;
  lineRanges_.reserve(expectedLines);
  lineEnds_.reserve(expectedLines);
}

void JavaOutput::append(const doc::State& state, StringView text, const Range& range) {
  if (!range.isEmpty()) wishBlankLine(state, text, range);
  if (Newlines::isNewline(text)) {
    // Further line breaks do not add up.
    if (newlinesPending_ == 0) newlinesPending_ = 1;
    clearBlanks();
    return;
  }
  bool rangeRecorded = false;
  // Where the text's first unit went, when comments are watched and it is
  // visible (a comment's is) and the first of its line but for blanks.
  size_t start = SIZE_MAX;
  const size_t n = text.size();
  auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  for (size_t i = 0; i < n;) {
    char16_t c = text[i];
    if (c == u' ' && blanksPending_.empty()) {
      // A run of spaces (the indent of a comment's line) counted at once.
      const size_t start = i;
      while (++i < n && text[i] == u' ') {
      }
      spacesPending_ += i - start;
    } else if (c == u' ' || c == u'\t') {
      pendBlank(c);
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      clearBlanks();
      ++newlinesPending_;
      ++i;
    } else {
      for (; newlinesPending_ > 0; --newlinesPending_) {
        // Line breaks before the first visible character make no lines.
        if (!lineEnds_.empty() || text_.size() > currentLineStart()) {
          lineEnds_.push_back(static_cast<uint32_t>(text_.size()));
          text_.appendAscii(separatorBytes_);
        }
        rangeRecorded = false;
      }
      const bool opensLine = i == 0 && !watched_.empty() && text_.size() == currentLineStart();
      writeBlanks();
      if (opensLine) start = text_.size();
      // The rest of the line at once, up to its last visible character:
      // blanks between visible characters go into the line as they are,
      // trailing ones are left pending.
      size_t end = Newlines::findBreak(text, i + 1);
      while (isBlank(text[end - 1])) --end;
      text_.append(text.substr(i, end - i));
      i = end;
      if (!range.isEmpty() && !rangeRecorded) {
        recordRange(static_cast<int>(lineEnds_.size()), range);
        rangeRecorded = true;
      }
    }
  }
  if (!range.isEmpty()) {
    lastK_ = range.upperEndpoint();
    if (!watched_.empty()) noteWatched(range, start);
  }
}

void JavaOutput::watchComments(std::vector<int> toks) {
  watched_ = std::move(toks);
  watchedSpans_.assign(watched_.size(), Span{});
  watchCursor_ = 0;
}

void JavaOutput::noteWatched(const Range& range, size_t start) {
  const int k = range.lowerEndpoint();
  while (watchCursor_ < watched_.size() && watched_[watchCursor_] < k) ++watchCursor_;
  if (watchCursor_ == watched_.size() || watched_[watchCursor_] != k || start == SIZE_MAX) return;
  // A comment is one text, written at once: from its first unit to the
  // last one written (trailing blanks are left pending).
  watchedSpans_[watchCursor_] = Span{static_cast<uint32_t>(start), static_cast<uint32_t>(text_.size())};
}

bool JavaOutput::findWatchedComment(const std::function<bool(StringView)>& found) const {
  String text;  // one comment at a time, widened
  for (const Span& span : watchedSpans_) {
    if (span.start == span.end) continue;
    text.clear();
    text_.appendTo(text, span.start, span.end);
    if (found(text)) return true;
  }
  return false;
}

void JavaOutput::wishBlankLine(const doc::State& state, StringView text, const Range& range) {
  // Did the input have a line without tokens between the last token
  // written and this one?
  bool sawBlankLine = false;
  const int inputLines = javaInput_.getLineCount();
  while (iLine_ < inputLines) {
    const int lineEnd = javaInput_.lineTokensEnd(iLine_);
    if (lineEnd >= 0 && lineEnd > range.lowerEndpoint()) break;
    if (lineEnd < 0) sawBlankLine = true;
    ++iLine_;
  }
  // Before a comment the input alone decides: a comment keeps the blank
  // line it had and gets none it did not have, whatever the wish keyed by
  // it says.
  bool wanted = sawBlankLine;
  if (!isComment(text)) {
    auto it = inputMetadata_.blankLines().find(lastK_, wishCursor_);
    const BlankLineWanted& wish = it == inputMetadata_.blankLines().end() ? BlankLineWanted::NO : it->second;
    wanted = wish.wanted(state).value_or(sawBlankLine);
  }
  if (wanted) ++newlinesPending_;
}

void JavaOutput::recordRange(int j, const Range& range) {
  // Lines are recorded in order, so a new line is nearly always the next one.
  if (static_cast<int>(lineRanges_.size()) == j) {
    lineRanges_.emplace_back();
  } else if (static_cast<int>(lineRanges_.size()) < j) {
    lineRanges_.resize(static_cast<size_t>(j) + 1);
  }
  // Both are closed-open: the union runs from the lower to the higher end.
  LineRange& r = lineRanges_[j];
  r = r.isEmpty() ? LineRange{range.lowerEndpoint(), range.upperEndpoint()}
                  : LineRange{std::min(r.first, range.lowerEndpoint()), std::max(r.end, range.upperEndpoint())};
}

void JavaOutput::appendNonNlsMarkers(const doc::State& state, StringView text, const Range& range,
                                     std::span<const int> literals) {
  std::vector<int> numbers = NonNlsMarkers::numbers(text);
  const int line = static_cast<int>(lineEnds_.size());
  if (numbers.size() != literals.size() || range.isEmpty() || newlinesPending_ > 0 ||
      line >= static_cast<int>(lineRanges_.size())) {
    append(state, text, range);
    return;
  }
  std::vector<String> staying;
  for (size_t i = 0; i < numbers.size(); ++i) {
    int k = literals[i];
    int literalLine = k < 0 ? -1 : outputLineOf(k, line);
    if (literalLine == -1) {
      staying.push_back(NonNlsMarkers::marker(numbers[i]));
    } else if (literalLine == line) {
      staying.push_back(NonNlsMarkers::marker(stringLiteralsOnOutputLine(line, k)));
    } else {
      appendToLine(literalLine, u" " + NonNlsMarkers::marker(stringLiteralsOnOutputLine(literalLine, k)));
    }
  }
  if (staying.empty()) {
    // Every marker moved: the comment vanishes, but it was written here.
    recordRange(line, range);
    lastK_ = range.upperEndpoint();
    return;
  }
  append(state, join(staying, u" "), range);
}

int JavaOutput::outputLineOf(int k, int line) const {
  for (int j = line; j >= 0; --j) {
    if (lineRanges_[j].contains(k)) return j;
  }
  return -1;
}

int JavaOutput::stringLiteralsOnOutputLine(int j, int k) const {
  int count = 0;
  for (int t = std::max(lineRanges_[j].first, 0); t <= k; ++t) {
    const Tok& tok = javaInput_.getToken(t).getTok();
    if (tok.getIndex() == t && tok.getText().starts_with(u"\"")) ++count;
  }
  return count;
}

void JavaOutput::pendTabOrLaterBlank(char16_t c) {
  if (blanksPending_.empty()) {
    blanksPending_.assign(spacesPending_, u' ');
    spacesPending_ = 0;
  }
  blanksPending_ += c;
}

void JavaOutput::indent(int spaces) {
  checkArgument(spaces >= 0, "negative indent");
  if (blanksPending_.empty()) {
    spacesPending_ += static_cast<size_t>(spaces);
  } else {
    blanksPending_.append(static_cast<size_t>(spaces), u' ');
  }
}

void JavaOutput::appendToLine(int j, StringView text) {
  // Rare (only markers move), so the lines after it simply move along.
  const uint32_t at = lineEnds_[j];
  const auto added = static_cast<uint32_t>(text.size());
  text_.insert(at, text);
  for (size_t i = static_cast<size_t>(j); i < lineEnds_.size(); ++i) lineEnds_[i] += added;
  // So do the watched comments after it; one it would fall into (a line
  // ends inside a comment of several lines) is watched no more.
  for (Span& span : watchedSpans_) {
    if (span.start >= at) {
      span.start += added;
      span.end += added;
    } else if (span.end > at) {
      span = Span{};
    }
  }
}

void JavaOutput::flush() {
  if (text_.isAllWhitespaceFrom(currentLineStart())) {
    // The separator after the last line goes with the blank line.
    text_.truncate(lineEnds_.empty() ? 0 : lineEnds_.back());
  } else {
    lineEnds_.push_back(static_cast<uint32_t>(text_.size()));
  }
  clearBlanks();
  newlinesPending_ = 0;
  if (lineRanges_.size() < lineEnds_.size()) lineRanges_.resize(lineEnds_.size());
  lineRanges_.push_back(LineRange{kN_, kN_ + 1});
  flushed_ = true;
}

StringView JavaOutput::getLine(int i) const {
  if (i < 0 || i >= getLineCount()) throw std::out_of_range("output line " + std::to_string(i));
  return line(static_cast<size_t>(i));
}

JavaOutput::TokenLines::TokenLines(const std::vector<LineRange>& lineRanges, int kN, std::vector<int> tokens)
    : tokens_(std::move(tokens)) {
  std::sort(tokens_.begin(), tokens_.end());
  tokens_.erase(std::unique(tokens_.begin(), tokens_.end()), tokens_.end());
  lines_.assign(tokens_.size(), EMPTY_RANGE);
  // makeKToIJ for the asked tokens alone: a line's range covers many
  // tokens, of which only those asked for are looked up in it.
  for (int i = 0; i < static_cast<int>(lineRanges.size()); ++i) {
    int lo = std::max(lineRanges[i].first, 0);
    int hi = std::min(lineRanges[i].end, kN + 1);
    if (lo >= hi) continue;
    for (auto it = std::lower_bound(tokens_.begin(), tokens_.end(), lo); it != tokens_.end() && *it < hi; ++it) {
      Range& lines = lines_[it - tokens_.begin()];
      lines = lines.isEmpty() ? Range::closedOpen(i, i + 1) : Range::closedOpen(lines.lowerEndpoint(), i + 1);
    }
  }
}

const Range& JavaOutput::TokenLines::of(int k) const {
  auto it = std::lower_bound(tokens_.begin(), tokens_.end(), k);
  // Every numbered tok of a formatted region was written by the layout.
  if (it == tokens_.end() || *it != k || lines_[it - tokens_.begin()].isEmpty()) throw NullValueError();
  return lines_[it - tokens_.begin()];
}

Range JavaOutput::expandToBreakableRegions(const RangeSet& regions, const Range& range) {
  std::optional<Range> first = regions.rangeContaining(range.lowerEndpoint());
  std::optional<Range> last = regions.rangeContaining(range.upperEndpoint() - 1);
  if (!first || !last) return EMPTY_RANGE;
  return Range::closedOpen(first->canonical().lowerEndpoint(), last->canonical().upperEndpoint());
}

RangeSet JavaOutput::widened(const RangeSet& regions, const RangeSet& tokenRanges, int kN) {
  RangeSet widened;
  const RangeSet requested = tokenRanges.subRangeSet(Range::closed(0, kN));
  for (const Range& range : requested.asRanges()) {
    Range r = expandToBreakableRegions(regions, range.canonical());
    if (!r.isEmpty()) widened.add(r);
  }
  return widened;
}

RangeSet JavaOutput::keptToks(const JavaInput& input, const RangeSet& partialFormatRanges,
                              const RangeSet& tokenRanges) {
  RangeSet toks;
  RangeSet regions = widened(partialFormatRanges, tokenRanges, input.getkN());
  for (const Range& b : regions.asRanges()) {
    toks.add(Range::closedOpen(input.getToken(b.lowerEndpoint()).startTok().getIndex(),
                               input.getToken(b.upperEndpoint() - 1).endTok().getIndex() + 1));
  }
  return toks;
}

std::vector<Replacement> JavaOutput::getFormatReplacements(const RangeSet& tokenRanges) const {
  std::vector<Replacement> result;

  const RangeSet widened = JavaOutput::widened(inputMetadata_.partialFormatRanges(), tokenRanges, kN_);
  std::vector<int> ends;
  for (const Range& b : widened.asRanges()) {
    ends.push_back(javaInput_.getToken(b.lowerEndpoint()).startTok().getIndex());
    ends.push_back(javaInput_.getToken(b.upperEndpoint() - 1).endTok().getIndex());
  }
  const TokenLines kToIJ(lineRanges_, kN_, std::move(ends));

  const String& text = javaInput_.getText();
  const int textLength = length(text);
  const int lineCount = getLineCount();
  for (const Range& b : widened.asRanges()) {
    const Tok& startTok = javaInput_.getToken(b.lowerEndpoint()).startTok();
    const Tok& endTok = javaInput_.getToken(b.upperEndpoint() - 1).endTok();

    // The replaced text starts after the non-whitespace before the range.
    int replaceFrom = startTok.getPosition();
    while (replaceFrom > 0 && chars::isGuavaWhitespace(text[replaceFrom - 1])) --replaceFrom;

    // Blank output lines before the range are taken in.
    int i = kToIJ.of(startTok.getIndex()).lowerEndpoint();
    while (i > 0 && i - 1 < lineCount && lineEnds_[i - 1] == lineStart(static_cast<size_t>(i - 1))) --i;

    String replacement;
    const int afterLast = kToIJ.of(endTok.getIndex()).upperEndpoint();
    // Lines i to afterLast, each after a separator but the first line of
    // all: one run of the text, from the end of line i - 1 on. Sized at
    // once, with room for what follows them: for a whole file this is the
    // whole output, which growing by doubling would hold up to twice.
    const int lastLine = std::min(afterLast, lineCount);
    if (i < lastLine) {
      const size_t from = i == 0 ? 0 : lineEnds_[i - 1];
      const size_t to = lineEnds_[lastLine - 1];
      replacement.reserve(to - from + lineSeparator_.size() * 2);
      text_.appendTo(replacement, from, to);
    }

    int replaceTo =
        endTok.getIndex() == kN_ - 1 ? textLength : std::min(endTok.getPosition() + endTok.length(), textLength);
    int lastNewline = -1;
    while (replaceTo < textLength && chars::isGuavaWhitespace(text[replaceTo])) {
      int n = Newlines::hasNewlineAt(text, replaceTo);
      if (n != -1) {
        lastNewline = replaceTo;
        replaceTo += n;
      } else {
        ++replaceTo;
      }
    }
    if (lastNewline >= 0) {
      // That line break and what follows it stay.
      replaceTo = lastNewline;
    } else {
      // Another token follows on the same line: it goes to a line of its own.
      replacement += lineSeparator_;
    }

    // Blank output lines after the range are re-created; without a line
    // break in the input, the next line's indent comes along.
    for (int j = afterLast; j < lineCount; ++j) {
      const size_t start = lineStart(static_cast<size_t>(j));
      if (text_.isAllWhitespace(start, lineEnds_[j])) {
        replacement += lineSeparator_;
        continue;
      }
      if (lastNewline < 0) text_.appendTo(replacement, start, text_.whitespaceEnd(start, lineEnds_[j]));
      break;
    }

    result.push_back(Replacement::create(replaceFrom, replaceTo, std::move(replacement)));
  }
  return result;
}

String JavaOutput::toString() const {
  String spaces;
  for (char16_t c : blanksPending_.empty() ? String(spacesPending_, u' ') : blanksPending_) {
    if (c == u'\t') {
      spaces += u"\\t";
    } else {
      spaces += c;
    }
  }
  return u"JavaOutput{iLine=" + toString16(iLine_) + u", lastK=" + toString16(lastK_) + u", spacesPending=" + spaces +
         u", newlinesPending=" + toString16(newlinesPending_) + u", inputMetadata=" + inputMetadata_.toString() +
         u", super=JavaOutput{super=" + InputOutput::toString() + u"}}";
}

}  // namespace zd
