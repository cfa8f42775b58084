// ParseCache: the parses one formatting task shares. The passes of a task
// parse the same text more than once: unused-import removal parses the
// formatted text, string reflow parses it again to find its literals and
// formats it (parsing it once more), and the proof of one reflow pass
// prints the tree of the very text whose tree the pass before printed. The
// cache keeps the last parse with string folding off and the last printed
// tree with folding on, with the text of each, and hands them
// to whoever asks for the same text again. Only the last of each is kept,
// so that no more than one extra tree outlives its pass.
//
// The formatter's output keeps every token of its input, in order: only
// spaces, line breaks and comments differ. The formatter notes its output
// as having the code of the parse it laid out, and a pass that reads only
// the code (unused-import removal asks which names the code uses) may read
// that parse instead of parsing the output. The note goes with the parse.
//
// The formatter lets its parse go once its tree is walked unless a pass
// that follows may read the parse itself, and notes its output with what
// those passes ask of the code, answered ahead, parse kept or not. String
// reflow asks for the edits of the text it is given, which is the input
// itself when the input was formatted already: the formatter works them
// out of its parse ahead and notes them by text, so that the parse may go.
//
// A parse is immutable once made, and the cache never throws for a text
// that does not parse: each caller looks at the diagnostics as it did with
// a parse of its own. The cache may be shared by threads; each call takes
// its lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/RangeMap.h"
#include "base/Text.h"
#include "frontend/parse/JavaParser.h"

namespace zd {

class ParseCache {
 public:
  using Parse = std::shared_ptr<const frontend::ParseResult>;

  // The text parsed with string folding off and documentation comments
  // kept, as Formatter.format, unused-import removal and the reflower parse
  // it. The parse's trees and line map view the parse's own copy of the
  // text. A scan of the text (JavaInput::takeScan) spares a new parse
  // scanning it again; it is dropped once the call returns.
  Parse parse(StringView text, std::unique_ptr<frontend::ScannedText> scanned = nullptr);
  // The same; a new parse keeps the shared text instead of a copy.
  Parse parse(const std::shared_ptr<const String>& text, std::unique_ptr<frontend::ScannedText> scanned = nullptr);

  // The same; with keepScan, a scan given (complete and clean) stays with
  // the parse for the folded parse of printedFoldedTree and for the next
  // tokenizer of the same text to walk, until another parse comes, takeScan
  // or dropScan. A scan given for the text of the last parse is kept too
  // when no scan is kept. No scan is kept for a text whose folded tree the
  // cache holds printed.
  Parse parse(const std::shared_ptr<const String>& text, std::unique_ptr<frontend::ScannedText> scanned, bool keepScan);
  // Lets a kept scan go.
  void dropScan();
  // Hands out the kept scan when it is a scan of this very text (the same
  // units at the same place), for a JavaInput of it to walk; else null.
  std::unique_ptr<frontend::ScannedText> takeScan(const std::shared_ptr<const String>& text);
  // Keeps a scan of the shared text (when complete and clean) in place of
  // any kept one, as parse with keepScan would, for a folded print of the
  // text that no parse comes before.
  void keepScan(const std::shared_ptr<const String>& text, std::unique_ptr<frontend::ScannedText> scan);

  // Whether parse(text) would hand back the last parse without parsing.
  bool holds(StringView text);

  // Notes that text has the code of parse, when parse is the last parse;
  // otherwise nothing is noted. The note keeps the shared text.
  void noteSameCode(std::shared_ptr<const String> text, const Parse& parse);
  // The same, keeping a copy of text.
  void noteSameCode(StringView text, const Parse& parse) { noteSameCode(std::make_shared<const String>(text), parse); }
  // The last parse when text was noted as having its code, else null.
  Parse sameCodeParse(StringView text);

  // What the passes after the formatter ask of the code of its parse,
  // answered while the parse was at hand.
  struct CodeAnswers {
    // Whether some import may be unused: by the code's names
    // (RemoveUnusedImports::mayRemoveAny), unless the documentation
    // comments of the noted text are known to keep every import the code
    // leaves to them.
    bool mayRemoveImports = true;
  };
  // Notes that text has the code whose answers are given, in place of any
  // note; sameCodeParse then hands out no parse (the parse of that code may
  // be gone: see letGo, but a parse of the same text is still the last).
  void noteSameCode(std::shared_ptr<const String> text, CodeAnswers answers);
  // The answers noted for text, else nothing.
  std::optional<CodeAnswers> sameCodeAnswers(StringView text);
  // Lets the parse go when it is the last parse, with any note of its
  // code: the next parse of its text parses anew.
  void letGo(const Parse& parse);

  // The reflow edits of a text, as string reflow works them out for a
  // column limit and an indent width (a function of those and the text
  // alone), noted in place of any such note. The note keeps the shared
  // text; it outlives letGo and goes with the parse of another text.
  void noteReflowEdits(std::shared_ptr<const String> text, int columnLimit, int indentWidth, RangeMap<String> edits);
  // The edits noted for text, the column limit and the indent width, else
  // nothing.
  std::optional<RangeMap<String>> reflowEdits(StringView text, int columnLimit, int indentWidth);

  // Notes that the next layout of the shared text reads its parse only to
  // walk its tree: that layout lets the parse go once it has walked it
  // (Formatter::format), instead of holding it beside the layout's memory.
  // The note replaces any such note.
  void noteParseWalkedOnly(std::shared_ptr<const String> text);
  // Whether the note is for this very text; the note goes either way.
  bool takeParseWalkedOnly(StringView text);

  // The printed tree of the text parsed with folding on, as print computes
  // it; print's failures pass through and nothing is kept.
  String printedFoldedTree(StringView text, const std::function<String(StringView)>& print);
  // The same over a shared text, which the cache keeps instead of a copy.
  // print gets the kept scan when it is of this text (else null), which it
  // may hand to its parse; the scan stays kept after the call unless
  // another was kept meanwhile. The printed tree, about as long as the text,
  // is shared with the cache rather than copied.
  std::shared_ptr<const String> printedFoldedTree(
      const std::shared_ptr<const String>& text,
      const std::function<String(StringView, frontend::ScannedText*)>& print);
  // The printed tree the cache holds for text, else null; nothing is
  // printed.
  std::shared_ptr<const String> heldPrintedFoldedTree(StringView text);

 private:
  std::mutex mutex_;
  Parse parseLocked(StringView text, const std::shared_ptr<const String>* shared,
                    std::unique_ptr<frontend::ScannedText> scanned, bool keepScan = false);
  void keepPrinted(const std::shared_ptr<const String>* shared, StringView text, std::shared_ptr<const String> printed);

  Parse lastParse_;
  // The text noted as having the code of lastParse_, or the code that
  // sameCodeAnswers_ answers for, if any.
  std::shared_ptr<const String> sameCodeText_;
  std::optional<CodeAnswers> sameCodeAnswers_;
  // The text whose reflow edits are noted, with what they are for.
  struct ReflowNote {
    std::shared_ptr<const String> text;
    int columnLimit;
    int indentWidth;
    RangeMap<String> edits;
  };
  std::optional<ReflowNote> reflowNote_;
  // The text whose next layout lets its parse go once walked, if any.
  std::shared_ptr<const String> walkedOnlyText_;
  // The scan kept with lastParse_, and the text it views; the scan goes
  // first.
  std::shared_ptr<const String> scanText_;
  std::unique_ptr<frontend::ScannedText> scan_;
  std::shared_ptr<const String> printedText_;
  std::shared_ptr<const String> printed_;  // null while nothing is kept
};

}  // namespace zd
