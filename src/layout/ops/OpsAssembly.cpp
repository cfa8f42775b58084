// The op list assembly, OpsBuilder::build(): the comments, spaces and line
// breaks attached to the input tokens become comment docs with the breaks
// and spaces around them, placed outside the levels that their token opens
// or closes; marker comments get room reserved beside their string
// literals; blank lines after comments become wishes; fences and spaces
// that follow a forced break are dropped.
#include <algorithm>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/NonNlsMarkers.h"
#include "layout/doc/Comment.h"
#include "layout/doc/NonBreakingSpace.h"
#include "layout/doc/PlainRun.h"
#include "layout/doc/ReservedWidth.h"
#include "layout/doc/State.h"
#include "layout/ops/OpsBuilder.h"

namespace zd {

namespace {

bool isForcedBreak(const Op* op) {
  return op->isBreak() && static_cast<const doc::Break*>(op)->fillMode() == doc::FillMode::FORCED;
}

// An op to place right before the op at `index` of the stream.
struct Placement {
  size_t index;
  Op* op;
};

// The ops placed beside the stream, in the order they were placed; ops placed
// at one index keep that order. One flat list instead of a list per op: most
// ops get nothing placed before them, and comments are placed at rising
// indexes (a token's leading comments go at or after the previous token's
// trailing ones) but for a marker comment moved back before an operator, so
// the list is sorted, stably, only when that happened.
class Placements {
 public:
  void add(size_t index, Op* op) {
    if (!list_.empty() && index < list_.back().index) sorted_ = false;
    list_.push_back({index, op});
  }

  std::span<const Placement> inOrder() {
    if (!sorted_) {
      std::stable_sort(list_.begin(), list_.end(),
                       [](const Placement& a, const Placement& b) { return a.index < b.index; });
      sorted_ = true;
    }
    return list_;
  }

 private:
  std::vector<Placement> list_;
  bool sorted_ = true;
};

}  // namespace

// Halves the runs of tokens until each gap that holds comments is found,
// which reads a few tokens per comment instead of every token.
std::vector<uint32_t> OpsBuilder::tokensBesideComments(const std::vector<Token>& tokens, size_t count) {
  std::vector<uint32_t> found;
  if (count == 0) return found;
  auto add = [&](size_t m) {
    if (found.empty() || found.back() < m) found.push_back(static_cast<uint32_t>(m));
  };
  auto number = [&](size_t m) { return static_cast<int64_t>(tokens[m].getTok().getIndex()); };
  // The first token may have comments before it, the last after it.
  add(0);
  // Pairs of tokens a < b whose gap is still to be looked at, the leftmost on top.
  std::vector<std::pair<size_t, size_t>> pending{{0, count - 1}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (number(b) - number(a) == static_cast<int64_t>(b - a)) continue;
    if (b == a + 1) {
      add(a);
      add(b);
      continue;
    }
    const size_t mid = a + (b - a) / 2;
    pending.emplace_back(mid, b);
    pending.emplace_back(a, mid);
  }
  add(count - 1);
  return found;
}

bool OpsBuilder::isNonNlsComment(const Tok& tok) {
  return tok.isSlashSlashComment() && contains(tok.getText(), u"$NON-NLS");
}

std::vector<Op*> OpsBuilder::makeComment(const Tok& tok, bool trailing) {
  std::vector<Op*> ops{doc::Comment::make(arena_, tok, trailing)};
  if (!tok.isSlashStarComment()) ops.push_back(doc::Break::makeForced(arena_));
  return ops;
}

std::vector<int> OpsBuilder::nonNlsLiterals(const Token& token, const Tok& comment,
                                            const std::vector<const Token*>& tokenByTokIndex,
                                            const std::unordered_map<const Token*, int>& tokenOpIndex) const {
  int line = input_.getLineNumber(token.getTok().getPosition());
  Range range = input_.getRanges(line - 1);
  std::vector<int> candidates;
  int end = std::min(comment.getIndex(), range.upperEndpoint());
  for (int t = std::max(range.lowerEndpoint(), 0); t < end; ++t) {
    if (t < static_cast<int>(tokenByTokIndex.size()) && tokenByTokIndex[t] &&
        tokenByTokIndex[t]->getTok().getText().starts_with(u"\"")) {
      candidates.push_back(t);
    }
  }
  std::optional<Range> region = inputMetadataBuilder_.regionContaining(comment.getIndex());
  std::vector<int> literals;
  for (int m : NonNlsMarkers::numbers(comment.getText())) {
    int literal = m >= 1 && m <= static_cast<int>(candidates.size()) ? candidates[m - 1] : -1;
    bool found = literal >= 0 && region && region->contains(literal) && tokenOpIndex.count(tokenByTokIndex[literal]);
    literals.push_back(found ? literal : -1);
  }
  return literals;
}

OpsBuilder::OpsOutput OpsBuilder::build() {
  markForPartialFormat();
  const size_t n = ops_.size();
  // Ops to place right before the op at an index; index n is after the last.
  Placements insertedOps;
  Placements reservedWidthOps;
  // The op index of the real tokens up to the one placing a marker comment;
  // only marker comments ask for it, so it is filled as they do.
  std::unordered_map<const Token*, int> tokenOpIndex;
  size_t tokenOpIndexUpTo = 0;
  std::vector<const Token*> tokenByTokIndex;  // built on first need
  // What makeComment() returns, placed without a list of its own.
  auto placeComment = [&](size_t index, const Tok& tok, bool trailing) {
    insertedOps.add(index, doc::Comment::make(arena_, tok, trailing));
    if (!tok.isSlashStarComment()) insertedOps.add(index, doc::Break::makeForced(arena_));
  };

  // Places what stands beside the token op at i.
  auto placeBeside = [&](size_t i) {
    // A plain run stands for its tokens, which have no comments between
    // them: what stands before it is its first token's, what stands after
    // it its last one's, as for the level of their token docs it replaces.
    const doc::Token* tokenOp = ops_[i]->isToken() ? static_cast<const doc::Token*>(ops_[i]) : nullptr;
    const auto* run = tokenOp ? nullptr : static_cast<const doc::PlainRun*>(ops_[i]);
    const Token& token = tokenOp ? tokenOp->getToken() : run->first();
    // A run that holds its first token's comments has nothing placed before it.
    const AttachedToks before = run && run->holdsLeadingComments() ? AttachedToks() : token.getToksBefore();
    const Token& after = tokenOp ? token : run->last();
    const Indent* plusIndentCommentsBefore = tokenOp ? tokenOp->plusIndentCommentsBefore() : Indent::ZERO;
    const Indent* trailingIndent = tokenOp ? tokenOp->breakAndIndentTrailingComment() : nullptr;
    // Comments before the token go before the levels that open right in
    // front of it, comments after it after the levels that close behind it.
    size_t j = i;
    size_t k = i;
    auto widen = [&] {
      while (j > 0 && ops_[j - 1]->isOpenOp()) --j;
      while (k + 1 < n && ops_[k + 1]->isCloseOp()) ++k;
    };

    if (!tokenOp || tokenOp->realOrImaginary() == doc::Token::RealOrImaginary::REAL) {
      // Most tokens have no comment beside them, and then nothing to place.
      if (!before.hasComment() && !after.getToksAfter().hasComment()) return;
      widen();
      int newlines = 0;
      bool space = false;
      bool lastWasComment = false;
      bool allowBlankAfterLastComment = false;
      for (const Tok* tok : before) {
        if (tok->isNewline()) {
          ++newlines;
        } else if (tok->isComment()) {
          insertedOps.add(
              j, doc::Break::make(arena_, tok->isSlashSlashComment() ? doc::FillMode::FORCED : doc::FillMode::UNIFIED,
                                  StringView(), plusIndentCommentsBefore));
          placeComment(j, *tok, false);
          if (tok->isJavadocComment()) insertedOps.add(j, doc::Break::makeForced(arena_));
          space = tok->isSlashStarComment();
          allowBlankAfterLastComment =
              tok->isSlashSlashComment() || (tok->isSlashStarComment() && !tok->isJavadocComment());
          lastWasComment = true;
          newlines = 0;
        }
      }
      // A blank line between the last line or block comment and the token survives.
      if (allowBlankAfterLastComment && newlines >= 2) {
        inputMetadataBuilder_.blankLine(token.getTok().getIndex(), BlankLineWanted::YES);
      }
      if (lastWasComment && newlines >= 1) {
        insertedOps.add(j, doc::Break::makeForced(arena_));
      } else if (space) {
        insertedOps.add(j, space_);
      }

      // A marker comment after an operator stays on the line of the operand before it.
      size_t afterIndex = k + 1;
      if (after.getTok().getText() == u"+" && k >= 1 && ops_[k - 1]->isBreak()) {
        for (const Tok* tok : after.getToksAfter()) {
          if (isNonNlsComment(*tok)) {
            afterIndex = k - 1;
            break;
          }
        }
      }
      for (const Tok* tok : after.getToksAfter()) {
        if (!tok->isComment()) continue;
        bool breakAfter = tok->isJavadocComment() || (tok->isSlashStarComment() && trailingIndent);
        if (breakAfter) {
          insertedOps.add(afterIndex, doc::Break::make(arena_, doc::FillMode::FORCED, StringView(),
                                                       trailingIndent ? trailingIndent : Indent::ZERO));
        } else {
          insertedOps.add(afterIndex, space_);
        }
        if (tok->isSlashSlashComment() && NonNlsMarkers::isMarkersOnly(tok->getText())) {
          for (; tokenOpIndexUpTo <= i; ++tokenOpIndexUpTo) {
            const size_t q = tokenOpIndexUpTo;
            if (!ops_[q]->isToken()) continue;
            auto* op = static_cast<doc::Token*>(ops_[q]);
            if (op->realOrImaginary() == doc::Token::RealOrImaginary::REAL) {
              tokenOpIndex[&op->getToken()] = static_cast<int>(q);
            }
          }
          if (tokenByTokIndex.empty()) {
            tokenByTokIndex.assign(input_.getkN() + 1, nullptr);
            for (const Token& t : tokens_) {
              int index = t.getTok().getIndex();
              if (index >= 0 && index < static_cast<int>(tokenByTokIndex.size())) tokenByTokIndex[index] = &t;
            }
          }
          std::vector<int> literals = nonNlsLiterals(after, *tok, tokenByTokIndex, tokenOpIndex);
          std::vector<int> numbers = NonNlsMarkers::numbers(tok->getText());
          for (size_t m = 0; m < literals.size() && m < numbers.size(); ++m) {
            if (literals[m] < 0) continue;
            auto p = tokenOpIndex.find(tokenByTokIndex[literals[m]]);
            if (p == tokenOpIndex.end()) continue;
            // Room for the marker the output writer moves next to the literal.
            int width = static_cast<int>(NonNlsMarkers::marker(numbers[m]).size()) + 1;
            reservedWidthOps.add(p->second + 1, doc::ReservedWidth::make(arena_, width));
          }
          insertedOps.add(afterIndex, doc::Comment::makeNonNlsMarkers(arena_, *tok, std::move(literals)));
          insertedOps.add(afterIndex, doc::Break::makeForced(arena_));
        } else {
          placeComment(afterIndex, *tok, true);
        }
        if (breakAfter) {
          insertedOps.add(afterIndex, doc::Break::make(arena_, doc::FillMode::FORCED, StringView(), Indent::ZERO));
        }
      }
    } else {
      // A token the translator did not emit: its text is copied as written.
      widen();
      int newlines = 0;
      bool lastWasComment = false;
      for (const Tok* tok : token.getToksBefore()) {
        if (tok->isNewline()) {
          ++newlines;
        } else if (tok->isComment()) {
          newlines = 0;
          lastWasComment = true;
        }
        if (lastWasComment && newlines >= 1) insertedOps.add(j, doc::Break::makeForced(arena_));
        insertedOps.add(j, doc::Comment::make(arena_, *tok));
      }
      for (const Tok* tok : token.getToksAfter()) insertedOps.add(k + 1, doc::Comment::make(arena_, *tok));
    }
  };

  if (tokenOpsInStep_) {
    // The n-th token op is the n-th token's: only the tokens that may have
    // comments beside them, noted as they were emitted, and those drain()
    // emitted need a look, in order.
    const size_t real = firstDrained_ >= 0 ? static_cast<size_t>(firstDrained_) : static_cast<size_t>(tokenI_);
    // A plain run is noted once for each of its tokens noted, and placed
    // beside once.
    for (size_t b = 0; b < besideOps_.size() && besideComments_[b] < real; ++b) {
      if (b == 0 || besideOps_[b] != besideOps_[b - 1]) placeBeside(besideOps_[b]);
    }
    for (uint32_t i : drainedOps_) placeBeside(i);
  } else {
    for (size_t i = 0; i < n; ++i) {
      if (ops_[i]->isToken() || ops_[i]->opKind() == OpKind::PLAIN_RUN) placeBeside(i);
    }
  }

  // The token notes and the metadata builder are not read again; they go
  // before the stream grows.
  besideComments_ = {};
  besideOps_ = {};
  drainedOps_ = {};
  InputMetadata inputMetadata = std::move(inputMetadataBuilder_).build();

  // The stream is written into a list of its own while the builder's is
  // read, and each block of the builder's goes once it is read: at the end
  // of translation, the task's peak of memory for some files, the two
  // lists together hold little more than the stream.
  const doc::State start = doc::State::startingState();
  std::span<const Placement> inserted = insertedOps.inOrder();
  std::span<const Placement> reserved = reservedWidthOps.inOrder();
  OpList stream(n + inserted.size() + reserved.size());
  // The ops before the block being written, and that block's slots.
  size_t before = 0;
  Op** blockStart = nullptr;
  Op** out = nullptr;
  Op** outEnd = nullptr;
  auto write = [&](Op* op) {
    if (out == outEnd) {
      before += static_cast<size_t>(out - blockStart);
      blockStart = out = stream.writeBlock();
      outEnd = out + stream.blockSize();
    }
    *out++ = op;
  };
  // The index the next op written takes.
  auto written = [&] { return before + static_cast<size_t>(out - blockStart); };
  std::vector<size_t> commentIndexes;
  bool afterForcedBreak = false;
  auto appendInserted = [&](Op* op) {
    if (afterForcedBreak && op->isNonBreakingSpace()) return;
    if (op->isComment()) commentIndexes.push_back(written());
    write(op);
    afterForcedBreak = isForcedBreak(op);
  };
  size_t nextInserted = 0;
  size_t nextReserved = 0;
  // The next index that has ops placed before it: most ops have none.
  auto nextPlacement = [&] {
    size_t a = nextInserted < inserted.size() ? inserted[nextInserted].index : n;
    size_t b = nextReserved < reserved.size() ? reserved[nextReserved].index : n;
    return std::min(a, b);
  };
  size_t placedAt = nextPlacement();
  // No op placed beside the stream opens a level.
  size_t openOps = 0;
  // Read a block at a time, each freed once read.
  size_t i = 0;
  for (size_t b = 0; b < ops_.blockCount(); ++b) {
    const std::span<Op* const> block = ops_.block(b);
    size_t k = 0;
    while (k < block.size()) {
      if (i == placedAt) {
        for (; nextReserved < reserved.size() && reserved[nextReserved].index == i; ++nextReserved) {
          write(reserved[nextReserved].op);
        }
        for (; nextInserted < inserted.size() && inserted[nextInserted].index == i; ++nextInserted) {
          appendInserted(inserted[nextInserted].op);
        }
        placedAt = nextPlacement();
      }
      if (out == outEnd) {
        before += static_cast<size_t>(out - blockStart);
        blockStart = out = stream.writeBlock();
        outEnd = out + stream.blockSize();
      }
      // A stretch of ops with nothing placed among them, each writing at
      // most itself, and room for all of them in the block being written:
      // every op of the stream passes here, with no check but its kind.
      const size_t stretch = std::min({block.size() - k, placedAt - i, static_cast<size_t>(outEnd - out)});
      const size_t stop = k + stretch;
      i += stretch;
      for (; k < stop; ++k) {
        Op* op = block[k];
        switch (op->opKind()) {
          case OpKind::COMMENT_FENCE:
            continue;
          case OpKind::OPEN_OP:
            // An open op leaves the flag as it was.
            *out++ = op;
            ++openOps;
            continue;
          case OpKind::NON_BREAKING_SPACE:
            if (afterForcedBreak) continue;
            break;
          case OpKind::BREAK: {
            auto* b = static_cast<doc::Break*>(op);
            if (afterForcedBreak && b->evalPlusIndent(start) == 0 && b->flat() == u" ") continue;
            *out++ = op;
            afterForcedBreak = b->fillMode() == doc::FillMode::FORCED;
            continue;
          }
          case OpKind::COMMENT:
            commentIndexes.push_back(written());
            break;
          default:
            break;
        }
        // No break, so no forced break.
        *out++ = op;
        afterForcedBreak = false;
      }
    }
    ops_.releaseBefore(i);
  }
  // What is left goes after the last op; a reserved width there has no literal to follow.
  for (; nextInserted < inserted.size(); ++nextInserted) appendInserted(inserted[nextInserted].op);
  stream.endWriting(out);
  stream.setOpenOps(openOps);
  // The builder keeps no list: the stream returned is the only one.
  ops_ = OpList();
  return OpsOutput{std::move(stream), std::move(inputMetadata), std::move(commentIndexes)};
}

}  // namespace zd
