#pragma once
// 32-bit bitmap with its own raster canvas. A width or height of 0 or less gives an empty bitmap;
// a bitmap above kMaxBitmapPixels is refused with the abandon exception and never allocated.
//
// A bitmap costs what is drawn on it. Its rows are kept in bands of kBandRows rows; each row stores
// only its columns from 0 up to the rightmost one written on it so far (rounded up), and every pixel
// right of that holds its row's background colour without being stored. A band takes memory when
// something is first written to it; growing the bitmap adds bands and copies nothing, and a writer that
// knows how far right it will go reserves that room ahead (ReserveColumns). A fill that
// reaches the right edge becomes the background of its rows, and a fill with the background of its
// rows stores nothing. Reading never stores. Pixels(), the raw access, stores every pixel
// once and for all, so that what a caller reads and writes through it is the whole picture.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/canvas.h"

namespace gfx {

constexpr int64_t kMaxBitmapPixels = 64LL * 1024 * 1024;

// Abandons the render, naming both sizes, when a bitmap of Width x Height pixels would pass
// kMaxBitmapPixels. Sizes of 0 or less give an empty bitmap and pass.
void RequireWithinPixelBudget(int64_t width, int64_t height);

// Pixel storage of released bitmaps and bands, kept for the next ones of a like size. A render stores
// bands of a few hundred kilobytes each; fresh memory costs a page fault per page on first touch, which
// would otherwise dominate every keystroke's render. Buffers are keyed by their size. Each engine owns one for its
// bitmaps, so that two engines share none; the bitmaps no engine owns share another.
class PixelPool {
 public:
  // A buffer of at least Count pixels and at most twice as many, or an empty one.
  std::vector<Color> Take(size_t count);
  void Give(std::vector<Color>&& pixels);

 private:
  static constexpr size_t kMaxKeptPixels = 16 * 1024 * 1024;
  static constexpr size_t kMaxOversize = 2;
  std::mutex mutex_;  // the shared pool is used from any thread
  std::multimap<size_t, std::vector<Color>> free_;
  size_t kept_ = 0;
};

// Frees the pixels that released bitmaps no engine owns left for the next ones. For a library that unloads: no
// bitmap may be created or resized at the same time.
void ReleasePixelPool();

class Bitmap {
 public:
  static constexpr int kBandRows = 64;

  Bitmap();
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // Takes its pixel storage from Pool, and gives it back there, from now on (the shared pool before).
  void UsePixelPool(PixelPool& pool) { pool_ = &pool; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes in place: the pixels at the top left stay, new area takes the canvas brush colour.
  void SetSize(int width, int height);
  // Becomes what a new bitmap given the pool and then sized Width x Height with a brush of Fill would
  // be: every pixel Fill, the canvas's pen, brush, font and position at their defaults. The storage
  // it holds stays for the drawing to come, and only the rows written since the last restart are
  // cleared, so that a bitmap kept from one render to the next costs what that render drew on it.
  void Restart(int width, int height, Color fill);
  Color Pixel(int x, int y) const;  // 0 outside the bitmap
  void SetPixel(int x, int y, Color c);  // ignored outside the bitmap
  // Every pixel, row after row; from the first call on the bitmap keeps all of them stored there.
  const std::vector<Color>& Pixels() const;
  std::vector<Color>& Pixels();
  Canvas& GetCanvas();

  // Rows Top..Bottom-1 of Source, all its columns, onto the same rows here, as CopyRect would copy
  // them; Source's own pixels in those rows are left undefined. Whole bands are handed over instead of
  // copied where nothing is stored here yet and the rows have the same background.
  void TakeRows(Bitmap& source, int top, int bottom);
  // Colour over columns Left..Right-1 of rows Top..Bottom-1, clipped to the bitmap.
  void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, Color color);
  // Row Y (within the bitmap) with columns 0..Right-1 (Right within the width) stored, to be written.
  Color* RowToWrite(int y, int right) {
    if (right > stored_[static_cast<size_t>(y)]) StoreRow(y, right);
    return bands_[BandIndex(y)].pixels.data() + RowOffset(y);
  }
  // Rows Top..Bottom-1 are about to be written up to column Right (both clipped to the bitmap): their
  // bands make room for that many columns at once, so that they are not copied as the writing widens.
  // Stores nothing and changes no pixel.
  void ReserveColumns(int64_t top, int64_t bottom, int64_t right);
  // Row Y (within the bitmap) as it is stored: columns 0..StoredWidth(Y)-1 at StoredRow(Y), every
  // column right of them RowBackground(Y).
  const Color* StoredRow(int y) const { return BandOf(y).pixels.data() + RowOffset(y); }
  int StoredWidth(int y) const { return stored_[static_cast<size_t>(y)]; }
  Color RowBackground(int y) const { return backgrounds_[static_cast<size_t>(y)]; }

 private:
  struct Band {
    std::vector<Color> pixels;  // room for Rows rows, Stride pixels apart
    int stride = 0, rows = 0;
  };

  size_t BandIndex(int y) const { return flat_ ? 0 : static_cast<size_t>(y) / kBandRows; }
  int FirstRow(size_t index) const { return static_cast<int>(index) * kBandRows; }
  Band& BandOf(int y) const { return bands_[BandIndex(y)]; }
  size_t RowOffset(int y) const {
    return static_cast<size_t>(y - FirstRow(BandIndex(y))) * static_cast<size_t>(BandOf(y).stride);
  }
  int RowsOf(size_t index) const;  // the band's rows within the bitmap
  // Right (within the width) rounded up to the columns a row stores or a band makes room for.
  int ColumnsToHold(int right) const;
  // Stores columns up to Right (rounded up) of row Y, with the row's background.
  void StoreRow(int y, int right);
  // New storage for the band's rows, Stride pixels apart, with what they stored.
  void Reallocate(Band& band, size_t index, int stride);
  void FillBand(size_t index, int left, int top, int right, int bottom, Color color);
  // Moves Source's storage of band Index here when rows Top..End-1 are all of Source's rows in it;
  // false, and nothing done, when it cannot keep every pixel.
  bool TakeBand(Bitmap& source, size_t index, int top, int end);
  // Rows Height_..Height-1 store nothing and have the background Fill.
  void AddRows(int height, Color fill);
  void ResizeFlat(int width, int height, Color fill);
  void StoreAll() const;
  // Rows above Bottom may store columns or have another background than cleanBackground_.
  void MarkChanged(int bottom) const { changedRows_ = std::max(changedRows_, bottom); }

  PixelPool* pool_ = nullptr;  // null: the shared pool
  int width_ = 0, height_ = 0;
  // After the first Pixels() call: one band holding every row, all of it stored.
  mutable bool flat_ = false;
  mutable std::vector<Band> bands_;
  // Of each row: its background, and how many columns 0..Stored-1 are in its band's pixels (the rest
  // is the background). Both go on past the height with the rows of a taller size before, so that
  // a bitmap shrunk and restarted to its old height finds the rows it did not change still clear.
  std::vector<Color> backgrounds_;
  mutable std::vector<int> stored_;
  int widestReservation_ = 0;  // the most columns ReserveColumns was asked for
  // Rows ChangedRows.. (of the row tables, also past the height) store nothing and have the background
  // CleanBackground: the rows a restart need not clear. Not kept up while the bitmap is flat: a restart
  // then clears every row.
  mutable int changedRows_ = 0;
  Color cleanBackground_ = Brush{}.color;
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace gfx
