/*
 * Makes open ops, compares and hashes them by value, and renders them as text. Both make() and the
 * builder end in one constructor, which packs the optional name and column limit into plain fields
 * that debugName() and columnLimitBeforeLastBreak() unpack again. The constructor keeps the name's
 * pointer, so the text must outlive the op; build() sees to that by copying names that are not
 * literals into the arena.
 */
#include "layout/ops/OpenOp.h"

#include <algorithm>
#include <functional>

#include "base/Errors.h"
#include "layout/doc/DocBuilder.h"

namespace zd {

namespace {

// What an empty debug name points at: a present name is never null.
constexpr char16_t kEmptyName[] = u"";

}  // namespace

// The layout the header promises; a file makes tens of thousands of these.
static_assert(sizeof(OpenOp) <= 56);

// A null name pointer means no name, so a present name without data points at kEmptyName instead.
// An absent column limit is stored as 0 with its flag false, which keeps it apart from a real
// limit of 0.
OpenOp::OpenOp(Arena& arena, const Indent* plusIndent, BreakBehaviour breakBehaviour,
               LastLevelBreakability breakabilityIfLastLevel, PartialInlineability partialInlineability,
               Complexity complexity, std::optional<StringView> debugName,
               std::optional<int> columnLimitBeforeLastBreak)
    : Op(OpKind::OPEN_OP),
      OpenOpSmallFields{breakBehaviour, breakabilityIfLastLevel, partialInlineability, complexity,
                        columnLimitBeforeLastBreak.has_value()},
      plusIndent_(plusIndent),
      debugNameData_(debugName ? (debugName->data() ? debugName->data() : kEmptyName) : nullptr),
      debugNameSize_(debugName ? static_cast<uint32_t>(debugName->size()) : 0),
      columnLimitBeforeLastBreak_(columnLimitBeforeLastBreak.value_or(0)),
      arena_(&arena) {
  // Checked here as well as in the builder, since make() passes its indent straight on and
  // toString() dereferences it.
  if (!plusIndent_) throw NullValueError(std::string("plusIndent"));
}

OpenOp* OpenOp::make(Arena& arena, const Indent* plusIndent) {
  // The builder's defaults, without a builder: most open ops are made here.
  return arena.make<OpenOp>(arena, plusIndent, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ABORT,
                            PartialInlineability::ALWAYS_PARTIALLY_INLINEABLE, Complexity::SIMPLE, std::nullopt,
                            std::nullopt);
}

// Indents compare by address, so separate indents of equal width make the ops unequal. Names
// compare by text, so a literal equals an arena copy, but an absent name differs from an empty
// one.
bool operator==(const OpenOp& a, const OpenOp& b) {
  return a.plusIndent_ == b.plusIndent_ && a.breakBehaviour_ == b.breakBehaviour_ &&
         a.breakabilityIfLastLevel_ == b.breakabilityIfLastLevel_ &&
         a.partialInlineability_ == b.partialInlineability_ && a.complexity_ == b.complexity_ &&
         a.debugName() == b.debugName() && a.columnLimitBeforeLastBreak() == b.columnLimitBeforeLastBreak();
}

int32_t OpenOp::hashCode() const {
  // The indent hashes by identity and the enumerations by ordinal.
  uint32_t h = 5381;
  // Each step is h * 33 + v, wrapping at 32 bits: the first turns 5381 into 177573 + v.
  auto step = [&h](uint32_t v) { h += (h << 5) + v; };
  // Taken from an address, so the hash can differ between runs.
  step(static_cast<uint32_t>(std::hash<const void*>()(plusIndent_)));
  step(static_cast<uint32_t>(breakBehaviour_.hashCode()));
  step(static_cast<uint32_t>(breakabilityIfLastLevel_));
  step(static_cast<uint32_t>(partialInlineability_));
  step(static_cast<uint32_t>(complexity_));
  std::optional<StringView> name = debugName();
  step(name ? static_cast<uint32_t>(javaHashCode(*name)) : 0);
  // No limit and a limit of 0 hash alike; operator== still tells them apart.
  step(hasColumnLimitBeforeLastBreak_ ? static_cast<uint32_t>(columnLimitBeforeLastBreak_) : 0);
  return static_cast<int32_t>(h);
}

void OpenOp::add(doc::DocBuilder& builder) { builder.open(this); }

// The open op's counterpart, shared by every task (Op.h).
constinit CloseOp CloseOp::CLOSE;

void CloseOp::add(doc::DocBuilder& builder) { builder.close(); }

String OpenOp::toString() const {
  String s = u"OpenOp{plusIndent=" + plusIndent_->toString() + u", breakBehaviour=" + breakBehaviour_.toString() +
             u", breakabilityIfLastLevel=" + String(name(breakabilityIfLastLevel_)) + u", partialInlineability=" +
             String(name(partialInlineability_)) + u", complexity=" + String(name(complexity_));
  if (std::optional<StringView> name = debugName()) s += u", debugName=" + String(*name);
  if (hasColumnLimitBeforeLastBreak_) s += u", columnLimitBeforeLastBreak=" + toString16(columnLimitBeforeLastBreak_);
  return s + u"}";
}

// Out of line, so the inlined setter carries only a call for its failure path.
void OpenOp::Builder::failNullPlusIndent() { throw NullValueError(std::string("plusIndent")); }

const Indent* OpenOp::Builder::requiredPlusIndent() const {
  if (!plusIndent_)
    throw IllegalStateError(std::string("Cannot build OpenOp, some of required attributes are not set [plusIndent]"));
  return plusIndent_;
}

OpenOp* OpenOp::Builder::build(Arena& arena) const {
  // Called only for its check: a missing indent fails before the name takes arena room.
  requiredPlusIndent();
  std::optional<StringView> debugName;
  if (debugName_ && debugNameIsLiteral_) {
    debugName = debugName_;
  } else if (debugName_) {
    // The caller's text need only last until build() returns, while the op keeps pointing at its
    // name.
    char16_t* copy = arena.allocateArray<char16_t>(debugName_->size());
    std::copy(debugName_->begin(), debugName_->end(), copy);
    debugName = StringView(copy, debugName_->size());
  }
  return arena.make<OpenOp>(arena, plusIndent_, breakBehaviour_.value_or(BreakBehaviour::breakThisLevel()),
                            breakabilityIfLastLevel_.value_or(LastLevelBreakability::ABORT),
                            partialInlineability_.value_or(PartialInlineability::ALWAYS_PARTIALLY_INLINEABLE),
                            complexity_.value_or(Complexity::SIMPLE), debugName, columnLimitBeforeLastBreak_);
}

}  // namespace zd
