#include "engine/state/engine_state.h"

namespace orbalin {

Engine::Engine() = default;
Engine::~Engine() = default;

}  // namespace orbalin
