#include "platform/graphics/canvas.h"

#include <cmath>

namespace gfx {

void Font::SetSize(int points) {
  height = -static_cast<int>(std::lround(points * static_cast<double>(kScreenPixelsPerInch) / 72.0));
}

int Font::Size() const {
  return -static_cast<int>(std::lround(height * 72.0 / kScreenPixelsPerInch));
}

void Canvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

}  // namespace gfx
