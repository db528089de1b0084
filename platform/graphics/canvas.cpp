#include "platform/graphics/canvas.h"

#include "base/numbers.h"
#include "platform/graphics/fonts.h"

namespace gfx {

FontCache& Canvas::Fonts() const { return fontCache != nullptr ? *fontCache : SharedFontCache(); }

void Font::SetSize(int points) {
  height = -orbalin::Round(static_cast<long double>(points) * kScreenPixelsPerInch / 72);
}

int Font::Size() const { return -orbalin::Round(static_cast<long double>(height) * 72 / kScreenPixelsPerInch); }

void Canvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

}  // namespace gfx
