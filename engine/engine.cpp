#include "engine/engine.h"

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"
#include "engine/document/driver.h"
#include "engine/document/layout.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

namespace {

constexpr uint16_t kStandaloneUnit = 10;

// Why the work was abandoned: the failure's text, with the document line where it is known.
Abandonment AbandonmentAt(Engine& engine, AbandonKind kind, const std::string& failure) {
  const std::string text = failure.empty() ? reason::kUnknownFailure.Text : failure;
  const int32_t line = engine.Document.LineAtWork;
  engine.Document.LineAtWork = 0;
  return {kind, line > 0 ? "line " + std::to_string(line) + ": " + text : text};
}

// Runs Work, the whole of a render or of a formula pass; nothing when it ran to its end, else why it
// was abandoned. A reason of the engine's own keeps its kind; anything else that stops the work is a
// fault, or memory that ran out.
template <typename Work>
std::optional<Abandonment> AbandonmentOf(Engine& engine, Work work) {
  engine.Document.LineAtWork = 0;
  try {
    work();
    return std::nullopt;
  } catch (const RenderAbandoned& abandoned) {
    return AbandonmentAt(engine, abandoned.Kind(), abandoned.what());
  } catch (const std::bad_alloc&) {
    return AbandonmentAt(engine, reason::kOutOfMemory.Kind, reason::kOutOfMemory.Text);
  } catch (const std::exception& failure) {
    return AbandonmentAt(engine, AbandonKind::InternalFault, failure.what());
  } catch (...) {
    return AbandonmentAt(engine, reason::kUnknownFailure.Kind, reason::kUnknownFailure.Text);
  }
}

}  // namespace

RenderOutcome RenderDocument(Engine& engine, std::string& text, const RenderRequest& request) {
  RenderOutcome outcome;
  outcome.DocumentNotEmpty = !text.empty();
  outcome.Abandoned = AbandonmentOf(engine, [&] {
    ApplyPrefixForms(text);
    ApplyCleanUps(text);
    PrepareRender(engine, request);
    std::string document = text;
    RunFormulaPass(engine, document);
    LayoutDocument(engine, document);
    engine.Painting.KeptStrip = std::move(engine.Painting.OffscreenBitmap);
    engine.Plots.ReleaseSamples();
    text = std::move(document);
  });
  if (outcome.Abandoned) {
    ReleaseRender(engine);
    // The bitmaps may have been left anywhere in their work: the next render makes new ones.
    engine.Painting.KeptStrip.reset();
    engine.Painting.KeptDrawing.reset();
  } else {
    outcome.Drawing = engine.Painting.OutputBitmap.get();
    outcome.Runs = &engine.Document.RunRecords;
  }
  outcome.ContentWidth = engine.Document.ContentWidth;
  outcome.ContentHeight = engine.Document.ContentHeight;
  return outcome;
}

std::optional<Abandonment> ProcessDocumentFormulas(Engine& engine, std::string& text) {
  return AbandonmentOf(engine, [&] {
    ApplyPrefixForms(text);
    ApplyCleanUps(text);
    RunFormulaPass(engine, text);
  });
}

int32_t WidestDrawingWidth() { return kWidestDrawingWidth; }

void ReleaseRender(Engine& engine) {
  PaintState& painting = engine.Painting;
  if (painting.OutputBitmap != nullptr) painting.KeptDrawing = std::move(painting.OutputBitmap);
  if (painting.OffscreenBitmap != nullptr) painting.KeptStrip = std::move(painting.OffscreenBitmap);
  engine.Typesetting.ReleaseTables();
  engine.Plots.ReleaseSamples();
  engine.Document.RunRecords.clear();
}

void StartStandaloneRun(Engine& engine) { StartStandaloneRun(engine, kWorkStripWidth, kWorkStripHeight); }

void StartStandaloneRun(Engine& engine, int stripWidth, int stripHeight) {
  engine.Document.LineUnit = kStandaloneUnit;
  engine.Document.CharUnit = kStandaloneUnit;
  engine.Painting.OffscreenBitmap = std::make_unique<gfx::Bitmap>();
  engine.Painting.OffscreenBitmap->UsePixelPool(engine.Pixels);
  engine.Painting.OffscreenBitmap->GetCanvas().fontCache = &engine.Fonts;
  engine.Painting.OffscreenBitmap->SetSize(stripWidth, stripHeight);
  UseTextFont(engine, engine.Painting.OffscreenBitmap->GetCanvas());
  engine.Typesetting.CreateTables();
  engine.Typesetting.FormulaSlot = 1;
}

}  // namespace orbalin
