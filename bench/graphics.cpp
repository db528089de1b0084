// The canvas primitives that every render leans on.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics/bitmap.h"

namespace {

// Each iteration fills the whole 2000x400 strip with white.
void BM_FillStrip(benchmark::State& state) {
  gfx::Bitmap strip(2000, 400);
  gfx::Canvas& canvas = strip.GetCanvas();
  canvas.brush.color = 0xFFFFFF;
  for (auto _ : state) {
    canvas.FillRect({0, 0, 2000, 400});
    // Reading the pixel buffer through DoNotOptimize keeps the fill from being dropped as unused.
    benchmark::DoNotOptimize(strip.Pixels().data());
  }
}
BENCHMARK(BM_FillStrip);

void BM_TextOut40(benchmark::State& state) {
  gfx::Bitmap strip(2000, 400);
  gfx::Canvas& canvas = strip.GetCanvas();
  canvas.brush.style = gfx::BrushStyle::Clear;
  // Argument 0 measures Courier New and 1 measures Symbol.
  canvas.font.name = state.range(0) ? "Symbol" : "Courier New";
  canvas.font.height = 18;
  // The string is 42 bytes, so substr(0, 40) drops the last two digits; building that substring is
  // inside the timed loop.
  const std::string text = "x+y=\xE0\xE1\xE2 (a+b)*c-d/e sin(2*pi*t) \xF2\xE5 0123456";
  for (auto _ : state) canvas.TextOut(10, 100, text.substr(0, 40));
}
BENCHMARK(BM_TextOut40)->Arg(0)->Arg(1);

void BM_TextWidth40(benchmark::State& state) {
  gfx::Bitmap strip(10, 10);
  gfx::Canvas& canvas = strip.GetCanvas();
  canvas.font.height = 18;
  const std::string text(40, 'm');
  for (auto _ : state) benchmark::DoNotOptimize(canvas.TextWidth(text));
}
BENCHMARK(BM_TextWidth40);

// A plotted curve: 1000 short segments, thin, dotted or 3 pixels wide.
void BM_Polyline1000(benchmark::State& state) {
  gfx::Bitmap strip(2000, 400);
  gfx::Canvas& canvas = strip.GetCanvas();
  canvas.pen.width = static_cast<int>(state.range(0));
  // The three Args give a 1-pixel solid pen, a 1-pixel dotted pen and a 3-pixel solid pen.
  canvas.pen.style = state.range(1) ? gfx::PenStyle::Dot : gfx::PenStyle::Solid;
  for (auto _ : state) {
    canvas.MoveTo(0, 200);
    // x advances 2 pixels a segment up to 2000, and y stays within 120..279; for example, i = 1
    // gives 200 + 37 - 80 = 157.
    for (int i = 1; i <= 1000; ++i) canvas.LineTo(2 * i, 200 + ((i * 37) % 160) - 80);
  }
}
BENCHMARK(BM_Polyline1000)->Args({1, 0})->Args({1, 1})->Args({3, 0});

void BM_HugeCircle(benchmark::State& state) {
  gfx::Bitmap strip(2000, 400);
  gfx::Canvas& canvas = strip.GetCanvas();
  canvas.brush.style = gfx::BrushStyle::Clear;
  // The bounding box spans about two billion pixels each way, so only a small arc reaches the
  // strip.
  for (auto _ : state) canvas.Ellipse(1000 - 1000000000, 10, 1000 + 1000000000, 10 + 2000000000);
}
BENCHMARK(BM_HugeCircle);

}  // namespace
