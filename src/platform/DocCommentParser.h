// DocCommentParser: reads the tags that name program elements out of one
// documentation comment, a "/** ... */" comment or a run of "///" Markdown
// lines, into a DocCommentTree. Unicode escapes are translated first; the
// leading white space and asterisks (or "///") of each line are dropped, so
// a block tag is an "@" that begins a line. The bodies of {@code},
// {@literal} and {@snippet}, HTML comments, and Markdown code spans and
// fenced code blocks name nothing. A reference that does not read as one is
// left out, as the front end leaves out an erroneous reference.
#pragma once

#include <optional>

#include "core/Text.h"
#include "platform/DocTree.h"

namespace zd::platform {

DocCommentTree parseDocComment(StringView comment);

// One reference, [module/][qualifier][#member[(types)]]; nothing when the
// text is not one.
std::optional<DocReferenceTree> parseDocReference(StringView signature);

}  // namespace zd::platform
