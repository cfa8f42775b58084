// The clean-up passes the lexer runs over its raw tokens, in this order:
// glue word pieces and whitespace runs back together, infer paragraph tags
// at blank lines, make the space after a link's href droppable, normalize
// <pre>{@code ...}</pre> blocks, and drop paragraph tags at the very end.
// Each takes a list that begins with BEGIN_JAVADOC and ends with END_JAVADOC
// and returns a new list; none of them fails.
#pragma once

#include "javadoc/Token.h"

namespace zd::javadoc {

// Joins the lexer's word pieces and inline-tag pieces into LITERAL tokens and
// runs of whitespace into one WHITESPACE; an "@" word and an inline tag's
// first argument stay on the line of the text before them; a word hyphenated
// across a line break is joined again.
TokenList joinAdjacentLiteralsAndAdjacentWhitespace(const TokenList& tokens);

// A blank line between two texts becomes a <p> (a BLANK_LINE before <div).
TokenList inferParagraphTags(const TokenList& tokens);

// The whitespace after a literal 'href=...>' becomes OPTIONAL_LINE_BREAK.
TokenList optionalizeSpacesAfterLinks(const TokenList& tokens);

// <pre> followed by a multi-line {@code ...}: "{@code" right after "<pre>",
// the common indentation of the code removed, the closing "}" on its own line.
TokenList deindentPreCodeBlocks(const TokenList& tokens);

// Drops plain paragraph tags (with the whitespace and closing paragraph tags
// after them) at the end of the comment.
TokenList removeTrailingParagraphTags(TokenList tokens);

}  // namespace zd::javadoc
