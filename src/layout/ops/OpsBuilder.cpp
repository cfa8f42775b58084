// The op-stream builder: ops in step with the input tokens, and the
// questions the translator asks about the source as written.
#include "layout/ops/OpsBuilder.h"

#include <algorithm>
#include <utility>

#include "base/Errors.h"
#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "layout/doc/NonBreakingSpace.h"
#include "layout/doc/PlainRun.h"
#include "layout/ops/FormattingError.h"

namespace zd {

namespace {

// The failure of a sync past a token that no op took, apart from the path
// of every sync: made there, its strings and the throw had every call save
// and restore the registers they need.
[[noreturn, gnu::noinline, gnu::cold]] void failSkippedToken(const OpsBuilder& builder, const Tok& skipped) {
  throw FormattingError(builder.diagnostic(u"did not generate token \"" + String(skipped.getText()) + u"\""));
}

}  // namespace

constinit OpsBuilder::CommentFence OpsBuilder::CommentFence::FENCE;

void OpsBuilder::CommentFence::add(doc::DocBuilder&) {
  throw IllegalStateError(std::string("build() drops comment fences"));
}

OpsBuilder::OpsBuilder(const Input& input, Arena& arena)
    : input_(input),
      tokens_(input.getTokens()),
      arena_(arena),
      // A real file makes about three ops per token (java/util: 3.2, at
      // most 4.4); the list grows a block at a time from there.
      ops_(tokens_.size() * 3 + 16),
      besideComments_(tokensBesideComments(tokens_, tokens_.size())),
      space_(doc::NonBreakingSpace::make(arena)) {
  // No token is numbered as high: noteTokenOp() needs no bound.
  besideComments_.push_back(UINT32_MAX);
  besideOps_.reserve(besideComments_.size());
}

FormatterDiagnostic OpsBuilder::diagnostic(String message) const {
  // Before the first sync the position is below the text, after drain one
  // past its end; a diagnostic always points into the text.
  int position = std::clamp(inputPosition_, 0, static_cast<int>(input_.getText().size()));
  return input_.createDiagnostic(position, std::move(message));
}

void OpsBuilder::failCloseWithoutOpen() { throw IllegalStateError(); }

void OpsBuilder::addAll(std::span<Op* const> ops) {
  for (Op* op : ops) add(op);
}

void OpsBuilder::open(const Indent* plusIndent) {
  OpenOp* op = plainOpens_.find(plusIndent);
  if (!op) {
    op = OpenOp::make(arena_, plusIndent);
    plainOpens_.keep(plusIndent, op);
  }
  add(op);
}

void OpsBuilder::open(StringView debugName, const Indent* plusIndent) {
  open(OpenOp::builder().debugName(debugName).plusIndent(plusIndent));
}

void OpsBuilder::open(const Indent* plusIndent, BreakBehaviour breakBehaviour,
                      LastLevelBreakability breakabilityIfLastLevel) {
  const ShapedOpen shape{plusIndent, breakBehaviour, breakabilityIfLastLevel};
  OpenOp* op = shapedOpens_.find(shape);
  if (!op) {
    op = openOpFor(OpenOp::builder()
                       .plusIndent(plusIndent)
                       .breakBehaviour(breakBehaviour)
                       .breakabilityIfLastLevel(breakabilityIfLastLevel));
    shapedOpens_.keep(shape, op);
  }
  add(op);
}

void OpsBuilder::open(OpenOp* openOp) { add(openOp); }

void OpsBuilder::open(const OpenOp::Builder& openOp) { add(openOpFor(openOp)); }

OpenOp* OpsBuilder::openOpFor(const OpenOp::Builder& openOp) {
  // An open op is an immutable value whose id nothing reads but the debug
  // output, so equal ones can be one.
  constexpr size_t sets = std::tuple_size_v<decltype(builtOpens_)> / kOpenSetWays;
  const size_t set = openOp.slotHash() % sets;
  OpenOp** ways = builtOpens_.data() + set * kOpenSetWays;
  for (size_t i = 0; i < kOpenSetWays && ways[i]; ++i) {
    if (openOp.builds(*ways[i])) return ways[i];
  }
  uint8_t& way = nextOpenWay_[set];
  OpenOp* op = ways[way] = openOp.build(arena_);
  way = static_cast<uint8_t>((way + 1) % kOpenSetWays);
  return op;
}

void OpsBuilder::fenceComments() { add(&CommentFence::FENCE); }

void OpsBuilder::breakOp(doc::FillMode fillMode, StringView flat, const Indent* plusIndent,
                         const doc::BreakTag* optionalTag) {
  // A break is neither an open nor a close op.
  ops_.push_back(doc::Break::make(arena_, fillMode, flat, plusIndent, optionalTag));
}

void OpsBuilder::breakOp(doc::Break* b) { add(b); }

void OpsBuilder::failExpectedToken(StringView token) const {
  std::optional<StringView> peeked = peekToken();
  throw FormattingError(diagnostic(u"expected token: '" + (peeked ? String(*peeked) : String(u"null")) +
                                   u"'; generated " + String(token) + u" instead"));
}

void OpsBuilder::op(StringView op) {
  for (char16_t c : op) token(StringView(&c, 1), doc::Token::RealOrImaginary::REAL, Indent::ZERO, nullptr);
}

void OpsBuilder::guessToken(StringView token) {
  this->token(token, doc::Token::RealOrImaginary::IMAGINARY, Indent::ZERO, nullptr);
}

void OpsBuilder::sync(int inputPosition) {
  if (inputPosition <= inputPosition_) return;
  inputPosition_ = inputPosition;
  if (static_cast<size_t>(tokenI_) < tokens_.size() && inputPosition > tokens_[tokenI_].getTok().getPosition()) {
    const Tok& skipped = tokens_[tokenI_++].getTok();
    failSkippedToken(*this, skipped);
  }
}

void OpsBuilder::drain() {
  int end = static_cast<int>(input_.getText().size()) + 1;
  if (end > inputPosition_) {
    if (firstDrained_ < 0) firstDrained_ = tokenI_;
    while (static_cast<size_t>(tokenI_) < tokens_.size() && tokens_[tokenI_].getTok().getPosition() < end) {
      noteTokenOp();
      drainedOps_.push_back(static_cast<uint32_t>(ops_.size()));
      ops_.push_back(
          doc::Token::make(arena_, tokens_[tokenI_++], doc::Token::RealOrImaginary::IMAGINARY, Indent::ZERO));
    }
  }
  inputPosition_ = end;
  checkClosed(0);
}

void OpsBuilder::checkClosed(int k) {
  if (depth_ != k) throw FormattingError(diagnostic(u"saw " + toString16(depth_) + u" unclosed ops"));
}

void OpsBuilder::blankLineWanted(const BlankLineWanted& wanted) {
  if (static_cast<size_t>(tokenI_) >= tokens_.size()) {
    throw IllegalStateError(std::string("a blank-line wish after the last input token"));
  }
  inputMetadataBuilder_.blankLine(getI(tokens_[tokenI_]), wanted);
}

void OpsBuilder::markForPartialFormat() {
  if (lastPartialFormatBoundary_ == -1) {
    lastPartialFormatBoundary_ = tokenI_;
    return;
  }
  if (tokenI_ == lastPartialFormatBoundary_) return;
  inputMetadataBuilder_.markForPartialFormat(tokens_[lastPartialFormatBoundary_], tokens_[tokenI_ - 1]);
  lastPartialFormatBoundary_ = tokenI_;
}

namespace {

// Whether the comments before the token end on a line of their own: the
// last is a line or documentation comment, or a line break follows it. The
// op assembly then places a forced break after it (build()), and each of
// them stands in a split of its own between the break before the first
// and that one.
bool commentsEndOnTheirOwnLine(const Token& token) {
  bool any = false;
  bool ownLine = false;
  for (const Tok* tok : token.getToksBefore()) {
    if (tok->isComment()) {
      any = true;
      ownLine = !tok->isSlashStarComment() || tok->isJavadocComment();
    } else if (tok->isNewline()) {
      ownLine = true;
    }
  }
  return any && ownLine;
}

// The index of the first token at or after position, from the token at from.
size_t firstTokenFrom(const std::vector<Token>& tokens, size_t from, int position) {
  auto it = std::partition_point(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end(),
                                 [position](const Token& t) { return t.getTok().getPosition() < position; });
  return static_cast<size_t>(it - tokens.begin());
}

}  // namespace

bool OpsBuilder::mayGoPlain(int endPosition, int awayFrom, int awayTo) const {
  if (!plainAwayFrom_ || static_cast<size_t>(tokenI_) >= tokens_.size()) return false;
  const size_t end = firstTokenFrom(tokens_, tokenI_, endPosition);
  if (end <= static_cast<size_t>(tokenI_)) return false;
  // A tree that would end before its ";" or "}" would leave it to no op.
  if (StringView last = tokens_[end - 1].getTok().getSourceText(); last != u";" && last != u"}") return false;
  const Range toks = Range::closedOpen(tokens_[tokenI_].getTok().getIndex(), tokens_[end - 1].getTok().getIndex() + 1);
  if (inFull_ && inFull_->intersects(toks)) return false;
  const size_t first = std::min(firstTokenFrom(tokens_, 0, awayFrom), static_cast<size_t>(tokenI_));
  const size_t last = std::max(firstTokenFrom(tokens_, end, awayTo), end);
  // The ranges count toks: the span runs from the tok of the second token
  // before to that of the second token after, and so holds the comments
  // between them too.
  const int from = tokens_[first >= 2 ? first - 2 : 0].getTok().getIndex();
  const int to = tokens_[std::min(last + 1, tokens_.size() - 1)].getTok().getIndex() + 1;
  return !plainAwayFrom_->intersects(Range::closedOpen(from, to));
}

bool OpsBuilder::plainRunCuts(size_t first, size_t end, std::vector<size_t>& cuts) const {
  cuts.clear();
  // Only the tokens noted as beside comments can have any.
  for (size_t b = nextBeside_; besideComments_[b] < end; ++b) {
    const size_t m = besideComments_[b];
    const Token& token = tokens_[m];
    if (m != first && token.getToksBefore().hasComment() && (cuts.empty() || cuts.back() != m)) cuts.push_back(m);
    bool after = false;
    for (const Tok* tok : token.getToksAfter()) {
      if (!tok->isComment()) continue;
      // A marker comment looks for the literals of its line among the
      // token docs.
      if (tok->isSlashSlashComment() && NonNlsMarkers::isMarkersOnly(tok->getText())) return false;
      after = true;
    }
    if (after && m + 1 != end) cuts.push_back(m + 1);
  }
  return true;
}

void OpsBuilder::plainTokens(int endPosition) {
  const size_t end = firstTokenFrom(tokens_, tokenI_, endPosition);
  const size_t first = static_cast<size_t>(tokenI_);
  plainToks_.push_back(Range::closedOpen(tokens_[first].getTok().getIndex(), tokens_[end - 1].getTok().getIndex() + 1));
  if (plainRunCuts(first, end, runCuts_)) {
    // A plain run for each stretch of tokens without comments between
    // them, build() placing the comments before its first token and after
    // its last beside it, as beside the token docs it stands for. Without
    // such comments, the run alone stands for the level of the tokens:
    // the same range, width and toks, and nothing inside. The comments
    // before the first token, a member's documentation above all, go into
    // the first run where they end on a line of their own: they stand in
    // splits between forced breaks that the layout leaves out with the
    // member's, whose tokens keep the ranges two tokens away from them.
    const bool cut = !runCuts_.empty();
    runCuts_.push_back(end);
    if (cut) open(Indent::ZERO);
    size_t from = first;
    bool leading = commentsEndOnTheirOwnLine(tokens_[first]);
    for (const size_t to : runCuts_) {
      for (; besideComments_[nextBeside_] < to; ++nextBeside_) {
        besideOps_.push_back(static_cast<uint32_t>(ops_.size()));
      }
      ops_.push_back(doc::PlainRun::make(arena_, std::span<const Token>(tokens_).subspan(from, to - from), leading));
      from = to;
      leading = false;
    }
    tokenI_ = static_cast<int>(end);
    if (cut) close();
    sync(endPosition);
    return;
  }
  open(Indent::ZERO);
  while (static_cast<size_t>(tokenI_) < end) {
    noteTokenOp();
    ops_.push_back(
        doc::Token::make(arena_, tokens_[tokenI_++], doc::Token::RealOrImaginary::REAL, Indent::ZERO, nullptr));
  }
  close();
  sync(endPosition);
}

int OpsBuilder::getI(const Token& token) { return token.startTok().getIndex(); }

bool OpsBuilder::mostRecentTokenFollowedByNewline() const {
  if (tokenI_ == 0) throw IllegalStateError(std::string("No token was emitted yet"));
  for (const Tok* tok : tokens_[tokenI_ - 1].getToksAfter()) {
    if (tok->isNewline()) return true;
  }
  return false;
}

namespace {

const Token& inputTokenCovering(const Input& input, int position) {
  const Token* token = input.tokenAt(position);
  if (!token) throw NullValueError("no token covers position " + std::to_string(position));
  return *token;
}

}  // namespace

size_t OpsBuilder::lastTokenFrom(int position) const {
  const size_t n = tokens_.size();
  if (n == 0) return SIZE_MAX;
  auto startOf = [&](size_t m) { return tokens_[m].getTok().getPosition(); };
  // Steps doubling away from the next token, or from the last one found
  // when that lies between it and the position, until the position lies
  // between two tokens' starts, lo's at or before it and hi's after it (hi
  // may be n); then halves what lies between.
  size_t lo = std::min(static_cast<size_t>(tokenI_), n - 1);
  if (lastHeld_ > lo && lastHeld_ < n && startOf(lastHeld_) <= position) lo = lastHeld_;
  size_t hi = n;
  if (startOf(lo) <= position) {
    for (size_t step = 1;; step *= 2) {
      if (lo + step >= n) break;
      if (startOf(lo + step) > position) {
        hi = lo + step;
        break;
      }
      lo += step;
    }
  } else {
    hi = lo;
    for (size_t step = 1;; step *= 2) {
      if (hi == 0) return SIZE_MAX;
      lo = hi > step ? hi - step : 0;
      if (startOf(lo) <= position) break;
      hi = lo;
    }
  }
  const auto it = std::partition_point(tokens_.begin() + static_cast<std::ptrdiff_t>(lo) + 1,
                                       tokens_.begin() + static_cast<std::ptrdiff_t>(hi),
                                       [position](const Token& t) { return t.getTok().getPosition() <= position; });
  lastHeld_ = static_cast<size_t>(it - 1 - tokens_.begin());
  return lastHeld_;
}

const Token* OpsBuilder::tokenHolding(int position) const {
  const size_t k = lastTokenFrom(position);
  if (k == SIZE_MAX) return nullptr;
  const Tok& tok = tokens_[k].getTok();
  return position < tok.getPosition() + tok.length() ? &tokens_[k] : nullptr;
}

bool OpsBuilder::tokenAtHasText(int position, StringView text) const {
  const size_t k = lastTokenFrom(position);
  if (k != SIZE_MAX) {
    const Tok& tok = tokens_[k].getTok();
    const int tokEnd = tok.getPosition() + tok.length();
    if (position < tokEnd) return tok.getText() == text;
    // A blank right after a token's own tok starts a tok of blanks, and
    // the input gives it the token of the numbered tok before it (that
    // one) when it lies within that token's span, else none.
    const StringView units = input_.getText();
    if (position == tokEnd && static_cast<size_t>(position) < units.size() && tok.getText() != text) {
      const char16_t c = units[static_cast<size_t>(position)];
      if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') return false;
    }
  }
  const Token* token = input_.tokenAt(position);
  return token != nullptr && token->getTok().getText() == text;
}

const Token& OpsBuilder::tokenCovering(int position) const {
  if (const Token* token = tokenHolding(position)) return *token;
  return inputTokenCovering(input_, position);
}

int OpsBuilder::actualSize(int position, int length) const {
  const Token& startToken = tokenCovering(position);
  int start = startToken.getTok().getPosition();
  for (const Tok* tok : startToken.getToksBefore()) {
    if (tok->isComment()) start = std::min(start, tok->getPosition());
  }
  // Most items measured are one token: the one that holds both ends.
  const int last = position + length - 1;
  const Tok& startTok = startToken.getTok();
  const Token& endToken = startTok.getPosition() <= last && last < startTok.getPosition() + startTok.length()
                              ? startToken
                              : tokenCovering(last);
  int end = endToken.getTok().getPosition() + endToken.getTok().length();
  for (const Tok* tok : endToken.getToksAfter()) {
    if (tok->isComment()) end = std::max(end, tok->getPosition() + tok->length());
  }
  return end - start;
}

int OpsBuilder::actualColumn(int position) const {
  const Token& token = tokenCovering(position);
  const int start = token.getTok().getPosition();
  // One line look-up: a column counts the units from its line's start.
  const int column = input_.getColumnNumber(start) - 1;
  const int lineStart = start - column;
  // The toks before a token stand in text order, so they are all on its
  // line when the first is: then the token starts with the first comment
  // among them. When the first is on an earlier line, the token starts
  // where it stands.
  const auto& before = token.getToksBefore();
  if (before.empty() || (*before.begin())->getPosition() < lineStart) return column;
  for (const Tok* tok : before) {
    if (tok->isComment()) return tok->getPosition() - lineStart;
  }
  return column;
}

bool OpsBuilder::onOneLine(int from, int to) const {
  return Newlines::onOneLine(input_.getText(), static_cast<size_t>(from), static_cast<size_t>(to));
}

String OpsBuilder::OpsOutput::toString() const {
  String s = u"OpsOutput[ops=[";
  for (size_t i = 0; i < ops.size(); ++i) {
    if (i > 0) s += u", ";
    s += ops[i]->toString();
  }
  return s + u"], inputMetadata=" + inputMetadata.toString() + u"]";
}

String OpsBuilder::toString() const {
  String ops = u"[";
  for (size_t i = 0; i < ops_.size(); ++i) {
    if (i > 0) ops += u", ";
    ops += ops_[i]->toString();
  }
  ops += u"]";
  return u"OpsBuilder{input=" + input_.InputOutput::toString() + u", ops=" + ops + u", tokenI=" + toString16(tokenI_) +
         u", inputPosition=" + toString16(inputPosition_) + u"}";
}

}  // namespace zd
