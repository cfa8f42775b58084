// Input and Output: the abstract source input the layout engine reads and
// the abstract output it writes. The Java input and the output writer are
// their only implementations; CommentsHelper is how the layout asks for the
// final text of a comment at the column where it lands.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/InputOutput.h"
#include "core/RangeMap.h"
#include "java/FormatterDiagnostic.h"

namespace zd {

class Input : public InputOutput {
 public:
  virtual const String& getText() const = 0;
  virtual const std::vector<Token>& getTokens() const = 0;
  virtual int getkN() const = 0;
  virtual const Token& getToken(int k) const = 0;
  virtual const RangeMap<const Token*>& getPositionTokenMap() const = 0;
  virtual const std::unordered_map<int, int>& getPositionToColumnMap() const = 0;
  virtual int getLineNumber(int position) const = 0;
  virtual int getColumnNumber(int position) const = 0;
  virtual StringView getLineSeparator() const = 0;

  FormatterDiagnostic createDiagnostic(int position, String message) const {
    return FormatterDiagnostic::create(getLineNumber(position), getColumnNumber(position), std::move(message));
  }
};

class Output : public InputOutput {};

class CommentsHelper {
 public:
  virtual ~CommentsHelper() = default;
  // The text to write for the comment when it starts at column0.
  virtual String rewrite(const Tok& tok, int maxWidth, int column0) = 0;
};

}  // namespace zd
