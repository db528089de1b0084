#pragma once
// The engine object: every piece of state a host's renders work on, gathered in one object the host
// owns. Every stage is handed it (or the part of it it works on) explicitly; two engines share nothing
// mutable, so they may render at the same time on two threads.
#include "engine/state/engine_state.h"
#include "engine/state/figure_state.h"

namespace orbalin {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FigureState Figures;
  PlotState Plots;
};

// Brings the state objects not yet held by an engine back to the state of a freshly loaded library.
// Only tests call it (before every test); a render never does.
void ResetEngineState();

}  // namespace orbalin
