#pragma once
// The engine object: every piece of state a host's renders work on, gathered in one object the host
// owns. Every stage is handed it (or the part of it it works on) explicitly; two engines share nothing
// mutable, so they may render at the same time on two threads.
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/sign_ink.h"
#include "engine/state/typeset_state.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"

namespace orbalin {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The fonts this engine's canvases measure and draw with, and the pixel storage its bitmaps take and
  // give back (made before, and gone after, the bitmaps).
  gfx::FontCache Fonts;
  gfx::PixelPool Pixels;
  DocumentState Document;
  PaintState Painting;
  TypesetState Typesetting;
  FigureState Figures;
  PlotState Plots;
  // Kept across renders, like the fonts it is measured in.
  SignInkCache SignInks;
};

// Sets the text font on Canvas: "Courier New", 1.8 line units high. Plain text, figure captions and
// labels, and the words the typesetter measures use it, whatever font a formula's painting left.
void UseTextFont(Engine& engine, gfx::Canvas& canvas);

}  // namespace orbalin
