#include <gtest/gtest.h>
#include <png.h>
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

TEST(Png, WrittenRegionReadsBackToTheSamePixels) {
  Bitmap b(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) b.SetPixel(x, y, static_cast<Color>((x * 37) | (y * 51) << 8 | (x * y * 13) << 16));
  const std::string path = TempPath("region.png");
  std::string error;
  ASSERT_TRUE(WritePng(b, 6, 4, path, error)) << error;
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(ReadPng(path, w, h, rgb));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const unsigned char* p = &rgb[(y * 6 + x) * 3];
      EXPECT_EQ(static_cast<Color>(p[0] | p[1] << 8 | p[2] << 16), b.Pixel(x, y)) << x << "," << y;
    }
  std::remove(path.c_str());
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
