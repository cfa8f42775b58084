/*
 * Lays out and writes a span of tokens as a single doc. The constructor fixes only where the range
 * starts; its end and the width are worked out from the tokens. The run points at the tokens
 * without copying them, so they must outlive it.
 */
#include "layout/doc/PlainRun.h"

#include "base/Errors.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/State.h"
#include "layout/doc/Token.h"
#include "layout/io/Input.h"

namespace zd::doc {

PlainRun::PlainRun(std::span<const zd::Token> tokens, bool holdsLeadingComments)
    : Doc(OpKind::PLAIN_RUN, holdsLeadingComments ? 1 : 0), first_(tokens.data()), count_(tokens.size()) {
  checkArgument(!tokens.empty(), "a plain run holds a token");
  rangeStart_ = first().getTok().getIndex();
  if (holdsLeadingComments) {
    // The range starts at the first comment, passing over other toks before it: with a comment at
    // tok 5 and the first token at 8, it starts at 5.
    for (const Tok* tok : first().getToksBefore()) {
      if (tok->isComment()) {
        rangeStart_ = tok->getIndex();
        break;
      }
    }
  }
}

// Half-open, hence the + 1: toks 5 to 10 give [5, 11).
Range PlainRun::computeRange() const { return Range::closedOpen(rangeStart_, last().getTok().getIndex() + 1); }

float PlainRun::computeWidth() const {
  int width = 0;
  for (const zd::Token& token : tokens()) width += Token::widthOf(token);
  return static_cast<float>(width);
}

State PlainRun::computeBreaks(CommentsHelper&, int, const State& state, ExplorationNode&) {
  // Nothing here can break, so the maximum width is ignored: column 4 and width 7 give column 11.
  return state.withColumn(state.column() + static_cast<int>(getWidth()));
}

void PlainRun::add(DocBuilder& builder) { builder.add(this); }

void PlainRun::write(const State& state, Output& output) {
  // Its comments have no docs to write them.
  if (holdsLeadingComments())
    throw IllegalStateError(std::string("a plain run with comments is written left out only"));
  for (const zd::Token& token : tokens()) {
    const int index = token.getTok().getIndex();
    // Each token is appended under its own tok index, not the whole run's range.
    output.append(state, token.getTok().getSourceText(), Range::closedOpen(index, index + 1));
  }
}

void PlainRun::appendFlat(String& out) const {
  for (const zd::Token& token : tokens()) out += token.getTok().getSourceText();
}

String PlainRun::toString() const {
  return u"PlainRun{first=" + first().toString() + u", last=" + last().toString() + u"}";
}

}  // namespace zd::doc
