/*
 * Measures, lays out and writes one comment token. computeWidth estimates the room it needs on a
 * line, computeBreaks has the helper rewrite the text for the current column and stores the result
 * in the returned state, and write prints that stored text, so layout must come first.
 */
#include "layout/doc/Comment.h"

#include <algorithm>

#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "layout/doc/CommentsHelper.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/State.h"
#include "layout/doc/Width.h"
#include "layout/io/Input.h"

namespace zd::doc {

namespace {

bool hasLineBreak(StringView text) { return Newlines::containsBreaks(text); }

// The offset at which the last line of text starts.
int lastLineStart(StringView text) {
  size_t start = 0;
  for (size_t i = Newlines::findBreak(text, 0); i < text.size(); i = Newlines::findBreak(text, i)) {
    i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    start = i;
  }
  return static_cast<int>(start);
}

}  // namespace

Comment::Comment(const Tok& tok, StringView flat, std::span<const int> nonNlsLiterals, bool trailing,
                 bool firstWordOnly)
    : Doc(OpKind::COMMENT, trailing ? 1 : 0, firstWordOnly ? 1 : 0),
      tok_(tok),
      flat_(flat),
      nonNlsLiterals_(nonNlsLiterals) {}

bool Comment::countsFirstWordOnly() const {
  return tok_.getText().starts_with(u"//") && (firstWordOnly() || hasLineBreak(tok_.getSourceText()));
}

// A "//" comment that gets past the first test has no line break in its source, so a break in the
// state's text was put there by the rewrite.
bool Comment::wrappedIn(const State& state) const {
  if (!trailing() || !tok_.getText().starts_with(u"//") || countsFirstWordOnly()) return false;
  return hasLineBreak(state.getTokText(this));
}

Comment* Comment::make(Arena& arena, const Tok& tok, std::span<const int> literals, bool trailing, bool firstWordOnly) {
  // The flat text is the source's own unless a space is missing after "//".
  StringView flat = tok.getSourceText();
  if (tok.getText().starts_with(u"//") && CommentsHelper::missesSpace(flat)) {
    String spaced = CommentsHelper::addMissingSpace(flat);
    // The spaced string dies with this block, so the view must point at an arena copy.
    char16_t* copy = arena.allocateArray<char16_t>(spaced.size());
    std::copy(spaced.begin(), spaced.end(), copy);
    flat = StringView(copy, spaced.size());
  }
  int* kept = arena.allocateArray<int>(literals.size());
  std::copy(literals.begin(), literals.end(), kept);
  return arena.make<Comment>(tok, flat, std::span<const int>(kept, literals.size()), trailing, firstWordOnly);
}

Range Comment::computeRange() const { return Range::closedOpen(tok_.getIndex(), tok_.getIndex() + 1); }

float Comment::computeWidth() const {
  StringView source = tok_.getSourceText();
  // Markers are paired with the literals by position, and those with a negative entry add their
  // length. With entries -1 and 4, the first marker alone counts.
  if (!nonNlsLiterals_.empty()) {
    std::vector<int> numbers = NonNlsMarkers::numbers(source);
    float width = 0.0f;
    for (size_t i = 0; i < numbers.size() && i < nonNlsLiterals_.size(); ++i) {
      if (nonNlsLiterals_[i] < 0) width += static_cast<float>(NonNlsMarkers::marker(numbers[i]).size());
    }
    return width;
  }
  if (countsFirstWordOnly()) return static_cast<float>(CommentsHelper::firstWordLength(flat_));
  int firstBreak = Newlines::firstBreak(source);
  StringView text = tok_.getText();
  if (text.starts_with(u"//") || text.starts_with(u"/*")) {
    if (firstBreak >= 1) return static_cast<float>(firstBreak);
    // A "//" comment is measured with the space that make may have added.
    return static_cast<float>(text.starts_with(u"//") ? flat_.size() : source.size());
  }
  // Any other text that spans lines gets infinite width, so it never counts as fitting on one
  // line.
  return firstBreak == -1 ? static_cast<float>(source.size()) : kInfiniteWidth;
}

State Comment::computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state, ExplorationNode&) {
  String text = commentsHelper.rewrite(tok_, maxWidth, state.column());
  int start = lastLineStart(text);
  int column = (start == 0 ? state.column() : 0) + static_cast<int>(text.size()) - start;
  int lines = 1 + Newlines::count(text);
  // The text is moved away here, so the column and line count must be computed before.
  return state.withColumn(column).addNewLines(lines).withTokState(this, TokState(std::move(text)));
}

void Comment::add(DocBuilder& builder) { builder.add(this); }

void Comment::write(const State& state, Output& output) {
  StringView text = state.getTokText(this);
  if (nonNlsLiterals_.empty()) {
    output.append(state, text, range());
  } else {
    output.appendNonNlsMarkers(state, text, range(), nonNlsLiterals_);
  }
}

String Comment::toString() const { return u"Comment{tok=" + tok_.toString() + u"}"; }

}  // namespace zd::doc
