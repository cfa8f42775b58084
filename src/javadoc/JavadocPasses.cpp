/*
 * Rewrites a token list in five steps, each meant to take the result of the one before. Four of
 * them walk forward with a Cursor and build a new list, looking one token ahead to swallow, retype
 * or insert tokens; the last walks backward and erases in place. Joining has to come first, since
 * later steps test whole literals and whole runs of whitespace. No state outlives a call, but the
 * passes count on BEGIN_JAVADOC and END_JAVADOC framing the list.
 */
#include "javadoc/JavadocPasses.h"

#include <deque>

#include "base/Chars.h"
#include "javadoc/NestingCounter.h"

namespace zd::javadoc {
namespace {

using Type = Token::Type;

// A read cursor with one token of look-ahead.
class Cursor {
 public:
  explicit Cursor(const TokenList& tokens) : tokens_(tokens) {}
  bool hasNext() const { return index_ < tokens_.size(); }
  // Neither this nor next() checks for the end, so hasNext() or nextIs() must have answered true
  // before. The references point into the input list and stay valid while the cursor moves on.
  const Token& peek() const { return tokens_[index_]; }
  bool nextIs(Type type) const { return hasNext() && peek().type() == type; }
  const Token& next() { return tokens_[index_++]; }

 private:
  const TokenList& tokens_;
  size_t index_ = 0;
};

bool hasMultipleNewlines(StringView text) {
  size_t first = text.find(u'\n');
  return first != StringView::npos && text.find(u'\n', first + 1) != StringView::npos;
}

// A letter or decimal digit (Lu, Ll, Lt, Lm, Lo, Nd) or '_'.
bool isWordChar(char16_t c) { return c == '_' || chars::isLetterOrDigit(c); }

// Wants a word character before the hyphen, so "well-" qualifies but "-" and "--" do not.
bool isHyphenatedWordEnd(StringView text) {
  return text.size() >= 2 && text.back() == '-' && isWordChar(text[text.size() - 2]);
}

bool isWordStart(StringView text) { return !text.empty() && isWordChar(text[0]); }

// Guards phrases such as "pre- and postfix", where the hyphen does not bind to the next word.
bool isSuspendedHyphenConjunction(StringView text) { return text == u"and" || text == u"or"; }

// ^<div(?:[\s/>]|$), without regard to case.
bool startsWithDiv(StringView text) {
  if (text.size() < 4 || text[0] != '<') return false;
  if (chars::asciiToLower(text[1]) != 'd' || chars::asciiToLower(text[2]) != 'i' || chars::asciiToLower(text[3]) != 'v')
    return false;
  // The lexer splits at blanks, so a tag with attributes arrives as the bare "<div".
  if (text.size() == 4) return true;
  char16_t c = text[4];
  return chars::isRegexSpace(c) || c == '/' || c == '>';
}

// The whole text is href=[^>]*>: it begins with "href=" and its only '>' ends it.
bool isHrefAttribute(StringView text) {
  if (text.substr(0, 5) != u"href=" || text.empty() || text.back() != '>') return false;
  // Accepts 'href="a">', whose first '>' is also its last character, but not 'href="a">x</a>',
  // where text follows.
  return text.find(u'>', 5) == text.size() - 1;
}

// The whole text is [ \t]*[{]@code.
bool isPreCodeOpening(StringView text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i) == u"{@code";
}

// The whole text is <p\s*/?\s*>, without regard to case.
bool isPlainParagraphTag(StringView text) {
  if (text.size() < 3 || text[0] != '<' || chars::asciiToLower(text[1]) != 'p') return false;
  size_t i = 2;
  while (i < text.size() && chars::isRegexSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '/') ++i;
  while (i < text.size() && chars::isRegexSpace(text[i])) ++i;
  // An attribute fails this test, so "<p/>" is plain while "<p class=x>" is not.
  return i + 1 == text.size() && text[i] == '>';
}

void deindentPreCodeBlock(TokenList& output, Cursor& tokens) {
  output.emplace_back(Type::LITERAL, chars::javaTrim(tokens.next().value()));

  std::deque<Token> blockTokens;
  while (tokens.hasNext() && tokens.peek().type() != Type::PRE_CLOSE_TAG) {
    blockTokens.push_back(tokens.next());
  }
  while (!blockTokens.empty() && blockTokens.front().type() == Type::FORCED_NEWLINE) blockTokens.pop_front();
  while (!blockTokens.empty() && blockTokens.back().type() == Type::FORCED_NEWLINE) blockTokens.pop_back();
  // Has to come before the calls of back() below, which need a non-empty deque.
  if (blockTokens.empty()) return;

  // The closing brace of the code, possibly followed by blanks that would
  // keep it from being recognized until the next time the comment is
  // formatted; those blanks are dropped with it.
  bool hadClosingBrace = false;
  String lastValue = blockTokens.back().type() == Type::LITERAL ? blockTokens.back().value() : String();
  while (!lastValue.empty() && (lastValue.back() == ' ' || lastValue.back() == '\t')) lastValue.pop_back();
  if (blockTokens.back().type() == Type::LITERAL && !lastValue.empty() && lastValue.back() == '}') {
    String value = std::move(lastValue);
    blockTokens.pop_back();
    // Code on the line of the closing brace is split from it: "foo();}" becomes "foo();" and a
    // line feed, and the brace itself is written at the end.
    if (value.size() >= 2) {
      value.pop_back();
      blockTokens.emplace_back(Type::LITERAL, std::move(value));
      blockTokens.emplace_back(Type::FORCED_NEWLINE, u"\n");
    }
    hadClosingBrace = true;
  }

  size_t commonIndent = String::npos;
  for (const Token& token : blockTokens) {
    if (token.type() != Type::LITERAL) continue;
    // Preserved text holds one LITERAL per line, so its leading spaces are that line's
    // indentation. Lines of spaces alone yield npos and do not count. Indents of 4 and 6 give 4,
    // leaving 0 and 2.
    size_t first = token.value().find_first_not_of(u' ');
    if (first != String::npos && first < commonIndent) commonIndent = first;
  }

  output.emplace_back(Type::FORCED_NEWLINE, u"\n");
  for (const Token& token : blockTokens) {
    // A line no longer than the common indentation holds only spaces and is copied unchanged.
    if (token.type() == Type::LITERAL && commonIndent != String::npos && commonIndent >= 1 &&
        token.value().size() > commonIndent) {
      output.emplace_back(Type::LITERAL, token.value().substr(commonIndent));
    } else {
      output.push_back(token);
    }
  }
  if (hadClosingBrace) {
    output.emplace_back(Type::LITERAL, u"}");
  } else {
    output.emplace_back(Type::FORCED_NEWLINE, u"\n");
  }
}

}  // namespace

TokenList joinAdjacentLiteralsAndAdjacentWhitespace(const TokenList& input) {
  TokenList output;
  output.reserve(input.size());
  Cursor tokens(input);
  String pendingText;
  bool tagAwaitsArgument = false;
  // The lexer's inline-tag depth, followed again over its tokens.
  NestingCounter inlineTagDepth;
  // Tokens must be consumed through here, or the depth would drift from the lexer's. Plain braces
  // count only inside a tag, as they do there.
  auto take = [&]() -> const Token& {
    const Token& token = tokens.next();
    switch (token.type()) {
      case Type::INLINE_TAG_OPEN:
      case Type::SNIPPET_BEGIN:
        inlineTagDepth.increment();
        break;
      case Type::SNIPPET_END:
        inlineTagDepth.reset();
        break;
      case Type::INLINE_TAG_CLOSE:
        inlineTagDepth.decrementIfPositive();
        break;
      case Type::LITERAL:
        if (token.value() == u"{") inlineTagDepth.incrementIfPositive();
        if (token.value() == u"}") inlineTagDepth.decrementIfPositive();
        break;
      default:
        break;
    }
    return token;
  };
  auto isTextPiece = [](Type type) {
    return type == Type::LITERAL || type == Type::INLINE_TAG_OPEN || type == Type::INLINE_TAG_CLOSE;
  };
  while (tokens.hasNext()) {
    if (isTextPiece(tokens.peek().type())) {
      if (tokens.peek().type() == Type::INLINE_TAG_OPEN) tagAwaitsArgument = true;
      pendingText += take().value();
      continue;
    }
    if (pendingText.empty()) {
      // Without pending text, tokens pass through singly, so only whitespace that follows text is
      // merged.
      output.push_back(take());
      continue;
    }
    String skippedWhitespace;
    while (tokens.nextIs(Type::WHITESPACE)) skippedWhitespace += take().value();

    // An "@" word, and the first argument of an inline tag, stay with the
    // text before them.
    if (tokens.nextIs(Type::LITERAL) && (tokens.peek().value().starts_with(u"@") || tagAwaitsArgument)) {
      // One space replaces whatever was skipped, line feeds included. If a line were broken here,
      // a word such as "@param" would open it and be read as a footer tag the next time. For
      // "{@code foo bar}" the first literal becomes "{@code foo" and "bar}" remains separate.
      pendingText += u' ';
      pendingText += take().value();
      tagAwaitsArgument = false;
      continue;
    }
    // A word hyphenated at the end of a line is joined with its rest.
    if (contains(skippedWhitespace, u'\n') && !hasMultipleNewlines(skippedWhitespace) &&
        isHyphenatedWordEnd(pendingText) && tokens.nextIs(Type::LITERAL) && isWordStart(tokens.peek().value()) &&
        !isSuspendedHyphenConjunction(tokens.peek().value())) {
      // Joined without a space: "well-" and "known" on the next line give "well-known". A blank
      // line between them prevents this.
      pendingText += take().value();
      continue;
    }
    output.emplace_back(Type::LITERAL, std::move(pendingText));
    pendingText.clear();
    // A blank line inside an inline tag is no paragraph break: a paragraph
    // tag there would become part of the tag's text, and one more would be
    // added each time the comment is formatted.
    if (inlineTagDepth.isPositive() && hasMultipleNewlines(skippedWhitespace)) skippedWhitespace.assign(1, u'\n');
    if (!skippedWhitespace.empty()) output.emplace_back(Type::WHITESPACE, std::move(skippedWhitespace));
    tagAwaitsArgument = false;
  }
  // The last text has been written out only because END_JAVADOC, which is no text piece, follows
  // it; a list ending in text would lose that text.
  return output;
}

TokenList inferParagraphTags(const TokenList& input) {
  TokenList output;
  output.reserve(input.size());
  Cursor tokens(input);
  while (tokens.hasNext()) {
    if (!tokens.nextIs(Type::LITERAL)) {
      output.push_back(tokens.next());
      continue;
    }
    output.push_back(tokens.next());
    if (tokens.nextIs(Type::WHITESPACE) && hasMultipleNewlines(tokens.peek().value())) {
      const Token& whitespace = tokens.next();
      if (tokens.nextIs(Type::LITERAL) && startsWithDiv(tokens.peek().value())) {
        output.emplace_back(Type::BLANK_LINE, whitespace.value());
      } else if (tokens.nextIs(Type::LITERAL)) {
        // Text, two line feeds, text becomes text, whitespace, <p>, text. Before other tokens,
        // such as a list or an existing <p>, no tag is added.
        output.push_back(whitespace);
        output.emplace_back(Type::PARAGRAPH_OPEN_TAG, u"<p>");
      } else {
        output.push_back(whitespace);
      }
    }
  }
  return output;
}

TokenList optionalizeSpacesAfterLinks(const TokenList& input) {
  TokenList output;
  output.reserve(input.size());
  Cursor tokens(input);
  while (tokens.hasNext()) {
    if (tokens.nextIs(Type::LITERAL) && isHrefAttribute(tokens.peek().value())) {
      output.push_back(tokens.next());
      if (tokens.nextIs(Type::WHITESPACE)) {
        output.emplace_back(Type::OPTIONAL_LINE_BREAK, tokens.next().value());
      }
      continue;
    }
    output.push_back(tokens.next());
  }
  return output;
}

TokenList deindentPreCodeBlocks(const TokenList& input) {
  TokenList output;
  output.reserve(input.size());
  Cursor tokens(input);
  while (tokens.hasNext()) {
    if (!tokens.nextIs(Type::PRE_OPEN_TAG)) {
      output.push_back(tokens.next());
      continue;
    }
    output.push_back(tokens.next());
    // Held back until the next token is known: dropped when "{@code" follows, so that it moves up
    // to the tag, and otherwise put back in place.
    TokenList leadingNewlines;
    while (tokens.nextIs(Type::FORCED_NEWLINE)) leadingNewlines.push_back(tokens.next());
    if (tokens.nextIs(Type::LITERAL) && isPreCodeOpening(tokens.peek().value())) {
      deindentPreCodeBlock(output, tokens);
      continue;
    }
    output.insert(output.end(), leadingNewlines.begin(), leadingNewlines.end());
    if (tokens.hasNext()) output.push_back(tokens.next());
  }
  return output;
}

TokenList removeTrailingParagraphTags(TokenList tokens) {
  // The list must not be empty, or this would wrap around. The last index is that of END_JAVADOC,
  // which is kept.
  size_t last = tokens.size() - 1;
  size_t cutIndex = last;
  for (size_t i = last; i-- > 0;) {
    Type type = tokens[i].type();
    // Passed over for now: these go only when a plain <p> stands before them. In BEGIN, text,
    // whitespace, <p>, whitespace, END the cut falls at index 3, so tokens 3 and 4 go while the
    // whitespace at 2 stays.
    if (type == Type::WHITESPACE || type == Type::PARAGRAPH_CLOSE_TAG) continue;
    if (type == Type::PARAGRAPH_OPEN_TAG && isPlainParagraphTag(tokens[i].value())) {
      cutIndex = i;
      continue;
    }
    break;
  }
  if (cutIndex == last) return tokens;
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(cutIndex),
               tokens.begin() + static_cast<std::ptrdiff_t>(last));
  return tokens;
}

}  // namespace zd::javadoc
