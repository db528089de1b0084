#pragma once
// Where the typesetter sets the limits over and under a big operator's sign of two limits, which the
// painter keeps the sign clear of. Distances in pixels from the top of the sign's item to the top of
// the limit's box, for the line unit in force.
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// A sign larger than this many line units is "large": its limits are set further out.
constexpr long double kMediumSignLines = 1.6;

// The lower limit of a sign of the given size. SignLowered: the sign stands lower than the body's first
// line (the body's main line is far down), and a large sign's lower limit with it.
long long LowerLimitDrop(Engine& engine, int size, bool signLowered);
// The upper limit, of the given box height, over the sign of Code ("Int", "Sum", ...) and size.
long long UpperLimitDrop(Engine& engine, const std::string& code, int size, long long limitHeight);

}  // namespace orbalin
