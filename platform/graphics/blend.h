#pragma once
// Pixel blending shared by the rasteriser and the text renderer.
#include <cstdint>

#include "platform/graphics/canvas.h"

namespace gfx {

// Src over Dst with an 8-bit coverage; coverage 255 gives Src exactly.
inline Color BlendPixel(Color dst, Color src, unsigned coverage) {
  if (coverage >= 255) return src & 0xFFFFFF;
  if (coverage == 0) return dst;
  Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    const int mixed = d * 255 + (s - d) * static_cast<int>(coverage);  // 0 .. 65025
    out |= static_cast<Color>((mixed + 127) / 255) << shift;
  }
  return out;
}

}  // namespace gfx
