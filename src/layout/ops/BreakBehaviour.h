// Layout policies an open op gives its level: how the level breaks when it
// does not fit (BreakBehaviour, a closed set of four variants dispatched by
// kind), what may happen when it is the last inner level of a level that
// keeps its prefix on the line (LastLevelBreakability), whether it may be
// partly inlined (PartialInlineability), and whether it counts as simple in
// an inlining chain (Complexity).
#pragma once

#include <cstdint>

#include "base/Text.h"

namespace zd {

class BreakBehaviour {
 public:
  enum class Kind : uint8_t {
    BREAK_THIS_LEVEL,
    PREFER_BREAKING_LAST_INNER_LEVEL,
    INLINE_SUFFIX,
    BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE,
  };

  static constexpr BreakBehaviour breakThisLevel() { return BreakBehaviour(Kind::BREAK_THIS_LEVEL, false); }
  static constexpr BreakBehaviour preferBreakingLastInnerLevel(bool keepIndentWhenInlined) {
    return BreakBehaviour(Kind::PREFER_BREAKING_LAST_INNER_LEVEL, keepIndentWhenInlined);
  }
  static constexpr BreakBehaviour inlineSuffix() { return BreakBehaviour(Kind::INLINE_SUFFIX, false); }
  static constexpr BreakBehaviour breakOnlyIfInnerLevelsThenFitOnOneLine(bool keepIndentWhenInlined) {
    return BreakBehaviour(Kind::BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE, keepIndentWhenInlined);
  }

  Kind kind() const { return kind_; }
  // The flag of the two variants that carry one; false for the others.
  bool keepIndentWhenInlined() const { return keepIndentWhenInlined_; }

  friend bool operator==(const BreakBehaviour&, const BreakBehaviour&) = default;
  // 0 for a variant without a field; 1231 or 1237 for the flag of the others.
  int32_t hashCode() const;
  // "breakThisLevel()", "preferBreakingLastInnerLevel(true)", ...
  String toString() const;

 private:
  constexpr BreakBehaviour(Kind kind, bool flag)
      : kind_(kind),
        keepIndentWhenInlined_(kind == Kind::PREFER_BREAKING_LAST_INNER_LEVEL ||
                                       kind == Kind::BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE
                                   ? flag
                                   : false) {}

  Kind kind_;
  bool keepIndentWhenInlined_;
};

enum class LastLevelBreakability : uint8_t {
  ABORT,
  ACCEPT_INLINE_CHAIN,
  CHECK_INNER,
  ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER,
};

enum class PartialInlineability : uint8_t {
  ALWAYS_PARTIALLY_INLINEABLE,
  IF_FIRST_LEVEL_FITS,
};

enum class Complexity : uint8_t {
  SIMPLE,
  COMPLEX,
};

StringView name(LastLevelBreakability value);
StringView name(PartialInlineability value);
StringView name(Complexity value);

// Java's Boolean.hashCode.
constexpr int32_t booleanHash(bool b) { return b ? 1231 : 1237; }

}  // namespace zd
