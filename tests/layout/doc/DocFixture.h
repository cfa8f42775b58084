// Helpers for tests of the document model: a recording output that lays
// written texts out the way the output writer does (no leading line breaks,
// consecutive line breaks merged, no trailing spaces), a comments helper that
// returns comments as written, and a fixture that builds op streams from a
// compact notation, nests them and lays them out.
//
// Notation, items separated by spaces:
//   [ ]        open a level (zero indent) / close it
//   [+4 [-2    open with that plusIndent
//   [...:opt   options, any number: last (preferBreakingLastInnerLevel(false)),
//              lastkeep, suffix (inlineSuffix), fit / fitkeep
//              (breakOnlyIfInnerLevelsThenFitOnOneLine), abort, accept, check,
//              simple (ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER),
//              complex, first (IF_FIRST_LEVEL_FITS), limitN (column limit N)
//   ^  ^^      UNIFIED break with flat " " / ""
//   ~  ~~      INDEPENDENT break with flat " " / ""
//   !          FORCED break
//   break suffixes: +N or -N (plusIndent), #N (tag N), @N+M (plusIndent
//              If(tag N, M, 0)), * (hasColumnLimit)
//   _          a non-breaking space
//   %N         a reserved width of N
//   anything else is a token with that text
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Arena.h"
#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/CommentsHelper.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/Level.h"
#include "layout/doc/NonBreakingSpace.h"
#include "layout/doc/Obs.h"
#include "layout/doc/ReservedWidth.h"
#include "layout/doc/State.h"
#include "layout/doc/Token.h"
#include "layout/io/Input.h"
#include "layout/ops/OpenOp.h"

namespace zd::testing {

class RecordingOutput final : public Output {
 public:
  struct Call {
    String text;
    Range range;
  };

  void append(const doc::State&, StringView text, const Range& range) override {
    calls.push_back({String(text), range});
    if (text == u"\n") {
      if (!text_.empty()) newlinePending_ = true;
      spaces_ = 0;
      return;
    }
    for (char16_t c : text) {
      if (c == u' ') {
        ++spaces_;
      } else if (c == u'\n') {
        newlinePending_ = true;
        spaces_ = 0;
      } else {
        if (newlinePending_) text_ += u'\n';
        newlinePending_ = false;
        text_.append(spaces_, u' ');
        spaces_ = 0;
        text_ += c;
      }
    }
  }
  void appendNonNlsMarkers(const doc::State& state, StringView text, const Range& range,
                           std::span<const int>) override {
    append(state, text, range);
  }
  void indent(int spaces) override { spaces_ += spaces; }

  const String& text() const { return text_; }
  std::string utf8() const { return toUtf8(text_); }

  std::vector<Call> calls;

 private:
  String text_;
  int spaces_ = 0;
  bool newlinePending_ = false;
};

// Returns every comment as written; counts the calls.
class VerbatimCommentsHelper final : public CommentsHelper {
 public:
  String rewrite(const Tok& tok, int, int column0) override {
    ++calls;
    columns.push_back(column0);
    return String(tok.getSourceText());
  }
  int calls = 0;
  std::vector<int> columns;
};

// Records what the search reports, one line per report.
class RecordingSink final : public doc::Sink {
 public:
  std::string getOutput() override { return ""; }
  doc::FinishExplorationNode& startExplorationNode(UniqueId explorationId, std::optional<UniqueId> parentLevelId,
                                                   StringView humanDescription, int startColumn,
                                                   const doc::State* incomingState) override {
    events.push_back("start " + toUtf8(humanDescription) + " col=" + std::to_string(startColumn) +
                     (parentLevelId ? "" : " root") + (incomingState ? "" : " stateless"));
    explorationIds.push_back(explorationId);
    struct Finish final : doc::FinishExplorationNode {
      RecordingSink* sink;
      std::string name;
      void finishNode(doc::Level&, const doc::State& finalState) override {
        sink->events.push_back("finish " + name + " lines=" + std::to_string(finalState.numLines()));
      }
    };
    auto f = std::make_unique<Finish>();
    f->sink = this;
    f->name = toUtf8(humanDescription);
    handles_.push_back(std::move(f));
    return static_cast<doc::FinishExplorationNode&>(*handles_.back());
  }
  doc::FinishLevelNode& writeLevelNode(UniqueId, UniqueId, const doc::State&, doc::Level& level) override {
    events.push_back("level " + std::to_string(level.getDocs().size()) + " docs");
    struct Finish final : doc::FinishLevelNode {
      RecordingSink* sink;
      void finishNode(UniqueId accepted) override {
        size_t i = 0;
        while (i < sink->explorationIds.size() && sink->explorationIds[i] != accepted) ++i;
        sink->events.push_back("accept #" + std::to_string(i));
      }
    };
    auto f = std::make_unique<Finish>();
    f->sink = this;
    levelHandles_.push_back(std::move(f));
    return *levelHandles_.back();
  }

  std::vector<std::string> events;
  // The ids of the explorations in the order they were started.
  std::vector<UniqueId> explorationIds;

 private:
  std::vector<std::unique_ptr<doc::FinishExplorationNode>> handles_;
  std::vector<std::unique_ptr<doc::FinishLevelNode>> levelHandles_;
};

class DocFixture {
 public:
  Arena arena;

  // A numbered input token (with no attached toks) for text.
  const zd::Token& inputToken(StringView text) {
    const Tok& tok = makeTok(text, true);
    tokens_.emplace_back(AttachedToks(), &tok, AttachedToks());
    return tokens_.back();
  }
  // A numbered comment tok.
  const Tok& commentTok(StringView text) { return makeTok(text, false); }

  // Appends the ops of the notation above.
  DocFixture& ops(std::string_view notation);
  DocFixture& op(Op* op) {
    ops_.push_back(op);
    return *this;
  }
  DocFixture& comment(StringView text, bool trailing = false) {
    return op(doc::Comment::make(arena, commentTok(text), trailing));
  }
  doc::BreakTag* tag(int n) {
    doc::BreakTag*& t = tags_[n];
    if (!t) t = doc::BreakTag::make(arena);
    return t;
  }
  const std::vector<Op*>& opList() const { return ops_; }

  // Nests the ops into a document.
  doc::Level* build() { return doc::DocBuilder(arena).withOps(ops_).build(); }

  // Lays the document out within maxWidth and writes it.
  std::string layout(int maxWidth, doc::State* finalState = nullptr) {
    doc::NoopSink sink;
    return layout(maxWidth, sink, finalState);
  }
  std::string layout(int maxWidth, doc::Sink& sink, doc::State* finalState = nullptr) {
    doc::Level* root = build();
    doc::ExplorationNode node = doc::Obs::createRoot(sink);
    doc::State state = root->computeBreaks(commentsHelper, maxWidth, doc::State::startingState(), node);
    RecordingOutput output;
    root->write(state, output);
    if (finalState) *finalState = state;
    return output.utf8();
  }

  VerbatimCommentsHelper commentsHelper;

 private:
  const Tok& makeTok(StringView text, bool isToken) {
    // A deque keeps its elements in place, so the toks may view the texts.
    const String& owned = texts_.emplace_back(text);
    toks_.emplace_back(nextIndex_, StringView(owned), position_, isToken, std::nullopt);
    ++nextIndex_;
    position_ += static_cast<int>(text.size());
    return toks_.back();
  }

  Op* openOp(std::string_view item);
  Op* breakOp(std::string_view item);

  std::deque<String> texts_;
  std::deque<Tok> toks_;
  std::deque<zd::Token> tokens_;
  std::vector<Op*> ops_;
  std::map<int, doc::BreakTag*> tags_;
  int nextIndex_ = 0;
  int position_ = 0;
};

// The levels of a tree: the level's own and those nested in it.
inline size_t levelCount(const doc::Level* level) {
  size_t n = 1;
  for (const doc::Doc* d : level->getDocs()) {
    if (d->isLevel()) n += levelCount(static_cast<const doc::Level*>(d));
  }
  return n;
}

}  // namespace zd::testing
