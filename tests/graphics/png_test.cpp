#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/png_writer.h"

namespace gfx {
namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/graphics_" + std::to_string(getpid()) + "_" + name;
}

// Reads a PNG back with libpng's simplified interface as RGB bytes.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// The image data of a PNG file (its IDAT chunks joined) inflated in full, up to its zlib check value,
// which a PNG reader may leave unread: true when it is a whole zlib stream of Size bytes.
bool ImageDataInflatesWhole(const std::string& path, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<unsigned char> bytes;
  unsigned char buffer[4096];
  for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + read);
  std::fclose(file);
  std::vector<unsigned char> deflated;
  constexpr size_t kSignature = 8, kChunkFrame = 12;
  for (size_t at = kSignature; at + kChunkFrame <= bytes.size();) {
    const size_t length =
        static_cast<size_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    if (at + kChunkFrame + length > bytes.size()) return false;
    if (std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IDAT"))
      deflated.insert(deflated.end(), bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
    at += kChunkFrame + length;
  }
  std::vector<unsigned char> inflated(size + 1);
  uLongf inflatedSize = inflated.size();
  return uncompress(inflated.data(), &inflatedSize, deflated.data(), deflated.size()) == Z_OK && inflatedSize == size;
}

// The PNG at Path reads back as the Width x Height region of B, pixel for pixel, and its image data
// inflates whole with a right check value: each row a filter byte and its pixels, one byte each when
// Gray, else three.
void ExpectReadsBack(const std::string& path, const Bitmap& b, int width, int height, bool gray) {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(ReadPng(path, w, h, rgb));
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      differing += static_cast<Color>(p[0] | p[1] << 8 | p[2] << 16) != b.Pixel(x, y);
    }
  EXPECT_EQ(differing, 0);
  const size_t pixelBytes = gray ? 1 : 3;
  EXPECT_TRUE(ImageDataInflatesWhole(path, static_cast<size_t>(h) * (1 + pixelBytes * w)));
}

// A picture of varied colours, and one of mostly background with a little ink (what a render draws).
void DrawGradient(Bitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, static_cast<Color>((x * 37) | (y * 51) << 8 | (x * y * 13) << 16));
}

void DrawInkOnBackground(Bitmap& b) {
  Canvas& canvas = b.GetCanvas();
  canvas.brush.color = 0xFFFFFF;
  canvas.FillRect({0, 0, b.Width(), b.Height()});
  canvas.pen.color = 0x102030;
  canvas.MoveTo(3, 5);
  canvas.LineTo(b.Width() - 7, b.Height() / 2);
  canvas.brush.color = 0x0000FF;
  canvas.FillRect({b.Width() / 3, b.Height() - 9, b.Width() / 3 + 11, b.Height() - 2});
}

// Black and gray ink on a white background, as a render in the default colours draws it: a line (its
// edges in shades of gray) and a filled box.
void DrawGrayInk(Bitmap& b) {
  Canvas& canvas = b.GetCanvas();
  canvas.brush.color = 0xFFFFFF;
  canvas.FillRect({0, 0, b.Width(), b.Height()});
  canvas.pen.color = 0x000000;
  canvas.MoveTo(3, 5);
  canvas.LineTo(b.Width() - 7, b.Height() / 2);
  canvas.brush.color = 0x808080;
  canvas.FillRect({b.Width() / 3, b.Height() - 9, b.Width() / 3 + 11, b.Height() - 2});
}

// The same gray ink over rows whose background, right of the ink, is light blue.
void DrawGrayInkOnColouredRows(Bitmap& b) {
  Canvas& canvas = b.GetCanvas();
  canvas.brush.color = 0xFFE0C0;
  canvas.FillRect({0, 0, b.Width(), b.Height()});
  canvas.brush.color = 0x404040;
  canvas.FillRect({1, 1, b.Width() / 2, b.Height() - 1});
}

// Gray ink with one blue pixel near the foot, far below the rest.
void DrawGrayInkBlueAtTheFoot(Bitmap& b) {
  DrawGrayInk(b);
  b.SetPixel(b.Width() / 2, b.Height() - 20, 0xFF0000);
}

struct PictureCase {
  const char* name;
  int bitmapWidth, bitmapHeight, width, height;  // the bitmap and the region written
  void (*draw)(Bitmap&);
  bool allGray;  // every pixel of the region written is a gray
};

const PictureCase kPictures[] = {
    {"gradient", 7, 5, 6, 4, DrawGradient, false},
    {"ink_on_background", 420, 260, 400, 250, DrawInkOnBackground, false},
    {"gray_ink", 420, 260, 400, 250, DrawGrayInk, true},
    {"gray_ink_on_coloured_rows", 60, 20, 50, 20, DrawGrayInkOnColouredRows, false},
    // Tall enough to be deflated in several strips of rows.
    {"tall_ink_on_background", 300, 1100, 290, 1090, DrawInkOnBackground, false},
    {"tall_gray_ink", 300, 1100, 290, 1090, DrawGrayInk, true},
    {"tall_gray_ink_blue_at_the_foot", 300, 1100, 290, 1090, DrawGrayInkBlueAtTheFoot, false},
};

const PngCompression kCompressions[] = {
    kDrawingCompression,
    {6, Z_FILTERED, PNG_ALL_FILTERS},  // libpng's own choice for an RGB picture
    {0, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE},
    {9, Z_RLE, PNG_FILTER_PAETH},
};

TEST(Png, WrittenRegionReadsBackToTheSamePixels) {
  for (const PictureCase& c : kPictures) {
    Bitmap b(c.bitmapWidth, c.bitmapHeight);
    c.draw(b);
    for (const PngCompression& compression : kCompressions) {
      SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(compression.level) + " filters " +
                   std::to_string(compression.filters));
      const std::string path = TempPath("region.png");
      std::FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::string error;
      EXPECT_TRUE(WritePng(b, c.width, c.height, file, error, compression)) << error;
      std::fclose(file);
      ExpectReadsBack(path, b, c.width, c.height, c.allGray);
      std::remove(path.c_str());
    }
  }
}

// A picture whose every pixel is a gray is written with one gray byte a pixel, any other as RGB; both
// read back to the same pixels (above).
TEST(Png, AllGrayPicturesAreWrittenAsGray) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    Bitmap b(c.bitmapWidth, c.bitmapHeight);
    c.draw(b);
    int grays = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const Color pixel = b.Pixel(x, y);
        grays += (pixel & 0xFF) == ((pixel >> 8) & 0xFF) && (pixel & 0xFF) == ((pixel >> 16) & 0xFF);
      }
    ASSERT_EQ(grays == c.width * c.height, c.allGray);
    const std::string path = TempPath("gray.png");
    std::string error;
    ASSERT_TRUE(WritePng(b, c.width, c.height, path, error)) << error;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ((image.format & PNG_FORMAT_FLAG_COLOR) == 0, c.allGray);
    png_image_free(&image);
    std::remove(path.c_str());
  }
}

// Pictures of rows that repeat the row above in runs long and short (rows of background, or the same
// ink again), at the seams of the strips a tall picture is deflated in, and of widths down to one
// pixel: each reads back to its pixels, and its image data inflates whole with a right check value.
struct InkedRows {
  int top, bottom;  // rows Top..Bottom-1 are inked
  bool alike;       // all the same, else each unlike the rows beside it
};

struct RepeatCase {
  const char* name;
  int width, height;
  bool gray;
  std::vector<InkedRows> inked;  // every other row is background
};

// A gray of the given level, or a colour that is not a gray.
Color InkColor(int level, bool gray) {
  const Color c = static_cast<Color>(level & 0xFF);
  return gray ? c | c << 8 | c << 16 : c | (255 - c) << 8 | 0x40u << 16;
}

void DrawRepeatCase(const RepeatCase& c, Bitmap& b) {
  Canvas& canvas = b.GetCanvas();
  canvas.brush.color = c.gray ? 0xFFFFFF : 0xC0FFFF;
  canvas.FillRect({0, 0, b.Width(), b.Height()});
  for (const InkedRows& rows : c.inked)
    for (int y = rows.top; y < rows.bottom; ++y) {
      if (rows.alike) {
        b.SetPixel(c.width / 2, y, InkColor(0, c.gray));
      } else {
        b.SetPixel(y * 7 % c.width, y, InkColor(y * 29 % 200, c.gray));
        b.SetPixel((y * 13 + 5) % c.width, y, InkColor(y * 31 % 190 + 1, c.gray));
      }
    }
}

const RepeatCase kRepeatCases[] = {
    {"background_only", 411, 7020, true, {}},
    {"background_only_rgb", 411, 3000, false, {}},
    {"one_row_width_1", 1, 1, true, {}},
    {"one_row_width_2_rgb", 2, 1, false, {}},
    {"one_row_width_3", 3, 1, true, {{0, 1, false}}},
    // Tall pictures are deflated in strips of rows side by side, which begin at multiples of 5000 rows
    // here: ink at the seams, runs within a strip and across seams, one to three bytes a row.
    {"width_1", 1, 20000, true, {{0, 1, false}, {4999, 5001, false}, {9000, 10000, true}}},
    {"width_2_rgb", 2, 20000, false, {{4990, 5000, false}, {12000, 15000, true}, {19999, 20000, false}}},
    {"width_3", 3, 20000, true, {{1, 3000, true}, {15000, 15001, false}}},
    // Strips that begin at multiples of 512 rows: runs that start and end with a strip, runs of ink.
    {"seams", 411, 2048, true, {{236, 256, false}, {500, 512, false}, {1000, 1024, true}, {1280, 1281, false}}},
    {"seams_rgb", 411, 2048, false, {{0, 10, false}, {511, 513, false}, {700, 1300, true}}},
};

TEST(Png, RowsRepeatingTheRowAboveReadBack) {
  for (const RepeatCase& c : kRepeatCases) {
    SCOPED_TRACE(c.name);
    Bitmap b(c.width, c.height);
    DrawRepeatCase(c, b);
    const std::string path = TempPath("repeat.png");
    std::string error;
    ASSERT_TRUE(WritePng(b, c.width, c.height, path, error)) << error;
    ExpectReadsBack(path, b, c.width, c.height, c.gray);
    std::remove(path.c_str());
  }
}


TEST(Png, BadRegionsAndPathsFailCleanly) {
  Bitmap b(4, 4);
  std::string error;
  for (const auto& size : {std::pair<int, int>{0, 4}, {5, 4}, {4, -1}, {4, 5}}) {
    EXPECT_FALSE(WritePng(b, size.first, size.second, TempPath("bad.png"), error));
    EXPECT_FALSE(error.empty());
  }
  error.clear();
  EXPECT_FALSE(WritePng(b, 4, 4, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// A file is replaced by a new one: it keeps its permissions, and a link to it stays a link.
TEST(Png, AReplacedFileKeepsItsPermissionsAndItsLinks) {
  Bitmap b(3, 2);
  const std::string path = TempPath("kept.png"), link = TempPath("link.png");
  std::remove(path.c_str());
  std::remove(link.c_str());
  std::FILE* earlier = std::fopen(path.c_str(), "wb");
  ASSERT_NE(earlier, nullptr);
  std::fclose(earlier);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  std::string error;
  ASSERT_TRUE(WritePng(b, 3, 2, link, error)) << error;
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  EXPECT_TRUE(ReadPng(path, w, h, rgb));
  EXPECT_EQ(w, 3);
  std::remove(link.c_str());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace gfx
