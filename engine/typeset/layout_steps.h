#pragma once
// Small steps that the fraction, power, root, big-operator and derivative handlers share.
#include <cstdint>
#include <string>

#include "engine/typeset/typeset_core.h"

namespace orbalin {
namespace layout_steps {

// A node or item size; outside 0..65535 the render is abandoned.
uint16_t Size(long long value);
// An item size that cannot be negative (a bar one pixel narrower than an empty box is no bar).
uint16_t SizeAtLeastZero(long long value);
// An item position; outside 32 bits the render is abandoned.
int32_t Position(long long value);

// The operator item, taken over by the result box as a symbol, word or bar.
void TakeOperatorItem(const std::string& text, long long x, long long y, long long height, long long width);
// The operand's items go to the result box, moved by (dx, dy) and set small.
void PlaceReduced(const Operand& operand, long long dx, long long dy);
// A new pending item K owned by the result box.
LayoutItem& NewItem(int k, const std::string& text, long long x, long long y, long long width, long long height);
// The result node's metrics and tags.
void SetResult(long long width, long long height, long long lineTop, const std::string& operatorTag,
               const std::string& metricTag);

}  // namespace layout_steps
}  // namespace orbalin
