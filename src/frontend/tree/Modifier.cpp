/*
 * Translates modifiers between enum constants, constant names, source keywords and raw flag bits
 * through three parallel tables. Every table is indexed by the enumerator's value, so a new
 * Modifier needs an entry at the same position in each. Lookups by name or text scan linearly and
 * give nullopt when no entry matches exactly, case included.
 */
#include "frontend/tree/Modifier.h"

#include <array>

namespace zd::frontend {

namespace {

constexpr std::array<std::string_view, kModifierCount> kNames = {
    "PUBLIC",     "PROTECTED", "PRIVATE",   "ABSTRACT", "DEFAULT",      "STATIC", "SEALED",
    "NON_SEALED", "FINAL",     "TRANSIENT", "VOLATILE", "SYNCHRONIZED", "NATIVE", "STRICTFP"};

constexpr std::array<std::string_view, kModifierCount> kTexts = {
    "public",     "protected", "private",   "abstract", "default",      "static", "sealed",
    "non-sealed", "final",     "transient", "volatile", "synchronized", "native", "strictfp"};

// Must follow the enum's order, not the bit order: PROTECTED is index 1 but bit 2, PRIVATE index 2
// but bit 1.
constexpr std::array<uint64_t, kModifierCount> kFlags = {
    Flags::PUBLIC,   Flags::PROTECTED,    Flags::PRIVATE,    Flags::ABSTRACT, Flags::DEFAULT,
    Flags::STATIC,   Flags::SEALED,       Flags::NON_SEALED, Flags::FINAL,    Flags::TRANSIENT,
    Flags::VOLATILE, Flags::SYNCHRONIZED, Flags::NATIVE,     Flags::STRICTFP};

}  // namespace

std::string_view modifierText(Modifier modifier) { return kTexts[static_cast<int>(modifier)]; }
std::string_view modifierName(Modifier modifier) { return kNames[static_cast<int>(modifier)]; }

std::optional<Modifier> modifierByName(std::string_view name) {
  for (int i = 0; i < kModifierCount; i++) {
    if (kNames[i] == name) return static_cast<Modifier>(i);
  }
  return std::nullopt;
}

std::optional<Modifier> modifierByText(std::string_view text) {
  for (int i = 0; i < kModifierCount; i++) {
    if (kTexts[i] == text) return static_cast<Modifier>(i);
  }
  return std::nullopt;
}

// Bits outside the table, such as ENUM, are dropped. PRIVATE | FINAL is 0x12, which matches
// indexes 2 and 8 and gives set bits 0x104.
ModifierSet Flags::asModifierSet(uint64_t flags) {
  ModifierSet set;
  for (int i = 0; i < kModifierCount; i++) {
    if (flags & kFlags[i]) set.add(static_cast<Modifier>(i));
  }
  return set;
}

}  // namespace zd::frontend
