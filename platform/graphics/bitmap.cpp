#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "platform/graphics/raster_canvas.h"

namespace gfx {

namespace {

// Pixel storage of released bitmaps, kept for the next bitmap of a like size. A render creates and drops
// a few bitmaps of several megabytes each; fresh memory costs a page fault per page on first touch,
// which would otherwise dominate every keystroke's render.
class PixelPool {
 public:
  std::vector<Color> Take(size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t best = free_.size();
    for (size_t k = 0; k < free_.size(); ++k) {
      const size_t capacity = free_[k].capacity();
      if (capacity >= count && (best == free_.size() || capacity < free_[best].capacity())) best = k;
    }
    if (best == free_.size()) return {};
    std::vector<Color> pixels = std::move(free_[best]);
    free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(best));
    kept_ -= pixels.capacity();
    return pixels;
  }

  void Give(std::vector<Color>&& pixels) {
    const size_t capacity = pixels.capacity();
    if (capacity < kSmallest || capacity > kMaxKeptPixels) return;
    std::lock_guard<std::mutex> lock(mutex_);
    while (!free_.empty() && (free_.size() >= kMaxBuffers || kept_ + capacity > kMaxKeptPixels)) {
      kept_ -= free_.front().capacity();
      free_.erase(free_.begin());
    }
    kept_ += capacity;
    free_.push_back(std::move(pixels));
  }

 private:
  static constexpr size_t kSmallest = 64 * 1024;        // small bitmaps are cheap to allocate
  static constexpr size_t kMaxKeptPixels = 16 * 1024 * 1024;
  static constexpr size_t kMaxBuffers = 4;
  std::mutex mutex_;
  std::vector<std::vector<Color>> free_;
  size_t kept_ = 0;
};

// The pool is made at the first bitmap and lives until ReleasePixelPool; a bitmap that goes after that
// (say in the static destruction of an unloading library) frees its pixels itself.
std::mutex poolCreation;
std::atomic<PixelPool*> pool{nullptr};

PixelPool& Pool() {
  if (PixelPool* existing = pool.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::mutex> lock(poolCreation);
  if (pool.load() == nullptr) pool.store(new PixelPool, std::memory_order_release);
  return *pool.load();
}

void GiveBack(std::vector<Color>&& pixels) {
  if (PixelPool* existing = pool.load(std::memory_order_acquire)) existing->Give(std::move(pixels));
}

std::vector<Color> FilledPixels(size_t count, Color fill) {
  std::vector<Color> pixels = Pool().Take(count);
  pixels.assign(count, fill);
  return pixels;
}

}  // namespace

void ReleasePixelPool() {
  std::lock_guard<std::mutex> lock(poolCreation);
  delete pool.exchange(nullptr);
}

void RequireWithinPixelBudget(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return;
  if (width <= kMaxBitmapPixels && height <= kMaxBitmapPixels && width * height <= kMaxBitmapPixels) return;
  orbalin::Abandon(orbalin::reason::kBitmapOverPixelBudget,
                   {std::to_string(width), std::to_string(height), std::to_string(kMaxBitmapPixels),
                    std::to_string(kMaxBitmapPixels / (1024 * 1024))});
}

Bitmap::Bitmap() : canvas_(new RasterCanvas(*this)) {}

Bitmap::Bitmap(int width, int height) : Bitmap() { SetSize(width, height); }

Bitmap::~Bitmap() { GiveBack(std::move(pixels_)); }

void Bitmap::SetSize(int width, int height) {
  RequireWithinPixelBudget(width, height);
  if (width <= 0 || height <= 0) width = height = 0;
  if (width == width_ && height == height_) return;
  const Color fill = canvas_->brush.color & 0xFFFFFF;
  std::vector<Color> next = FilledPixels(static_cast<size_t>(width) * height, fill);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_, keepW,
                next.begin() + static_cast<size_t>(y) * width);
  pixels_.swap(next);
  GiveBack(std::move(next));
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
