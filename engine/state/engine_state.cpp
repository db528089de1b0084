#include "engine/state/engine_state.h"

#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

Engine::Engine() = default;
Engine::~Engine() = default;

void ResetEngineState() {
  Document.Reset();
  Typesetting.Reset();
  Painting.Reset();
}

}  // namespace orbalin
