#pragma once
// The entries the fuzz targets feed and the robustness tests replay. Each runs one input through one
// part of the engine and answers with a problem: empty when the part ended with a result or a clean
// abandon, otherwise what went wrong. Crashes and sanitizer reports stop the program by themselves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"
#include "engine/engine.h"
#include "engine/paint/painter.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typesetter.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_reader.h"

namespace orbalin {

// Stops a fuzz target on a problem, so that the fuzzer keeps the input.
inline void StopOnProblem(const std::string& problem) {
  if (problem.empty()) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", problem.c_str());
  std::abort();
}

// Empty when Work was abandoned cleanly: at a limit of the engine, with a reason. Memory that ran out
// or a fault of the engine (a guard no input should reach, a failure of the standard library) is a
// problem.
inline std::string AbandonProblem(const std::string& work, AbandonKind kind, const std::string& reason) {
  if (kind == AbandonKind::EngineLimit && !reason.empty()) return std::string();
  const char* how = kind == AbandonKind::OutOfMemory     ? " abandoned for want of memory"
                    : kind == AbandonKind::InternalFault ? " abandoned by a fault of the engine"
                                                         : " abandoned without a reason";
  return work + how + ": \"" + reason + "\"";
}

// How a render ended: the problem (empty when it drew or was abandoned cleanly) and why it was
// abandoned, if it was.
struct RenderCheck {
  std::string Problem;
  std::optional<Abandonment> Abandoned;
};

// Renders a document and checks how the render ended; the drawing is released afterwards. An editor
// minimum height of 0 or more renders as the editor does, with that height.
inline RenderCheck CheckRenderOutcome(Engine& engine, std::string text, int32_t width, int32_t editorMinHeight = -1) {
  RenderRequest request;
  request.Width = width;
  if (editorMinHeight >= 0) request.EditorMinHeight = editorMinHeight;
  const RenderScope render(engine, text, request);
  const RenderOutcome& outcome = render.Outcome();
  std::string problem;
  if (engine.Painting.OffscreenBitmap != nullptr || !engine.Plots.PlotSamples.empty()) {
    problem = "the work strip or the plot samples outlive the render";
  } else if (outcome.Drawing == nullptr) {
    problem = outcome.Abandoned ? AbandonProblem("render", outcome.Abandoned->Kind, outcome.Abandoned->Reason)
                                : "no drawing and no abandon reason";
    if (problem.empty() && (engine.Typesetting.FormulaNodes.Allocated() || engine.Typesetting.LayoutItems.Allocated()))
      problem = "an abandoned render keeps its typesetting tables";
  } else if (outcome.Abandoned) {
    problem = "a drawing with an abandon reason: " + outcome.Abandoned->Reason;
  } else if (outcome.ContentWidth < 0 || outcome.ContentHeight < 0 || outcome.ContentWidth > outcome.Drawing->Width() ||
             outcome.ContentHeight > outcome.Drawing->Height()) {
    // The host copies ContentWidth x ContentHeight from the drawing's top left.
    problem = "content extent " + std::to_string(outcome.ContentWidth) + "x" + std::to_string(outcome.ContentHeight) +
              " outside the drawing " + std::to_string(outcome.Drawing->Width()) + "x" +
              std::to_string(outcome.Drawing->Height());
  }
  return {problem, outcome.Abandoned};
}

inline std::string CheckRender(Engine& engine, std::string text, int32_t width, int32_t editorMinHeight = -1) {
  return CheckRenderOutcome(engine, std::move(text), width, editorMinHeight).Problem;
}

// A render input: two bytes that choose the drawing width (-50 to 2049) and, in what is left above
// it, whether the editor renders it and its height (0 to 1200), then the document.
inline std::string CheckRenderInput(Engine& engine, const std::string& input) {
  if (input.size() < 2) return CheckRender(engine, input, 600);
  const int raw = static_cast<uint8_t>(input[0]) | (static_cast<uint8_t>(input[1]) << 8);
  const int editor = raw / 2100;  // 0 to 31
  return CheckRender(engine, input.substr(2), raw % 2100 - 50, editor % 2 == 1 ? editor * 40 - 40 : -1);
}

// The formula pass alone on a whole text: a processed text or an abandon of the engine's own.
inline std::string CheckFormulaPassInput(Engine& engine, const std::string& input) {
  std::string text = input;
  const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, text);
  if (!abandoned) return std::string();
  return AbandonProblem("formula pass", abandoned->Kind, abandoned->Reason);
}

// A formula run's postfix text typeset into row 1 and painted on the work strip, in the state of a
// formula run outside a render, started afresh for every input.
inline std::string CheckTypesetInput(Engine& engine, const std::string& input) {
  StartStandaloneRun(engine);
  engine.Painting.BackColor = 0xFFFFFF;
  engine.Painting.ForeColor = 0;
  engine.Painting.CanvasOverride = nullptr;
  TypesetState& ts = engine.Typesetting;
  std::string problem;
  try {
    TypesetFormula(engine, input);
    if (ts.ItemCount > kRunCapacity || (ts.TokenCount > 0 && (ts.OperandA < 1 || ts.OperandA > kRunCapacity)))
      problem = "typeset run outside its row: " + std::to_string(ts.ItemCount) + " items, root " +
                std::to_string(ts.OperandA);
    else
      PaintFormula(engine, ts.ItemCount, 10, 10);
  } catch (const RenderAbandoned& abandoned) {
    problem = AbandonProblem("typesetting", abandoned.Kind(), abandoned.what());
  }
  return problem;
}

// An algebra input: a first byte that chooses simplification (even) or differentiation (odd), then
// the postfix formula.
inline std::string CheckAlgebraInput(Engine&, const std::string& input) {
  if (input.empty()) return std::string();
  std::string formula = input.substr(1);
  try {
    if (input[0] & 1)
      Differentiate(formula);
    else
      Simplify(formula);
  } catch (const RenderAbandoned& abandoned) {
    return AbandonProblem("algebra request", abandoned.Kind(), abandoned.what());
  }
  return std::string();
}

// A BMP file's bytes, decoded into a picture of at most a megapixel: a picture or a reason.
inline std::string CheckBmpInput(Engine&, const std::string& input) {
  gfx::Bitmap picture;
  std::string error;
  if (gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(input.data()), input.size(), picture, error, 1 << 20))
    return picture.Width() > 0 && picture.Height() > 0 ? std::string() : "an empty picture decoded";
  return error.empty() ? "a BMP refused without a reason" : std::string();
}

}  // namespace orbalin
