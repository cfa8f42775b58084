// Modifier: the modifier keywords of declarations as the language model
// enumerates them (in its order, which is the canonical order of modifier
// runs), a small set of them, and the raw 64-bit flags the parser puts on a
// declaration's modifiers. Flag bits are the front end's, so the flags the
// parser sets (enum, record, generated member, compact record constructor,
// implicitly declared class, default method, varargs, ...) read the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zd::frontend {

enum class Modifier : unsigned char {
  PUBLIC,
  PROTECTED,
  PRIVATE,
  ABSTRACT,
  DEFAULT,
  STATIC,
  SEALED,
  NON_SEALED,
  FINAL,
  TRANSIENT,
  VOLATILE,
  SYNCHRONIZED,
  NATIVE,
  STRICTFP,
};

inline constexpr int kModifierCount = static_cast<int>(Modifier::STRICTFP) + 1;

// The keyword: the name in lower case, "non-sealed" for NON_SEALED.
std::string_view modifierText(Modifier modifier);
// The enumeration constant's name ("PUBLIC", "NON_SEALED").
std::string_view modifierName(Modifier modifier);
// Look-up by constant name ("PUBLIC"); nothing for a name that is no member.
std::optional<Modifier> modifierByName(std::string_view name);
// Look-up by keyword ("public", "non-sealed").
std::optional<Modifier> modifierByText(std::string_view text);

// A set of modifiers, iterated in the enumeration's order.
class ModifierSet {
 public:
  constexpr ModifierSet() = default;
  constexpr bool contains(Modifier m) const { return (bits_ >> static_cast<int>(m)) & 1; }
  constexpr void add(Modifier m) { bits_ |= uint16_t(1u << static_cast<int>(m)); }
  constexpr void remove(Modifier m) { bits_ &= uint16_t(~(1u << static_cast<int>(m))); }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr int size() const { return __builtin_popcount(bits_); }
  constexpr uint16_t bits() const { return bits_; }
  friend constexpr bool operator==(ModifierSet, ModifierSet) = default;

  class iterator {
   public:
    constexpr iterator(uint16_t rest) : rest_(rest) {}
    constexpr Modifier operator*() const { return static_cast<Modifier>(__builtin_ctz(rest_)); }
    constexpr iterator& operator++() {
      rest_ &= uint16_t(rest_ - 1);
      return *this;
    }
    friend constexpr bool operator==(iterator, iterator) = default;

   private:
    uint16_t rest_;
  };
  constexpr iterator begin() const { return iterator(bits_); }
  constexpr iterator end() const { return iterator(0); }

 private:
  uint16_t bits_ = 0;
};

// Raw flag bits of a declaration's modifiers (ModifiersTree::flags).
namespace Flags {
inline constexpr uint64_t PUBLIC = 1ull << 0;
inline constexpr uint64_t PRIVATE = 1ull << 1;
inline constexpr uint64_t PROTECTED = 1ull << 2;
inline constexpr uint64_t STATIC = 1ull << 3;
inline constexpr uint64_t FINAL = 1ull << 4;
inline constexpr uint64_t SYNCHRONIZED = 1ull << 5;
inline constexpr uint64_t VOLATILE = 1ull << 6;
inline constexpr uint64_t TRANSIENT = 1ull << 7;
inline constexpr uint64_t NATIVE = 1ull << 8;
inline constexpr uint64_t INTERFACE = 1ull << 9;
inline constexpr uint64_t ABSTRACT = 1ull << 10;
inline constexpr uint64_t STRICTFP = 1ull << 11;
inline constexpr uint64_t ANNOTATION = 1ull << 13;
inline constexpr uint64_t ENUM = 1ull << 14;
inline constexpr uint64_t MANDATED = 1ull << 15;
inline constexpr uint64_t DEPRECATED = 1ull << 17;
inline constexpr uint64_t IMPLICIT_CLASS = 1ull << 19;
inline constexpr uint64_t GENERATED_MEMBER = 1ull << 24;
inline constexpr uint64_t PARAMETER = 1ull << 33;
inline constexpr uint64_t VARARGS = 1ull << 34;
inline constexpr uint64_t DEFAULT = 1ull << 43;
inline constexpr uint64_t SEALED = 1ull << 48;
inline constexpr uint64_t COMPACT_RECORD_CONSTRUCTOR = 1ull << 51;
inline constexpr uint64_t RECORD = 1ull << 61;
inline constexpr uint64_t NON_SEALED = 1ull << 63;

// The bits of the modifier keywords.
inline constexpr uint64_t ModifierFlags = PUBLIC | PRIVATE | PROTECTED | STATIC | FINAL | SYNCHRONIZED | VOLATILE |
                                          TRANSIENT | NATIVE | ABSTRACT | STRICTFP | DEFAULT | SEALED | NON_SEALED;

// The modifier set the flags hold (the keyword bits only).
ModifierSet asModifierSet(uint64_t flags);
}  // namespace Flags

}  // namespace zd::frontend
