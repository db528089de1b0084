#include "platform/graphics/bitmap.h"

#include <algorithm>

#include "engine/base/abandon.h"
#include "platform/graphics/raster_canvas.h"

namespace gfx {

namespace {

void RequireWithinBudget(int width, int height) {
  if (width <= 0 || height <= 0) return;
  orbalin::Require(static_cast<int64_t>(width) * height <= kMaxBitmapPixels,
                   "bitmap larger than the pixel budget");
}

}  // namespace

Bitmap::Bitmap() : canvas_(new RasterCanvas(*this)) {}

Bitmap::Bitmap(int width, int height) : Bitmap() { SetSize(width, height); }

Bitmap::~Bitmap() = default;

void Bitmap::SetSize(int width, int height) {
  RequireWithinBudget(width, height);
  if (width <= 0 || height <= 0) width = height = 0;
  if (width == width_ && height == height_) return;
  const Color fill = canvas_->brush.color & 0xFFFFFF;
  std::vector<Color> next(static_cast<size_t>(width) * height, fill);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_, keepW,
                next.begin() + static_cast<size_t>(y) * width);
  pixels_.swap(next);
  width_ = width;
  height_ = height;
}

Color Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c & 0xFFFFFF;
}

Canvas& Bitmap::GetCanvas() { return *canvas_; }

}  // namespace gfx
