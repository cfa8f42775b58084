// DocCommentParser: reads the tags that name program elements out of one
// documentation comment, a "/** ... */" comment or a run of "///" Markdown
// lines, into a DocCommentTree. Unicode escapes are translated first; the
// leading white space and asterisks (or "///") of each line are dropped, so
// a block tag is an "@" that begins a line. The bodies of {@code},
// {@literal}, {@snippet} and unknown inline tags, HTML comments, and
// Markdown code spans and code blocks name nothing. A tag that does not read
// is erroneous and names nothing, as the front end's erroneous trees do: an
// erroneous block tag swallows its text up to the next block tag, an inline
// tag left open the rest of the comment.
#pragma once

#include <optional>

#include "base/Text.h"
#include "frontend/parse/DocReferenceParser.h"
#include "frontend/parse/DocTree.h"

namespace zd::frontend {

DocCommentTree parseDocComment(StringView comment);

}  // namespace zd::frontend
