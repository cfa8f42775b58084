// The scan of an edited text made from the scan of the text before the
// edits (ScannedText::derive). String reflow replaces a few literals of a
// text it has scanned already, and scanning the result from its first unit
// cost as much as the first scan. The lexer keeps no state from one token
// of a clean scan to the next but where it stands, so a fresh lex of the
// edited text, started at a token of the old one before an edit, gives the
// old tokens again, moved along, as soon as it starts a token where the old
// text started one past the edit: from there on the two texts are the same.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "frontend/lex/JavaScanner.h"

namespace zd::frontend {

class ScanDerivation {
 public:
  ScanDerivation(const ScannedText& base, ScannedText& out, std::span<const TextEdit> edits)
      : base_(base.scanner()),
        out_(out.scanner_),
        outLog_(out.log_),
        edits_(edits),
        baseText_(base_.text()),
        edited_(out_.text()) {}

  bool run();

 private:
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();

  const Token& baseToken(size_t i) const { return base_.tokens_[i]; }
  size_t baseTokenCount() const { return base_.tokens_.size(); }
  char16_t baseUnit(int pos) const {
    return pos >= 0 && static_cast<size_t>(pos) < baseText_.size() ? baseText_[pos] : u'\0';
  }
  // The last base token at or after from that starts before pos, or kNone.
  size_t lastTokenBefore(int pos, size_t from) const;
  // The edits are in order, apart, inside the base text, and make edited.
  bool editsFit() const;
  // Base tokens [next, end), comments and long comment counts standing
  // before a base offset, copied with the offsets moved by delta_.
  void copyTokens(size_t end);
  void copyCommentsBefore(int pos);
  void copyManyCommentsUpTo(int pos);
  // Where a value viewing the base text views the edited one.
  void relocate(Token& t, int delta) const;

  const JavaScanner& base_;
  JavaScanner& out_;
  const Log& outLog_;
  std::span<const TextEdit> edits_;
  StringView baseText_;
  StringView edited_;
  // The next base token, comment and long comment count to copy, and the
  // edited offset less the base one past the edits made so far.
  size_t nextToken_ = 0;
  size_t nextComment_ = 0;
  size_t nextMany_ = 0;
  int delta_ = 0;
};

size_t ScanDerivation::lastTokenBefore(int pos, size_t from) const {
  // Tokens are in order of their offsets.
  size_t lo = from;
  size_t hi = baseTokenCount();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (baseToken(mid).pos < pos) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo == from ? kNone : lo - 1;
}

bool ScanDerivation::editsFit() const {
  int64_t length = static_cast<int64_t>(baseText_.size());
  int end = 0;
  for (const TextEdit& edit : edits_) {
    if (edit.pos < end || edit.endPos < edit.pos || edit.length < 0) return false;
    end = edit.endPos;
    length += edit.length - (edit.endPos - edit.pos);
  }
  return end <= static_cast<int>(baseText_.size()) && length == static_cast<int64_t>(edited_.size());
}

void ScanDerivation::relocate(Token& t, int delta) const {
  const auto at = reinterpret_cast<uintptr_t>(t.valueData);
  const auto begin = reinterpret_cast<uintptr_t>(baseText_.data());
  const auto end = reinterpret_cast<uintptr_t>(baseText_.data() + baseText_.size());
  // Any other value lives in the storage of a lexer that the new scan
  // adopts.
  if (t.valueData == nullptr || at < begin || at > end) return;
  t.valueData = edited_.data() + (t.valueData - baseText_.data()) + delta;
}

void ScanDerivation::copyTokens(size_t end) {
  // Chunk by chunk of either list: most of a large text's tokens are
  // copied here.
  while (nextToken_ < end) {
    const std::span<const Token> from = base_.tokens_.runFrom(nextToken_);
    const std::span<Token> to = out_.tokens_.growUpTo(std::min(from.size(), end - nextToken_));
    for (size_t i = 0; i < to.size(); ++i) {
      Token t = from[i];
      relocate(t, delta_);
      t.pos += delta_;
      t.endPos += delta_;
      to[i] = t;
    }
    nextToken_ += to.size();
  }
}

void ScanDerivation::copyCommentsBefore(int pos) {
  const std::vector<Comment>& comments = base_.comments_;
  for (; nextComment_ < comments.size() && comments[nextComment_].pos < pos; ++nextComment_) {
    Comment c = comments[nextComment_];
    c.pos += delta_;
    c.endPos += delta_;
    out_.comments_.push_back(c);
  }
}

void ScanDerivation::copyManyCommentsUpTo(int pos) {
  const std::vector<std::pair<int, size_t>>& many = base_.manyComments_;
  for (; nextMany_ < many.size() && many[nextMany_].first <= pos; ++nextMany_) {
    out_.manyComments_.emplace_back(many[nextMany_].first + delta_, many[nextMany_].second);
  }
}

bool ScanDerivation::run() {
  if (!editsFit()) return false;
  const size_t n = baseTokenCount();
  size_t e = 0;
  while (e < edits_.size()) {
    // The window starts at the last token before the edit, whose comments
    // stand before it, untouched; with none, at the start of the text.
    const size_t start = lastTokenBefore(edits_[e].pos, nextToken_);
    if (start == kNone && nextToken_ != 0) return false;
    int windowStart = 0;
    std::optional<uint8_t> carried;
    size_t at = 0;  // the base token the window's tokens are matched against
    if (start != kNone) {
      const Token& first = baseToken(start);
      // A backslash there could be read as part of an escape that starts
      // before it, or the token before could read on into an escape.
      if (baseUnit(first.pos) == u'\\') return false;
      if (start > 0 && baseUnit(baseToken(start - 1).endPos) == u'\\') return false;
      copyTokens(start);
      copyCommentsBefore(first.pos);
      copyManyCommentsUpTo(first.pos);
      windowStart = first.pos + delta_;
      carried = first.commentCount;
      at = start;
    }
    out_.lexFrom(windowStart);
    // The edits the window has reached, with the offsets past them.
    int deltaAfter = delta_;
    int editedEnd = 0;
    size_t next = e;
    auto reach = [&] {
      const TextEdit& edit = edits_[next++];
      editedEnd = edit.pos + deltaAfter + edit.length;
      deltaAfter += edit.length - (edit.endPos - edit.pos);
    };
    reach();
    for (bool firstToken = true;; firstToken = false) {
      out_.lexOne();
      Token& t = out_.tokens_.back();
      if (outLog_.hasErrors()) return false;
      // The window's first token starts where the lexer does: its comments
      // are those of the base token. One that starts further on (the edit
      // made the base token's start a comment) has those the lexer met as
      // well: where the base token had none, they are all; else give up.
      if (firstToken && carried) {
        if (t.pos == windowStart) {
          t.commentCount = *carried;
        } else if (*carried != 0) {
          return false;
        }
      }
      if (t.kind == TokenKind::EOF_) {
        // The rest of the text is lexed anew.
        nextToken_ = n;
        nextComment_ = base_.comments_.size();
        nextMany_ = base_.manyComments_.size();
        return true;
      }
      // A token that starts in or at an edit the window has not reached yet
      // takes the window through it.
      while (next < edits_.size() && edits_[next].pos + deltaAfter <= t.pos) reach();
      if (t.pos < editedEnd) continue;
      const int basePos = t.pos - deltaAfter;
      while (at < n && baseToken(at).pos < basePos) ++at;
      if (at == n || baseToken(at).pos != basePos) continue;
      // A token before which the next edit's window would start is no
      // place to stop: it may read on into that edit.
      if (next < edits_.size() && lastTokenBefore(edits_[next].pos, at) == at) {
        reach();
        continue;
      }
      const Token& same = baseToken(at);
      if (baseUnit(same.pos) == u'\\' || baseUnit(same.endPos) == u'\\') return false;
      if (t.kind != same.kind || t.endPos - t.pos != same.endPos - same.pos || t.isTextBlock != same.isTextBlock) {
        return false;
      }
      break;
    }
    // From the token the window stopped at on, the base's tokens follow,
    // with the comments after it; its own are the window's.
    const int stop = baseToken(at).pos;
    nextToken_ = at + 1;
    const std::vector<Comment>& comments = base_.comments_;
    nextComment_ = static_cast<size_t>(std::lower_bound(comments.begin(), comments.end(), stop,
                                                        [](const Comment& c, int pos) { return c.pos < pos; }) -
                                       comments.begin());
    const std::vector<std::pair<int, size_t>>& many = base_.manyComments_;
    nextMany_ =
        static_cast<size_t>(std::upper_bound(many.begin(), many.end(), stop,
                                             [](int pos, const std::pair<int, size_t>& m) { return pos < m.first; }) -
                            many.begin());
    delta_ = deltaAfter;
    e = next;
  }
  copyTokens(n);
  copyCommentsBefore(std::numeric_limits<int>::max());
  copyManyCommentsUpTo(std::numeric_limits<int>::max());
  return true;
}

namespace {

// The line starts of the edited text from those of the base text. A start
// lies just past a '\n', or past a '\r' that no '\n' follows: it depends
// on the units on either side of it alone. Around each edit, from the unit
// before it to the unit after it, the starts are found anew; every other
// start is the base's, moved along.
std::vector<int> deriveLineStarts(const std::vector<int>& base, StringView edited, std::span<const TextEdit> edits) {
  std::vector<int> starts;
  starts.reserve(base.size() + 16);
  const int n = static_cast<int>(edited.size());
  size_t next = 0;  // the next base start
  int delta = 0;
  int windowEnd = -1;
  for (size_t e = 0; e < edits.size();) {
    const int lo = std::max(0, edits[e].pos + delta - 1);
    // The base starts since the last window, and none that it found.
    for (; next < base.size() && base[next] + delta <= lo; ++next) {
      if (base[next] + delta > windowEnd) starts.push_back(base[next] + delta);
    }
    int hi = 0;
    // Edits whose windows meet are one window.
    do {
      delta += edits[e].length - (edits[e].endPos - edits[e].pos);
      hi = std::min(n, edits[e].endPos + delta + 1);
      ++e;
    } while (e < edits.size() && edits[e].pos + delta - 1 <= hi);
    for (int i = lo; i < hi; ++i) {
      const char16_t c = edited[i];
      if (c == u'\n' || (c == u'\r' && (i + 1 >= n || edited[i + 1] != u'\n'))) starts.push_back(i + 1);
    }
    windowEnd = hi;
    while (next < base.size() && base[next] + delta <= hi) ++next;
  }
  for (; next < base.size(); ++next) starts.push_back(base[next] + delta);
  return starts;
}

}  // namespace

std::unique_ptr<ScannedText> ScannedText::derive(std::unique_ptr<ScannedText> base, StringView edited,
                                                 std::span<const TextEdit> edits) {
  if (!base || !base->isCompleteAndClean() || edits.empty()) return nullptr;
  std::unique_ptr<ScannedText> out(new ScannedText(edited, JavaScanner::Unscanned{}));
  if (!ScanDerivation(*base, *out, edits).run()) return nullptr;
  JavaScanner& scanner = out->scanner_;
  scanner.current_ = &scanner.tokens_[0];
  scanner.previous_ = scanner.current_;
  scanner.adoptValuesOf(base->scanner_);
  // The line map, when the base's was made, is derived too.
  if (const LineMap* baseLines = base->lineMap_ ? base->lineMap_->ifMade() : nullptr) {
    out->lineMap_ = std::make_shared<const LazyLineMap>(
        LineMap(edited, deriveLineStarts(baseLines->getLineStarts(), edited, edits)));
  }
  return out;
}

}  // namespace zd::frontend
