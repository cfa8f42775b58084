// NestingCounter: a nesting depth that starts at 0 and never goes below it.
// The lexer counts open elements and inline-tag braces with it, the writer
// open lists and list items.
#pragma once

namespace zd::javadoc {

class NestingCounter {
 public:
  void increment() { ++value_; }
  void incrementIfPositive() {
    if (value_ > 0) ++value_;
  }
  void decrementIfPositive() {
    if (value_ > 0) --value_;
  }
  void reset() { value_ = 0; }
  int value() const { return value_; }
  bool isPositive() const { return value_ > 0; }

 private:
  int value_ = 0;
};

}  // namespace zd::javadoc
