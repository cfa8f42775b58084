/*
 * Turns layout policies into hash codes and text by switching on their enumerators. Only the two
 * variants that carry a flag let it show in their hash or text.
 */
#include "layout/ops/BreakBehaviour.h"

namespace zd {

// The kind is not mixed in, so the two flagged variants collide: with the flag true both give
// 1231. Equality still tells them apart, as it compares the kind too.
int32_t BreakBehaviour::hashCode() const {
  switch (kind_) {
    case Kind::PREFER_BREAKING_LAST_INNER_LEVEL:
    case Kind::BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE:
      return booleanHash(keepIndentWhenInlined_);
    default:
      return 0;
  }
}

String BreakBehaviour::toString() const {
  String flag = keepIndentWhenInlined_ ? u"true" : u"false";
  switch (kind_) {
    case Kind::BREAK_THIS_LEVEL:
      return u"breakThisLevel()";
    case Kind::PREFER_BREAKING_LAST_INNER_LEVEL:
      return u"preferBreakingLastInnerLevel(" + flag + u")";
    case Kind::INLINE_SUFFIX:
      return u"inlineSuffix()";
    case Kind::BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE:
      return u"breakOnlyIfInnerLevelsThenFitOnOneLine(" + flag + u")";
  }
  // Reached only if the kind holds a value outside the enumerators. The switch has no default, so
  // compilers can warn when a new enumerator lacks a case; the name() functions below follow the
  // same pattern.
  return String();
}

StringView name(LastLevelBreakability value) {
  switch (value) {
    case LastLevelBreakability::ABORT:
      return u"ABORT";
    case LastLevelBreakability::ACCEPT_INLINE_CHAIN:
      return u"ACCEPT_INLINE_CHAIN";
    case LastLevelBreakability::CHECK_INNER:
      return u"CHECK_INNER";
    case LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER:
      return u"ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER";
  }
  return u"";
}

StringView name(PartialInlineability value) {
  switch (value) {
    case PartialInlineability::ALWAYS_PARTIALLY_INLINEABLE:
      return u"ALWAYS_PARTIALLY_INLINEABLE";
    case PartialInlineability::IF_FIRST_LEVEL_FITS:
      return u"IF_FIRST_LEVEL_FITS";
  }
  return u"";
}

StringView name(Complexity value) {
  switch (value) {
    case Complexity::SIMPLE:
      return u"SIMPLE";
    case Complexity::COMPLEX:
      return u"COMPLEX";
  }
  return u"";
}

}  // namespace zd
