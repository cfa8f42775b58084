// Input and Output: the abstract source input the layout engine reads and
// the abstract output it writes. The Java input and the output writer are
// their only implementations.
#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "base/FormatterDiagnostic.h"
#include "base/RangeMap.h"
#include "layout/io/InputOutput.h"

namespace zd {

namespace doc {
class State;
}

class Input : public InputOutput {
 public:
  virtual const String& getText() const = 0;
  virtual const std::vector<Token>& getTokens() const = 0;
  virtual int getkN() const = 0;
  virtual const Token& getToken(int k) const = 0;
  virtual const RangeMap<const Token*>& getPositionTokenMap() const = 0;
  virtual const std::unordered_map<int, int>& getPositionToColumnMap() const = 0;
  // What the two maps answer for one position: the Token whose span covers
  // it, or null; the column of the tok that starts there, or -1. An input
  // may answer without building the maps.
  virtual const Token* tokenAt(int position) const {
    std::optional<const Token*> token = getPositionTokenMap().get(position);
    return token ? *token : nullptr;
  }
  virtual int columnAt(int position) const {
    auto it = getPositionToColumnMap().find(position);
    return it == getPositionToColumnMap().end() ? -1 : it->second;
  }
  virtual int getLineNumber(int position) const = 0;
  virtual int getColumnNumber(int position) const = 0;
  virtual StringView getLineSeparator() const = 0;

  FormatterDiagnostic createDiagnostic(int position, String message) const {
    return FormatterDiagnostic::create(getLineNumber(position), getColumnNumber(position), std::move(message));
  }
};

// What the docs write into once the search has chosen the final state. The
// state is passed along so that blank-line wishes can be asked about it.
class Output : public InputOutput {
 public:
  // One text of the document; range is the closed-open range of input token
  // indexes it stands for (EMPTY_RANGE for breaks, spaces and generated text).
  virtual void append(const doc::State& state, StringView text, const Range& range) = 0;
  // A comment made of end-of-line markers; literals holds, per marker, the
  // token index of its string literal or -1.
  virtual void appendNonNlsMarkers(const doc::State& state, StringView text, const Range& range,
                                   std::span<const int> literals) = 0;
  // Spaces in front of the next visible character (after a taken break).
  virtual void indent(int spaces) = 0;

  // Where a level laid out on one line puts its flat text before appending
  // it: one buffer for all of them, so that writing a document allocates it
  // once instead of once per level. Whatever it holds is the caller's to
  // clear; append never uses it.
  String& flatBuffer() { return flatBuffer_; }

 private:
  String flatBuffer_;
};

}  // namespace zd
