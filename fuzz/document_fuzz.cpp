// Feeds arbitrary bytes to the document renderer as a document: every input must end with a drawing
// or a clean abandon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static orbalin::Engine engine;  // the fuzz run's own, kept from one input to the next
  orbalin::StopOnProblem(orbalin::CheckRender(engine, std::string(reinterpret_cast<const char*>(data), size), 600));
  return 0;
}
