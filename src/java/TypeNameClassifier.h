// TypeNameClassifier: how many leading parts of a dotted name form a type
// name (with its first static member), decided from the letter case of the
// parts, so that the translator can keep that prefix of a dot chain
// together: "com.example.Outer.Inner.member" is a type up to "Inner" and
// then its first static member.
#pragma once

#include <optional>
#include <span>

#include "base/Text.h"

namespace zd::TypeNameClassifier {

struct JavaCaseFormat {
  enum Value { UPPERCASE, LOWERCASE, UPPER_CAMEL, LOWER_CAMEL };
  // The case format of one name part; an empty part fails a verification.
  static Value from(StringView name);
};

struct TyParseState {
  enum Value { START, TYPE, FIRST_STATIC_MEMBER, REJECT, AMBIGUOUS };
  // Whether the state stands for a type or its first static member.
  static bool isSingleUnit(Value state);
  // The state after a part of the given case format.
  static Value next(Value state, JavaCaseFormat::Value format);
};

// The 0-based index of the last part at which the name is still a type or
// its first static member; nothing when no part got that far.
std::optional<int> typePrefixLength(std::span<const StringView> nameParts);

}  // namespace zd::TypeNameClassifier
