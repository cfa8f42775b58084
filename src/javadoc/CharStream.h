// CharStream: the cursor over a documentation comment's text that the lexer
// consumes. Each try only looks at the start of the rest and records how much
// it would take; nothing is consumed until readAndResetRecorded. The lexer
// alternates strictly: a series of tries, the first success wins, then one
// read takes that token's text.
#pragma once

#include "base/Text.h"

namespace zd::javadoc {

class CharStream {
 public:
  explicit CharStream(String input) : text_(std::move(input)) {}

  // True when the rest starts with expected; records its length.
  bool tryConsume(StringView expected) {
    if (remaining().substr(0, expected.size()) != expected) return false;
    recordedLength_ = expected.size();
    return true;
  }

  // Runs an anchored matcher on the rest. The matcher returns the length of
  // the text it covers from the start of the rest, or -1 when it does not
  // match; a match is recorded, a miss changes nothing.
  template <class Matcher>
  bool tryConsumeRegex(Matcher&& match) {
    int n = match(remaining());
    if (n < 0) return false;
    recordedLength_ = static_cast<size_t>(n);
    return true;
  }

  // Takes the recorded prefix of the rest and clears the record; empty when
  // nothing was recorded since the last read.
  String readAndResetRecorded() {
    String out = text_.substr(position_, recordedLength_);
    position_ += recordedLength_;
    recordedLength_ = 0;
    return out;
  }

  bool isExhausted() const { return position_ >= text_.size(); }

  // The text not consumed yet.
  StringView remaining() const { return StringView(text_).substr(position_); }

  // How many units have been consumed, and the whole text: positions in the
  // rest plus position() index the whole text.
  size_t position() const { return position_; }
  const String& text() const { return text_; }

 private:
  String text_;
  size_t position_ = 0;
  size_t recordedLength_ = 0;
};

}  // namespace zd::javadoc
