#include "java/ParseCache.h"

namespace zd {

ParseCache::Parse ParseCache::parse(StringView text, std::unique_ptr<platform::ScannedText> scanned) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A parse keeps its own copy of the text, which its trees view.
  if (lastParse_ && sameText(lastParse_->getCompilationUnit()->getSourceText(), text)) return lastParse_;
  lastParse_.reset();  // the old tree goes now unless a caller holds it
  hasSameCode_ = false;
  sameCodeText_ = String();
  platform::ParseOptions options;
  options.allowStringFolding = false;
  options.keepDocComments = true;
  lastParse_ = std::make_shared<const platform::ParseResult>(platform::parse(text, options, scanned.get()));
  return lastParse_;
}

void ParseCache::noteSameCode(StringView text, const Parse& parse) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!parse || parse != lastParse_) return;
  hasSameCode_ = true;
  sameCodeText_ = String(text);
}

ParseCache::Parse ParseCache::sameCodeParse(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (hasSameCode_ && sameText(sameCodeText_, text)) return lastParse_;
  return nullptr;
}

String ParseCache::printedFoldedTree(StringView text, const std::function<String(StringView)>& print) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hasPrinted_ && sameText(printedText_, text)) return printed_;
  }
  String printed = print(text);
  std::lock_guard<std::mutex> lock(mutex_);
  printedText_ = String(text);
  printed_ = printed;
  hasPrinted_ = true;
  return printed;
}

}  // namespace zd
