#include "platform/graphics/bmp_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace gfx {

namespace {

// A failed check inside the decoder; turned into the error text at its entry point.
struct BmpFailure {
  const char* reason;
};

[[noreturn]] void Fail(const char* reason) { throw BmpFailure{reason}; }

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Size() const { return size_; }
  bool Has(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  uint8_t U8(uint64_t at) const {
    Need(at, 1);
    return data_[at];
  }
  uint16_t U16(uint64_t at) const {
    Need(at, 2);
    return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  uint32_t U32(uint64_t at) const {
    Need(at, 4);
    return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
           static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
  }
  int32_t I32(uint64_t at) const { return static_cast<int32_t>(U32(at)); }
  void Need(uint64_t at, uint64_t count) const {
    if (!Has(at, count)) Fail("file is truncated");
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kMaxInfoHeaderBytes = 1024;
constexpr uint32_t kMaxPaletteBytes = 256 * 4;
static_assert(kMaxBmpHeaderBytes == kFileHeaderBytes + kMaxInfoHeaderBytes + kMaxPaletteBytes,
              "the header, the masks and the palette lie in the first kMaxBmpHeaderBytes");
// Run-length data that makes progress moves at least one pixel for every 4 bytes (a move right by one);
// each row ends with a 2-byte step, and the picture with one more.
constexpr uint64_t kMaxRunLengthBytesPerPixel = 4;
constexpr uint64_t kRunLengthEndBytes = 2;

Color Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

// One colour channel of a bit-field mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    max = mask >> shift;
  }
  unsigned Of(uint32_t pixel) const {
    if (!mask) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<unsigned>((v * 255 + max / 2) / max);
  }
};

struct Header {
  int64_t width = 0, height = 0;  // height as stored: negative for top-down rows
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  std::vector<Color> palette;
  uint64_t pixelOffset = 0;
};

Header ReadHeader(const Bytes& in, int64_t maxPixels) {
  if (in.Size() < 2 || in.U8(0) != 'B' || in.U8(1) != 'M') Fail("not a BMP file");
  Header h;
  const uint32_t offBits = in.U32(10);
  const uint32_t infoSize = in.U32(14);
  uint64_t paletteAt = 14 + static_cast<uint64_t>(infoSize);
  size_t entryBytes = 4;
  uint32_t colorsUsed = 0;
  if (infoSize == 12) {
    h.width = in.U16(18);
    h.height = in.U16(20);
    h.bits = in.U16(24);
    entryBytes = 3;
  } else if (infoSize >= 40 && infoSize <= kMaxInfoHeaderBytes) {
    h.width = in.I32(18);
    h.height = in.I32(22);
    h.bits = in.U16(28);
    h.compression = in.U32(30);
    colorsUsed = in.U32(46);
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
      // The masks follow a 40-byte header and lie inside the longer ones.
      for (int i = 0; i < 3; ++i) h.masks[i] = in.U32(54 + 4 * i);
      if (infoSize == 40) paletteAt += h.compression == kBitFields ? 12 : 16;
    }
  } else {
    Fail("unsupported BMP header");
  }
  if (h.width <= 0 || h.height == 0) Fail("empty or negative BMP size");
  const int64_t rows = h.height < 0 ? -h.height : h.height;
  if (h.width > maxPixels || rows > maxPixels || h.width * rows > maxPixels) Fail("BMP too large");

  switch (h.compression) {
    case kRgb:
      if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        Fail("unsupported BMP bit count");
      break;
    case kRle8:
      if (h.bits != 8) Fail("RLE8 needs 8 bits per pixel");
      break;
    case kRle4:
      if (h.bits != 4) Fail("RLE4 needs 4 bits per pixel");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.bits != 16 && h.bits != 32) Fail("bit fields need 16 or 32 bits per pixel");
      break;
    default:
      Fail("unsupported BMP compression");
  }
  if ((h.compression == kRle8 || h.compression == kRle4) && h.height < 0) Fail("top-down RLE is not allowed");
  if (h.compression == kRgb && h.bits == 16) {
    h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  }

  if (h.bits <= 8) {
    const uint32_t full = 1u << h.bits;
    const uint32_t count = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
    // A palette may be cut short by the pixel data; the colours it does not reach are black.
    const uint64_t end = offBits > paletteAt ? offBits : in.Size();
    h.palette.assign(full, 0);
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t at = paletteAt + static_cast<uint64_t>(i) * entryBytes;
      if (at + 3 > end || !in.Has(at, 3)) break;
      h.palette[i] = Rgb(in.U8(at + 2), in.U8(at + 1), in.U8(at));
    }
    paletteAt += static_cast<uint64_t>(count) * entryBytes;
  }
  h.pixelOffset = offBits != 0 ? offBits : paletteAt;
  return h;
}

uint64_t RowStride(const Header& h) { return ((static_cast<uint64_t>(h.width) * h.bits + 31) / 32) * 4; }

bool IsRunLength(const Header& h) { return h.compression == kRle8 || h.compression == kRle4; }

uint64_t Rows(const Header& h) { return static_cast<uint64_t>(h.height < 0 ? -h.height : h.height); }

// The file's first bytes that the decoder can read: the header's span, then the pixel data it declares.
uint64_t BytesUsed(const Header& h) {
  const uint64_t pixels = static_cast<uint64_t>(h.width) * Rows(h);
  const uint64_t data = IsRunLength(h) ? pixels * kMaxRunLengthBytesPerPixel + (Rows(h) + 1) * kRunLengthEndBytes
                                       : RowStride(h) * Rows(h);
  return std::max<uint64_t>(kMaxBmpHeaderBytes, h.pixelOffset + data);
}

// Runs a decoding step, turning its failure into Error.
template <typename Step>
bool Guarded(std::string& error, Step step) {
  try {
    step();
    return true;
  } catch (const BmpFailure& failure) {
    error = failure.reason;
    return false;
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
}

// Appends the file's next bytes to Data until it holds Size bytes or the file ends.
bool ReadUpTo(int fd, std::vector<uint8_t>& data, size_t size, std::string& error) {
  size_t got = data.size();
  try {
    data.resize(size);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
  while (got < size) {  // each pass reads, is interrupted, or stops
    const ssize_t n = read(fd, data.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return true;
}

void DecodeRows(const Bytes& in, const Header& h, std::vector<Color>& pixels) {
  const int64_t width = h.width, rows = h.height < 0 ? -h.height : h.height;
  const uint64_t stride = RowStride(h);
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
  for (int64_t row = 0; row < rows; ++row) {
    const int64_t y = h.height < 0 ? row : rows - 1 - row;
    const uint64_t base = h.pixelOffset + static_cast<uint64_t>(row) * stride;
    Color* out = &pixels[static_cast<size_t>(y * width)];
    for (int64_t x = 0; x < width; ++x) {
      switch (h.bits) {
        case 1:
          out[x] = h.palette[(in.U8(base + x / 8) >> (7 - x % 8)) & 1];
          break;
        case 4:
          out[x] = h.palette[(in.U8(base + x / 2) >> (x % 2 ? 0 : 4)) & 15];
          break;
        case 8:
          out[x] = h.palette[in.U8(base + x)];
          break;
        case 16: {
          const uint32_t p = in.U16(base + 2 * x);
          out[x] = Rgb(red.Of(p), green.Of(p), blue.Of(p));
          break;
        }
        case 24:
          out[x] = Rgb(in.U8(base + 3 * x + 2), in.U8(base + 3 * x + 1), in.U8(base + 3 * x));
          break;
        default: {
          if (h.compression == kRgb) {
            out[x] = Rgb(in.U8(base + 4 * x + 2), in.U8(base + 4 * x + 1), in.U8(base + 4 * x));
          } else {
            const uint32_t p = in.U32(base + 4 * x);
            out[x] = Rgb(red.Of(p), green.Of(p), blue.Of(p));
          }
        }
      }
    }
  }
}

// Run-length data: every step reads at least two bytes, so the loop ends with the data.
void DecodeRle(const Bytes& in, const Header& h, std::vector<Color>& pixels) {
  const bool four = h.compression == kRle4;
  const int64_t width = h.width, rows = h.height;
  int64_t x = 0, y = rows - 1;  // bottom-up
  auto put = [&](unsigned index) {
    if (x < width && y >= 0) pixels[static_cast<size_t>(y * width + x)] = h.palette[index];
    ++x;
  };
  uint64_t at = h.pixelOffset;
  while (in.Has(at, 2) && y >= 0) {
    const unsigned count = in.U8(at), value = in.U8(at + 1);
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count && x < width; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      --y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // move right and up
      x += in.U8(at);
      y -= in.U8(at + 1);
      at += 2;
    } else {  // a literal run of Value pixels, padded to whole 16-bit words
      const uint64_t bytes = four ? (value + 1) / 2 : value;
      in.Need(at, bytes);
      for (unsigned i = 0; i < value && x < width; ++i)
        put(four ? (i % 2 ? in.U8(at + i / 2) & 15 : in.U8(at + i / 2) >> 4) : in.U8(at + i));
      at += (bytes + 1) / 2 * 2;
    }
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error, int64_t maxPixels) {
  return Guarded(error, [&] {
    if (size > static_cast<uint64_t>(kMaxBmpFileBytes)) Fail("BMP file too large");
    const Bytes in(data, size);
    const Header h = ReadHeader(in, std::min(maxPixels, kMaxBmpPixels));
    if (h.pixelOffset >= in.Size()) Fail("file is truncated");
    const uint64_t rows = Rows(h);
    if (!IsRunLength(h)) in.Need(h.pixelOffset, RowStride(h) * rows);
    std::vector<Color> pixels(static_cast<size_t>(h.width * rows), 0);
    if (IsRunLength(h))
      DecodeRle(in, h, pixels);
    else
      DecodeRows(in, h, pixels);
    out.SetSize(static_cast<int>(h.width), static_cast<int>(rows));
    out.Pixels().swap(pixels);
  });
}

bool LoadBmp(const std::string& path, Bitmap& out, std::string& error) {
  // Non-blocking, so that opening a FIFO returns at once; the type is checked on the open file.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  std::vector<uint8_t> data;
  std::string reason;
  bool ok = false;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path + " is not a regular file";
  } else if (info.st_size > kMaxBmpFileBytes) {
    error = path + " is too large for a BMP file";
  } else {
    // The header first: it is checked, and it says how much of the file the picture can use.
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    uint64_t used = 0;
    ok = ReadUpTo(fd, data, static_cast<size_t>(std::min<uint64_t>(size, kMaxBmpHeaderBytes)), reason) &&
         Guarded(reason, [&] { used = BytesUsed(ReadHeader(Bytes(data.data(), data.size()), kMaxBmpPixels)); }) &&
         ReadUpTo(fd, data, static_cast<size_t>(std::min(size, used)), reason);
  }
  close(fd);
  if (ok && !DecodeBmp(data.data(), data.size(), out, reason)) ok = false;
  if (!ok && !reason.empty()) error = path + ": " + reason;
  return ok;
}

}  // namespace gfx
