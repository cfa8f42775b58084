/*
 * Places a token on the line as one unbreakable piece of text. The search calls computeBreaks,
 * which does no more than move the column on; write later hands the same text to the output with a
 * range of one token index.
 */
#include "layout/doc/Token.h"

#include "base/Errors.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/State.h"
#include "layout/io/Input.h"

namespace zd::doc {

Token* Token::makeWithIndents(Arena& arena, const zd::Token& token, RealOrImaginary realOrImaginary,
                              const Indent* plusIndentCommentsBefore, const Indent* breakAndIndentTrailingComment) {
  // A null indent differs from Indent::ZERO, so make passes it on to here, where it is stopped
  // before a doc is allocated.
  if (!plusIndentCommentsBefore) throw NullValueError(std::string("plusIndentCommentsBefore"));
  return arena.make<WithIndents>(token, realOrImaginary, plusIndentCommentsBefore, breakAndIndentTrailingComment);
}

Range Token::computeRange() const {
  int index = tokIndex();
  return Range::closedOpen(index, index + 1);
}

float Token::computeWidth() const { return static_cast<float>(widthOf(token_)); }

State Token::computeBreaks(CommentsHelper&, int, const State& state, ExplorationNode&) {
  // Must agree with widthOf: a text block counts as its three opening quotes, so from column 8 it
  // ends at 11 however long its text is.
  if (isTextBlock()) return state.withColumn(state.column() + 3);
  StringView text = token_.getTok().getSourceText();
  if (text.empty()) return state;
  return state.withColumn(state.column() + static_cast<int>(text.size()));
}

void Token::add(DocBuilder& builder) { builder.add(this); }

void Token::write(const State& state, Output& output) {
  output.append(state, token_.getTok().getSourceText(), range());
}

String Token::toString() const {
  return u"Token{token=" + token_.toString() + u", realOrImaginary=" + String(name(realOrImaginary())) +
         u", plusIndentCommentsBefore=" + plusIndentCommentsBefore()->toString() + u"}";
}

StringView name(Token::RealOrImaginary value) { return value == Token::RealOrImaginary::REAL ? u"REAL" : u"IMAGINARY"; }

}  // namespace zd::doc
