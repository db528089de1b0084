// Arbitrary bytes straight to the typesetter and the painter, as a formula run's postfix text: the
// typesetter meets raw text whenever a line holds "__" marks, so it must cope with anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static orbalin::Engine engine;  // the fuzz run's own, kept from one input to the next
  orbalin::StopOnProblem(orbalin::CheckTypesetInput(engine, std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
