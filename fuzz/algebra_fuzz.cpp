// Arbitrary bytes as a postfix formula for the algebra: the first byte chooses simplification or
// differentiation, the rest is the formula.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static orbalin::Engine engine;  // the fuzz run's own, kept from one input to the next
  orbalin::StopOnProblem(orbalin::CheckAlgebraInput(engine, std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
