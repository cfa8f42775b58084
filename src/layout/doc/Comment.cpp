#include "layout/doc/Comment.h"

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

Comment::Comment(const Tok& tok, std::vector<int> nonNlsLiterals, bool trailing, bool firstWordOnly)
    : Doc(OpKind::COMMENT),
      tok_(tok),
      nonNlsLiterals_(std::move(nonNlsLiterals)),
      trailing_(trailing),
      firstWordOnly_(firstWordOnly) {}

bool Comment::countsFirstWordOnly() const {
  return tok_.getText().starts_with(u"//") && (firstWordOnly_ || hasLineBreak(tok_.getSourceText()));
}

bool Comment::wrappedIn(const State& state) const {
  if (!trailing_ || !tok_.getText().starts_with(u"//") || countsFirstWordOnly()) return false;
  return hasLineBreak(state.getTokText(this));
}

String Comment::computeFlat() const {
  if (tok_.getText().starts_with(u"//")) return CommentsHelper::addMissingSpace(tok_.getSourceText());
  return String(tok_.getSourceText());
}

Range Comment::computeRange() const { return Range::closedOpen(tok_.getIndex(), tok_.getIndex() + 1); }

float Comment::computeWidth() const {
  StringView source = tok_.getSourceText();
  if (!nonNlsLiterals_.empty()) {
    std::vector<int> numbers = NonNlsMarkers::numbers(source);
    float width = 0.0f;
    for (size_t i = 0; i < numbers.size() && i < nonNlsLiterals_.size(); ++i) {
      if (nonNlsLiterals_[i] < 0) width += static_cast<float>(NonNlsMarkers::marker(numbers[i]).size());
    }
    return width;
  }
  if (countsFirstWordOnly()) return static_cast<float>(CommentsHelper::firstWordLength(getFlat()));
  int firstBreak = Newlines::firstBreak(source);
  StringView text = tok_.getText();
  if (text.starts_with(u"//") || text.starts_with(u"/*")) {
    if (firstBreak >= 1) return static_cast<float>(firstBreak);
    return static_cast<float>(text.starts_with(u"//") ? getFlat().size() : source.size());
  }
  return firstBreak == -1 ? static_cast<float>(source.size()) : kInfiniteWidth;
}

State Comment::computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state, ExplorationNode&) {
  String text = commentsHelper.rewrite(tok_, maxWidth, state.column());
  int start = lastLineStart(text);
  int column = (start == 0 ? state.column() : 0) + static_cast<int>(text.size()) - start;
  int lines = 1 + Newlines::count(text);
  return state.withColumn(column).addNewLines(lines).withTokState(this, TokState(std::move(text)));
}

void Comment::add(DocBuilder& builder) { builder.add(this); }

void Comment::write(const State& state, Output& output) {
  const String& text = state.getTokText(this);
  if (nonNlsLiterals_.empty()) {
    output.append(state, text, range());
  } else {
    output.appendNonNlsMarkers(state, text, range(), nonNlsLiterals_);
  }
}

String Comment::toString() const { return u"Comment{tok=" + tok_.toString() + u"}"; }

}  // namespace zd::doc
