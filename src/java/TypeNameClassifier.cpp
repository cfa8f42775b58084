/*
 * Finds the longest leading run of a dotted name that reads as a type, with at most one member
 * after it. Each part is first reduced to a case format, which then drives a small state machine
 * from START until the parts run out or a state rejects. The result is the last index at which the
 * machine stood on a type or its first static member.
 */
#include "java/TypeNameClassifier.h"

#include "base/Chars.h"
#include "base/Errors.h"

namespace zd::TypeNameClassifier {

JavaCaseFormat::Value JavaCaseFormat::from(StringView name) {
  verify(!name.empty());
  bool firstUppercase = false;
  bool hasUppercase = false;
  bool hasLowercase = false;
  bool first = true;
  for (char16_t c : name) {
    // Each UTF-16 unit is tested by itself; names are nearly always ASCII,
    // where only the 52 letters are alphabetic and each is upper or lower case.
    bool upper;
    bool lower;
    if (c < 0x80) {
      upper = c >= u'A' && c <= u'Z';
      lower = c >= u'a' && c <= u'z';
      // Digits, underscores and dollar signs are passed over without using up the first letter, so
      // "_Foo" still counts as starting in upper case.
      if (!upper && !lower) continue;
    } else {
      if (!chars::isAlphabetic(c)) continue;
      upper = chars::isUpperCase(c);
      lower = chars::isLowerCase(c);
    }
    if (first) {
      firstUppercase = upper;
      first = false;
    }
    hasUppercase |= upper;
    hasLowercase |= lower;
    // The answer is known once both cases were seen: the first letter
    // decides between the two camel cases.
    if (hasUppercase && hasLowercase) break;
  }
  if (firstUppercase) {
    // A lone capital such as "T" is taken as a class name, but the size counts every unit, so "T1"
    // is UPPERCASE.
    return hasLowercase || name.size() == 1 ? JavaCaseFormat::UPPER_CAMEL : JavaCaseFormat::UPPERCASE;
  }
  // A name with no letters at all, such as "_", also ends up LOWERCASE.
  return hasUppercase ? JavaCaseFormat::LOWER_CAMEL : JavaCaseFormat::LOWERCASE;
}

bool TyParseState::isSingleUnit(Value state) {
  return state == TyParseState::TYPE || state == TyParseState::FIRST_STATIC_MEMBER;
}

TyParseState::Value TyParseState::next(Value state, JavaCaseFormat::Value format) {
  switch (state) {
    case TyParseState::START:
      switch (format) {
        case JavaCaseFormat::UPPERCASE:
          // All capitals may be a class or a constant; only a later UPPER_CAMEL part settles it as
          // a type.
          return TyParseState::AMBIGUOUS;
        case JavaCaseFormat::LOWERCASE:
          return TyParseState::START;
        case JavaCaseFormat::UPPER_CAMEL:
          return TyParseState::TYPE;
        case JavaCaseFormat::LOWER_CAMEL:
          return TyParseState::REJECT;
      }
      break;
    case TyParseState::TYPE:
      // Whatever is not UPPER_CAMEL after a type is its member, constants in capitals included;
      // one more part then rejects.
      return format == JavaCaseFormat::UPPER_CAMEL ? TyParseState::TYPE : TyParseState::FIRST_STATIC_MEMBER;
    case TyParseState::FIRST_STATIC_MEMBER:
    case TyParseState::REJECT:
      return TyParseState::REJECT;
    case TyParseState::AMBIGUOUS:
      switch (format) {
        case JavaCaseFormat::UPPERCASE:
          return TyParseState::AMBIGUOUS;
        case JavaCaseFormat::UPPER_CAMEL:
          return TyParseState::TYPE;
        default:
          return TyParseState::REJECT;
      }
  }
  return TyParseState::REJECT;
}

std::optional<int> typePrefixLength(std::span<const StringView> nameParts) {
  TyParseState::Value state = TyParseState::START;
  std::optional<int> result;
  for (size_t i = 0; i < nameParts.size(); i++) {
    state = TyParseState::next(state, JavaCaseFormat::from(nameParts[i]));
    if (state == TyParseState::REJECT) break;
    // "com.Outer.call.more" goes START, TYPE, FIRST_STATIC_MEMBER, REJECT and gives 2, while
    // "URL.create" goes AMBIGUOUS, REJECT and gives nothing.
    if (TyParseState::isSingleUnit(state)) result = static_cast<int>(i);
  }
  return result;
}

}  // namespace zd::TypeNameClassifier
