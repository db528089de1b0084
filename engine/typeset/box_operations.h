#pragma once
// The operations on boxes and items that the construct handlers share.
#include <cstdint>

#include "engine/state/typeset_records.h"

namespace orbalin {

// Item K of a narrow base is not broken across lines.
void KeepTogetherWhenNarrow(uint16_t k, const FormulaNode& base);

}  // namespace orbalin
