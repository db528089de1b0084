#include "engine/engine.h"

#include <memory>

#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

namespace {

constexpr uint16_t kStandaloneUnit = 10;

}  // namespace

int32_t WidestDrawingWidth() { return static_cast<int32_t>(gfx::kMaxBitmapPixels / kDrawingStartHeight); }

void ReleaseRender(Engine& engine) {
  engine.Painting.OutputBitmap.reset();
  engine.Painting.OffscreenBitmap.reset();
  engine.Typesetting.ReleaseTables();
  engine.Plots.ReleaseSamples();
  engine.Document.RunRecords.clear();
}

void StartStandaloneRun(Engine& engine) { StartStandaloneRun(engine, kWorkStripWidth, kWorkStripHeight); }

void StartStandaloneRun(Engine& engine, int stripWidth, int stripHeight) {
  engine.Document.LineUnit = kStandaloneUnit;
  engine.Document.CharUnit = kStandaloneUnit;
  engine.Painting.OffscreenBitmap = std::make_unique<gfx::Bitmap>(stripWidth, stripHeight);
  UseTextFont(engine, engine.Painting.OffscreenBitmap->GetCanvas());
  engine.Typesetting.CreateTables();
  engine.Typesetting.FormulaSlot = 1;
}

}  // namespace orbalin
