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
      int w = 0, h = 0;
      std::vector<unsigned char> rgb;
      ASSERT_TRUE(ReadPng(path, w, h, rgb));
      ASSERT_EQ(w, c.width);
      ASSERT_EQ(h, c.height);
      int differing = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
          differing += static_cast<Color>(p[0] | p[1] << 8 | p[2] << 16) != b.Pixel(x, y);
        }
      EXPECT_EQ(differing, 0);
      // Each row is a filter byte and its pixels, one byte each when gray, else three.
      const size_t pixelBytes = c.allGray ? 1 : 3;
      EXPECT_TRUE(ImageDataInflatesWhole(path, static_cast<size_t>(h) * (1 + pixelBytes * w)));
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
