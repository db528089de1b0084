#pragma once
// Layout values written into item and node fields: checked narrowing (a value beyond its field
// abandons the render) and the moves and placing of one item record.
#include <cstdint>

#include "engine/state/typeset_records.h"

namespace orbalin {

// A node or item size; outside 0..65535 the render is abandoned.
uint16_t BoxSize(long long value);
// A size that cannot be negative (a bar one pixel narrower than an empty box is no bar).
uint16_t BoxSizeAtLeastZero(long long value);
// An item position; outside 32 bits the render is abandoned.
int32_t ItemPosition(long long value);

// Moves the item by (dx, dy).
void MoveItem(LayoutItem& item, long long dx, long long dy);
// The item's place and size; values beyond its fields abandon the render.
void PlaceItem(LayoutItem& item, long long x, long long y, long long width, long long height);

}  // namespace orbalin
