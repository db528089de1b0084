#pragma once
// Reader of the BMP files that documents name. Core (12-byte) and info (40-byte and later) headers;
// 1, 4 and 8 bits with a palette, 16 and 32 bits plain or with bit-field masks, 24 bits; RLE4 and RLE8;
// bottom-up and top-down rows. Every failure is a clean error with a reason; nothing is read outside the
// file's bytes, and pixels that RLE data skips are black.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/bitmap.h"

namespace gfx {

constexpr int64_t kMaxBmpFileBytes = 300LL * 1024 * 1024;  // above the largest file kMaxBitmapPixels allows
constexpr int64_t kMaxBmpPixels = kMaxBitmapPixels;
// What a file is read up to before its header is checked: the longest headers and palette. After the
// check, no more is read than the pixel data the header declares.
constexpr uint64_t kMaxBmpHeaderBytes = 14 + 1024 + 256 * 4;

// Opens regular files only (never waits on a FIFO or a device). Out is changed only on success.
bool LoadBmp(const std::string& path, Bitmap& out, std::string& error);
// Decodes a BMP file's bytes; a picture of more than MaxPixels pixels is refused.
bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error,
               int64_t maxPixels = kMaxBmpPixels);

}  // namespace gfx
