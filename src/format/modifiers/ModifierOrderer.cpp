#include "format/modifiers/ModifierOrderer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/RangeMap.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/tree/Modifier.h"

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

// What one token spells as a modifier, from its kind and its text.
std::optional<Modifier> modifierOf(std::optional<TokenKind> kind, StringView text) {
  if (kind) {
    if (auto modifier = keywordModifier(*kind)) return modifier;
  }
  if (text == u"sealed") return Modifier::SEALED;
  // "value" would be a modifier only if the enumeration had a VALUE member.
  return std::nullopt;
}

// What "non", "-" and a last token spell: "NON_" and the last token's
// modifier, when the enumeration has such a member.
std::optional<Modifier> nonModifier(std::optional<Modifier> last) {
  if (!last) return std::nullopt;
  return frontend::modifierByName("NON_" + std::string(frontend::modifierName(*last)));
}

// The tokens of an input as the walk reads them.
class InputTokens {
 public:
  explicit InputTokens(const std::vector<Token>& tokens) : tokens_(tokens) {}
  size_t size() const { return tokens_.size(); }
  std::optional<TokenKind> kind(size_t i) const { return tokens_[i].getTok().getKind(); }
  StringView text(size_t i) const { return tokens_[i].getTok().getText(); }
  int start(size_t i) const { return tokens_[i].getTok().getPosition(); }
  int end(size_t i) const { return start(i) + tokens_[i].getTok().length(); }
  int tokIndex(size_t i) const { return tokens_[i].getTok().getIndex(); }

 private:
  const std::vector<Token>& tokens_;
};

// The tokens of a whole scan, the end token included. The walk cuts them
// into the groups it cuts an input's tokens into: an input cuts an operator
// of several characters into one token a character, which is never a
// modifier word, so either way the operator makes empty groups alone (or
// ends the group of a "non" before it, which spells no modifier then).
class ScanTokens {
 public:
  explicit ScanTokens(const frontend::JavaScanner& scanner) : scanner_(scanner) {}
  size_t size() const { return scanner_.scannedTokenCount(); }
  std::optional<TokenKind> kind(size_t i) const { return scanner_.scannedToken(i).kind; }
  StringView text(size_t i) const { return scanner_.rawText(scanner_.scannedToken(i)); }
  int start(size_t i) const { return scanner_.scannedToken(i).pos; }
  int end(size_t i) const { return scanner_.scannedToken(i).endPos; }

 private:
  const frontend::JavaScanner& scanner_;
};

// A modifier group as the walk sees it: where its tokens start among the
// tokens, how many there are, and the modifier they spell (none for the
// empty group). Plain indexes, so the walk of a text whose modifiers are in
// order allocates nothing.
struct Group {
  size_t first = 0;
  size_t count = 0;
  std::optional<Modifier> modifier;

  bool isEmpty() const { return !modifier; }
};

// Walks tokens (InputTokens or ScanTokens) and hands out modifier groups.
template <class Tokens>
class GroupIterator {
 public:
  explicit GroupIterator(const Tokens& tokens) : tokens_(tokens) {}

  bool hasNext() const { return next_ < tokens_.size(); }
  size_t position() const { return next_; }
  // Moves to token index, which must be where a walk from the first token
  // starts a group or skips a token (boundaryAtOrBefore), and not back.
  void moveTo(size_t index) { next_ = std::max(next_, index); }
  // The last index at or before index that a walk from the first token
  // reaches as the start of a group: only "non" takes the two tokens after
  // it into its group, so an index with no "non" in the two before it is one.
  size_t boundaryAtOrBefore(size_t index) const {
    auto isNon = [this](size_t i) { return tokens_.text(i) == u"non"; };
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
      const std::optional<TokenKind> kind = tokens_.kind(next_);
      if (kind && *kind != TokenKind::IDENTIFIER) {
        if (kModifierKinds[static_cast<unsigned char>(*kind)]) return;
      } else {
        const size_t length = static_cast<size_t>(tokens_.end(next_) - tokens_.start(next_));
        if (length == 3 || length == 6) return;
      }
      ++next_;
    }
  }

  // The next group: one token, or "non" "-" and the token after them; the
  // empty group when "non" is not followed by "-" and a third token (the
  // tokens taken are used up).
  Group next() {
    const size_t first = next_++;
    // Only an identifier spells "non" or "sealed": every other token is a
    // modifier by its kind alone, which is all most tokens need.
    const std::optional<TokenKind> kind = tokens_.kind(first);
    if (kind && *kind != TokenKind::IDENTIFIER) return {first, 1, keywordModifier(*kind)};
    // Every layout of a text walks all its tokens here, and nearly every
    // name has neither length.
    const StringView text = tokens_.text(first);
    if (text.size() == 6) return {first, 1, text == u"sealed" ? std::optional(Modifier::SEALED) : std::nullopt};
    if (text.size() != 3 || text != u"non") return {first, 1, std::nullopt};
    if (!hasNext()) return {first, 1, std::nullopt};
    const size_t dash = next_++;
    if (tokens_.text(dash) != u"-" || !hasNext()) return {first, 2, std::nullopt};
    const size_t last = next_++;
    return {first, 3, nonModifier(modifierOf(tokens_.kind(last), tokens_.text(last)))};
  }

  int startOf(const Group& group) const { return tokens_.start(group.first); }
  int endOf(const Group& group) const { return tokens_.end(group.first + group.count - 1); }

  // Every token of the group lies inside the token ranges.
  bool inRanges(const Group& group, const RangeSet& tokenRanges) const {
    for (size_t i = 0; i < group.count; ++i) {
      if (!tokenRanges.contains(tokens_.tokIndex(group.first + i))) return false;
    }
    return true;
  }

 private:
  const Tokens& tokens_;
  size_t next_ = 0;
};

// The groups of a run stand in the canonical order.
bool isInOrder(const std::vector<Group>& run) {
  for (size_t i = 1; i < run.size(); ++i) {
    if (*run[i - 1].modifier > *run[i].modifier) return false;
  }
  return true;
}

// The run that starts with group: it and every non-empty group after it,
// up to the first place without a modifier, wherever they stand.
template <class Tokens>
void takeRun(GroupIterator<Tokens>& it, const Group& group, std::vector<Group>& run) {
  run.assign(1, group);
  while (it.hasNext()) {
    Group next = it.next();
    if (next.isEmpty()) break;
    run.push_back(next);
  }
}

// The replacement of a run that is out of order: the modifier words in
// sorted order, each written as it stood (a "non-sealed" keeps whatever it
// was spelled with), and between two positions the text that stood between
// the groups there. So the run keeps its length and every character that is
// not a modifier word.
template <class Tokens>
void putSortedRun(StringView text, const GroupIterator<Tokens>& it, const std::vector<Group>& run,
                  RangeMap<String>& replacements) {
  std::vector<const Group*> sorted;
  sorted.reserve(run.size());
  for (const Group& group : run) sorted.push_back(&group);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Group* a, const Group* b) { return *a->modifier < *b->modifier; });
  String out;
  for (size_t i = 0; i < run.size(); ++i) {
    const int start = it.startOf(*sorted[i]);
    out.append(text.substr(start, it.endOf(*sorted[i]) - start));
    if (i + 1 < run.size()) {
      const int gapStart = it.endOf(run[i]);
      out.append(text.substr(gapStart, it.startOf(run[i + 1]) - gapStart));
    }
  }
  replacements.putAfterLast(Range::closedOpen(it.startOf(run.front()), it.endOf(run.back())), std::move(out));
}

// The text with the replacements made, and the edits that make it, as a
// scan derivation takes them.
std::shared_ptr<const String> rewrite(const String& text, const RangeMap<String>& replacements,
                                      std::vector<frontend::TextEdit>& edits) {
  String out;
  out.reserve(text.size());
  int done = 0;
  replacements.forEach([&](const Range& range, const String& replacement) {
    out.append(text, done, range.lowerEndpoint() - done);
    out.append(replacement);
    done = range.upperEndpoint();
    edits.push_back(
        frontend::TextEdit{range.lowerEndpoint(), range.upperEndpoint(), static_cast<int>(replacement.size())});
  });
  out.append(text, done);
  return std::make_shared<const String>(std::move(out));
}

// The scan of the rewritten text derived from a scan of the text as
// written (complete and clean): the rewritten runs are the only windows
// lexed anew (each keeps its length). Null when there is no such scan or
// the derivation gave up.
std::unique_ptr<frontend::ScannedText> derivedScan(std::unique_ptr<frontend::ScannedText> scan, const String& text,
                                                   const String& rewritten,
                                                   const std::vector<frontend::TextEdit>& edits) {
  if (!scan || !scan->isCleanScanOf(text)) return nullptr;
  return frontend::ScannedText::derive(std::move(scan), rewritten, edits);
}

// The input of the rewritten text. Its scan is derived from the scan of the
// text as written, which the input still holds when nothing has parsed it
// yet, and the parse of the rewritten text walks that scan in turn.
std::shared_ptr<JavaInput> applyReplacements(std::shared_ptr<JavaInput> javaInput,
                                             const RangeMap<String>& replacements) {
  if (replacements.isEmpty()) return javaInput;
  std::vector<frontend::TextEdit> edits;
  std::shared_ptr<const String> rewritten = rewrite(javaInput->getText(), replacements, edits);
  std::unique_ptr<frontend::ScannedText> scan =
      derivedScan(javaInput->takeScan(), javaInput->getText(), *rewritten, edits);
  return std::make_shared<JavaInput>(std::move(rewritten), std::move(scan));
}

}  // namespace

std::shared_ptr<JavaInput> ModifierOrderer::reorderModifiers(std::shared_ptr<JavaInput> input,
                                                             const std::vector<Range>& characterRanges) {
  if (input->getTokens().empty()) return input;
  RangeSet tokenRanges = input->characterRangesToTokenRanges(characterRanges);
  const String& text = input->getText();
  RangeMap<String> replacements;
  const std::vector<Token>& tokens = input->getTokens();
  const InputTokens walked(tokens);
  GroupIterator it(walked);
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
      // The rest of the run may lie outside the ranges: the formatter
      // widens every range to the whole declaration the modifiers belong
      // to, so the words it moves are all written back.
      takeRun(it, group, run);
      if (!isInOrder(run)) putSortedRun(text, it, run, replacements);
    }
  }
  return applyReplacements(std::move(input), replacements);
}

std::optional<ModifierOrderer::Rewrite> ModifierOrderer::reorderModifiers(
    const std::shared_ptr<const String>& text, std::unique_ptr<frontend::ScannedText>& scan) {
  if (!scan || !scan->isCleanScanOf(*text)) scan = std::make_unique<frontend::ScannedText>(*text);
  frontend::JavaScanner& scanner = scan->scanner();
  scanner.scanToEnd();
  if (!scan->isCompleteAndClean()) return std::nullopt;
  const ScanTokens walked(scanner);
  GroupIterator it(walked);
  // Every token but the end token may start a run.
  const size_t end = walked.size() - 1;
  RangeMap<String> replacements;
  std::vector<Group> run;
  while (true) {
    it.skipPlainTokens(end);
    if (it.position() >= end) break;
    Group group = it.next();
    if (group.isEmpty()) continue;
    takeRun(it, group, run);
    if (!isInOrder(run)) putSortedRun(*text, it, run, replacements);
  }
  if (replacements.isEmpty()) return std::nullopt;
  std::vector<frontend::TextEdit> edits;
  Rewrite result;
  result.text = rewrite(*text, replacements, edits);
  result.scan = derivedScan(std::move(scan), *text, *result.text, edits);
  return result;
}

}  // namespace zd
