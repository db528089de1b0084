#include "platform/graphics/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace gfx {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message ? message : "PNG error";
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump: nothing with a destructor may live in this frame.
bool Encode(FILE* file, const std::vector<png_bytep>& rows, int width, int height, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, int width, int height, const std::string& path, std::string& error) {
  if (width < 1 || height < 1 || width > bitmap.Width() || height > bitmap.Height()) {
    error = "region " + std::to_string(width) + "x" + std::to_string(height) + " is not within the " +
            std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) + " bitmap";
    return false;
  }
  // Colours are 0x00BBGGRR: red in the low byte.
  std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    png_bytep row = &rgb[static_cast<size_t>(y) * width * 3];
    rows[static_cast<size_t>(y)] = row;
    const Color* pixel = &bitmap.Pixels()[static_cast<size_t>(y) * bitmap.Width()];
    for (int x = 0; x < width; ++x, ++pixel) {
      row[3 * x] = static_cast<png_byte>(*pixel & 0xFF);
      row[3 * x + 1] = static_cast<png_byte>((*pixel >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<png_byte>((*pixel >> 16) & 0xFF);
    }
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  bool ok = Encode(file.get(), rows, width, height, error);
  if (std::fclose(file.release()) != 0 && ok) {
    ok = false;
    error = "cannot write " + path;
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace gfx
