#pragma once
// 32-bit bitmap with its own raster canvas. A width or height of 0 or less gives an empty bitmap;
// a bitmap above kMaxBitmapPixels is refused with the abandon exception and never allocated.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"

namespace gfx {

constexpr int64_t kMaxBitmapPixels = 64LL * 1024 * 1024;

// Abandons the render, naming both sizes, when a bitmap of Width x Height pixels would pass
// kMaxBitmapPixels. Sizes of 0 or less give an empty bitmap and pass.
void RequireWithinPixelBudget(int64_t width, int64_t height);

// Frees the pixels that released bitmaps left for the next ones. For a library that unloads: no
// bitmap may be created or resized at the same time.
void ReleasePixelPool();

class Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes in place: the pixels at the top left stay, new area takes the canvas brush colour.
  void SetSize(int width, int height);
  Color Pixel(int x, int y) const;  // 0 outside the bitmap
  void SetPixel(int x, int y, Color c);  // ignored outside the bitmap
  const std::vector<Color>& Pixels() const { return pixels_; }
  std::vector<Color>& Pixels() { return pixels_; }
  Canvas& GetCanvas();

 private:
  int width_ = 0, height_ = 0;
  std::vector<Color> pixels_;
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace gfx
