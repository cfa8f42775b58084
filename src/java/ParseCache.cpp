#include "java/ParseCache.h"

namespace zd {

ParseCache::Parse ParseCache::parse(StringView text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (lastParse_ && sameText(lastParse_->text, text)) return Parse(lastParse_, lastParse_->result.get());
  lastParse_.reset();  // the old tree goes now unless a caller holds it
  auto parsed = std::make_shared<Parsed>();
  parsed->text = String(text);
  platform::ParseOptions options;
  options.allowStringFolding = false;
  options.keepDocComments = true;
  parsed->result = std::make_unique<platform::ParseResult>(platform::parse(parsed->text, options));
  lastParse_ = parsed;
  return Parse(parsed, parsed->result.get());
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
