#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "platform/graphics/raster_canvas.h"

namespace gfx {

namespace {

constexpr Color kColorBits = 0xFFFFFF;
// A band stores its columns in steps of this many, and at least doubles its row length when it grows
// beyond it, so that a line of text drawn glyph by glyph copies its band only a few times.
constexpr int kStoredColumnStep = 64;

// The shared pool of the bitmaps no engine owns is made at the first bitmap and lives until
// ReleasePixelPool; a bitmap that goes after that (say in the static destruction of an unloading
// library) frees its pixels itself.
std::mutex poolCreation;
std::atomic<PixelPool*> pool{nullptr};

PixelPool& SharedPool() {
  if (PixelPool* existing = pool.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::mutex> lock(poolCreation);
  if (pool.load() == nullptr) pool.store(new PixelPool, std::memory_order_release);
  return *pool.load();
}

void GiveBack(PixelPool* own, std::vector<Color>&& pixels) {
  if (pixels.empty()) return;  // a band that never stored anything
  if (own != nullptr) {
    own->Give(std::move(pixels));
  } else if (PixelPool* existing = pool.load(std::memory_order_acquire)) {
    existing->Give(std::move(pixels));
  }
}

// A buffer of at least Count pixels (at most twice as many) whose values are left to the caller. It
// keeps the size it had in the pool, so that it goes back there as large as it came.
std::vector<Color> PixelsAtLeast(PixelPool* own, size_t count) {
  std::vector<Color> pixels = (own != nullptr ? *own : SharedPool()).Take(count);
  if (pixels.size() < count) pixels.resize(count);
  return pixels;
}

// A buffer of exactly Count pixels whose values are left to the caller.
std::vector<Color> PixelsOfSize(PixelPool* own, size_t count) {
  std::vector<Color> pixels = PixelsAtLeast(own, count);
  pixels.resize(count);
  return pixels;
}

size_t BandCount(int height) { return (static_cast<size_t>(height) + Bitmap::kBandRows - 1) / Bitmap::kBandRows; }

}  // namespace

std::vector<Color> PixelPool::Take(size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto best = free_.lower_bound(count);
  if (best == free_.end() || best->first / kMaxOversize > count) return {};
  std::vector<Color> pixels = std::move(best->second);
  kept_ -= best->first;
  free_.erase(best);
  return pixels;
}

void PixelPool::Give(std::vector<Color>&& pixels) {
  const size_t size = pixels.size();
  std::lock_guard<std::mutex> lock(mutex_);
  if (size == 0 || kept_ + size > kMaxKeptPixels) return;
  kept_ += size;
  free_.emplace(size, std::move(pixels));
}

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

Bitmap::~Bitmap() {
  for (Band& band : bands_) GiveBack(pool_, std::move(band.pixels));
}

void Bitmap::SetSize(int width, int height) {
  RequireWithinPixelBudget(width, height);
  if (width <= 0 || height <= 0) width = height = 0;
  if (width == width_ && height == height_) return;
  const Color fill = canvas_->brush.color & kColorBits;
  if (height > height_) AddRows(height, fill);
  if (flat_) {
    ResizeFlat(width, height, fill);
    return;
  }
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  if (keepW < width_) {
    for (auto stored = stored_.begin(); stored != stored_.begin() + keepH; ++stored) *stored = std::min(*stored, keepW);
  }
  const size_t bands = BandCount(height);
  for (size_t k = bands; k < bands_.size(); ++k) GiveBack(pool_, std::move(bands_[k].pixels));
  bands_.resize(bands);
  width_ = width;
  height_ = height;
  for (size_t k = 0; k < bands; ++k) {
    Band& band = bands_[k];
    if (!band.pixels.empty() && band.rows < RowsOf(k)) Reallocate(band, k, band.stride);  // a short band grew
  }
  if (fill != cleanBackground_ && height > keepH) MarkChanged(height);
  if (keepH == 0) return;  // nothing kept: no row stores anything, every row has the new background
  Fill(keepW, 0, width, keepH, fill);
  Fill(0, keepH, width, height, fill);
}

void Bitmap::Restart(int width, int height, Color fill) {
  RequireWithinPixelBudget(width, height);
  if (width <= 0 || height <= 0) width = height = 0;
  fill &= kColorBits;
  const int rows = static_cast<int>(backgrounds_.size());
  if (flat_) {  // every row is stored in one buffer: back to bands, each to be stored anew
    for (Band& band : bands_) GiveBack(pool_, std::move(band.pixels));
    bands_.clear();
    flat_ = false;
    MarkChanged(rows);
  }
  if (fill != cleanBackground_) MarkChanged(rows);
  const auto cleared = static_cast<std::ptrdiff_t>(std::min(changedRows_, rows));
  std::fill(backgrounds_.begin(), backgrounds_.begin() + cleared, fill);
  std::fill(stored_.begin(), stored_.begin() + cleared, 0);
  if (height > rows) {
    backgrounds_.resize(static_cast<size_t>(height), fill);
    stored_.resize(static_cast<size_t>(height), 0);
  }
  changedRows_ = 0;
  cleanBackground_ = fill;
  widestReservation_ = 0;
  width_ = width;
  height_ = height;
  const size_t bands = BandCount(height);
  for (size_t k = bands; k < bands_.size(); ++k) GiveBack(pool_, std::move(bands_[k].pixels));
  bands_.resize(bands);
  // A band keeps its storage while it has room for its rows; what it stored counts no more.
  for (size_t k = 0; k < bands; ++k) {
    Band& band = bands_[k];
    if (band.pixels.empty() || band.rows >= RowsOf(k)) continue;
    GiveBack(pool_, std::move(band.pixels));
    band = Band{};
  }
  Canvas& canvas = *canvas_;
  canvas.pen = Pen{};
  canvas.brush = Brush{};
  canvas.font = Font{};
  canvas.fontCache = nullptr;
  canvas.MoveTo(0, 0);
}

void Bitmap::AddRows(int height, Color fill) {
  const size_t kept = std::min(backgrounds_.size(), static_cast<size_t>(height));
  std::fill(backgrounds_.begin() + height_, backgrounds_.begin() + static_cast<std::ptrdiff_t>(kept), fill);
  std::fill(stored_.begin() + height_, stored_.begin() + static_cast<std::ptrdiff_t>(kept), 0);
  if (kept < static_cast<size_t>(height)) {
    backgrounds_.resize(static_cast<size_t>(height), fill);
    stored_.resize(static_cast<size_t>(height), 0);
  }
}

void Bitmap::ResizeFlat(int width, int height, Color fill) {
  std::vector<Color> next = PixelsOfSize(pool_, static_cast<size_t>(width) * height);
  std::fill(next.begin(), next.end(), fill);
  Band& all = bands_.front();
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(all.pixels.begin() + static_cast<size_t>(y) * width_, keepW,
                next.begin() + static_cast<size_t>(y) * width);
  all.pixels.swap(next);
  GiveBack(pool_, std::move(next));
  all.stride = width;
  all.rows = height;
  std::fill_n(stored_.begin(), height, width);
  width_ = width;
  height_ = height;
}

Color Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return x < StoredWidth(y) ? StoredRow(y)[x] : RowBackground(y);
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  c &= kColorBits;
  if (x >= StoredWidth(y) && c == RowBackground(y)) return;
  RowToWrite(y, x + 1)[x] = c;
}

const std::vector<Color>& Bitmap::Pixels() const {
  StoreAll();
  return bands_.front().pixels;
}

std::vector<Color>& Bitmap::Pixels() {
  StoreAll();
  return bands_.front().pixels;
}

Canvas& Bitmap::GetCanvas() { return *canvas_; }

void Bitmap::Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, Color color) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, width_);
  bottom = std::min<int64_t>(bottom, height_);
  if (left >= right || top >= bottom) return;
  for (int y = static_cast<int>(top); y < bottom;) {
    const size_t index = BandIndex(y);
    const int end = std::min<int>(static_cast<int>(bottom), FirstRow(index) + RowsOf(index));
    FillBand(index, static_cast<int>(left), y, static_cast<int>(right), end, color & kColorBits);
    y = end;
  }
}

int Bitmap::RowsOf(size_t index) const {
  return flat_ ? height_ : std::min(kBandRows, height_ - FirstRow(index));
}

void Bitmap::ReserveColumns(int64_t top, int64_t bottom, int64_t right) {
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, height_);
  right = std::min<int64_t>(right, width_);
  if (flat_ || top >= bottom || right <= 0) return;
  // The lines of a document mostly reach alike far: a band takes room for the widest reservation so
  // far, so that one shared by two lines is not copied when the second goes further than the first.
  // It takes at most twice its own need, as growing by doubling would.
  const int columns = ColumnsToHold(static_cast<int>(right));
  const int room = std::max(columns, std::min(widestReservation_, 2 * columns));
  widestReservation_ = std::max(widestReservation_, columns);
  for (size_t index = BandIndex(static_cast<int>(top)); index <= BandIndex(static_cast<int>(bottom - 1)); ++index) {
    Band& band = bands_[index];
    if (band.stride < columns) Reallocate(band, index, room);
  }
}

int Bitmap::ColumnsToHold(int right) const {
  return static_cast<int>(std::min<int64_t>(
      width_, (static_cast<int64_t>(right) + kStoredColumnStep - 1) / kStoredColumnStep * kStoredColumnStep));
}

void Bitmap::StoreRow(int y, int right) {
  int& stored = stored_[static_cast<size_t>(y)];
  if (right <= stored) return;
  MarkChanged(y + 1);
  const int step = ColumnsToHold(right);
  const size_t index = BandIndex(y);
  Band& band = bands_[index];
  if (step > band.stride) Reallocate(band, index, std::max(step, 2 * band.stride));
  Color* row = band.pixels.data() + RowOffset(y);
  std::fill(row + stored, row + step, backgrounds_[static_cast<size_t>(y)]);
  stored = step;
}

void Bitmap::Reallocate(Band& band, size_t index, int stride) {
  stride = std::min(stride, width_);
  const int rows = RowsOf(index);
  // A bitmap at least a band high gives its last band, which it may end within, room for a whole band,
  // so that the band is not copied when the bitmap grows taller.
  const int room = height_ >= kBandRows ? kBandRows : rows;
  std::vector<Color> next = PixelsAtLeast(pool_, static_cast<size_t>(room) * stride);
  const int first = FirstRow(index);
  for (int r = 0, kept = std::min(rows, band.rows); r < kept; ++r)
    std::copy_n(band.pixels.data() + static_cast<size_t>(r) * band.stride, stored_[static_cast<size_t>(first + r)],
                next.data() + static_cast<size_t>(r) * stride);
  GiveBack(pool_, std::move(band.pixels));
  band.pixels = std::move(next);
  band.stride = stride;
  band.rows = room;
}

void Bitmap::FillBand(size_t index, int left, int top, int right, int bottom, Color color) {
  const auto rowsFirst = backgrounds_.begin() + top, rowsEnd = backgrounds_.begin() + bottom;
  const bool sameBackground = std::count(rowsFirst, rowsEnd, color) == rowsEnd - rowsFirst;
  if (!flat_ && right == width_) {
    // From Left on Color becomes the rows' background, so the rows no longer store what they hold
    // there; left of Left each keeps its old background.
    if (!sameBackground) MarkChanged(bottom);
    for (int y = top; y < bottom && !sameBackground; ++y) {
      Color& background = backgrounds_[static_cast<size_t>(y)];
      if (background == color) continue;
      StoreRow(y, left);
      background = color;
    }
    const auto storedFirst = stored_.begin() + top, storedEnd = stored_.begin() + bottom;
    if (left == 0) {
      std::fill(storedFirst, storedEnd, 0);
    } else {
      for (auto stored = storedFirst; stored != storedEnd; ++stored) *stored = std::min(*stored, left);
    }
    return;
  }
  Band& band = bands_[index];
  for (int y = top; y < bottom; ++y) {
    if (!sameBackground && backgrounds_[static_cast<size_t>(y)] != color) StoreRow(y, right);
    const int end = std::min(right, StoredWidth(y));  // right of the stored columns the row holds Color already
    if (left < end) {
      Color* row = band.pixels.data() + RowOffset(y);
      std::fill(row + left, row + end, color);
    }
  }
}

void Bitmap::TakeRows(Bitmap& source, int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min({bottom, height_, source.height_});
  if (&source == this) return;
  for (int y = top; y < bottom;) {
    const size_t index = BandIndex(y);
    const int end = std::min(bottom, FirstRow(index) + RowsOf(index));
    if (!TakeBand(source, index, y, end))
      canvas_->CopyRect({0, y, source.width_, end}, source, {0, y, source.width_, end});
    y = end;
  }
}

bool Bitmap::TakeBand(Bitmap& source, size_t index, int top, int end) {
  if (flat_ || source.flat_ || source.width_ > width_ || index >= source.bands_.size()) return false;
  Band& band = bands_[index];
  Band& from = source.bands_[index];
  const int first = FirstRow(index), rows = RowsOf(index);
  if (top != first || end != first + source.RowsOf(index)) return false;
  // Rows of the band below Source's last one keep their background here, which holds nothing else.
  const auto storedHere = stored_.begin() + first;
  if (std::count(storedHere, storedHere + rows, 0) != rows) return false;
  if (!from.pixels.empty() && from.rows < rows) return false;
  if (!std::equal(backgrounds_.begin() + top, backgrounds_.begin() + end, source.backgrounds_.begin() + top))
    return false;
  MarkChanged(end);
  // The storage this band held goes to Source, which draws there again in the next render, when it
  // has room for Source's rows there; Source stores nothing in them from now on.
  std::swap(band, from);
  if (!from.pixels.empty() && from.rows < source.RowsOf(index)) {
    GiveBack(pool_, std::move(from.pixels));
    from = Band{};
  }
  const auto storedThere = source.stored_.begin() + top, storedThereEnd = source.stored_.begin() + end;
  std::copy(storedThere, storedThereEnd, storedHere);
  std::fill(storedThere, storedThereEnd, 0);
  return true;
}

void Bitmap::StoreAll() const {
  if (flat_) return;
  std::vector<Color> all = PixelsOfSize(pool_, static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    Color* row = all.data() + static_cast<size_t>(y) * width_;
    const int stored = StoredWidth(y);
    std::copy_n(StoredRow(y), stored, row);
    std::fill(row + stored, row + width_, RowBackground(y));
  }
  for (Band& band : bands_) GiveBack(pool_, std::move(band.pixels));
  bands_.assign(1, Band{std::move(all), width_, height_});
  std::fill_n(stored_.begin(), height_, width_);
  flat_ = true;
}

}  // namespace gfx
