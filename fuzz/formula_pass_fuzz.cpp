// Feeds arbitrary bytes to the formula pass alone (preparation, completion, parsing, algebra), which
// runs much faster than a whole render: every input must end with a text or a clean abandon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static orbalin::Engine engine;  // the fuzz run's own, kept from one input to the next
  orbalin::StopOnProblem(
      orbalin::CheckFormulaPassInput(engine, std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
