#pragma once
// Layout values written into item and node fields: checked narrowing (a value beyond its field
// abandons the render) and the moves and placing of one item record.
#include <algorithm>
#include <cstdint>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/typeset_records.h"

namespace orbalin {

// A node or item size; outside 0..65535 the render is abandoned.
inline uint16_t BoxSize(long long value) { return CheckedU16(value, reason::kFormulaPartTooLarge); }
// A size that cannot be negative (a bar one pixel narrower than an empty box is no bar).
inline uint16_t BoxSizeAtLeastZero(long long value) { return BoxSize(std::max(0LL, value)); }
// An item position; outside 32 bits the render is abandoned.
inline int32_t ItemPosition(long long value) { return CheckedI32(value, reason::kFormulaPartBeyond32Bits); }

// Moves the item by (dx, dy).
inline void MoveItem(LayoutItem& item, long long dx, long long dy) {
  item.X = ItemPosition(item.X + dx);
  item.Y = ItemPosition(item.Y + dy);
}
// The item's place and size; values beyond its fields abandon the render.
inline void PlaceItem(LayoutItem& item, long long x, long long y, long long width, long long height) {
  item.X = ItemPosition(x);
  item.Y = ItemPosition(y);
  item.Width = BoxSize(width);
  item.Height = BoxSize(height);
}

}  // namespace orbalin
