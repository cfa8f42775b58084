#include "testing/ScanDerivationChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "base/Text.h"
#include "frontend/lex/JavaScanner.h"
#include "testing/ScanComparison.h"

namespace zd::fuzz {
namespace {

using frontend::applyEdits;
using frontend::Comment;
using frontend::compareScans;
using frontend::compareTokenized;
using frontend::completeScan;
using frontend::Edit;
using frontend::JavaScanner;
using frontend::LineMap;
using frontend::ScannedText;
using frontend::TextEdit;
using frontend::textEditsOf;
using frontend::Token;
using frontend::TokenKind;

std::vector<Token> tokensOf(const JavaScanner& scanner) {
  std::vector<Token> tokens;
  scanner.forEachScannedToken([&](const Token& t) { return tokens.push_back(t), true; });
  return tokens;
}

// Picks edits of one text from a seeded generator.
class EditPicker {
 public:
  EditPicker(StringView text, const JavaScanner& scan, std::mt19937_64& random)
      : text_(text), tokens_(tokensOf(scan)), comments_(scan.comments()), random_(random), hi_(size()) {
    // Half of the time the edits are near one another, a few tokens apart,
    // so that one window reaches the next edit.
    if (tokens_.size() > 12 && below(2) == 0) {
      const size_t center = below(tokens_.size());
      const size_t first = center < 6 ? 0 : center - 6;
      const size_t last = std::min(tokens_.size(), center + 7);
      lo_ = first == 0 ? 0 : tokens_[first - 1].endPos;
      hi_ = tokens_[last - 1].endPos;
      tokens_ = std::vector<Token>(tokens_.begin() + static_cast<std::ptrdiff_t>(first),
                                   tokens_.begin() + static_cast<std::ptrdiff_t>(last));
      std::erase_if(comments_, [&](const Comment& c) { return c.pos < lo_ || c.endPos > hi_; });
    }
  }

  // One to four edits, in order and apart, as derive takes them.
  std::vector<Edit> pick() {
    std::vector<Edit> picked;
    const size_t count = 1 + below(4);
    for (size_t i = 0; i < count; ++i) {
      if (std::optional<Edit> e = pickOne()) picked.push_back(std::move(*e));
    }
    std::stable_sort(picked.begin(), picked.end(),
                     [](const Edit& a, const Edit& b) { return a.pos != b.pos ? a.pos < b.pos : a.endPos < b.endPos; });
    std::vector<Edit> apart;
    for (Edit& e : picked) {
      if (apart.empty() || e.pos >= apart.back().endPos) apart.push_back(std::move(e));
    }
    return apart;
  }

 private:
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  int size() const { return static_cast<int>(text_.size()); }
  int anywhere() { return lo_ + static_cast<int>(below(static_cast<size_t>(hi_ - lo_ + 1))); }
  const Token& anyToken() { return tokens_[below(tokens_.size())]; }
  template <size_t N>
  String oneOf(const char16_t* const (&choices)[N]) {
    return String(choices[below(N)]);
  }
  // A token of a kind that passes the test, searched from a random one on.
  template <class Test>
  std::optional<size_t> tokenWhere(Test test) {
    const size_t n = tokens_.size();
    const size_t from = below(n);
    for (size_t k = 0; k < n; ++k) {
      const size_t i = (from + k) % n;
      if (test(i)) return i;
    }
    return std::nullopt;
  }
  bool isString(size_t i) const { return tokens_[i].kind == TokenKind::STRINGLITERAL && !tokens_[i].isTextBlock; }
  // A token's start or end.
  int boundary() {
    const Token& t = anyToken();
    return below(2) == 0 ? t.pos : t.endPos;
  }

  std::optional<Edit> pickOne() {
    switch (below(9)) {
      case 0:  // a literal split, as reflow splits one
        if (auto i = tokenWhere([&](size_t i) { return isString(i) && tokens_[i].endPos - tokens_[i].pos >= 3; })) {
          const Token& t = tokens_[*i];
          const int mid = t.pos + 1 + static_cast<int>(below(static_cast<size_t>(t.endPos - t.pos - 2)));
          const char16_t* const splits[] = {u"\" + \"", u"\"\n        + \"", u"\"\r\n+ \"", u"\" +\n\""};
          return Edit{mid, mid, oneOf(splits)};
        }
        return std::nullopt;
      case 1:  // two literals joined
        if (auto i = tokenWhere([&](size_t i) {
              return i + 2 < tokens_.size() && isString(i) && tokens_[i + 1].kind == TokenKind::PLUS && isString(i + 2);
            })) {
          return Edit{tokens_[*i].endPos - 1, tokens_[*i + 2].pos + 1, u""};
        }
        return std::nullopt;
      case 2: {  // a literal replaced
        auto i = tokenWhere([&](size_t i) {
          const TokenKind k = tokens_[i].kind;
          return k == TokenKind::STRINGLITERAL || k == TokenKind::CHARLITERAL || k == TokenKind::INTLITERAL;
        });
        const Token& t = tokens_[i.value_or(below(tokens_.size()))];
        const char16_t* const literals[] = {u"\"x\"",         u"\"a\\\"b\"",  u"\"\"\"\n    x\n    \"\"\"",
                                            u"'c'",           u"\"\\u0041\"", u"\"\"",
                                            u"\"open",        u"\"\\\"",      u"\"\"\"\"\"\"",
                                            u"\"a\" + \"b\"", u"0x1F",        u"\"\\\\\""};
        return Edit{t.pos, t.endPos, oneOf(literals)};
      }
      case 3: {  // a line break or spaces beside a token, put in or taken out
        const int at = boundary();
        if (below(2) == 0) {
          const char16_t* const spaces[] = {u"\n", u" ", u"\r\n", u"\r", u"\t", u"  \n  ", u"\n\n"};
          return Edit{at, at, oneOf(spaces)};
        }
        // Part of the gap after a token, or all of it made one space.
        auto i = tokenWhere([&](size_t i) { return i + 1 < tokens_.size() && tokens_[i + 1].pos > tokens_[i].endPos; });
        if (!i) return std::nullopt;
        const int from = tokens_[*i].endPos;
        const int to = tokens_[*i + 1].pos;
        if (below(2) == 0) return Edit{from, to, u" "};
        const int a = from + static_cast<int>(below(static_cast<size_t>(to - from)));
        return Edit{a, a + 1 + static_cast<int>(below(static_cast<size_t>(to - a))), u""};
      }
      case 4: {  // a comment put in, cut or taken out
        if (!comments_.empty() && below(2) == 0) {
          const Comment& c = comments_[below(comments_.size())];
          switch (below(4)) {
            case 0:
              return Edit{c.pos, c.endPos, u""};
            case 1:
              return Edit{c.pos, c.pos + 1, u""};
            case 2:
              return Edit{c.endPos - 1, c.endPos, u""};
            default: {
              const int mid = c.pos + static_cast<int>(below(static_cast<size_t>(c.endPos - c.pos)));
              const char16_t* const cuts[] = {u"*/", u"\n", u"\r", u"@deprecated ", u"\n * @deprecated x\n"};
              return Edit{mid, mid, oneOf(cuts)};
            }
          }
        }
        const int at = boundary();
        const char16_t* const comments[] = {u"/* c */", u"// c\n", u"/** @deprecated */", u"/*", u"*/", u"///x\n",
                                            u"/**/",    u"//"};
        return Edit{at, at, oneOf(comments)};
      }
      case 5: {  // a unicode escape, or a unit made one
        const int at = below(2) == 0 ? boundary() : anywhere();
        if (at < size() && below(3) == 0) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(text_[at]));
          return Edit{at, at + 1, u"\\u" + String(buf, buf + 4)};
        }
        const char16_t* const escapes[] = {u"\\u0020", u"\\u0022", u"\\u005c", u"\\uuu000a", u"\\",
                                           u"\\u00",   u"\\u002f", u"\\u002a", u"\\u000d"};
        return Edit{at, at, oneOf(escapes)};
      }
      case 6: {  // inside a text block, or one put in
        if (auto i = tokenWhere([&](size_t i) { return tokens_[i].isTextBlock; })) {
          const Token& t = tokens_[*i];
          const int mid = t.pos + 3 + static_cast<int>(below(static_cast<size_t>(std::max(1, t.endPos - t.pos - 5))));
          const char16_t* const inside[] = {u"\n", u" ", u"\\\n", u"\\\"", u"\"\"\"", u"\\s", u"\r\n  ", u"\t"};
          return Edit{std::min(mid, t.endPos), std::min(mid, t.endPos), oneOf(inside)};
        }
        const int at = boundary();
        return Edit{at, at, u"\"\"\"\n  block\n  \"\"\""};
      }
      case 7: {  // the end of the text
        if (below(3) == 0) return Edit{std::max(0, size() - 1 - static_cast<int>(below(3))), size(), u""};
        const char16_t* const tails[] = {u"\n", u"\x1a", u"// end", u"/*", u"\"", u" x", u"\r", u"\\"};
        return Edit{size(), size(), oneOf(tails)};
      }
      default: {  // a few units anywhere, in place of others or of a slice of the text
        const int at = anywhere();
        const int end = std::min(size(), at + static_cast<int>(below(4)));
        const int from = anywhere();
        const int slice = std::min(size() - from, static_cast<int>(below(9)));
        return Edit{at, end, String(text_.substr(static_cast<size_t>(from), static_cast<size_t>(slice)))};
      }
    }
  }

  StringView text_;
  std::vector<Token> tokens_;
  std::vector<Comment> comments_;
  std::mt19937_64& random_;
  // The units edits are picked in, but at the end of the text.
  int lo_ = 0;
  int hi_;
};

std::string show(StringView text, const std::vector<Edit>& edits) {
  std::ostringstream s;
  s << "text of " << text.size() << " units, edits";
  for (const Edit& e : edits) s << " [" << e.pos << ", " << e.endPos << ") -> \"" << toUtf8(e.replacement) << "\"";
  return s.str();
}

}  // namespace

std::vector<CheckFailure> checkScanDerivation(std::string_view bytes) {
  std::optional<String> decoded = decodeUtf8(bytes);
  if (!decoded) return {};
  std::mt19937_64 random(hashBytes(bytes));
  std::vector<CheckFailure> failures;
  auto fail = [&](const std::string& entryPoint, const std::string& what) { failures.push_back({entryPoint, what}); };

  // Every text of the chain stays alive: a derived scan views its own text
  // and keeps values that view no other.
  std::deque<std::shared_ptr<const String>> texts{std::make_shared<const String>(std::move(*decoded))};
  std::unique_ptr<ScannedText> scan = completeScan(*texts.back());
  if (!scan->isCompleteAndClean()) {
    // Nothing is derived from a scan with a lexical error.
    const String more = *texts.back() + u" ";
    if (ScannedText::derive(std::move(scan), more, std::vector<TextEdit>{{0, 0, 1}})) {
      fail("derive", "a scan with a lexical error was derived from");
    }
    return failures;
  }
  // The tokenizer makes the base's line map, and the derived scan derives
  // its own from it; without one, it is made when asked for.
  if (random() % 4 != 0) scan->lineMap()->get();
  const size_t rounds = 1 + random() % 2;
  for (size_t round = 0; round < rounds; ++round) {
    const StringView before = *texts.back();
    const std::vector<Edit> edits = EditPicker(before, scan->scanner(), random).pick();
    if (edits.empty()) return failures;
    auto edited = std::make_shared<const String>(applyEdits(before, edits));
    const std::string where = show(before, edits) + (round > 0 ? " (derived again)" : "");
    std::unique_ptr<ScannedText> derived = ScannedText::derive(std::move(scan), *edited, textEditsOf(edits));
    texts.push_back(edited);
    if (!derived) return failures;
    std::unique_ptr<ScannedText> fresh = completeScan(*edited);
    if (const std::string d = compareScans(*fresh, *derived); !d.empty()) {
      fail("derive", where + ": " + d);
      return failures;
    }
    if (derived->lineMap()->get().getLineStarts() != LineMap(*edited).getLineStarts()) {
      fail("derive", where + ": the line starts differ");
      return failures;
    }
    if (round + 1 < rounds || !fresh->isCompleteAndClean()) {
      scan = std::move(derived);
      continue;
    }
    if (const std::string d = compareTokenized(edited, std::move(fresh), std::move(derived)); !d.empty()) {
      fail("JavaInput", where + ": " + d);
    }
  }
  return failures;
}

}  // namespace zd::fuzz
