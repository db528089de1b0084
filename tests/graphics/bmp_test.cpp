/*
 * Tests the BMP decoder by building BMP files in memory from generated pictures, decoding them and
 * comparing the result pixel by pixel. MakePicture fills a picture by cycling through a colour
 * list. EncodeBmp writes headers, palette and padded rows through Writer, then patches the size
 * and pixel offset once they are known. RleFile keeps EncodeBmp's headers and palette but swaps
 * the pixel data for hand-written run-length bytes. Further tests cover drawing onto bitmaps and
 * canvases, cut, corrupted and out-of-limit files, loading from disk, and how many bytes a load
 * reads, measured through /proc/self/io.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/bmp_reader.h"
#include "platform/graphics/recording_canvas.h"

namespace gfx {
namespace {

// A small picture; colours are 0x00BBGGRR.
struct Picture {
  int width, height;
  std::vector<Color> pixels;  // top row first
  // Rows are stored one after another, so in an 11-wide picture (2,1) is element 1*11+2 = 13.
  Color At(int x, int y) const { return pixels[y * width + x]; }
};

// Pixel (x,y) takes colour number (3x + 5y + xy) mod the list size, so neighbours differ. For
// example, (2,1) with 10 colours gives 13 mod 10 = 3, which is 0x00FF00. The list must not be
// empty, because the modulo divides by its size.
Picture MakePicture(int width, int height, const std::vector<Color>& colours) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(colours[(x * 3 + y * 5 + x * y) % colours.size()]);
  return p;
}

struct Format {
  const char* name;
  int headerSize;  // 12, 40, 56, 108 or 124
  int bits;
  bool topDown = false;
  // Follows the BMP compression codes: 0 for plain rows, 1 and 2 for 8- and 4-bit run-length data
  // (see RleFile), 3 for bit fields.
  uint32_t compression = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue, for bit fields
};

// Appends integers little-endian, so U32(0x11223344) adds the bytes 44 33 22 11.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  void U8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8 & 0xFF); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  // Overwrites four bytes that are already written; at+4 must not exceed bytes.size().
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

unsigned Red(Color c) { return c & 0xFF; }
unsigned Green(Color c) { return c >> 8 & 0xFF; }
unsigned Blue(Color c) { return c >> 16 & 0xFF; }

// For each channel, finds the mask's lowest set bit, scales the 0..255 value down to the mask's
// range and shifts it back into place. Example: red 128 under 0x7C00 has shift 10 and max 31, so
// 128*31/255 = 15 and the result is 0x3C00. Each mask must be nonzero, or the search for a set bit
// never ends.
uint32_t PackMasked(Color c, const uint32_t masks[3]) {
  uint32_t out = 0;
  const unsigned channel[3] = {Red(c), Green(c), Blue(c)};
  for (int i = 0; i < 3; ++i) {
    int shift = 0;
    while (!(masks[i] >> shift & 1)) ++shift;
    const uint32_t max = masks[i] >> shift;
    out |= (channel[i] * max / 255) << shift;
  }
  return out;
}

// Encodes a picture the plain way: headers, palette, padded rows.
std::vector<uint8_t> EncodeBmp(const Picture& p, const Format& f, std::vector<Color> palette = {}) {
  // For 1 to 8 bits with no palette supplied, the palette lists the distinct colours in order of
  // first appearance; each pixel's index into it becomes its stored value.
  if (f.bits <= 8 && palette.empty())
    for (Color c : p.pixels)
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  Writer w;
  w.U8('B'), w.U8('M'), w.U32(0), w.U32(0), w.U32(0);  // size and offset patched below
  w.U32(f.headerSize);
  // The 12-byte core header has 16-bit width and height and no compression field, so topDown and
  // masks are not written for it.
  if (f.headerSize == 12) {
    w.U16(p.width), w.U16(p.height), w.U16(1), w.U16(f.bits);
  } else {
    // In the longer headers, a negative height marks rows stored top row first.
    w.U32(p.width), w.U32(f.topDown ? -p.height : p.height), w.U16(1), w.U16(f.bits);
    // Writes compression, image size 0, both resolution fields, colours used (the palette size)
    // and important colours 0.
    w.U32(f.compression), w.U32(0), w.U32(2835), w.U32(2835), w.U32(static_cast<uint32_t>(palette.size())), w.U32(0);
    // Headers of 56, 108 or 124 bytes carry the masks inside, then an alpha mask, then zeros up to
    // 14+headerSize. A 56-byte header ends exactly at 70 with no padding; a 108-byte one is padded
    // from 70 to 122. A 40-byte header with compression 3 gets its masks written right after it.
    if (f.headerSize > 40) {
      for (uint32_t m : f.masks) w.U32(m);
      w.U32(0);                                                                 // alpha mask
      while (w.bytes.size() < 14 + static_cast<size_t>(f.headerSize)) w.U8(0);  // colour space and the rest
    } else if (f.compression == 3) {
      for (uint32_t m : f.masks) w.U32(m);
    }
  }
  // Palette entries are stored blue, green, red, with a fourth zero byte except after a core
  // header.
  for (Color c : palette) {
    w.U8(Blue(c)), w.U8(Green(c)), w.U8(Red(c));
    if (f.headerSize != 12) w.U8(0);
  }
  // The pixel data starts wherever the headers and palette end.
  w.Patch32(10, static_cast<uint32_t>(w.bytes.size()));
  // Each row is rounded up to a whole number of 32-bit words. At width 11, 1 bit gives
  // (11+31)/32*4 = 4 bytes and 24 bits gives (264+31)/32*4 = 36 bytes.
  const size_t stride = (static_cast<size_t>(p.width) * f.bits + 31) / 32 * 4;
  for (int row = 0; row < p.height; ++row) {
    // In bottom-up files the first stored row is the picture's last.
    const int y = f.topDown ? row : p.height - 1 - row;
    std::vector<uint8_t> line(stride, 0);
    for (int x = 0; x < p.width; ++x) {
      const Color c = p.At(x, y);
      const unsigned index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) - palette.begin());
      switch (f.bits) {
        // 1-bit rows put the leftmost pixel in the high bit; 4-bit rows put it in the high nibble.
        case 1: line[x / 8] |= index << (7 - x % 8); break;
        case 4: line[x / 2] |= index << (x % 2 ? 0 : 4); break;
        case 8: line[x] = static_cast<uint8_t>(index); break;
        case 16: {
          const uint32_t v = PackMasked(c, f.masks);
          line[2 * x] = v & 0xFF, line[2 * x + 1] = v >> 8 & 0xFF;
          break;
        }
        case 24: line[3 * x] = Blue(c), line[3 * x + 1] = Green(c), line[3 * x + 2] = Red(c); break;
        case 32: {
          // Without bit fields, a 32-bit pixel is stored as the bytes blue, green, red, 0.
          const uint32_t v = f.compression == 3 ? PackMasked(c, f.masks) : (Blue(c) | Green(c) << 8 | Red(c) << 16);
          for (int i = 0; i < 4; ++i) line[4 * x + i] = v >> (8 * i) & 0xFF;
          break;
        }
      }
    }
    w.bytes.insert(w.bytes.end(), line.begin(), line.end());
  }
  // The file size goes at offset 2, after all rows are written.
  w.Patch32(2, static_cast<uint32_t>(w.bytes.size()));
  return w.bytes;
}

// Tests use the first 2, 7 or all 10 of these colours.
const std::vector<Color> kColours = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080,
                                     0x123456, 0xA0B0C0, 0x00FFFF, 0x3C2814};

std::vector<Format> AllFormats() {
  return {
      {"info 1 bit", 40, 1},
      {"info 4 bits", 40, 4},
      {"info 8 bits top-down", 40, 8, true},
      {"core 1 bit", 12, 1},
      {"core 4 bits", 12, 4},
      {"core 8 bits", 12, 8},
      {"core 24 bits", 12, 24},
      {"info 24 bits", 40, 24},
      {"info 24 bits top-down", 40, 24, true},
      {"info 32 bits", 40, 32},
      {"info 16 bits 5-5-5", 40, 16, false, 0, {0x7C00, 0x03E0, 0x001F}},
      {"info 16 bits 5-6-5", 40, 16, false, 3, {0xF800, 0x07E0, 0x001F}},
      {"info 32 bits fields", 40, 32, true, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}},
      {"v4 32 bits fields", 108, 32, false, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}},
      {"v4 16 bits fields", 108, 16, false, 3, {0x0F00, 0x00F0, 0x000F}},
      {"v5 32 bits fields top-down", 124, 32, true, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}},
      {"v3 16 bits fields", 56, 16, false, 3, {0x001F, 0x07E0, 0xF800}},
      {"v5 8 bits", 124, 8},
  };
}

// Channels of 16-bit formats keep only a few bits: compare within the step of the coarsest channel.
bool Close(Color a, Color b, int tolerance) {
  // Checks the three low bytes only, so the unused top byte never matters.
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  return true;
}

TEST(Bmp, EveryFormatDecodesToItsPicture) {
  for (const Format& f : AllFormats()) {
    // Two colours for 1 bit and seven for 4 bits keep every palette index inside the pixel width.
    // A width of 11 leaves padding at the end of every row at each depth.
    const std::vector<Color> colours(kColours.begin(), kColours.begin() + (f.bits == 1 ? 2 : f.bits == 4 ? 7 : 10));
    const Picture picture = MakePicture(11, 4, colours);
    const std::vector<uint8_t> file = EncodeBmp(picture, f);
    Bitmap out;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), out, error)) << f.name << ": " << error;
    ASSERT_EQ(out.Width(), 11) << f.name;
    ASSERT_EQ(out.Height(), 4) << f.name;
    // The coarsest channel in these 16-bit formats has 4 bits, so one step is 255/15 = 17.
    const int tolerance = f.bits == 16 ? 17 : 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 11; ++x)
        EXPECT_TRUE(Close(out.Pixel(x, y), picture.At(x, y), tolerance))
            << f.name << " at " << x << "," << y << ": " << std::hex << out.Pixel(x, y) << " != " << picture.At(x, y);
  }
}

TEST(Bmp, FieldsAtFullStrengthGiveFullChannels) {
  // Five-bit and four-bit channels at their maximum are 255, at zero 0.
  const Picture picture{2, 1, {0xFFFFFF, 0x0000FF}};
  for (const Format& f : {Format{"5-5-5", 40, 16, false, 0, {0x7C00, 0x03E0, 0x001F}},
                          Format{"4-4-4", 108, 16, false, 3, {0x0F00, 0x00F0, 0x000F}}}) {
    const std::vector<uint8_t> file = EncodeBmp(picture, f);
    Bitmap out;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), out, error)) << error;
    // Exact equality: a five-bit 31 has to expand to 255, whereas shifting it left by 3 would give
    // 248.
    EXPECT_EQ(out.Pixel(0, 0), 0xFFFFFFu) << f.name;
    EXPECT_EQ(out.Pixel(1, 0), 0x0000FFu) << f.name;
  }
}

// A run-length file of 8 x 4 pixels over a palette of colour i = i * 0x10101 (grey levels).
std::vector<uint8_t> RleFile(bool four, const std::vector<uint8_t>& data) {
  std::vector<Color> palette;
  // Entry i is i*0x101010, so its red byte is i<<4 and Rows turns it back into the digit i.
  for (unsigned i = 0; i < 16; ++i) palette.push_back(i * 0x101010u);
  Format f{"rle", 40, four ? 4 : 8, false, four ? 2u : 1u};
  // Encodes an all-black 8x4 picture only to get headers and a 16-entry palette. The rows after
  // the pixel offset are cut off and replaced by the given data. Only the offset's low two bytes
  // are read, since it is small.
  std::vector<uint8_t> file = EncodeBmp(Picture{8, 4, std::vector<Color>(32, 0)}, f, palette);
  const uint32_t offset = file[10] | file[11] << 8;
  file.resize(offset);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

std::string Rows(const Bitmap& b) {
  std::string out;
  for (int y = 0; y < b.Height(); ++y) {
    // Prints the high nibble of the red byte, which is the palette index for RleFile's greys;
    // black pixels show as 0.
    for (int x = 0; x < b.Width(); ++x) out += "0123456789ABCDEF"[b.Pixel(x, y) >> 4 & 0xF];
    out += '/';
  }
  return out;
}

TEST(Bmp, RunLengthDataDecodesBottomUp) {
  struct Case {
    const char* name;
    bool four;
    std::vector<uint8_t> data;
    const char* rows;  // top row first; skipped pixels are black (0)
  };
  // Data fills the bottom row first. In "rle8 runs", 4,1 and 4,2 fill the bottom row, 0,0 ends the
  // line, 8,3 fills the next row up, and 0,1 ends the picture. In "delta", 0,2,3,2 moves 3 right
  // and 2 up, from x=1 to x=4. Absolute runs of odd length carry a pad byte. Runs longer than the
  // width of 8 are cut at the edge. A delta of 200 rows leaves the later pixels outside the
  // picture.
  const Case cases[] = {
      {"rle8 runs", false, {4, 1, 4, 2, 0, 0, 8, 3, 0, 0, 0, 1}, "00000000/00000000/33333333/11112222/"},
      {"rle8 literal odd", false, {0, 3, 5, 6, 7, 0, 2, 9, 0, 1}, "00000000/00000000/00000000/56799000/"},
      {"rle8 delta", false, {1, 4, 0, 2, 3, 2, 2, 5, 0, 1}, "00000000/00005500/00000000/40000000/"},
      {"rle8 clipped", false, {12, 7, 0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1},
       "00000000/00000000/12345678/77777777/"},
      {"rle4 runs", true, {5, 0x12, 0, 0, 3, 0xF0, 0, 1}, "00000000/00000000/F0F00000/12121000/"},
      {"rle4 literal", true, {0, 5, 0x34, 0x56, 0x70, 0, 0, 1}, "00000000/00000000/00000000/34567000/"},
      {"no end mark", false, {2, 9}, "00000000/00000000/00000000/99000000/"},
      {"delta past the top", false, {0, 2, 0, 200, 1, 5}, "00000000/00000000/00000000/00000000/"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = RleFile(c.four, c.data);
    Bitmap out;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), out, error)) << c.name << ": " << error;
    EXPECT_EQ(Rows(out), c.rows) << c.name;
  }
}

// A picture drawn onto a larger bitmap lands at its place, pixel for pixel as decoded alone, and every
// pixel around it keeps its colour; one that does not fit where it is asked for is refused.
TEST(Bmp, DrawsOntoABitmapAtItsPlaceAndNowhereElse) {
  constexpr Color kAround = 0x00FF00;
  constexpr int kLeft = 3, kTop = 2, kTargetWidth = 20, kTargetHeight = 12;
  const Picture picture = MakePicture(9, 5, kColours);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"24 bits bottom-up", EncodeBmp(picture, Format{"24", 40, 24})},
      {"8 bits top-down", EncodeBmp(picture, Format{"8", 40, 8, true})},
      {"rle8 with skipped pixels", RleFile(false, {4, 1, 4, 2, 0, 0, 8, 3, 0, 0, 0, 1})},
  };
  for (const auto& c : cases) {
    Bitmap alone;
    std::string error;
    ASSERT_TRUE(DecodeBmp(c.file.data(), c.file.size(), alone, error)) << c.name << ": " << error;
    BmpFile file;
    ASSERT_TRUE(file.Open(c.file.data(), c.file.size(), error)) << c.name << ": " << error;
    ASSERT_EQ(file.Width(), alone.Width()) << c.name;
    ASSERT_EQ(file.Height(), alone.Height()) << c.name;
    Bitmap target;
    // Set before SetSize, because every pixel outside the picture is expected to be kAround.
    target.GetCanvas().brush.color = kAround;
    target.SetSize(kTargetWidth, kTargetHeight);
    ASSERT_TRUE(file.DrawInto(target, kLeft, kTop, error)) << c.name << ": " << error;
    for (int y = 0; y < kTargetHeight; ++y)
      for (int x = 0; x < kTargetWidth; ++x) {
        const bool inside = x >= kLeft && x < kLeft + alone.Width() && y >= kTop && y < kTop + alone.Height();
        ASSERT_EQ(target.Pixel(x, y), inside ? alone.Pixel(x - kLeft, y - kTop) : kAround)
            << c.name << " at " << x << "," << y;
      }
    // Two refused placements: one column too far right (for width 9, left 12 would reach column 21
    // of 20) and one row above the top.
    for (const auto& [left, top] : {std::pair{kTargetWidth - alone.Width() + 1, 0}, std::pair{0, -1}}) {
      EXPECT_FALSE(file.DrawInto(target, left, top, error)) << c.name << " at " << left << "," << top;
      // A refused draw must paint nothing, so the corner the first placement would have reached
      // keeps its colour.
      EXPECT_EQ(target.Pixel(kTargetWidth - 1, 0), kAround) << c.name;
    }
  }
}

// Through a canvas a picture is drawn as Draw draws it decoded, also where it reaches past the bitmap's
// edges; a recording canvas logs it as that Draw.
TEST(Bmp, ACanvasDrawsAPictureAsItDrawsItDecoded) {
  const std::vector<uint8_t> bytes = EncodeBmp(MakePicture(9, 5, kColours), Format{"24", 40, 24});
  Bitmap decoded;
  std::string error;
  ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), decoded, error)) << error;
  // The positions are fully inside, past the bottom edge, partly above and to the left, and
  // entirely left of the bitmap (-20+9 < 0); each must clip the same way Draw does.
  for (const auto& [x, y] : {std::pair{3, 2}, std::pair{4, 6}, std::pair{-2, -1}, std::pair{-20, 0}}) {
    Bitmap drawn(12, 8), expected(12, 8);
    BmpFile file;
    ASSERT_TRUE(file.Open(bytes.data(), bytes.size(), error)) << error;
    ASSERT_TRUE(drawn.GetCanvas().DrawPicture(x, y, file, error)) << x << "," << y << ": " << error;
    expected.GetCanvas().Draw(x, y, decoded);
    EXPECT_EQ(drawn.Pixels(), expected.Pixels()) << x << "," << y;
  }
  BmpFile file;
  ASSERT_TRUE(file.Open(bytes.data(), bytes.size(), error)) << error;
  RecordingCanvas recording;
  ASSERT_TRUE(recording.DrawPicture(3, 2, file, error)) << error;
  EXPECT_EQ(recording.Log(), std::vector<std::string>{"Draw 3 2 from=9x5"});
}

TEST(Bmp, DamagedFilesFailCleanly) {
  const Picture picture = MakePicture(9, 5, kColours);
  for (const Format& f : AllFormats()) {
    const std::vector<uint8_t> file = EncodeBmp(picture, f);
    // Every shorter prefix of an uncompressed file lacks pixels.
    for (size_t n = 0; n < file.size(); ++n) {
      Bitmap out(3, 3);
      std::string error;
      EXPECT_FALSE(DecodeBmp(file.data(), n, out, error)) << f.name << " cut at " << n;
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(out.Width(), 3);  // untouched
    }
    // Any byte overwritten: decodes or fails, never more.
    for (size_t i = 0; i < file.size(); ++i)
      for (uint8_t v : {0x00, 0x7F, 0xFF}) {
        std::vector<uint8_t> bad = file;
        bad[i] = v;
        Bitmap out;
        std::string error;
        if (DecodeBmp(bad.data(), bad.size(), out, error)) {
          EXPECT_GT(out.Width() * out.Height(), 0);
        }
      }
  }
  // Pseudo-random bodies behind a valid-looking start, including run-length ones.
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> junk = RleFile(round % 2, {});
    // A fixed-seed linear congruential sequence makes the junk the same on every run.
    for (int i = 0; i < 64; ++i) junk.push_back(static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16));
    Bitmap out;
    std::string error;
    // The result is ignored; the decode only has to return.
    DecodeBmp(junk.data(), junk.size(), out, error);
  }
}

TEST(Bmp, HeadersOutsideTheLimitsAreRefused) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  // Offsets: 0 is the signature, 10 the pixel offset, 14 the header size, 18 the width, 22 the
  // height, 28 the bit count and 30 the compression. "not BM" turns the bytes 'B','M' (0x4D42)
  // into 'C','M' and zeroes the two size bytes after them.
  const Case cases[] = {
      {"huge width", 18, 0x7FFFFFFF},     {"huge height", 22, 0x7FFFFFFF},   {"zero width", 18, 0},
      {"negative width", 18, 0xFFFFFFFE}, {"zero height", 22, 0},            {"most negative height", 22, 0x80000000},
      {"seven bits", 28, 7},              {"jpeg inside", 30, 4},            {"header size 30", 14, 30},
      {"not BM", 0, 0x00004D42 + 1},      {"offset past end", 10, 0xFFFFFFF0},
  };
  const std::vector<uint8_t> valid = EncodeBmp(MakePicture(4, 4, kColours), Format{"24", 40, 24});
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = valid;
    // The bit count is only 2 bytes wide, so 2 bytes are written there; at every other offset 4
    // bytes are written.
    for (int i = 0; i < (c.at == 28 ? 2 : 4); ++i) bad[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    Bitmap out;
    std::string error;
    EXPECT_FALSE(DecodeBmp(bad.data(), bad.size(), out, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

class BmpFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) {
    // Adding the process id keeps concurrent test processes from sharing files; every name is
    // recorded for TearDown.
    const std::string p = ::testing::TempDir() + "/bmp_" + std::to_string(getpid()) + "_" + name;
    made_.push_back(p);
    return p;
  }
  void TearDown() override {
    // Errors are ignored, since names such as missing.bmp are never created.
    for (const std::string& p : made_) std::remove(p.c_str());
  }

 private:
  std::vector<std::string> made_;
};

TEST_F(BmpFiles, LoadsRegularFilesAndRefusesEverythingElseAtOnce) {
  const Picture picture = MakePicture(6, 3, kColours);
  const std::vector<uint8_t> bytes = EncodeBmp(picture, Format{"24", 40, 24});
  const std::string good = Path("good.bmp");
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Bitmap out;
  std::string error;
  ASSERT_TRUE(LoadBmp(good, out, error)) << error;
  EXPECT_EQ(out.Pixel(5, 2), picture.At(5, 2));

  const std::string fifo = Path("fifo.bmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = Path("big.bmp");
  {
    std::ofstream(big, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_EQ(truncate(big.c_str(), kMaxBmpFileBytes + 1), 0);  // sparse: costs no disk
  }
  const std::string garbage = Path("garbage.bmp");
  std::ofstream(garbage) << "this is not a picture at all";
  const std::string empty = Path("empty.bmp");
  std::ofstream(empty).flush();
  // Covers a fifo, a file over kMaxBmpFileBytes, text, an empty file, a directory and a missing
  // path. Opening the fifo with a blocking read would hang, because it has no writer. Each failure
  // must name the path and leave the bitmap untouched.
  for (const std::string& path : {fifo, big, garbage, empty, ::testing::TempDir(), Path("missing.bmp")}) {
    Bitmap kept(2, 2);
    error.clear();
    EXPECT_FALSE(LoadBmp(path, kept, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(kept.Width(), 2);
  }
}

// The bytes this process has read through read calls so far.
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// A large file is read no further than its header, checked first, declares: the header's span, then
// the pixel rows, or for run-length data at most 4 bytes a pixel, 2 a row and 2 for the end.
TEST_F(BmpFiles, ALargeFileIsReadOnlyAsFarAsItsHeaderDeclares) {
  constexpr int64_t kFileBytes = 100LL * 1024 * 1024;  // far beyond any header here
  constexpr uint64_t kProcIoBytes = 4096;               // reading the count itself counts too
  const Picture picture = MakePicture(300, 200, kColours);
  const std::vector<uint8_t> rows = EncodeBmp(picture, Format{"24", 40, 24});

  std::vector<Color> grey;
  for (unsigned i = 0; i < 16; ++i) grey.push_back(i * 0x101010u);
  const Format runLength{"rle", 40, 8, false, 1};
  // 200x100 pixels, so the limit allows 200*100*4 + (100+1)*2 = 80202 bytes after the offset.
  std::vector<uint8_t> runs = EncodeBmp(Picture{200, 100, std::vector<Color>(200 * 100, 0)}, runLength, grey);
  const uint32_t runsOffset = runs[10] | runs[11] << 8;
  runs.resize(runsOffset);
  for (uint8_t b : {4, 3, 0, 1}) runs.push_back(b);  // four pixels of colour 3, then the end

  std::vector<uint8_t> tooLarge = rows;
  // Writes 100000 as both width (offset 18) and height (offset 22).
  for (int i = 0; i < 4; ++i) tooLarge[18 + i] = tooLarge[22 + i] = static_cast<uint8_t>(100000 >> (8 * i));

  const struct {
    const char* name;
    std::vector<uint8_t> head;
    uint64_t declared;  // what the header allows to be read
    bool loads;
  } cases[] = {
      {"pixel rows", rows, rows.size(), true},
      {"run-length data", runs, runsOffset + 200 * 100 * 4 + (100 + 1) * 2, true},
      {"not a picture", std::vector<uint8_t>(64, 'x'), kMaxBmpHeaderBytes, false},
      {"a picture above the limits", tooLarge, kMaxBmpHeaderBytes, false},
  };
  for (const auto& c : cases) {
    const std::string path = Path("large.bmp");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.head.data()), c.head.size());
    // Grows every file to 100 MiB, so reading past the allowance would show up clearly in the
    // count.
    ASSERT_EQ(truncate(path.c_str(), kFileBytes), 0);  // sparse: costs no disk
    Bitmap out;
    std::string error;
    const uint64_t before = BytesReadSoFar();
    EXPECT_EQ(LoadBmp(path, out, error), c.loads) << c.name << ": " << error;
    const uint64_t read = BytesReadSoFar() - before;
    // The limit is the declared span or the header cap, whichever is larger, plus slack for
    // reading the counter itself.
    EXPECT_LE(read, std::max<uint64_t>(c.declared, kMaxBmpHeaderBytes) + kProcIoBytes) << c.name;
    std::remove(path.c_str());
  }
  // Separately checks that the 300x200 rows, a 180054-byte span inside the 100 MiB file, decode
  // exactly.
  Bitmap out;
  std::string error;
  const std::string path = Path("rows.bmp");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(rows.data()), rows.size());
  ASSERT_EQ(truncate(path.c_str(), kFileBytes), 0);
  ASSERT_TRUE(LoadBmp(path, out, error)) << error;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) ASSERT_EQ(out.Pixel(x, y), picture.At(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace gfx
