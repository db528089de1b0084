#pragma once
// Size searches on a font: the em at which a text's ink fits a height or a room, or grows to a height.
// The painter sizes its signs with them, and the typesetter finds with them where a sign it sets will
// ink.
#include <cstdint>
#include <string>

#include "platform/graphics/fonts.h"

namespace orbalin {

// Condenses Font, when it must, so that Text's ink ends within Room pixels of the point it is written
// at: the em takes the widest width at which it does. Nothing changes when it fits already or Room is
// not positive. The caller puts the font's width back to 0.
void CondenseToRoom(gfx::FontCache& fonts, gfx::Font& font, const std::string& text, int32_t room);
// Scales Font down, when Text's ink is taller than Height, until it is no taller, and returns how far
// below the point Text is written at its ink then begins.
int32_t FitToHeight(gfx::FontCache& fonts, gfx::Font& font, const std::string& text, int32_t height);
// Scales Font up, when Text's ink is shorter than Height, to the smallest em at which it is at least
// that tall (at most twice its em), and returns how far below the point Text is written its ink then
// begins.
int32_t GrowToHeight(gfx::FontCache& fonts, gfx::Font& font, const std::string& text, int32_t height);

}  // namespace orbalin
