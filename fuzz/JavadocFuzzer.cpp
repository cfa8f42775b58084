// The libFuzzer target of the javadoc formatter: the first documentation
// comment of every input (FormatChecks::checkJavadoc); a broken rule aborts
// with what broke it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "testing/FormatChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<zd::fuzz::CheckFailure> failures = zd::fuzz::checkJavadoc(bytes);
  if (failures.empty()) return 0;
  for (const zd::fuzz::CheckFailure& f : failures) {
    std::fprintf(stderr, "JAVADOC CHECK FAILED: %s: %s\n", f.entryPoint.c_str(), f.what.c_str());
  }
  std::abort();
}
