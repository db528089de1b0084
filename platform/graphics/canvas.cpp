/*
 * Implements the canvas members that derived canvases share: font lookup, point sizes, the pen
 * position, and default picture drawing, which decodes a BMP whole into a bitmap before drawing
 * it.
 */
#include "platform/graphics/canvas.h"

#include "base/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_reader.h"
#include "platform/graphics/fonts.h"

namespace gfx {

FontCache& Canvas::Fonts() const { return fontCache != nullptr ? *fontCache : SharedFontCache(); }

void Font::SetSize(int points) {
  // Negative, meaning em size: 10 points gives 10 * 96 / 72 = 13.33, rounded to 13, so height -13.
  height = -orbalin::Round(static_cast<long double>(points) * kScreenPixelsPerInch / 72);
}

int Font::Size() const { return -orbalin::Round(static_cast<long double>(height) * 72 / kScreenPixelsPerInch); }

void Canvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

bool Canvas::DrawPicture(int x, int y, BmpFile& picture, std::string& error) {
  Bitmap decoded(picture.Width(), picture.Height());
  // On failure nothing reaches this canvas; the partly filled bitmap is discarded.
  if (!picture.DrawInto(decoded, 0, 0, error)) return false;
  Draw(x, y, decoded);
  return true;
}

}  // namespace gfx
