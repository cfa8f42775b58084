// The libFuzzer target: every input goes through the formatting entry points
// (FormatChecks), and a broken rule aborts with what broke it, so that the
// fuzzer keeps the input.
//
// Half of the mutations work on whole lines (duplicate, delete, swap, move),
// which keeps more mutated sources parseable than byte edits do; the other
// half are libFuzzer's own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testing/FormatChecks.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back(reinterpret_cast<const char*>(data) + start, i + 1 - start);
      start = i + 1;
    }
  }
  if (start < size) lines.emplace_back(reinterpret_cast<const char*>(data) + start, size - start);
  return lines;
}

size_t mutateLines(uint8_t* data, size_t size, size_t maxSize, std::minstd_rand& rng) {
  std::vector<std::string> lines = splitLines(data, size);
  if (lines.size() < 2) return LLVMFuzzerMutate(data, size, maxSize);
  size_t i = rng() % lines.size();
  size_t j = rng() % lines.size();
  switch (rng() % 4) {
    case 0:  // duplicate line i before line j
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(j), lines[i]);
      break;
    case 1:  // delete a run of lines from i
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                  lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + 1 + rng() % 3)));
      break;
    case 2:  // swap two lines
      std::swap(lines[i], lines[j]);
      break;
    default: {  // move line i before line j
      std::string line = lines[i];
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(j, lines.size())), line);
      break;
    }
  }
  std::string out;
  for (const std::string& l : lines) out += l;
  size_t n = std::min(out.size(), maxSize);
  std::memcpy(data, out.data(), n);
  return n;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand rng(seed);
  if (size == 0 || rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  return mutateLines(data, size, maxSize, rng);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<zd::fuzz::CheckFailure> failures = zd::fuzz::checkInput(bytes);
  if (failures.empty()) return 0;
  for (const zd::fuzz::CheckFailure& f : failures) {
    std::fprintf(stderr, "FORMAT CHECK FAILED: %s: %s\n", f.entryPoint.c_str(), f.what.c_str());
  }
  std::abort();
}
