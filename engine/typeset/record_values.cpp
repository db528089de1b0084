/*
 * Narrows layout values into item fields with checks, and moves or places one item; any value
 * outside its field abandons the render.
 */
#include "engine/typeset/record_values.h"

#include <algorithm>

#include "base/abandon_reasons.h"
#include "base/numbers.h"

namespace orbalin {

uint16_t BoxSize(long long value) { return CheckedU16(value, reason::kFormulaPartTooLarge); }

// Negatives clamp to zero first, so only values above 65535 abandon.
uint16_t BoxSizeAtLeastZero(long long value) { return BoxSize(std::max(0LL, value)); }

int32_t ItemPosition(long long value) { return CheckedI32(value, reason::kFormulaPartBeyond32Bits); }

void MoveItem(LayoutItem& item, long long dx, long long dy) {
  // The sum is taken in long long before the 32-bit check.
  item.X = ItemPosition(item.X + dx);
  item.Y = ItemPosition(item.Y + dy);
}

void PlaceItem(LayoutItem& item, long long x, long long y, long long width, long long height) {
  item.X = ItemPosition(x);
  item.Y = ItemPosition(y);
  item.Width = BoxSize(width);
  item.Height = BoxSize(height);
}

}  // namespace orbalin
