/*
 * Adding the shared close op ends the document builder's innermost level.
 */
#include "layout/ops/Op.h"

#include "layout/doc/DocBuilder.h"

namespace zd {

constinit CloseOp CloseOp::CLOSE;

void CloseOp::add(doc::DocBuilder& builder) { builder.close(); }

}  // namespace zd
