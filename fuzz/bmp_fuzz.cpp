// Arbitrary bytes into the BMP decoder: it must answer with a picture or an error, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gfx::Bitmap out;
  std::string error;
  // Small pictures only: a large one runs the same code, only slower.
  if (gfx::DecodeBmp(data, size, out, error, 1 << 20)) {
    if (out.Width() <= 0 || out.Height() <= 0) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
