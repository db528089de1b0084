// Arbitrary bytes as a whole document: every input must end with a drawing or a clean abandon.
// The first two bytes choose the drawing width, the rest is the document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static orbalin::Engine engine;  // the fuzz run's own, kept from one input to the next
  orbalin::StopOnProblem(orbalin::CheckRenderInput(engine, std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
