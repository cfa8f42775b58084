// ScanComparison: the first difference between the scan a scanner makes of
// a text afresh and a scan derived for the same text from the scan of the
// text before some edits (ScannedText::derive), and between the JavaInputs
// that walk each, with the edits both are made for. The scan derivation's tests and its fuzz target hold a
// derived scan to these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/lex/JavaScanner.h"
#include "java/JavaInput.h"

namespace zd::frontend {

// An edit of a text: its units [pos, endPos) replaced by replacement.
struct Edit {
  int pos;
  int endPos;
  String replacement;
};

// The text with the edits made (ascending, apart, in the text's offsets).
String applyEdits(StringView text, const std::vector<Edit>& edits);
// The edits as a derivation takes them.
std::vector<TextEdit> textEditsOf(const std::vector<Edit>& edits);
// A scan of the text to its end.
std::unique_ptr<ScannedText> completeScan(StringView text);

// Empty when the two scans agree on every token (kind, place, value and
// where it views its text, comments and doc comment), on the comment list
// and on being complete and clean; else what differs first.
std::string compareScans(const ScannedText& fresh, const ScannedText& derived);

// Empty when the two inputs agree on every tok, every token and the toks
// it groups, the line ranges, and the line and column of a few offsets;
// else what differs first.
std::string compareInputs(const JavaInput& fresh, const JavaInput& derived);

// The same for the text tokenized walking each scan, which the scans are
// handed to; where the tokenizer refuses the text (an escape cut in two),
// empty when it refuses it both ways with the same message.
std::string compareTokenized(const std::shared_ptr<const String>& text, std::unique_ptr<ScannedText> fresh,
                             std::unique_ptr<ScannedText> derived);

}  // namespace zd::frontend
