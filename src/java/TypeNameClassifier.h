// TypeNameClassifier: guesses, from the letter case of its parts, how many
// leading parts of a dotted name form a type name (with its first static
// member), so that the translator keeps that prefix of a dot chain together:
// lower-case parts first are packages, a capitalised part is a type, the
// part after a type is its first static member, and an all-capitals part
// first is ambiguous until the next part decides.
#pragma once

#include <optional>
#include <vector>

#include "core/Text.h"

namespace zd::TypeNameClassifier {

enum class JavaCaseFormat { UPPERCASE, LOWERCASE, UPPER_CAMEL, LOWER_CAMEL };

// The case format of one name part, which must not be empty.
JavaCaseFormat caseFormatFrom(StringView name);

enum class TyParseState { START, TYPE, FIRST_STATIC_MEMBER, REJECT, AMBIGUOUS };

// True for TYPE and FIRST_STATIC_MEMBER.
bool isSingleUnit(TyParseState state);
TyParseState next(TyParseState state, JavaCaseFormat format);

// The 0-based index of the last part at which the name was still a type or
// its first static member; nothing when no part got that far.
std::optional<int> typePrefixLength(const std::vector<String>& nameParts);

}  // namespace zd::TypeNameClassifier
