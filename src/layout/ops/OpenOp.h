// OpenOp: the op that starts a level, carrying the level's layout policies:
// the extra indentation of its lines when it breaks, how it breaks, what may
// happen to it as the last inner level of an inlined prefix, whether it may
// be partly inlined, whether it counts as simple, a debug name, and an
// optional column that the text before its last column-limited break must
// not pass. An open op is a value: two compare equal when their seven
// attributes do (the indent by identity), whatever their ids.
//
// Open ops are made in the task's arena through `OpenOp::builder()` ...
// `.build(arena)` or `OpenOp::make(arena, plusIndent)`, and know that arena:
// the levels they open make their search caches there (doc/Level.h), and a
// file makes several levels for each open op, which then need no pointer
// to it of their own. An open op holds no heap memory (its debug name is a
// copy in the arena), so the arena never has to destroy one. A file makes one open op for every other token or so,
// so the optional attributes are stored without the optionals' padding and
// the one-byte ones fill the word of the op's kind (48 bytes in all instead
// of 72, and the arena's pointer).
#pragma once

#include <optional>

#include "base/Arena.h"
#include "base/HasUniqueId.h"
#include "layout/ops/BreakBehaviour.h"
#include "layout/ops/Indent.h"
#include "layout/ops/Op.h"

namespace zd {

// The one-byte attributes of an open op: a base of their own, declared
// before HasUniqueId, so that the compiler puts them in the six bytes after
// the op's kind instead of in a word after the other fields.
struct OpenOpSmallFields {
  BreakBehaviour breakBehaviour_;
  LastLevelBreakability breakabilityIfLastLevel_;
  PartialInlineability partialInlineability_;
  Complexity complexity_;
  bool hasColumnLimitBeforeLastBreak_;
};

class OpenOp final : public Op, private OpenOpSmallFields, public HasUniqueId {
 public:
  using Complexity = zd::Complexity;
  class Builder;

  // arena: the one the op is made in.
  OpenOp(Arena& arena, const Indent* plusIndent, BreakBehaviour breakBehaviour,
         LastLevelBreakability breakabilityIfLastLevel, PartialInlineability partialInlineability,
         Complexity complexity, std::optional<StringView> debugName, std::optional<int> columnLimitBeforeLastBreak);

  static Builder builder();
  // An open op with only plusIndent set.
  static OpenOp* make(Arena& arena, const Indent* plusIndent);

  const Indent* plusIndent() const { return plusIndent_; }
  BreakBehaviour breakBehaviour() const { return breakBehaviour_; }
  LastLevelBreakability breakabilityIfLastLevel() const { return breakabilityIfLastLevel_; }
  PartialInlineability partialInlineability() const { return partialInlineability_; }
  Complexity complexity() const { return complexity_; }
  std::optional<StringView> debugName() const {
    if (!debugNameData_) return std::nullopt;
    return StringView(debugNameData_, debugNameSize_);
  }
  std::optional<int> columnLimitBeforeLastBreak() const {
    if (!hasColumnLimitBeforeLastBreak_) return std::nullopt;
    return columnLimitBeforeLastBreak_;
  }
  // The arena the op was made in; not an attribute of its value.
  Arena& arena() const { return *arena_; }

  // Value equality over the seven attributes; the id takes no part.
  friend bool operator==(const OpenOp& a, const OpenOp& b);
  int32_t hashCode() const;

  void add(doc::DocBuilder& builder) override;
  // "OpenOp{plusIndent=..., breakBehaviour=..., ...}"; absent optionals are left out.
  String toString() const override;

 private:
  const Indent* plusIndent_;
  // The debug name, a view of text in the arena the op was built in; null
  // when absent (an empty name points at a static empty text).
  const char16_t* debugNameData_;
  uint32_t debugNameSize_;
  int32_t columnLimitBeforeLastBreak_;
  Arena* arena_;
};

static_assert(sizeof(OpenOp) == 56);

class OpenOp::Builder {
 public:
  // Fails with a null-value error "plusIndent" when given no indent.
  Builder& plusIndent(const Indent* plusIndent);
  Builder& breakBehaviour(BreakBehaviour breakBehaviour);
  Builder& breakabilityIfLastLevel(LastLevelBreakability breakabilityIfLastLevel);
  Builder& partialInlineability(PartialInlineability partialInlineability);
  Builder& complexity(Complexity complexity);
  // The text must stay alive until build(), which copies it into the arena.
  Builder& debugName(StringView debugName);
  // A literal lives as long as the program: the op points at it, and the
  // arena keeps no copy (a file names thousands of open ops so).
  template <size_t N>
  Builder& debugName(const char16_t (&literal)[N]) {
    debugName(StringView(literal, N - 1));
    debugNameIsLiteral_ = true;
    return *this;
  }
  Builder& columnLimitBeforeLastBreak(int columnLimitBeforeLastBreak);
  // SIMPLE when true, COMPLEX otherwise.
  Builder& isSimple(bool simple);

  // Fails with "Cannot build OpenOp, some of required attributes are not set
  // [plusIndent]" when plusIndent was not set. Unset attributes take their
  // defaults: breakThisLevel(), ABORT, ALWAYS_PARTIALLY_INLINEABLE, SIMPLE.
  OpenOp* build(Arena& arena) const;
  // Whether build() would make an op equal to op: a caller that keeps the
  // ops it built can hand out an equal one again instead of building
  // another. False when plusIndent was not set (build() then fails).
  bool builds(const OpenOp& op) const;
  // A hash of what build() would make that equal ops share, for such a
  // caller's table: cheaper than the op's hashCode, as it takes a name
  // literal by where it stands in the program (the names are mostly
  // literals). It reads no address that moves from one process to the
  // next, so that a table picks the same slots in every run: it takes a
  // constant indent by its columns and a conditional one by its kind
  // alone, leaving equal ops to compare their indents.
  size_t slotHash() const;

 private:
  // A literal of the program, for slotHash to measure the names from.
  static constexpr char16_t kSlotAnchor[] = u"";

  // plusIndent, or the failure of a build without it.
  const Indent* requiredPlusIndent() const;
  [[noreturn, gnu::cold]] static void failNullPlusIndent();

  const Indent* plusIndent_ = nullptr;
  std::optional<BreakBehaviour> breakBehaviour_;
  std::optional<LastLevelBreakability> breakabilityIfLastLevel_;
  std::optional<PartialInlineability> partialInlineability_;
  std::optional<Complexity> complexity_;
  std::optional<StringView> debugName_;
  bool debugNameIsLiteral_ = false;
  std::optional<int> columnLimitBeforeLastBreak_;
};

inline OpenOp::Builder OpenOp::builder() { return Builder(); }

// The setters inline: the translator opens a level through a builder at
// nearly every construct, and a call per attribute cost more than the
// attribute.
inline OpenOp::Builder& OpenOp::Builder::plusIndent(const Indent* plusIndent) {
  if (!plusIndent) failNullPlusIndent();
  plusIndent_ = plusIndent;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::breakBehaviour(BreakBehaviour breakBehaviour) {
  breakBehaviour_ = breakBehaviour;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::breakabilityIfLastLevel(LastLevelBreakability breakabilityIfLastLevel) {
  breakabilityIfLastLevel_ = breakabilityIfLastLevel;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::partialInlineability(PartialInlineability partialInlineability) {
  partialInlineability_ = partialInlineability;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::complexity(Complexity complexity) {
  complexity_ = complexity;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::debugName(StringView debugName) {
  debugName_ = debugName;
  debugNameIsLiteral_ = false;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::columnLimitBeforeLastBreak(int columnLimitBeforeLastBreak) {
  columnLimitBeforeLastBreak_ = columnLimitBeforeLastBreak;
  return *this;
}

inline OpenOp::Builder& OpenOp::Builder::isSimple(bool simple) {
  complexity_ = simple ? Complexity::SIMPLE : Complexity::COMPLEX;
  return *this;
}

// Inline: the op-stream builder asks these for every open op the translator
// builds.
inline bool OpenOp::Builder::builds(const OpenOp& op) const {
  if (plusIndent_ != op.plusIndent_ || !plusIndent_ ||
      breakBehaviour_.value_or(BreakBehaviour::breakThisLevel()) != op.breakBehaviour_ ||
      breakabilityIfLastLevel_.value_or(LastLevelBreakability::ABORT) != op.breakabilityIfLastLevel_ ||
      partialInlineability_.value_or(PartialInlineability::ALWAYS_PARTIALLY_INLINEABLE) != op.partialInlineability_ ||
      complexity_.value_or(Complexity::SIMPLE) != op.complexity_ ||
      columnLimitBeforeLastBreak_ != op.columnLimitBeforeLastBreak()) {
    return false;
  }
  if (!debugName_ || !op.debugNameData_) return !debugName_ && !op.debugNameData_;
  // The names are most often the same literal.
  if (debugName_->size() != op.debugNameSize_) return false;
  return debugName_->data() == op.debugNameData_ || *debugName_ == *op.debugName();
}

inline size_t OpenOp::Builder::slotHash() const {
  BreakBehaviour behaviour = breakBehaviour_.value_or(BreakBehaviour::breakThisLevel());
  size_t small = static_cast<size_t>(behaviour.kind()) | (behaviour.keepIndentWhenInlined() ? 8u : 0u) |
                 static_cast<size_t>(breakabilityIfLastLevel_.value_or(LastLevelBreakability::ABORT)) << 4 |
                 static_cast<size_t>(partialInlineability_.value_or(PartialInlineability::ALWAYS_PARTIALLY_INLINEABLE))
                     << 8 |
                 static_cast<size_t>(complexity_.value_or(Complexity::SIMPLE)) << 12;
  size_t name = 0;
  if (debugName_ && debugNameIsLiteral_) {
    // The program moves as a whole from one process to the next: a
    // literal's distance from another of its literals stays.
    name = reinterpret_cast<uintptr_t>(debugName_->data()) - reinterpret_cast<uintptr_t>(kSlotAnchor);
  } else if (debugName_) {
    name = static_cast<uint32_t>(javaHashCode(*debugName_));
  }
  size_t indent = 0;
  if (plusIndent_ && !plusIndent_->asIf())
    indent = static_cast<size_t>(static_cast<const Indent::Const*>(plusIndent_)->n()) + 2;
  else if (plusIndent_)
    indent = 1;
  size_t h = indent * 0x9E3779B97F4A7C15ull;
  h ^= (name + small * 31 + static_cast<size_t>(columnLimitBeforeLastBreak_.value_or(-1))) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 29);
}

}  // namespace zd
