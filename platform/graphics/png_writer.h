#pragma once
#include <cstdio>
#include <string>

#include "platform/graphics/bitmap.h"

namespace gfx {

// How a PNG is compressed: the zlib level (0-9) and strategy, and the row filters libpng may choose
// from (a set of PNG_FILTER_* bits).
struct PngCompression {
  int level;
  int strategy;
  int filters;
};

// What WritePng uses: the fastest setting for a drawing of mostly background (bench_png compares it
// with the others on typical renders).
extern const PngCompression kDrawingCompression;

// Writes the top-left Width x Height region of the bitmap as an 8-bit PNG file: gray when every pixel of
// the region is a gray, else RGB (either reads back to the same pixels). Unfiltered rows of a tall
// picture are deflated on up to four threads at once, which read the bitmap only. The region must lie within the
// bitmap and be at least 1 x 1. False with "cannot write PATH: why" in Error when it cannot
// be written.
//
// A regular file (or a new one) is replaced only by a complete picture, written as a ReplacingFile:
// a failure or a kill midway leaves an earlier file as it was and nothing beside it; a file replaced
// keeps its permissions and is flushed to the disk before it is replaced, so that a crash of the system
// leaves it too whole, old or new (a new file is not waited for: a crash can lose nothing there). A
// symbolic link keeps its place and the file it names is replaced. A device or a FIFO is written to,
// never replaced or removed; a FIFO that nothing reads is refused at once rather than waited on. A
// directory is refused. The name in Error has its control characters escaped.
bool WritePng(const Bitmap& bitmap, int width, int height, const std::string& path, std::string& error);

// The same picture written to an open stream, which is flushed and left open. False with the reason
// in Error.
bool WritePng(const Bitmap& bitmap, int width, int height, std::FILE* file, std::string& error,
              const PngCompression& compression = kDrawingCompression);

}  // namespace gfx
