// The libFuzzer target: every input goes through the formatting entry points
// (FormatChecks), and a broken rule aborts with what broke it, so that the
// fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FormatChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<zd::fuzz::CheckFailure> failures = zd::fuzz::checkInput(bytes);
  if (failures.empty()) return 0;
  for (const zd::fuzz::CheckFailure& f : failures) {
    std::fprintf(stderr, "FORMAT CHECK FAILED: %s: %s\n", f.entryPoint.c_str(), f.what.c_str());
  }
  std::abort();
}
