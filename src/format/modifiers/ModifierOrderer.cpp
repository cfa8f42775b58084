#include "format/modifiers/ModifierOrderer.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/Errors.h"
#include "base/RangeMap.h"
#include "frontend/lex/JavaScanner.h"

namespace zd {

using frontend::Modifier;
using frontend::TokenKind;

namespace {

constexpr std::optional<Modifier> keywordModifier(TokenKind kind) {
  switch (kind) {
    case TokenKind::PUBLIC:
      return Modifier::PUBLIC;
    case TokenKind::PROTECTED:
      return Modifier::PROTECTED;
    case TokenKind::PRIVATE:
      return Modifier::PRIVATE;
    case TokenKind::ABSTRACT:
      return Modifier::ABSTRACT;
    case TokenKind::DEFAULT:
      return Modifier::DEFAULT;
    case TokenKind::STATIC:
      return Modifier::STATIC;
    case TokenKind::FINAL:
      return Modifier::FINAL;
    case TokenKind::TRANSIENT:
      return Modifier::TRANSIENT;
    case TokenKind::VOLATILE:
      return Modifier::VOLATILE;
    case TokenKind::SYNCHRONIZED:
      return Modifier::SYNCHRONIZED;
    case TokenKind::NATIVE:
      return Modifier::NATIVE;
    case TokenKind::STRICTFP:
      return Modifier::STRICTFP;
    default:
      return std::nullopt;
  }
}

// Whether each token kind is a modifier keyword, as a table: asked of
// every token of a text.
constexpr std::array<bool, 256> kModifierKinds = [] {
  std::array<bool, 256> kinds{};
  for (int k = 0; k < 256; ++k) kinds[k] = keywordModifier(static_cast<TokenKind>(k)).has_value();
  return kinds;
}();

// A modifier group as the scan sees it: where its tokens start among the
// input's tokens, how many there are, and the modifier they spell (none for
// the empty group). Plain indexes, so the scan of a text whose modifiers
// are in order allocates nothing.
struct Group {
  size_t first = 0;
  size_t count = 0;
  std::optional<Modifier> modifier;

  bool isEmpty() const { return !modifier; }
};

// Walks the tokens of an input and hands out modifier groups.
class GroupIterator {
 public:
  explicit GroupIterator(const std::vector<Token>& tokens) : tokens_(tokens) {}

  bool hasNext() const { return next_ < tokens_.size(); }
  size_t position() const { return next_; }
  // Moves to token index, which must be where a walk from the first token
  // starts a group or skips a token (boundaryAtOrBefore), and not back.
  void moveTo(size_t index) { next_ = std::max(next_, index); }
  // The last index at or before index that a walk from the first token
  // reaches as the start of a group: only "non" takes the two tokens after
  // it into its group, so an index with no "non" in the two before it is one.
  size_t boundaryAtOrBefore(size_t index) const {
    auto isNon = [this](size_t i) { return tokens_[i].getTok().getText() == u"non"; };
    while (index > 0 && (isNon(index - 1) || (index > 1 && isNon(index - 2)))) --index;
    return index;
  }

  // Steps over the tokens that can only be groups of their own without a
  // modifier, which next() would hand out one by one as empty groups: every
  // token but a modifier keyword and a name of three or six units ("non",
  // "sealed"). Most tokens of a text are such, and each layout of it walks
  // them all.
  void skipPlainTokens(size_t end) {
    while (next_ < end) {
      const Tok& tok = tokens_[next_].getTok();
      const std::optional<TokenKind> kind = tok.getKind();
      if (kind && *kind != TokenKind::IDENTIFIER) {
        if (kModifierKinds[static_cast<unsigned char>(*kind)]) return;
      } else if (tok.length() == 3 || tok.length() == 6) {
        return;
      }
      ++next_;
    }
  }

  // The next group: one token, or "non" "-" and the token after them; the
  // empty group when "non" is not followed by "-" and a third token (the
  // tokens taken are used up).
  Group next() {
    const size_t first = next_++;
    const Token& token = tokens_[first];
    // Only an identifier spells "non" or "sealed": every other token is a
    // modifier by its kind alone, which is all most tokens need.
    const std::optional<TokenKind> kind = token.getTok().getKind();
    if (kind && *kind != TokenKind::IDENTIFIER) return {first, 1, keywordModifier(*kind)};
    // Every layout of a text walks all its tokens here, and nearly every
    // name has neither length.
    const StringView text = token.getTok().getText();
    if (text.size() == 6) return {first, 1, text == u"sealed" ? std::optional(Modifier::SEALED) : std::nullopt};
    if (text.size() != 3 || text != u"non") return {first, 1, std::nullopt};
    if (!hasNext()) return {first, 1, std::nullopt};
    const Token& dash = tokens_[next_++];
    if (dash.getTok().getText() != u"-" || !hasNext()) return {first, 2, std::nullopt};
    ++next_;
    return {first, 3, ModifierOrderer::asModifier(std::vector<const Token*>{&token, &dash, &tokens_[first + 2]})};
  }

  // The group's tokens as the sorting takes them.
  ModifierOrderer::ModifierTokens tokensOf(const Group& group) const {
    std::vector<const Token*> tokens;
    tokens.reserve(group.count);
    for (size_t i = 0; i < group.count; ++i) tokens.push_back(&tokens_[group.first + i]);
    return ModifierOrderer::ModifierTokens::create(std::move(tokens));
  }

  // Every token of the group lies inside the token ranges.
  bool inRanges(const Group& group, const RangeSet& tokenRanges) const {
    for (size_t i = 0; i < group.count; ++i) {
      if (!tokenRanges.contains(tokens_[group.first + i].getTok().getIndex())) return false;
    }
    return true;
  }

 private:
  const std::vector<Token>& tokens_;
  size_t next_ = 0;
};

// The replacement of a run: the modifier words in sorted order, each written
// as it stood (a "non-sealed" keeps whatever it was spelled with), and
// between two positions the text that stood between the groups there. So
// the run keeps its length and every character that is not a modifier word.
String sortedRunText(StringView text, const std::vector<ModifierOrderer::ModifierTokens>& run) {
  std::vector<const ModifierOrderer::ModifierTokens*> sorted;
  sorted.reserve(run.size());
  for (const auto& group : run) sorted.push_back(&group);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->compareTo(*b) < 0; });
  String out;
  for (size_t i = 0; i < run.size(); ++i) {
    const auto& word = *sorted[i];
    out.append(text.substr(word.startPosition(), word.endPosition() - word.startPosition()));
    if (i + 1 < run.size()) {
      int gapStart = run[i].endPosition();
      out.append(text.substr(gapStart, run[i + 1].startPosition() - gapStart));
    }
  }
  return out;
}

// The groups of a run stand in the canonical order.
bool isInOrder(const std::vector<Group>& run) {
  for (size_t i = 1; i < run.size(); ++i) {
    if (*run[i - 1].modifier > *run[i].modifier) return false;
  }
  return true;
}

// The input of the rewritten text. Its scan is derived from the scan of the
// text as written, which the input still holds when nothing has parsed it
// yet: the rewritten runs are the only windows lexed anew (each keeps its
// length), and the parse of the rewritten text walks that scan in turn.
std::shared_ptr<JavaInput> applyReplacements(std::shared_ptr<JavaInput> javaInput,
                                             const RangeMap<String>& replacements) {
  if (replacements.isEmpty()) return javaInput;
  const String& text = javaInput->getText();
  String out;
  out.reserve(text.size());
  std::vector<frontend::TextEdit> edits;
  int done = 0;
  replacements.forEach([&](const Range& range, const String& replacement) {
    out.append(text, done, range.lowerEndpoint() - done);
    out.append(replacement);
    done = range.upperEndpoint();
    edits.push_back(
        frontend::TextEdit{range.lowerEndpoint(), range.upperEndpoint(), static_cast<int>(replacement.size())});
  });
  out.append(text, done);
  auto rewritten = std::make_shared<const String>(std::move(out));
  std::unique_ptr<frontend::ScannedText> scan = javaInput->takeScan();
  if (scan && scan->isCleanScanOf(text)) {
    scan = frontend::ScannedText::derive(std::move(scan), *rewritten, edits);
  } else {
    scan.reset();
  }
  return std::make_shared<JavaInput>(std::move(rewritten), std::move(scan));
}

}  // namespace

ModifierOrderer::ModifierTokens ModifierOrderer::ModifierTokens::create(std::vector<const Token*> tokens) {
  std::optional<Modifier> modifier = asModifier(tokens);
  return ModifierTokens(std::move(tokens), modifier);
}

int ModifierOrderer::ModifierTokens::compareTo(const ModifierTokens& other) const {
  checkState(!isEmpty() && !other.isEmpty());
  return static_cast<int>(*modifier_) - static_cast<int>(*other.modifier_);
}

std::optional<Modifier> ModifierOrderer::asModifier(const Token& token) {
  const Tok& tok = token.getTok();
  if (tok.getKind()) {
    if (auto modifier = keywordModifier(*tok.getKind())) return modifier;
  }
  if (tok.getText() == u"sealed") return Modifier::SEALED;
  // "value" would be a modifier only if the enumeration had a VALUE member.
  return std::nullopt;
}

std::optional<Modifier> ModifierOrderer::asModifier(const std::vector<const Token*>& tokens) {
  if (tokens.empty()) return std::nullopt;
  if (tokens.size() == 1) return asModifier(*tokens.front());
  std::optional<Modifier> last = asModifier(*tokens.back());
  if (!last) return std::nullopt;
  return frontend::modifierByName("NON_" + std::string(frontend::modifierName(*last)));
}

std::shared_ptr<JavaInput> ModifierOrderer::reorderModifiers(std::shared_ptr<JavaInput> input,
                                                             const std::vector<Range>& characterRanges) {
  if (input->getTokens().empty()) return input;
  RangeSet tokenRanges = input->characterRangesToTokenRanges(characterRanges);
  const String& text = input->getText();
  RangeMap<String> replacements;
  const std::vector<Token>& tokens = input->getTokens();
  GroupIterator it(tokens);
  std::vector<Group> run;  // reused from run to run
  // The first token whose tok is at or after tok index k.
  auto tokenAt = [&tokens](int k) {
    return static_cast<size_t>(
        std::ranges::partition_point(tokens, [k](const Token& t) { return t.getTok().getIndex() < k; }) -
        tokens.begin());
  };
  // Only a group inside the ranges starts a run: the walk visits the
  // groups that start in each range, from a place where a walk over every
  // token would start one too, so that it cuts the same groups. A ranged
  // layout of a large text (string reflow's) asks about a few lines of it.
  for (const Range& range : tokenRanges.asRanges()) {
    const size_t end = tokenAt(range.upperEndpoint());
    it.moveTo(it.boundaryAtOrBefore(tokenAt(range.lowerEndpoint())));
    while (true) {
      it.skipPlainTokens(end);
      if (it.position() >= end) break;
      Group group = it.next();
      if (group.isEmpty() || !it.inRanges(group, tokenRanges)) continue;
      // The run: this group and every non-empty group after it, up to the
      // first place without a modifier, wherever they stand. The rest of the
      // run may lie outside the ranges: the formatter widens every range to
      // the whole declaration the modifiers belong to, so the words it moves
      // are all written back.
      run.assign(1, group);
      while (it.hasNext()) {
        Group next = it.next();
        if (next.isEmpty()) break;
        run.push_back(next);
      }
      if (isInOrder(run)) continue;
      std::vector<ModifierTokens> words;
      words.reserve(run.size());
      for (const Group& g : run) words.push_back(it.tokensOf(g));
      replacements.putAfterLast(Range::closedOpen(words.front().startPosition(), words.back().endPosition()),
                                sortedRunText(text, words));
    }
  }
  return applyReplacements(std::move(input), replacements);
}

}  // namespace zd
