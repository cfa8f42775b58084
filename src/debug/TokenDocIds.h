// TokenDocIds: the ids the debug dump gives token docs. A token doc keeps
// no id of its own (a task makes one for every token of its input, and
// nothing in the layout keys by it), so one layout's dump gives each token
// doc an id from the process-wide counter the first time it names it, and
// the same id after: unique within the process like every other doc's id,
// and one and the same in the search's record, the op stream and the tree.
#pragma once

#include <unordered_map>

#include "base/HasUniqueId.h"

namespace zd::doc {
class Token;
}  // namespace zd::doc

namespace zd {

class TokenDocIds {
 public:
  UniqueId of(const doc::Token* token) {
    auto [at, added] = ids_.try_emplace(token, 0);
    if (added) at->second = HasUniqueId::nextId();
    return at->second;
  }

 private:
  std::unordered_map<const doc::Token*, UniqueId> ids_;
};

}  // namespace zd
