// StringWrapper::Source: the value string reflow takes and returns, a text
// and the character ranges of it that are to be treated (absent: the whole
// text). Every edit of reflow, its own and the formatter's, moves the ranges
// along, so a caller that formats part of a file gets back the same part of
// the new text. The reflow edits live here too: a range map from
// closed-open character ranges to replacement texts, ascending, never
// overlapping.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Range.h"
#include "base/RangeMap.h"
#include "base/RangeSet.h"
#include "base/Text.h"
#include "java/Replacement.h"

namespace zd {
class Formatter;
class ParseCache;
}  // namespace zd

namespace zd::StringWrapper {

using ReflowEdits = RangeMap<String>;

class Source {
 public:
  explicit Source(String text) : Source(std::make_shared<const String>(std::move(text))) {}
  Source(String text, std::optional<RangeSet> ranges)
      : Source(std::make_shared<const String>(std::move(text)), std::move(ranges)) {}
  // A source over a shared text: a pass that changes nothing hands on the
  // text it got, and copies of the source share it.
  explicit Source(std::shared_ptr<const String> text) : text_(std::move(text)) {}
  Source(std::shared_ptr<const String> text, std::optional<RangeSet> ranges)
      : text_(std::move(text)), ranges_(std::move(ranges)) {}

  const String& text() const { return *text_; }
  const std::shared_ptr<const String>& sharedText() const { return text_; }
  const std::optional<RangeSet>& ranges() const { return ranges_; }

  // The reflow edits of the text; with ranges, only those that share a
  // position with them.
  // The parse comes from parses when given.
  ReflowEdits reflowReplacements(int columnLimit, int indentWidth, ParseCache* parses = nullptr) const;
  // The edits that share a position with the ranges (all of them when
  // ranges is absent); an edit that only touches a range at an end is
  // dropped.
  ReflowEdits withinRanges(const ReflowEdits& edits) const;
  // Every edit would put back the text it replaces (true for no edits).
  bool unchangedBy(const ReflowEdits& edits) const;
  bool unchangedBy(const std::vector<Replacement>& replacements) const;
  // The text with the edits applied, the ranges moved through them.
  Source apply(const ReflowEdits& edits) const;
  // The text with the given ranges formatted, the ranges moved through the
  // formatter's replacements. Throws FormatterException.
  Source format(const Formatter& formatter, const std::vector<Range>& characterRanges) const;
  // The same; again answers other ranges of this source from the same
  // layout while it lives (null where the layout is not kept, absent
  // answers where it cannot answer: Formatter::Layout).
  Source format(const Formatter& formatter, const std::vector<Range>& characterRanges,
                std::function<std::optional<Source>(const std::vector<Range>&)>& again) const;
  // Nothing when ranges is absent, else the ranges moved.
  std::optional<RangeSet> moved(const std::vector<Replacement>& replacements) const;

  friend bool operator==(const Source& a, const Source& b) {
    return sameText(a.text(), b.text()) && a.ranges_ == b.ranges_;
  }
  size_t hash() const;
  // "Source[text=..., ranges=[[0..10)]]", "null" for absent ranges.
  String toString() const;

 private:
  // The text with the formatter's replacements applied, sharing this
  // text when they change nothing.
  Source withFormatReplacements(const std::vector<Replacement>& replacements) const;
  // Whether the text holds replacement at range, as it stands.
  bool holds(const Range& range, StringView replacement) const;

  std::shared_ptr<const String> text_;  // never null
  std::optional<RangeSet> ranges_;
};

}  // namespace zd::StringWrapper

template <>
struct std::hash<zd::StringWrapper::Source> {
  size_t operator()(const zd::StringWrapper::Source& s) const { return s.hash(); }
};
