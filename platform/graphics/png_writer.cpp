#include "platform/graphics/png_writer.h"

#include "base/cp1251.h"
#include "platform/graphics/replacing_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace gfx {

// A drawing is long runs of background, which the fastest zlib level already packs as tightly as the
// higher ones; row filters only add work (and turn the runs into other runs). Level 6 with every
// filter, libpng's own choice, takes about four times as long for a file no smaller.
const PngCompression kDrawingCompression{1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE};

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message ? message : "PNG error";
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A libpng writer that reports its failures into Error; false, with "out of memory", when it cannot
// be made. The caller sets its own jump point: libpng's long jump must land in a frame that still runs.
bool CreateWriter(std::string& error, png_structp& png, png_infop& info) {
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  info = png ? png_create_info_struct(png) : nullptr;
  if (info) return true;
  png_destroy_write_struct(&png, nullptr);
  error = "out of memory";
  return false;
}

// Colours are 0x00BBGGRR, red in the low byte; a gray has the three alike.
png_byte Red(Color pixel) { return static_cast<png_byte>(pixel & 0xFF); }

void PutRgb(Color pixel, png_bytep rgb) {
  rgb[0] = Red(pixel);
  rgb[1] = static_cast<png_byte>((pixel >> 8) & 0xFF);
  rgb[2] = static_cast<png_byte>((pixel >> 16) & 0xFF);
}

// The stored pixels of row Y within the first Width columns; right of them lies the row's background.
int StoredColumns(const Bitmap& bitmap, int y, int width) { return std::min(bitmap.StoredWidth(y), width); }

// True when every pixel of rows Top..Bottom-1 within the first Width columns is a gray, as in a drawing
// in black on white: it is then written with one byte a pixel, a third of what deflate has to go
// through. A row is looked at whole (the differences of its pixels' channels gathered), which the
// compiler vectorises.
bool AreGrayRows(const Bitmap& bitmap, int width, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    const Color* stored = bitmap.StoredRow(y);
    const int storedWidth = StoredColumns(bitmap, y, width);
    Color channelsDiffer = storedWidth < width ? bitmap.RowBackground(y) ^ (bitmap.RowBackground(y) >> 8) : 0;
    for (int x = 0; x < storedWidth; ++x) channelsDiffer |= stored[x] ^ (stored[x] >> 8);
    if ((channelsDiffer & 0xFFFF) != 0) return false;
  }
  return true;
}

// The first Width pixels of row Y as RGB bytes. Reading stores nothing: right of the row's stored pixels
// lies its background, copied in doubling blocks.
void RowToRgb(const Bitmap& bitmap, int y, int width, png_bytep rgb) {
  const Color* stored = bitmap.StoredRow(y);
  const int storedWidth = StoredColumns(bitmap, y, width);
  for (int x = 0; x < storedWidth; ++x, rgb += 3) PutRgb(stored[x], rgb);
  if (storedWidth == width) return;
  PutRgb(bitmap.RowBackground(y), rgb);
  const size_t tail = static_cast<size_t>(width - storedWidth) * 3;
  for (size_t filled = 3; filled < tail; filled *= 2) std::memcpy(rgb + filled, rgb, std::min(filled, tail - filled));
}

// The first Width pixels of row Y as one byte each, their red; false when a pixel is not a gray (the
// bytes then do not stand for the row). The check is made on the pixels as they are converted, in one
// loop that the compiler vectorises.
bool RowToGray(const Bitmap& bitmap, int y, int width, png_bytep gray) {
  const Color* stored = bitmap.StoredRow(y);
  const int storedWidth = StoredColumns(bitmap, y, width);
  const Color background = bitmap.RowBackground(y);
  Color channelsDiffer = storedWidth < width ? background ^ (background >> 8) : 0;
  for (int x = 0; x < storedWidth; ++x) {
    gray[x] = Red(stored[x]);
    channelsDiffer |= stored[x] ^ (stored[x] >> 8);
  }
  std::memset(gray + storedWidth, Red(background), static_cast<size_t>(width - storedWidth));
  return (channelsDiffer & 0xFFFF) == 0;
}

// The picture's header: 8 bits a sample, one sample a pixel when Gray, else three.
void WriteHeader(png_structp png, png_infop info, int width, int height, bool gray) {
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
}

// libpng reports failures by a long jump: nothing with a destructor may live in this frame.
// Each row is converted into Row (3 x Width bytes) as it is written: one byte a pixel when Gray.
bool Encode(FILE* file, const Bitmap& bitmap, int width, int height, bool gray, png_bytep row,
            const PngCompression& compression, std::string& error) {
  png_structp png = nullptr;
  png_infop info = nullptr;
  if (!CreateWriter(error, png, info)) return false;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, compression.level);
  png_set_compression_strategy(png, compression.strategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, compression.filters);
  WriteHeader(png, info, width, height, gray);
  for (int y = 0; y < height; ++y) {
    if (gray) {
      RowToGray(bitmap, y, width, row);
    } else {
      RowToRgb(bitmap, y, width, row);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Rows unfiltered are deflated in strips of rows side by side, a thread a strip: every strip but the
// last ends on a byte boundary (a sync flush), so that the strips one after the other are one deflate
// stream, and the zlib check value of the whole is the strips' combined. A strip starts without the
// window of the one before, which costs a few bytes at each seam.
constexpr int kMinStripRows = 256;
constexpr unsigned kMaxStrips = 4;
constexpr int kRowsPerFeed = 16;
constexpr size_t kDeflateStep = 64 * 1024;
const png_byte kZlibHeader[2] = {0x78, 0x01};  // deflate with a 32 KiB window; the check bits make it 31's multiple

struct Strip {
  int top = 0, bottom = 0;         // its rows
  std::vector<png_byte> deflated;  // its piece of the deflate stream
  uLong adler = 1;                 // the zlib check value of its unfiltered rows
  z_off_t size = 0;                // and their size in bytes
  bool ok = false;
};

// Deflates Size bytes at Data into Out with the given flush. Out keeps room beyond what was deflated
// (z.total_out bytes) for the next feed: it grows by kDeflateStep when less than that is left.
bool Feed(z_stream& z, png_bytep data, size_t size, int flush, std::vector<png_byte>& out) {
  z.next_in = data;
  z.avail_in = static_cast<uInt>(size);
  do {
    if (out.size() - z.total_out < kDeflateStep) out.resize(z.total_out + kDeflateStep);
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    const int result = deflate(&z, flush);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
  } while (z.avail_out == 0);
  return z.avail_in == 0;
}

// Deflates the strip's rows, each its filter byte (none) and its pixels, a few rows at a time. As gray
// when NotGray is given: a row that is not all grays sets NotGray, and a strip that sees NotGray set (by
// itself or another) stops unfinished.
void DeflateStrip(const Bitmap& bitmap, int width, const PngCompression& compression, bool last,
                  std::atomic<bool>* notGray, Strip& strip) {
  const bool gray = notGray != nullptr;
  z_stream z{};
  if (deflateInit2(&z, compression.level, Z_DEFLATED, -MAX_WBITS, 8, compression.strategy) != Z_OK) return;
  const size_t rowBytes = 1 + static_cast<size_t>(width) * (gray ? 1 : 3);
  try {
    std::vector<png_byte> rows(rowBytes * kRowsPerFeed);
    bool ok = true;
    for (int y = strip.top; ok && y < strip.bottom; y += kRowsPerFeed) {
      const int count = std::min(kRowsPerFeed, strip.bottom - y);
      for (int i = 0; i < count; ++i) {
        png_bytep row = rows.data() + rowBytes * i;
        row[0] = PNG_FILTER_VALUE_NONE;
        if (!gray) {
          RowToRgb(bitmap, y + i, width, row + 1);
        } else if (!RowToGray(bitmap, y + i, width, row + 1)) {
          notGray->store(true, std::memory_order_relaxed);
        }
      }
      if (gray && notGray->load(std::memory_order_relaxed)) {
        ok = false;
        break;
      }
      const size_t size = rowBytes * count;
      strip.adler = adler32_z(strip.adler, rows.data(), size);
      strip.size += static_cast<z_off_t>(size);
      const int flush = y + count < strip.bottom ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
      ok = Feed(z, rows.data(), size, flush, strip.deflated);
    }
    strip.deflated.resize(z.total_out);
    strip.ok = ok;
  } catch (const std::bad_alloc&) {
  }
  deflateEnd(&z);
}

// The strips of Height rows: at most kMaxStrips, each at least kMinStripRows high (one for a short
// picture). Their number depends on the picture alone, never on the machine's cores, so that a picture
// is written as the same bytes everywhere.
std::vector<Strip> StripsOf(int height) {
  const unsigned count = std::clamp(static_cast<unsigned>(height / kMinStripRows), 1u, kMaxStrips);
  std::vector<Strip> strips(count);
  for (unsigned i = 0; i < count; ++i) {
    strips[i].top = static_cast<int>(static_cast<int64_t>(height) * i / count);
    strips[i].bottom = static_cast<int>(static_cast<int64_t>(height) * (i + 1) / count);
  }
  return strips;
}

// Runs Work(I) for every strip I, each but the first on a thread of its own (on this one when no thread
// can be started), and waits for all.
template <typename Work>
void ForEachStrip(size_t count, Work work) {
  std::vector<std::thread> threads;
  std::vector<size_t> unstarted;
  // Room for all first: a thread started must be joined, whatever fails after it.
  threads.reserve(count);
  unstarted.reserve(count);
  for (size_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back(work, i);
    } catch (const std::system_error&) {
      unstarted.push_back(i);
    }
  }
  work(0);
  for (std::thread& thread : threads) thread.join();
  for (size_t i : unstarted) work(i);
}

// Deflates the rows in strips side by side, gray when every pixel is a gray. The strips are deflated as
// gray first, each row checked as it is converted (a drawing in black on white is read once); when a
// strip meets a pixel that is not a gray, every strip stops and all are deflated again as RGB. False
// when a strip could not be deflated (out of memory).
bool DeflateInStrips(const Bitmap& bitmap, int width, const PngCompression& compression, std::vector<Strip>& strips,
                     bool& gray) {
  const std::vector<Strip> unstarted = strips;
  const auto deflateAll = [&](std::atomic<bool>* notGray) {
    ForEachStrip(strips.size(), [&](size_t i) {
      DeflateStrip(bitmap, width, compression, i + 1 == strips.size(), notGray, strips[i]);
    });
  };
  std::atomic<bool> notGray{false};
  deflateAll(&notGray);
  gray = !notGray.load();
  if (!gray) {
    strips = unstarted;
    deflateAll(nullptr);
  }
  return std::all_of(strips.begin(), strips.end(), [](const Strip& strip) { return strip.ok; });
}

// The zlib check value of the strips' rows one after the other, most significant byte first.
void PutCheckValue(const std::vector<Strip>& strips, png_byte (&bytes)[4]) {
  uLong adler = strips.front().adler;
  for (size_t i = 1; i < strips.size(); ++i) adler = adler32_combine(adler, strips[i].adler, strips[i].size);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<png_byte>(adler >> (24 - 8 * i));
}

// The PNG around deflated strips: its header, the zlib header, every strip and the check value, each
// an IDAT chunk of its own, and the end. libpng reports failures by a long jump: nothing with a
// destructor may live in this frame.
bool WriteStrips(FILE* file, int width, int height, bool gray, const std::vector<Strip>& strips, const png_byte* check,
                 std::string& error) {
  png_structp png = nullptr;
  png_infop info = nullptr;
  if (!CreateWriter(error, png, info)) return false;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  WriteHeader(png, info, width, height, gray);
  const png_byte idat[5] = "IDAT", iend[5] = "IEND";
  png_write_chunk(png, idat, kZlibHeader, sizeof kZlibHeader);
  for (const Strip& strip : strips) png_write_chunk(png, idat, strip.deflated.data(), strip.deflated.size());
  png_write_chunk(png, idat, check, 4);
  png_write_chunk(png, iend, nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodeInStrips(FILE* file, const Bitmap& bitmap, int width, int height, const PngCompression& compression,
                    std::string& error) {
  std::vector<Strip> strips = StripsOf(height);
  bool gray = false;
  if (!DeflateInStrips(bitmap, width, compression, strips, gray)) {
    error = "out of memory";
    return false;
  }
  png_byte check[4];
  PutCheckValue(strips, check);
  return WriteStrips(file, width, height, gray, strips, check, error);
}

std::string SystemReason() { return std::strerror(errno); }

// Opens a device or a FIFO for writing. A FIFO that nothing reads is refused at once.
FILE* OpenInPlace(const std::string& path, std::string& why) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENXIO ? "no program reads from it" : SystemReason();
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    why = SystemReason();
    close(fd);
  }
  return file;
}

// The file that Path names: a symbolic link is followed, so that it stays a link to the new picture.
bool ResolveLinks(const std::string& path, std::string& target, std::string& why) {
  struct stat link;
  target = path;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) {
    why = errno == ENOENT ? "it is a symbolic link to a file that does not exist" : SystemReason();
    return false;
  }
  target = resolved;
  std::free(resolved);
  return true;
}

// Writes the picture into a file that replaces Target when whole (see ReplacingFile). A file replaced
// keeps its permissions and is flushed to the disk before the rename, so that a crash of the system
// leaves the earlier picture or the new one whole. A new file is not waited for: a crash may leave it
// short, but nothing that was there is lost.
bool ReplaceFile(const Bitmap& bitmap, int width, int height, const std::string& target,
                 const struct stat* existing, std::string& why) {
  ReplacingFile file;
  if (!file.Start(target, 0666, why)) return false;
  if (existing) fchmod(fileno(file.Stream()), existing->st_mode & 07777);
  return WritePng(bitmap, width, height, file.Stream(), why) && file.Finish(existing != nullptr, why);
}

// Flushes the stream after an encoding that went as OK says: true when both went well. A failed write
// of the stream says more than libpng's own message.
bool Flushed(FILE* file, bool ok, std::string& error) {
  if (ok && std::fflush(file) != 0) ok = false;
  if (std::ferror(file) && errno != 0) error = SystemReason();
  return ok && !std::ferror(file);
}

}  // namespace

bool WritePng(const Bitmap& bitmap, int width, int height, std::FILE* file, std::string& error,
              const PngCompression& compression) {
  if (width < 1 || height < 1 || width > bitmap.Width() || height > bitmap.Height()) {
    error = "region " + std::to_string(width) + "x" + std::to_string(height) + " is not within the " +
            std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) + " bitmap";
    return false;
  }
  errno = 0;
  if (compression.filters == PNG_FILTER_NONE) {
    bool ok = false;
    try {
      ok = EncodeInStrips(file, bitmap, width, height, compression, error);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    }
    return Flushed(file, ok, error);
  }
  std::vector<png_byte> row;
  try {
    row.resize(static_cast<size_t>(width) * 3);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
  errno = 0;
  const bool ok =
      Encode(file, bitmap, width, height, AreGrayRows(bitmap, width, 0, height), row.data(), compression, error);
  return Flushed(file, ok, error);
}

bool WritePng(const Bitmap& bitmap, int width, int height, const std::string& path, std::string& error) {
  std::string why, target;
  bool ok = ResolveLinks(path, target, why);
  if (ok) {
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
      why = "it is a directory";
      ok = false;
    } else if (exists && !S_ISREG(existing.st_mode)) {
      FILE* file = OpenInPlace(target, why);
      ok = file != nullptr && WritePng(bitmap, width, height, file, why);
      if (file && std::fclose(file) != 0 && ok) {
        why = SystemReason();
        ok = false;
      }
    } else {
      ok = ReplaceFile(bitmap, width, height, target, exists ? &existing : nullptr, why);
    }
  }
  if (!ok) error = "cannot write " + orbalin::PrintableName(path) + ": " + why;
  return ok;
}

}  // namespace gfx
