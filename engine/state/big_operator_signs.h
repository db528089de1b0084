#pragma once
// Where a big operator's sign inks, which the typesetter sets the body and the limits by and the
// painter draws the sign to: the integral, summation and product signs are characters of the sign
// face, sized to the body's line of text; the logic and set signs are drawn with lines under their
// item's top. Distances in pixels, for the line unit in force when the formula was typeset.
#include <cstdint>
#include <string>

#include "engine/state/engine_state.h"
#include "engine/state/sign_ink.h"
#include "platform/graphics/canvas.h"

namespace orbalin {

// The top of the body's main line below the top of the item of a sign of the given size that stands
// beside it without limits.
long long BodyLineDrop(int size, int lineUnit);

// The sign face's character of the integral, summation and product signs; 0 for the signs drawn with
// lines (or, and, union, intersection).
unsigned char SignFaceCode(const std::string& code);

// A sign drawn with lines starts LineSignLift pixels above its item's top the drawing is given, and
// its top line LineSignDrop(Height) below that; it inks LineSignInk below its top line, as its drawing
// runs ("Or" and "OR" down to the row of its height, "And" and "AND" from the row below their top line).
int32_t LineSignLift(const std::string& code);
int32_t LineSignDrop(int32_t height);
Rows LineSignInk(const std::string& code, int32_t height);

// The rows a sign of Code and Size inks below its item's top, and for a face sign the font that inks
// them: the face at Size points, taller where that would not reach from a blank row above the tall
// letters of the body's line to the foot of its descenders, centred on that line.
SignInk SignInkBelowItem(Engine& engine, const std::string& code, int size, int lineUnit);

// How far above the top of the body's main line the item of a sign stands that is centred on that
// line: a face sign as without limits, a sign drawn with lines with its ink centred on the line's.
long long SignItemAboveLine(Engine& engine, const std::string& code, int size, int lineUnit);

}  // namespace orbalin
