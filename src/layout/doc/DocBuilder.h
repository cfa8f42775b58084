// DocBuilder: nests the flat op stream into the document tree. Open ops
// start levels, the close op ends one, and every other op is a leaf doc
// appended to a level. Only a break moves the level that receives docs: a
// doc that is not a break goes to the level that was innermost when the last
// break was appended (the root before the first break), so a level in effect
// begins at its first break. The leaves of the finished tree, read depth
// first, come in the order of the leaf ops.
//
// Levels are made in the arena the builder was given. A stream that closes
// the root, or leaves levels open when the tree is taken, is an internal
// error; the op-stream builder never produces one.
#pragma once

#include <span>
#include <vector>

#include "base/Arena.h"
#include "layout/doc/Level.h"
#include "layout/ops/OpList.h"
#include "layout/ops/OpenOp.h"

namespace zd::doc {

class Break;
class Doc;

class DocBuilder {
 public:
  // A root level titled "root" with the zero indent.
  explicit DocBuilder(Arena& arena);

  // Adds every op in order.
  DocBuilder& withOps(const std::vector<Op*>& ops);
  DocBuilder& withOps(const OpList& ops);
  // The same, freeing each block of the list once its ops are added: the
  // tree grows in the room of the stream, which is empty on return. For a
  // layout only: the tree leaves out the empty levels whose absence no
  // layout can tell (withBlocks), which a dump of the tree would show.
  DocBuilder& withOps(OpList&& ops);
  // Pushes a new level for openOp.
  void open(const OpenOp* openOp);
  // Ends the innermost level and appends it to the one around it.
  void close();
  // Makes the innermost open level the one that receives docs, and appends the break to it.
  void breakDoc(Break* doc);
  // Appends doc to the level that receives docs.
  void add(Doc* doc);
  // The root level; fails when levels are still open.
  Level* build();

  // "DocBuilder{base=..., stack=[...], appendLevel=...}".
  String toString() const;

 private:
  // withOps over the ops of the blocks, in order; the blocks of consumed,
  // when given, are freed as they are read for the last time. openOps is
  // how many open ops the blocks hold, or 0 when that is not known.
  // leaveOutEmptyLevels: whether empty levels that show nothing are left
  // out of the tree where no layout looks at their place.
  DocBuilder& withBlocks(std::span<const std::span<Op* const>> blocks, size_t openOps, OpList* consumed = nullptr,
                         bool leaveOutEmptyLevels = false);
  // withBlocks with each level's count of docs as a Count, which must hold
  // opCount, the number of ops in the blocks.
  template <typename Count>
  DocBuilder& withBlocksCounted(std::span<const std::span<Op* const>> blocks, size_t opCount, size_t openOps,
                                OpList* consumed, bool leaveOutEmptyLevels);

  Arena& arena_;
  Level* base_;
  std::vector<Level*> stack_;
  Level* appendLevel_;
};

}  // namespace zd::doc
