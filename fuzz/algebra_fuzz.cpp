// Arbitrary bytes as a postfix formula for the algebra: the first byte chooses simplification or
// differentiation, the rest is the formula.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orbalin::StopOnProblem(orbalin::CheckAlgebraInput(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
