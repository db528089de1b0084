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

// Bytes in memory, every read checked.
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
// Pixel rows are read from a file this many bytes at a time (at least one row).
constexpr uint64_t kRowChunkBytes = 1 << 20;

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

// Runs a decoding step, turning its failure into Error (after Name and ": " when a name is given).
template <typename Step>
bool Guarded(std::string& error, const std::string& name, Step step) {
  const char* reason = nullptr;
  try {
    step();
    return true;
  } catch (const BmpFailure& failure) {
    reason = failure.reason;
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  }
  error = name.empty() ? reason : name + ": " + reason;
  return false;
}

}  // namespace

struct BmpHeader {
  int64_t width = 0, height = 0;  // height as stored: negative for top-down rows
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  std::vector<Color> palette;
  uint64_t pixelOffset = 0;

  uint64_t Rows() const { return static_cast<uint64_t>(height < 0 ? -height : height); }
  uint64_t RowStride() const { return ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4; }
  bool IsRunLength() const { return compression == kRle8 || compression == kRle4; }
  // The most run-length data the picture can use.
  uint64_t MaxRunLengthBytes() const {
    return static_cast<uint64_t>(width) * Rows() * kMaxRunLengthBytesPerPixel + (Rows() + 1) * kRunLengthEndBytes;
  }
};

// Where a file's bytes come from: the file itself, or the bytes in memory.
class BmpSource {
 public:
  virtual ~BmpSource() = default;
  uint64_t Size() const { return size_; }
  bool Has(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  // Count bytes from Offset, valid until the next read; past the end the file is truncated.
  const uint8_t* Read(uint64_t offset, uint64_t count) {
    if (!Has(offset, count)) Fail("file is truncated");
    return ReadWithin(offset, static_cast<size_t>(count));
  }

 private:
  virtual const uint8_t* ReadWithin(uint64_t offset, size_t count) = 0;

 protected:
  uint64_t size_ = 0;
};

namespace {

class MemorySource : public BmpSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data) { size_ = size; }

 private:
  const uint8_t* ReadWithin(uint64_t offset, size_t) override { return data_ + offset; }
  const uint8_t* data_;
};

class FileSource : public BmpSource {
 public:
  ~FileSource() override {
    if (fd_ >= 0) close(fd_);
  }

  // Opens a regular file of at most kMaxBmpFileBytes. False with the reason, naming the file, in Error.
  bool Open(const std::string& path, std::string& error) {
    // Non-blocking, so that opening a FIFO returns at once; the type is checked on the open file.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      error = "cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    struct stat info;
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      error = path + " is not a regular file";
      return false;
    }
    if (info.st_size > kMaxBmpFileBytes) {
      error = path + " is too large for a BMP file";
      return false;
    }
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
  }

 private:
  const uint8_t* ReadWithin(uint64_t offset, size_t count) override {
    buffer_.resize(count);
    size_t got = 0;
    while (got < count) {  // each pass reads, is interrupted, or stops
      const ssize_t n = pread(fd_, buffer_.data() + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("the file cannot be read");
      if (n == 0) Fail("file is truncated");  // it became shorter since it was opened
      got += static_cast<size_t>(n);
    }
    return buffer_.data();
  }

  int fd_ = -1;
  std::vector<uint8_t> buffer_;
};

BmpHeader ReadHeader(const Bytes& in, int64_t maxPixels) {
  if (in.Size() < 2 || in.U8(0) != 'B' || in.U8(1) != 'M') Fail("not a BMP file");
  BmpHeader h;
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
  if (h.IsRunLength() && h.height < 0) Fail("top-down RLE is not allowed");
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

// One row of uncompressed pixel data (RowStride bytes) to Width colours.
class RowDecoder {
 public:
  explicit RowDecoder(const BmpHeader& h) : h_(h), red_(h.masks[0]), green_(h.masks[1]), blue_(h.masks[2]) {}

  void operator()(const uint8_t* in, Color* out) const {
    const int64_t width = h_.width;
    const std::vector<Color>& palette = h_.palette;
    switch (h_.bits) {
      case 1:
        for (int64_t x = 0; x < width; ++x) out[x] = palette[(in[x / 8] >> (7 - x % 8)) & 1];
        break;
      case 4:
        for (int64_t x = 0; x < width; ++x) out[x] = palette[(in[x / 2] >> (x % 2 ? 0 : 4)) & 15];
        break;
      case 8:
        for (int64_t x = 0; x < width; ++x) out[x] = palette[in[x]];
        break;
      case 16:
        for (int64_t x = 0; x < width; ++x) out[x] = Masked(static_cast<uint32_t>(in[2 * x] | in[2 * x + 1] << 8));
        break;
      case 24:
        for (int64_t x = 0; x < width; ++x) out[x] = Rgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
        break;
      default:
        if (h_.compression == kRgb) {
          for (int64_t x = 0; x < width; ++x) out[x] = Rgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
        } else {
          for (int64_t x = 0; x < width; ++x)
            out[x] = Masked(static_cast<uint32_t>(in[4 * x]) | static_cast<uint32_t>(in[4 * x + 1]) << 8 |
                            static_cast<uint32_t>(in[4 * x + 2]) << 16 | static_cast<uint32_t>(in[4 * x + 3]) << 24);
        }
    }
  }

 private:
  Color Masked(uint32_t pixel) const { return Rgb(red_.Of(pixel), green_.Of(pixel), blue_.Of(pixel)); }

  const BmpHeader& h_;
  const Channel red_, green_, blue_;
};

// Uncompressed rows, read a chunk of rows at a time. The file holds every row, checked before any is
// drawn.
void DrawRows(BmpSource& in, const BmpHeader& h, Bitmap& target, int left, int top) {
  const uint64_t stride = h.RowStride(), rows = h.Rows();
  if (!in.Has(h.pixelOffset, stride * rows)) Fail("file is truncated");
  const uint64_t rowsPerChunk = std::max<uint64_t>(1, kRowChunkBytes / stride);
  const RowDecoder decode(h);
  const int right = left + static_cast<int>(h.width);
  for (uint64_t row = 0; row < rows;) {
    const uint64_t count = std::min(rowsPerChunk, rows - row);
    const uint8_t* chunk = in.Read(h.pixelOffset + row * stride, count * stride);
    for (uint64_t i = 0; i < count; ++i, ++row) {
      const int y = top + static_cast<int>(h.height < 0 ? row : rows - 1 - row);
      decode(chunk + i * stride, target.RowToWrite(y, right) + left);
    }
  }
}

// Run-length data, bottom-up: every step reads at least two bytes, so the loop ends with the data.
// Pixels it skips are black.
void DrawRunLength(BmpSource& source, const BmpHeader& h, Bitmap& target, int left, int top) {
  const uint64_t available = std::min(source.Size(), h.pixelOffset + h.MaxRunLengthBytes()) - h.pixelOffset;
  const Bytes in(source.Read(h.pixelOffset, available), static_cast<size_t>(available));
  const bool four = h.compression == kRle4;
  const int64_t width = h.width;
  target.Fill(left, top, left + width, top + h.height, 0);
  int64_t x = 0, y = h.height - 1;
  auto put = [&](unsigned index) {
    if (x < width && y >= 0) {
      const int column = left + static_cast<int>(x);
      target.RowToWrite(top + static_cast<int>(y), column + 1)[column] = h.palette[index];
    }
    ++x;
  };
  uint64_t at = 0;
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

// Reads the header at the start of Source.
BmpHeader HeaderOf(BmpSource& source, int64_t maxPixels) {
  const uint64_t size = std::min<uint64_t>(source.Size(), kMaxBmpHeaderBytes);
  return ReadHeader(Bytes(source.Read(0, size), static_cast<size_t>(size)), maxPixels);
}

// The whole picture of an opened file into Out, which is changed only on success.
bool DecodeWhole(BmpFile& file, Bitmap& out, std::string& error) {
  try {
    Bitmap picture(file.Width(), file.Height());
    if (!file.DrawInto(picture, 0, 0, error)) return false;
    out.SetSize(file.Width(), file.Height());
    out.Pixels().swap(picture.Pixels());
    return true;
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
}

}  // namespace

BmpFile::BmpFile() = default;
BmpFile::~BmpFile() = default;

bool BmpFile::Open(const std::string& path, std::string& error) {
  header_.reset();
  name_ = path;
  auto file = std::make_unique<FileSource>();  // made first, so that whatever it opens it closes
  if (!file->Open(path, error)) {
    source_.reset();
    return false;
  }
  source_ = std::move(file);
  if (Guarded(error, name_, [&] { header_ = std::make_unique<BmpHeader>(HeaderOf(*source_, kMaxBmpPixels)); }))
    return true;
  source_.reset();
  return false;
}

bool BmpFile::Open(const uint8_t* data, size_t size, std::string& error, int64_t maxPixels) {
  source_.reset();
  header_.reset();
  name_.clear();
  return Guarded(error, name_, [&] {
    if (size > static_cast<uint64_t>(kMaxBmpFileBytes)) Fail("BMP file too large");
    source_ = std::make_unique<MemorySource>(data, size);
    header_ = std::make_unique<BmpHeader>(HeaderOf(*source_, std::min(maxPixels, kMaxBmpPixels)));
  });
}

int BmpFile::Width() const { return header_ ? static_cast<int>(header_->width) : 0; }

int BmpFile::Height() const { return header_ ? static_cast<int>(header_->Rows()) : 0; }

bool BmpFile::DrawInto(Bitmap& target, int left, int top, std::string& error) {
  return Guarded(error, name_, [&] {
    if (!header_) Fail("no picture was opened");
    const BmpHeader& h = *header_;
    const int64_t right = left + h.width, bottom = top + static_cast<int64_t>(h.Rows());
    if (left < 0 || top < 0 || right > target.Width() || bottom > target.Height())
      Fail("the picture does not fit where it is to be drawn");
    if (h.pixelOffset >= source_->Size()) Fail("file is truncated");
    target.ReserveColumns(top, bottom, right);
    if (h.IsRunLength())
      DrawRunLength(*source_, h, target, left, top);
    else
      DrawRows(*source_, h, target, left, top);
  });
}

bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error, int64_t maxPixels) {
  BmpFile file;
  return file.Open(data, size, error, maxPixels) && DecodeWhole(file, out, error);
}

bool LoadBmp(const std::string& path, Bitmap& out, std::string& error) {
  BmpFile file;
  return file.Open(path, error) && DecodeWhole(file, out, error);
}

}  // namespace gfx
