#pragma once
// Reader of the BMP files that documents name. Core (12-byte) and info (40-byte and later) headers;
// 1, 4 and 8 bits with a palette, 16 and 32 bits plain or with bit-field masks, 24 bits; RLE4 and RLE8;
// bottom-up and top-down rows. Every failure is a clean error with a reason; nothing is read outside the
// file's bytes, and pixels that RLE data skips are black.
//
// A file is read in two steps: its header first, which says the picture's size, then its pixels,
// decoded row by row straight into the bitmap they are drawn on, so that a large picture is never held
// twice and one its caller refuses (say as too wide) costs no more than its header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"

namespace gfx {

constexpr int64_t kMaxBmpFileBytes = 300LL * 1024 * 1024;  // above the largest file kMaxBitmapPixels allows
constexpr int64_t kMaxBmpPixels = kMaxBitmapPixels;
// What a file is read up to before its header is checked: the longest headers and palette. After the
// check, no more is read than the pixel data the header declares.
constexpr uint64_t kMaxBmpHeaderBytes = 14 + 1024 + 256 * 4;

class BmpSource;
struct BmpHeader;

// A BMP file whose header has been read and checked.
class BmpFile {
 public:
  BmpFile();
  ~BmpFile();
  BmpFile(const BmpFile&) = delete;
  BmpFile& operator=(const BmpFile&) = delete;

  // Opens a regular file (never waits on a FIFO or a device) and reads its header. False with the
  // reason, which names the file, in Error.
  bool Open(const std::string& path, std::string& error);
  // Reads the header of a file's bytes, which stay the caller's while this lives; a picture of more
  // than MaxPixels pixels is refused.
  bool Open(const uint8_t* data, size_t size, std::string& error, int64_t maxPixels = kMaxBmpPixels);

  int Width() const;
  int Height() const;

  // Decodes the pixels onto Target with the picture's top-left corner at (Left, Top); the picture must
  // lie within Target. False with the reason in Error when the pixel data cannot be read (Target may
  // then hold part of the picture).
  bool DrawInto(Bitmap& target, int left, int top, std::string& error);

 private:
  std::string name_;  // the file's, for messages; empty for bytes in memory
  std::unique_ptr<BmpSource> source_;
  std::unique_ptr<BmpHeader> header_;
};

// The whole picture of a file as a bitmap. Out is changed only on success.
bool LoadBmp(const std::string& path, Bitmap& out, std::string& error);
// Decodes a BMP file's bytes; a picture of more than MaxPixels pixels is refused. Out is changed only on
// success.
bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error,
               int64_t maxPixels = kMaxBmpPixels);

}  // namespace gfx
