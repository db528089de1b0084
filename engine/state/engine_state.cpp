#include "engine/state/engine_state.h"

#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

void ResetEngineState() {
  Document.Reset();
  Figures.Reset();
  Plots.Reset();
  Typesetting.Reset();
  Painting.Reset();
}

}  // namespace orbalin
