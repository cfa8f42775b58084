// CommandLineOptions: the parsed command line, an immutable record built once
// on the main thread and then read by every input mode and formatting task
// without locking. It records what was asked for and checks nothing; the
// command driver decides which combinations are allowed. File names, option
// values and flags are kept as the bytes the process was given (UTF-8 where
// they came from an argument file).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/RangeSet.h"

namespace zd {

class CommandLineOptions {
 public:
  class Builder;

  static Builder builder();

  // Input file names, in argument order, duplicates kept.
  const std::vector<std::string>& files() const { return files_; }
  bool inPlace() const { return inPlace_; }
  // 0-based line indexes, closed-open ranges, touching ranges merged.
  const RangeSet& lines() const { return lines_; }
  // 0-based character offsets, closed ranges, disjoint and sorted.
  const RangeSet& characterRanges() const { return characterRanges_; }
  const std::vector<int>& offsets() const { return offsets_; }
  const std::vector<int>& lengths() const { return lengths_; }
  // Style flags that are accepted but only warned about, as written.
  const std::vector<std::string>& unsupportedFlags() const { return unsupportedFlags_; }
  bool version() const { return version_; }
  bool help() const { return help_; }
  // Named stdIn because stdin is a macro of the C library.
  bool stdIn() const { return stdin_; }
  bool fixImportsOnly() const { return fixImportsOnly_; }
  bool sortImports() const { return sortImports_; }
  bool removeUnusedImports() const { return removeUnusedImports_; }
  bool dryRun() const { return dryRun_; }
  bool setExitIfChanged() const { return setExitIfChanged_; }
  const std::optional<std::string>& assumeFilename() const { return assumeFilename_; }
  bool reflowLongStrings() const { return reflowLongStrings_; }
  bool outputReplacements() const { return outputReplacements_; }

  // Lines, offsets or lengths were given; character ranges do not count.
  bool isSelection() const { return !lines_.isEmpty() || !offsets_.empty() || !lengths_.empty(); }

 private:
  CommandLineOptions() = default;

  std::vector<std::string> files_;
  bool inPlace_ = false;
  RangeSet lines_;
  RangeSet characterRanges_;
  std::vector<int> offsets_;
  std::vector<int> lengths_;
  std::vector<std::string> unsupportedFlags_;
  bool version_ = false;
  bool help_ = false;
  bool stdin_ = false;
  bool fixImportsOnly_ = false;
  bool sortImports_ = true;
  bool removeUnusedImports_ = true;
  bool dryRun_ = false;
  bool setExitIfChanged_ = false;
  std::optional<std::string> assumeFilename_;
  bool reflowLongStrings_ = true;
  bool outputReplacements_ = false;
};

// The mutable companion of CommandLineOptions. Lists append, lines merge as
// they are added, character ranges are only collected until build(), which
// fails with an argument error when two of them overlap.
class CommandLineOptions::Builder {
 public:
  Builder& addFile(std::string file) {
    o_.files_.push_back(std::move(file));
    return *this;
  }
  Builder& inPlace(bool on) {
    o_.inPlace_ = on;
    return *this;
  }
  RangeSet& lines() { return o_.lines_; }
  RangeSetBuilder& characterRanges() { return characterRanges_; }
  Builder& addOffset(int offset) {
    o_.offsets_.push_back(offset);
    return *this;
  }
  Builder& addLength(int length) {
    o_.lengths_.push_back(length);
    return *this;
  }
  Builder& addUnsupportedFlag(std::string flag) {
    o_.unsupportedFlags_.push_back(std::move(flag));
    return *this;
  }
  Builder& version(bool on) {
    o_.version_ = on;
    return *this;
  }
  Builder& help(bool on) {
    o_.help_ = on;
    return *this;
  }
  Builder& stdIn(bool on) {
    o_.stdin_ = on;
    return *this;
  }
  Builder& fixImportsOnly(bool on) {
    o_.fixImportsOnly_ = on;
    return *this;
  }
  Builder& sortImports(bool on) {
    o_.sortImports_ = on;
    return *this;
  }
  Builder& removeUnusedImports(bool on) {
    o_.removeUnusedImports_ = on;
    return *this;
  }
  Builder& dryRun(bool on) {
    o_.dryRun_ = on;
    return *this;
  }
  Builder& setExitIfChanged(bool on) {
    o_.setExitIfChanged_ = on;
    return *this;
  }
  Builder& assumeFilename(std::string name) {
    o_.assumeFilename_ = std::move(name);
    return *this;
  }
  Builder& reflowLongStrings(bool on) {
    o_.reflowLongStrings_ = on;
    return *this;
  }
  Builder& outputReplacements(bool on) {
    o_.outputReplacements_ = on;
    return *this;
  }

  CommandLineOptions build() const {
    CommandLineOptions out = o_;
    out.characterRanges_ = characterRanges_.build();
    return out;
  }

 private:
  CommandLineOptions o_;
  RangeSetBuilder characterRanges_;
};

inline CommandLineOptions::Builder CommandLineOptions::builder() { return Builder(); }

}  // namespace zd
