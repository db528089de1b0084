// Feeds arbitrary bytes to the formula pass alone (preparation, completion, parsing, algebra), which
// runs much faster than a whole render: every input must end with a text or a clean abandon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/document/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  orbalin::ProcessDocumentFormulas(text);
  return 0;
}
