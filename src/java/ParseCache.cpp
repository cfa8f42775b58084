#include "java/ParseCache.h"

namespace zd {

namespace {

// The passes of a task hand one shared text along while they change
// nothing: the same units at the same place need no comparison. (A text
// the cache holds is immutable and kept alive by it, so no other text can
// stand at its place while it is held.)
bool sameOrEqualText(StringView a, StringView b) {
  return a.data() == b.data() ? a.size() == b.size() : sameText(a, b);
}

}  // namespace

ParseCache::Parse ParseCache::parse(StringView text, std::unique_ptr<frontend::ScannedText> scanned) {
  std::lock_guard<std::mutex> lock(mutex_);
  return parseLocked(text, nullptr, std::move(scanned));
}

ParseCache::Parse ParseCache::parse(const std::shared_ptr<const String>& text,
                                    std::unique_ptr<frontend::ScannedText> scanned) {
  std::lock_guard<std::mutex> lock(mutex_);
  return parseLocked(*text, &text, std::move(scanned));
}

ParseCache::Parse ParseCache::parse(const std::shared_ptr<const String>& text,
                                    std::unique_ptr<frontend::ScannedText> scanned, bool keepScan) {
  std::lock_guard<std::mutex> lock(mutex_);
  return parseLocked(*text, &text, std::move(scanned), keepScan);
}

void ParseCache::dropScan() {
  std::lock_guard<std::mutex> lock(mutex_);
  scan_.reset();
  scanText_.reset();
}

std::unique_ptr<frontend::ScannedText> ParseCache::takeScan(const std::shared_ptr<const String>& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!scan_ || !text || !sameView(*scanText_, *text)) return nullptr;
  // The caller's text is the kept one, which outlives the scan with it.
  scanText_.reset();
  return std::move(scan_);
}

void ParseCache::keepScan(const std::shared_ptr<const String>& text, std::unique_ptr<frontend::ScannedText> scan) {
  if (!scan || !scan->isCompleteAndClean()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  scan_.reset();  // the scan goes before the text it views
  scanText_ = text;
  scan_ = std::move(scan);
}

ParseCache::Parse ParseCache::parseLocked(StringView text, const std::shared_ptr<const String>* shared,
                                          std::unique_ptr<frontend::ScannedText> scanned, bool keepScan) {
  // A text whose folded tree is printed already has no proof left to parse
  // it: its scan, a large part of the peak of string reflow's layout of it,
  // is not kept through that layout for the rare later tokenizer of the same
  // text to walk.
  keepScan = keepScan && !(printed_ && sameView(*printedText_, text));
  // A parse keeps the text its trees view: its own copy, or the shared one.
  if (lastParse_ && sameOrEqualText(lastParse_->getCompilationUnit()->getSourceText(), text)) {
    // The tokenizer of a later layout of the text, or the proof's parse of
    // it, may walk the caller's scan instead of scanning the text again.
    if (keepScan && shared && scanned && !scan_ && scanned->isCleanScanOf(**shared)) {
      scanText_ = *shared;
      scan_ = std::move(scanned);
    }
    return lastParse_;
  }
  // A pass that views the noted text (the formatter's output, handed on
  // unchanged) parses it without copying it.
  std::shared_ptr<const String> noted = std::move(sameCodeText_);
  if (!shared && noted && sameView(*noted, text)) shared = &noted;
  lastParse_.reset();  // the old tree goes now unless a caller holds it
  // Reflow asks for noted edits before the task parses another text: a
  // text no longer asked for is not kept alive by its note.
  if (reflowNote_ && !sameOrEqualText(*reflowNote_->text, text)) reflowNote_.reset();
  sameCodeText_.reset();
  sameCodeAnswers_.reset();
  scan_.reset();
  scanText_.reset();
  frontend::ParseOptions options;
  options.allowStringFolding = false;
  options.keepDocComments = true;
  lastParse_ = std::make_shared<const frontend::ParseResult>(shared ? frontend::parse(*shared, options, scanned.get())
                                                                    : frontend::parse(text, options, scanned.get()));
  // Only a scan of a shared text can be kept: the text must outlive it.
  if (keepScan && shared && scanned && scanned->isCompleteAndClean()) {
    scanText_ = *shared;
    scan_ = std::move(scanned);
  }
  return lastParse_;
}

bool ParseCache::holds(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastParse_ && sameOrEqualText(lastParse_->getCompilationUnit()->getSourceText(), text);
}

void ParseCache::noteSameCode(std::shared_ptr<const String> text, const Parse& parse) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!parse || parse != lastParse_) return;
  sameCodeText_ = std::move(text);
  sameCodeAnswers_.reset();
}

ParseCache::Parse ParseCache::sameCodeParse(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!sameCodeAnswers_ && sameCodeText_ && sameOrEqualText(*sameCodeText_, text)) return lastParse_;
  return nullptr;
}

void ParseCache::noteSameCode(std::shared_ptr<const String> text, CodeAnswers answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  sameCodeText_ = std::move(text);
  sameCodeAnswers_ = answers;
}

std::optional<ParseCache::CodeAnswers> ParseCache::sameCodeAnswers(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sameCodeAnswers_ && sameCodeText_ && sameOrEqualText(*sameCodeText_, text)) return sameCodeAnswers_;
  return std::nullopt;
}

void ParseCache::letGo(const Parse& parse) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!parse || parse != lastParse_) return;
  lastParse_.reset();
  sameCodeText_.reset();
  sameCodeAnswers_.reset();
}

void ParseCache::noteReflowEdits(std::shared_ptr<const String> text, int columnLimit, int indentWidth,
                                 RangeMap<String> edits) {
  std::lock_guard<std::mutex> lock(mutex_);
  reflowNote_ = ReflowNote{std::move(text), columnLimit, indentWidth, std::move(edits)};
}

std::optional<RangeMap<String>> ParseCache::reflowEdits(StringView text, int columnLimit, int indentWidth) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!reflowNote_ || reflowNote_->columnLimit != columnLimit || reflowNote_->indentWidth != indentWidth ||
      !sameOrEqualText(*reflowNote_->text, text)) {
    return std::nullopt;
  }
  return reflowNote_->edits;
}

void ParseCache::noteParseWalkedOnly(std::shared_ptr<const String> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  walkedOnlyText_ = std::move(text);
}

bool ParseCache::takeParseWalkedOnly(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<const String> noted = std::move(walkedOnlyText_);
  return noted && sameView(*noted, text);
}

String ParseCache::printedFoldedTree(StringView text, const std::function<String(StringView)>& print) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (printed_ && sameOrEqualText(*printedText_, text)) return *printed_;
  }
  auto printed = std::make_shared<const String>(print(text));
  keepPrinted(nullptr, text, printed);
  return *printed;
}

std::shared_ptr<const String> ParseCache::printedFoldedTree(
    const std::shared_ptr<const String>& text, const std::function<String(StringView, frontend::ScannedText*)>& print) {
  std::shared_ptr<const String> scanText;  // outlives the scan, which views it
  std::unique_ptr<frontend::ScannedText> scan;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (printed_ && sameOrEqualText(*printedText_, *text)) return printed_;
    if (scan_ && sameOrEqualText(*scanText_, *text)) {
      scanText = std::move(scanText_);
      scan = std::move(scan_);
    }
  }
  auto printed = std::make_shared<const String>(print(*text, scan.get()));
  keepPrinted(&text, *text, printed);
  // A parse rewinds the scan it walks: the next reader of the text may walk
  // it again. print's failures let the scan go with the call.
  if (scan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!scan_) {
      scanText_ = std::move(scanText);
      scan_ = std::move(scan);
    }
  }
  return printed;
}

std::shared_ptr<const String> ParseCache::heldPrintedFoldedTree(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  return printed_ && sameOrEqualText(*printedText_, text) ? printed_ : nullptr;
}

void ParseCache::keepPrinted(const std::shared_ptr<const String>* shared, StringView text,
                             std::shared_ptr<const String> printed) {
  std::lock_guard<std::mutex> lock(mutex_);
  printedText_ = shared ? *shared : std::make_shared<const String>(text);
  printed_ = std::move(printed);
}

}  // namespace zd
