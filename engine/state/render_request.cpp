/*
 * Reorders a 0xRRGGBB colour so that red sits in the low byte.
 */
#include "engine/state/render_request.h"

namespace orbalin {

int32_t ToPlatformColor(int32_t v) {
  const int64_t value = v;
  const int64_t b = value % 256;
  const int64_t g = ((value - b) / 256) % 256;
  const int64_t r = (value - b - 256 * g) / 65536;
  // For example, 0x123456 splits into r 0x12, g 0x34, b 0x56 and gives 0x563412.
  return static_cast<int32_t>((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF));
}

}  // namespace orbalin
