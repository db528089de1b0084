// Feeds arbitrary bytes to the document renderer as a document: every input must end with a drawing
// or a clean abandon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/document/driver.h"
#include "engine/document/render_state.h"
#include "engine/typeset/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t width = 600;
  orbalin::RenderDocument(text, width, 0xFFFFFF, 0x000000);
  orbalin::OutputBitmap.reset();
  orbalin::ReleaseTypesetTables();
  return 0;
}
