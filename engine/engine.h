#pragma once
// The engine's one entry for its hosts (the controls, the command line, the benchmarks, the fuzz
// targets and tests): the Engine object a host owns (one per control instance, command-line run or
// test), a call that renders a document on it, one that releases what a render made, and the formula
// pass alone. Nothing outside the engine frees its tables or bitmaps itself. The request a render is
// given and the colour conversion it uses are in engine/state/render_request.h, which the stages read;
// whether a text is in the "<ff" wrapper is told by the lexicon; the text forms of the typeset records'
// typed fields, which the items listings write, by engine/state/typeset_record_text.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/state/engine_state.h"
#include "engine/state/lexicon.h"
#include "engine/state/render_request.h"
#include "engine/state/run_record.h"
#include "engine/state/typeset_record_text.h"

namespace gfx {
class Bitmap;
}

namespace orbalin {

// Why a render or a formula pass was abandoned, with the document line where it is known.
struct Abandonment {
  AbandonKind Kind = AbandonKind::EngineLimit;
  std::string Reason;
};

// What a render made; the pointers stay valid until ReleaseRender().
struct RenderOutcome {
  const gfx::Bitmap* Drawing = nullptr;  // null when the render was abandoned
  // The extent of the drawing from its top left (also after an abandoned render: how far it got).
  int32_t ContentWidth = 0;
  int32_t ContentHeight = 0;
  bool DocumentNotEmpty = false;  // the render was handed a non-empty text
  std::optional<Abandonment> Abandoned;
  const std::vector<RunRecord>* Runs = nullptr;  // the runs drawn, when asked to keep them
};

// The widest drawing a render can make (RenderRequest.Width): a drawing starts kDrawingStartHeight
// rows high, within the pixel budget.
int32_t WidestDrawingWidth();

// Renders Text (windows-1251) as Request asks. After a drawing Text holds the processed document; after
// an abandoned render it holds the text after its prefix forms and clean-ups, and nothing of the render
// is kept.
RenderOutcome RenderDocument(Engine& engine, std::string& text, const RenderRequest& request);

// Frees what a render made: the drawing and any work strip (their bitmaps are kept for the next render
// to restart), the typesetting tables (their storage is kept likewise), the plot samples and the run
// records. Harmless when there is nothing to free.
void ReleaseRender(Engine& engine);

// A render from its constructor to its destructor, which releases it.
class RenderScope {
 public:
  RenderScope(Engine& engine, std::string& text, const RenderRequest& request)
      : engine_(engine), outcome_(RenderDocument(engine, text, request)) {}
  ~RenderScope() { ReleaseRender(engine_); }
  RenderScope(const RenderScope&) = delete;
  RenderScope& operator=(const RenderScope&) = delete;

  const RenderOutcome& Outcome() const { return outcome_; }

 private:
  Engine& engine_;
  RenderOutcome outcome_;
};

// The formula pass alone on a whole text (prefix forms, clean-ups, every formula in its postfix form),
// with the failure handling of a render: nothing when it ran to its end. An answer is kept where a
// render of the default request could lay it out.
std::optional<Abandonment> ProcessDocumentFormulas(Engine& engine, std::string& text);


// The state a formula run is typeset and painted in outside a render: units of 10 pixels, a work strip
// of the given size (the usual one without) with the text font, fresh tables, row 1. ReleaseRender
// ends it.
void StartStandaloneRun(Engine& engine);
void StartStandaloneRun(Engine& engine, int stripWidth, int stripHeight);

}  // namespace orbalin
