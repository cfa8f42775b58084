#include "layout/doc/Token.h"

#include "base/Errors.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/State.h"
#include "layout/io/Input.h"

namespace zd::doc {

Token::Token(const zd::Token& token, RealOrImaginary realOrImaginary, const Indent* plusIndentCommentsBefore,
             const Indent* breakAndIndentTrailingComment)
    : Doc(OpKind::TOKEN, static_cast<uint8_t>(realOrImaginary)),
      token_(token),
      plusIndentCommentsBefore_(plusIndentCommentsBefore),
      breakAndIndentTrailingComment_(breakAndIndentTrailingComment) {
  if (!plusIndentCommentsBefore_) throw NullValueError(std::string("plusIndentCommentsBefore"));
  // Known now; the search asks for it of every token. Worked out here as
  // computeWidth does, without its call: a token doc is made for every token.
  StringView text = token_.getTok().getSourceText();
  bool textBlock = text.size() >= 3 && text[0] == u'"' && text[1] == u'"' && text[2] == u'"';
  fillWidth(textBlock ? 3.0f : static_cast<float>(text.size()));
}

Range Token::computeRange() const {
  int index = tokIndex();
  return Range::closedOpen(index, index + 1);
}

float Token::computeWidth() const {
  return isTextBlock() ? 3.0f : static_cast<float>(token_.getTok().getSourceText().size());
}

State Token::computeBreaks(CommentsHelper&, int, const State& state, ExplorationNode&) {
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
         u", plusIndentCommentsBefore=" + plusIndentCommentsBefore_->toString() + u"}";
}

StringView name(Token::RealOrImaginary value) { return value == Token::RealOrImaginary::REAL ? u"REAL" : u"IMAGINARY"; }

}  // namespace zd::doc
