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
  Painting.OutputBitmap.reset();
  Painting.OffscreenBitmap.reset();
  Typesetting.ReleaseTables();
  engine.Plots.ReleaseSamples();
  Document.RunRecords.clear();
}

void StartStandaloneRun(Engine& engine) { StartStandaloneRun(engine, kWorkStripWidth, kWorkStripHeight); }

void StartStandaloneRun(Engine& engine, int stripWidth, int stripHeight) {
  Document.LineUnit = kStandaloneUnit;
  Document.CharUnit = kStandaloneUnit;
  Painting.OffscreenBitmap = std::make_unique<gfx::Bitmap>(stripWidth, stripHeight);
  UseTextFont(Painting.OffscreenBitmap->GetCanvas());
  Typesetting.CreateTables();
  Typesetting.FormulaSlot = 1;
}

}  // namespace orbalin
