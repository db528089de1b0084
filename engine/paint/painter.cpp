#include "engine/paint/painter.h"

namespace orbalin {

// Placeholder until the painter lands.
void PaintFormula(uint16_t, int32_t, int32_t) {}

}  // namespace orbalin
