#include "layout/doc/DocBuilder.h"

#include "base/Errors.h"
#include "layout/doc/Break.h"

namespace zd::doc {

DocBuilder::DocBuilder(Arena& arena)
    : arena_(arena),
      base_(Level::make(arena, OpenOp::builder().plusIndent(Indent::ZERO).debugName(u"root").build(arena))),
      stack_{base_},
      appendLevel_(base_) {}

DocBuilder& DocBuilder::withOps(const std::vector<Op*>& ops) {
  for (Op* op : ops) op->add(*this);
  return *this;
}

void DocBuilder::open(const OpenOp* openOp) { stack_.push_back(Level::make(arena_, openOp)); }

void DocBuilder::close() {
  if (stack_.size() <= 1) throw InternalError(std::string("unbalanced op stream: a close op without an open level"));
  Level* top = stack_.back();
  stack_.pop_back();
  stack_.back()->add(top);
}

void DocBuilder::breakDoc(Break* doc) {
  appendLevel_ = stack_.back();
  appendLevel_->add(doc);
}

void DocBuilder::add(Doc* doc) { appendLevel_->add(doc); }

Level* DocBuilder::build() {
  if (stack_.size() != 1) {
    throw InternalError("unbalanced op stream: " + std::to_string(stack_.size() - 1) + " levels left open");
  }
  return base_;
}

String DocBuilder::toString() const {
  String stack = u"[";
  for (size_t i = 0; i < stack_.size(); ++i) {
    if (i > 0) stack += u", ";
    stack += stack_[i]->toString();
  }
  stack += u"]";
  return u"DocBuilder{base=" + base_->toString() + u", stack=" + stack + u", appendLevel=" + appendLevel_->toString() +
         u"}";
}

}  // namespace zd::doc
