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
#include "engine/engine.h"
#include "platform/graphics/png_writer.h"

namespace {

struct Picture {
  const gfx::Bitmap* bitmap = nullptr;  // null when the render was abandoned
  int width = 0, height = 0;            // what a caller sees of the bitmap
  std::string abandonReason;
};

// The engine's entry: picture Which (0 the welcome example, 1 a hundred lines) rendered at 800 pixels,
// held for one benchmark and released with it.
class PictureRender {
 public:
  explicit PictureRender(int which)
      : text_(which == 0 ? bench::ExampleDocument("welcome.txt") : bench::ManyLineDocument(100)),
        render_(engine_, text_, orbalin::RenderRequest()) {}

  Picture Drawn() const {
    const orbalin::RenderOutcome& outcome = render_.Outcome();
    return {outcome.Drawing, outcome.ContentWidth, outcome.ContentHeight,
            outcome.Abandoned ? outcome.Abandoned->Reason : std::string()};
  }

 private:
  orbalin::Engine engine_;
  std::string text_;
  orbalin::RenderScope render_;
};

const char* const kPictureNames[] = {"welcome", "100_lines"};

// Writes into a buffer held open for the whole benchmark, so that only the encoder is timed.
void WriteInMemory(benchmark::State& state, const Picture& picture, const gfx::PngCompression& compression) {
  if (picture.bitmap == nullptr) {
    state.SkipWithError(("render abandoned: " + picture.abandonReason).c_str());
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
  const PictureRender render(static_cast<int>(state.range(0)));
  WriteInMemory(state, render.Drawn(), gfx::kDrawingCompression);
}
BENCHMARK(BM_WritePng)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The whole write as the command-line host makes it: a temporary file beside the picture, flushed to
// the disk and renamed over it.
void BM_WritePngFile(benchmark::State& state) {
  const PictureRender render(static_cast<int>(state.range(0)));
  const Picture picture = render.Drawn();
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
  const PictureRender render(static_cast<int>(state.range(0)));
  WriteInMemory(state, render.Drawn(), compression);
}
BENCHMARK(BM_WritePngWith)
    ->ArgNames({"picture", "level", "strategy", "filters"})
    ->ArgsProduct({{0, 1},
                   {0, 1, 2, 6, 9},
                   {Z_DEFAULT_STRATEGY, Z_RLE},
                   {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH, PNG_ALL_FILTERS}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
