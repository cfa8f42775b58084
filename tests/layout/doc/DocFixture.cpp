/*
 * Turns the compact notation into ops appended to the fixture's list. The text is split at
 * whitespace, and the first character of an item, or the whole item for ] and _, picks the op to
 * make. Levels and breaks have small parsers of their own that walk the item with an index and
 * throw on an unknown option or suffix. Nesting is not checked here, so one call may open a level
 * and a later one close it.
 */
#include "layout/doc/DocFixture.h"

#include <sstream>
#include <stdexcept>

namespace zd::testing {

namespace {

// Runs of whitespace give no empty items, so callers can read item[0]; a token's text cannot
// contain a space.
std::vector<std::string> splitItems(std::string_view s) {
  std::istringstream in{std::string(s)};
  std::vector<std::string> items;
  for (std::string item; in >> item;) items.push_back(item);
  return items;
}

// Reads an optionally signed number at i and leaves i on the first character after it, so calls
// can follow one another. Without digits std::stoi throws.
int parseInt(std::string_view s, size_t& i) {
  size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return std::stoi(std::string(s.substr(start, i - start)));
}

}  // namespace

DocFixture& DocFixture::ops(std::string_view notation) {
  for (const std::string& item : splitItems(notation)) {
    // The characters [ ^ ~ ! % claim every item they start, so a token such as != cannot be
    // written: it is read as a forced break and throws. A ] with more text after it is a plain
    // token.
    char c = item[0];
    if (c == '[') {
      ops_.push_back(openOp(item));
    } else if (item == "]") {
      ops_.push_back(&CloseOp::CLOSE);
    } else if (c == '^' || c == '~' || c == '!') {
      ops_.push_back(breakOp(item));
    } else if (item == "_") {
      ops_.push_back(doc::NonBreakingSpace::make(arena));
    } else if (c == '%') {
      ops_.push_back(doc::ReservedWidth::make(arena, std::stoi(item.substr(1))));
    } else {
      // inputToken copies the text into the fixture, so the op does not depend on item, which ends
      // with the loop.
      ops_.push_back(
          doc::Token::make(arena, inputToken(fromUtf8(item)), doc::Token::RealOrImaginary::REAL, Indent::ZERO));
    }
  }
  return *this;
}

// Reads the indent, then one option per round. In [+4:fit:limit40 the indent ends at index 3, the
// first round takes fit and moves i to the colon at 7, and the second takes limit40 up to the end.
Op* DocFixture::openOp(std::string_view item) {
  size_t i = 1;
  OpenOp::Builder b = OpenOp::builder();
  int plus = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) plus = parseInt(item, i);
  b.plusIndent(plus == 0 ? Indent::ZERO : Indent::Const::make(arena, plus));
  while (i < item.size()) {
    if (item[i] != ':') throw std::invalid_argument("bad open op: " + std::string(item));
    size_t end = item.find(':', i + 1);
    std::string_view opt = item.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
    i = end == std::string_view::npos ? item.size() : end;
    if (opt == "last") {
      b.breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(false));
    } else if (opt == "lastkeep") {
      b.breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true));
    } else if (opt == "suffix") {
      b.breakBehaviour(BreakBehaviour::inlineSuffix());
    } else if (opt == "fit") {
      b.breakBehaviour(BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false));
    } else if (opt == "fitkeep") {
      b.breakBehaviour(BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(true));
    } else if (opt == "abort") {
      b.breakabilityIfLastLevel(LastLevelBreakability::ABORT);
    } else if (opt == "accept") {
      b.breakabilityIfLastLevel(LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    } else if (opt == "check") {
      b.breakabilityIfLastLevel(LastLevelBreakability::CHECK_INNER);
    } else if (opt == "simple") {
      b.breakabilityIfLastLevel(LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER);
    } else if (opt == "complex") {
      b.isSimple(false);
    } else if (opt == "first") {
      b.partialInlineability(PartialInlineability::IF_FIRST_LEVEL_FITS);
    } else if (opt.starts_with("limit")) {
      b.columnLimitBeforeLastBreak(std::stoi(std::string(opt.substr(5))));
    } else {
      throw std::invalid_argument("bad open op option: " + std::string(opt));
    }
  }
  return b.build(arena);
}

Op* DocFixture::breakOp(std::string_view item) {
  size_t i = 0;
  doc::FillMode mode = item[0] == '^'   ? doc::FillMode::UNIFIED
                       : item[0] == '~' ? doc::FillMode::INDEPENDENT
                                        : doc::FillMode::FORCED;
  ++i;
  String flat = mode == doc::FillMode::FORCED ? u"" : u" ";
  // Only one doubling is consumed, and none for a forced break, so ^^^ and !! fail below as bad
  // suffixes.
  if (mode != doc::FillMode::FORCED && i < item.size() && item[i] == item[0]) {
    flat = u"";
    ++i;
  }
  const Indent* plusIndent = Indent::ZERO;
  const doc::BreakTag* optTag = nullptr;
  bool hasColumnLimit = false;
  while (i < item.size()) {
    char c = item[i];
    if (c == '+' || c == '-') {
      plusIndent = Indent::Const::make(arena, parseInt(item, i));
    } else if (c == '#') {
      ++i;
      // Equal numbers give the same BreakTag throughout the fixture, which is how an @ suffix
      // refers to a break marked with #.
      optTag = tag(parseInt(item, i));
    } else if (c == '@') {
      ++i;
      int n = parseInt(item, i);
      // The sign separates the two numbers: @1+8 reads tag 1, stops at the +, then reads 8. With
      // @12 nothing is left for the second number and it throws.
      int m = parseInt(item, i);
      // This replaces an indent set by an earlier + or - suffix; the last one written wins.
      plusIndent = Indent::If::make(arena, tag(n), Indent::Const::make(arena, m), Indent::ZERO);
    } else if (c == '*') {
      hasColumnLimit = true;
      ++i;
    } else {
      throw std::invalid_argument("bad break: " + std::string(item));
    }
  }
  return doc::Break::builder()
      .fillMode(mode)
      .flat(flat)
      .plusIndent(plusIndent)
      .optTag(optTag)
      .hasColumnLimit(hasColumnLimit)
      .build(arena);
}

}  // namespace zd::testing
