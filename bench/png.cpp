// Writing a typical render as PNG, with the writer's own compression and with others around it: zlib
// levels, strategies and row filters, on pictures of mostly background. The counter "bytes" is the
// file's size.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "engine/document/driver.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "platform/graphics/png_writer.h"

namespace {

struct Picture {
  std::unique_ptr<gfx::Bitmap> bitmap;
  int width = 0, height = 0;  // what a caller sees of the bitmap
};

// The engine's entry: the drawing of Document at Width, kept after the render is released.
Picture Render(std::string document, int32_t width) {
  orbalin::RenderDocument(document, width, 0xFFFFFF, 0x000000);
  Picture picture{std::move(orbalin::Painting.OutputBitmap), orbalin::Document.ContentWidth, orbalin::Document.ContentHeight};
  orbalin::ReleaseTypesetTables();
  return picture;
}

const Picture& PictureNamed(int which) {
  static const Picture welcome = Render(bench::ExampleDocument("welcome.txt"), 800);
  static const Picture manyLines = Render(bench::ManyLineDocument(100), 800);
  return which == 0 ? welcome : manyLines;
}

const char* const kPictureNames[] = {"welcome", "100_lines"};

// Writes into a buffer held open for the whole benchmark, so that only the encoder is timed.
void WriteInMemory(benchmark::State& state, const Picture& picture, const gfx::PngCompression& compression) {
  if (picture.bitmap == nullptr) {
    state.SkipWithError(("render abandoned: " + orbalin::Document.LastAbandonReason).c_str());
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(bench::VisibleBytes(picture.width, picture.height)) + 65536);
  std::FILE* file = fmemopen(buffer.data(), buffer.size(), "wb");
  long written = 0;
  bench::RunBeside(state, bench::MemsetSeconds(bench::VisibleBytes(picture.width, picture.height)), [&] {
    std::rewind(file);
    std::string error;
    if (!gfx::WritePng(*picture.bitmap, picture.width, picture.height, file, error, compression))
      state.SkipWithError(error.c_str());
    written = std::ftell(file);
  });
  std::fclose(file);
  state.counters["bytes"] = static_cast<double>(written);
  state.SetLabel(std::string(kPictureNames[state.range(0)]) + " " + std::to_string(picture.width) + "x" +
                 std::to_string(picture.height));
}

void BM_WritePng(benchmark::State& state) {
  WriteInMemory(state, PictureNamed(static_cast<int>(state.range(0))), gfx::kDrawingCompression);
}
BENCHMARK(BM_WritePng)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The whole write as the command-line host makes it: a temporary file beside the picture, flushed to
// the disk and renamed over it.
void BM_WritePngFile(benchmark::State& state) {
  const Picture& picture = PictureNamed(static_cast<int>(state.range(0)));
  const std::string path = std::string(ORBALIN_BENCH_OUTPUT) + "/bench_png_" + kPictureNames[state.range(0)] + ".png";
  bench::RunBeside(state, bench::MemsetSeconds(bench::VisibleBytes(picture.width, picture.height)), [&] {
    std::string error;
    if (!gfx::WritePng(*picture.bitmap, picture.width, picture.height, path, error)) state.SkipWithError(error.c_str());
  });
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePngFile)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Arguments: the picture, the zlib level, the strategy and the filters.
void BM_WritePngWith(benchmark::State& state) {
  const gfx::PngCompression compression{static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                                        static_cast<int>(state.range(3))};
  WriteInMemory(state, PictureNamed(static_cast<int>(state.range(0))), compression);
}
BENCHMARK(BM_WritePngWith)
    ->ArgNames({"picture", "level", "strategy", "filters"})
    ->ArgsProduct({{0, 1},
                   {0, 1, 2, 6, 9},
                   {Z_DEFAULT_STRATEGY, Z_RLE},
                   {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH, PNG_ALL_FILTERS}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
