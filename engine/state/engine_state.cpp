/*
 * Builds and frees the engine through its members' defaults, and sizes the text font by the
 * document's line unit.
 */
#include "engine/state/engine_state.h"

#include "base/numbers.h"

namespace orbalin {

Engine::Engine() = default;
Engine::~Engine() = default;

void UseTextFont(Engine& engine, gfx::Canvas& canvas) {
  canvas.font.name = "Courier New";
  canvas.font.height = Trunc(kFontHeightTenthsPerLine / 10.0L * engine.Document.LineUnit);
}

}  // namespace orbalin
