/*
 * Resolves a wish about a blank line, held as a fixed answer or a list of break tags, against the
 * final layout state. The tag count decides which union member is live: up to one tag sits inline,
 * more sit in an array the wish owns, so copying, moving and destroying branch on that count.
 * Merging leaves both operands unchanged.
 */
#include "layout/ops/BlankLineWanted.h"

#include <algorithm>
#include <vector>

#include "layout/doc/BreakTag.h"
#include "layout/doc/State.h"

namespace zd {

constinit const BlankLineWanted BlankLineWanted::YES(true);
constinit const BlankLineWanted BlankLineWanted::NO(false);
constinit const BlankLineWanted BlankLineWanted::PRESERVE(std::nullopt);

BlankLineWanted::BlankLineWanted(const doc::BreakTag* const* tags, uint32_t n) : tagCount_(n), conditional_(true) {
  if (n == 1) {
    tag_ = tags[0];
  } else {
    tags_ = new const doc::BreakTag*[n];
    std::copy(tags, tags + n, tags_);
  }
}

BlankLineWanted::BlankLineWanted(const BlankLineWanted& other)
    : tagCount_(other.tagCount_), conditional_(other.conditional_), wanted_(other.wanted_) {
  if (tagCount_ > 1) {
    tags_ = new const doc::BreakTag*[tagCount_];
    std::copy(other.tags_, other.tags_ + tagCount_, tags_);
  } else {
    tag_ = other.tag_;
  }
}

BlankLineWanted::BlankLineWanted(BlankLineWanted&& other) noexcept { take(other); }

BlankLineWanted& BlankLineWanted::operator=(const BlankLineWanted& other) {
  // The copy is complete before the old list is freed, so a failed allocation leaves this wish as
  // it was.
  if (this != &other) *this = BlankLineWanted(other);
  return *this;
}

BlankLineWanted& BlankLineWanted::operator=(BlankLineWanted&& other) noexcept {
  if (this == &other) return *this;
  // take() overwrites the union without freeing, so an owned list must go first. On
  // self-assignment this would free the very list about to be taken, hence the check above.
  if (tagCount_ > 1) delete[] tags_;
  take(other);
  return *this;
}

void BlankLineWanted::take(BlankLineWanted& other) noexcept {
  tagCount_ = other.tagCount_;
  conditional_ = other.conditional_;
  wanted_ = other.wanted_;
  if (tagCount_ > 1) {
    // The list is this wish's now: the other keeps a wish of no tags.
    tags_ = other.tags_;
    other.tag_ = nullptr;
    // A count of 0 makes the other's destructor skip delete[], so the list keeps a single owner.
    other.tagCount_ = 0;
  } else {
    tag_ = other.tag_;
  }
}

bool operator==(const BlankLineWanted& a, const BlankLineWanted& b) {
  return a.conditional_ == b.conditional_ && a.wanted_ == b.wanted_ && std::ranges::equal(a.tags(), b.tags());
}

BlankLineWanted BlankLineWanted::conditional(const doc::BreakTag* tag) { return BlankLineWanted(&tag, 1); }

BlankLineWanted BlankLineWanted::merge(const BlankLineWanted& other) const {
  if (!conditional_) return *this;
  if (!other.conditional_) return other;
  // Order and duplicates are kept: tags {3} and {3, 5} join to {3, 3, 5}, which == tells apart
  // from {3, 5}.
  std::vector<const doc::BreakTag*> joined(tags().begin(), tags().end());
  joined.insert(joined.end(), other.tags().begin(), other.tags().end());
  return BlankLineWanted(joined.data(), static_cast<uint32_t>(joined.size()));
}

std::optional<bool> BlankLineWanted::wanted(const doc::State& state) const {
  if (!conditional_) return wanted_;
  for (const doc::BreakTag* tag : tags()) {
    if (state.wasBreakTaken(tag)) return true;
  }
  // With no tagged break taken the input decides; a conditional wish never answers false.
  return std::nullopt;
}

String BlankLineWanted::toString() const {
  if (!conditional_) {
    return u"SimpleBlankLine{wanted=" +
           (wanted_ ? String(u"Optional[") + (*wanted_ ? u"true" : u"false") + u"]" : String(u"Optional.empty")) + u"}";
  }
  String s = u"ConditionalBlankLine{tags=[";
  for (size_t i = 0; i < tags().size(); ++i) {
    if (i > 0) s += u", ";
    s += tags()[i]->toString();
  }
  return s + u"]}";
}

}  // namespace zd
