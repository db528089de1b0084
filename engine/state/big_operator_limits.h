#pragma once
// Where the typesetter sets what stands around a big operator's sign, which the painter fits the sign
// to: the limits over and under a sign of two limits, and the body's line beside a sign without
// limits. Distances in pixels from the top of the sign's item, for the line unit in force.
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// The style mark of a sign set without limits: nothing stands over or under it, so the painter draws it
// as tall as its body's line of text instead of between the places of limits.
constexpr char kSignWithoutLimitsStyle[] = "free";

// A sign larger than this many line units is "large": its limits are set further out.
constexpr long double kMediumSignLines = 1.6;

// The top of the body's main line beside a sign of the given size without limits, for a line unit of
// LineUnit (the painter's is smaller for a reduced sign).
long long BodyLineDrop(int size, int lineUnit);

// The lower limit of a sign of the given size. SignLowered: the sign stands lower than the body's first
// line (the body's main line is far down), and a large sign's lower limit with it.
long long LowerLimitDrop(Engine& engine, int size, bool signLowered);
// The upper limit, of the given box height, over the sign of Code ("Int", "Sum", ...) and size.
long long UpperLimitDrop(Engine& engine, const std::string& code, int size, long long limitHeight);

}  // namespace orbalin
