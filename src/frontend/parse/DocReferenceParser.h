// DocReferenceParser: reads the reference of a documentation-comment tag,
// [module/][qualifier][#member[(types)]] or [qualifier]##anchor, into a
// DocReferenceTree whose qualifier and parameter types are small type trees.
// Text that does not read as a reference gives nothing, as the front end
// makes such a tag erroneous.
#pragma once

#include <optional>

#include "base/Text.h"
#include "frontend/parse/DocTree.h"

namespace zd::frontend {

std::optional<DocReferenceTree> parseDocReference(StringView signature);

// The reference of {@value}: without "#" or parameters the name is a field
// of the current class, so it must be a plain identifier; an anchor is no
// constant.
std::optional<DocReferenceTree> parseValueReference(StringView signature);

// Whether the reference names a member (it has "#" or parameters).
bool namesMember(const DocReferenceTree& reference);

// A Java identifier that is no reserved word.
bool isDocIdentifier(StringView word);

}  // namespace zd::frontend
