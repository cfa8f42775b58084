// The libFuzzer target of the derived scan: every input is a Java text that
// is scanned, edited in a few places picked by a hash of it, and scanned
// again by derivation from the first scan (FormatChecks' neighbour,
// ScanDerivationChecks); a derivation that differs from a fresh scan of
// the edited text aborts with the first difference, so that the fuzzer
// keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "testing/ScanDerivationChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<zd::fuzz::CheckFailure> failures = zd::fuzz::checkScanDerivation(bytes);
  if (failures.empty()) return 0;
  for (const zd::fuzz::CheckFailure& f : failures) {
    std::fprintf(stderr, "SCAN DERIVATION CHECK FAILED: %s: %s\n", f.entryPoint.c_str(), f.what.c_str());
  }
  std::abort();
}
