#include "layout/doc/Token.h"

#include "base/Errors.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/State.h"
#include "layout/io/Input.h"

namespace zd::doc {

Token::Token(const zd::Token& token, RealOrImaginary realOrImaginary, const Indent* plusIndentCommentsBefore,
             const Indent* breakAndIndentTrailingComment)
    : Doc(OpKind::TOKEN),
      realOrImaginary_(realOrImaginary),
      token_(token),
      plusIndentCommentsBefore_(plusIndentCommentsBefore),
      breakAndIndentTrailingComment_(breakAndIndentTrailingComment) {
  if (!plusIndentCommentsBefore_) throw NullValueError(std::string("plusIndentCommentsBefore"));
  // Known now; the search asks for them of every token. Worked out here as
  // computeWidth and computeRange do, without their calls: a token doc is
  // made for every token.
  const Tok& tok = token_.getTok();
  StringView text = tok.getSourceText();
  bool textBlock = text.size() >= 3 && text[0] == u'"' && text[1] == u'"' && text[2] == u'"';
  int index = tok.getIndex();
  fillCaches(textBlock ? 3.0f : static_cast<float>(text.size()), Range::closedOpen(index, index + 1));
}

Range Token::computeRange() const {
  int index = token_.getTok().getIndex();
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
  return u"Token{token=" + token_.toString() + u", realOrImaginary=" + String(name(realOrImaginary_)) +
         u", plusIndentCommentsBefore=" + plusIndentCommentsBefore_->toString() + u"}";
}

StringView name(Token::RealOrImaginary value) { return value == Token::RealOrImaginary::REAL ? u"REAL" : u"IMAGINARY"; }

}  // namespace zd::doc
