#include "layout/ops/BlankLineWanted.h"

#include "layout/doc/BreakTag.h"
#include "layout/doc/State.h"

namespace zd {

constinit const BlankLineWanted BlankLineWanted::YES(true);
constinit const BlankLineWanted BlankLineWanted::NO(false);
constinit const BlankLineWanted BlankLineWanted::PRESERVE(std::nullopt);

BlankLineWanted BlankLineWanted::conditional(const doc::BreakTag* tag) {
  return BlankLineWanted(std::vector<const doc::BreakTag*>{tag});
}

BlankLineWanted BlankLineWanted::merge(const BlankLineWanted& other) const {
  if (!conditional_) return *this;
  if (!other.conditional_) return other;
  std::vector<const doc::BreakTag*> tags = tags_;
  tags.insert(tags.end(), other.tags_.begin(), other.tags_.end());
  return BlankLineWanted(std::move(tags));
}

std::optional<bool> BlankLineWanted::wanted(const doc::State& state) const {
  if (!conditional_) return wanted_;
  for (const doc::BreakTag* tag : tags_) {
    if (state.wasBreakTaken(tag)) return true;
  }
  return std::nullopt;
}

String BlankLineWanted::toString() const {
  if (!conditional_) {
    return u"SimpleBlankLine{wanted=" +
           (wanted_ ? String(u"Optional[") + (*wanted_ ? u"true" : u"false") + u"]" : String(u"Optional.empty")) + u"}";
  }
  String s = u"ConditionalBlankLine{tags=[";
  for (size_t i = 0; i < tags_.size(); ++i) {
    if (i > 0) s += u", ";
    s += tags_[i]->toString();
  }
  return s + u"]}";
}

}  // namespace zd
