#pragma once
// The item code table: how the painter draws one display-list item, keyed by the item's Text with
// conditions on its FontTag, StyleTag, Reduced flag and height. Rows are tested in order and the first
// that matches draws; a text that no row knows is written unchanged in "Courier New".
#include <cstdint>
#include <string>

#include "engine/state/engine_state.h"
#include "engine/state/typeset_records.h"
#include "platform/graphics/canvas.h"

namespace orbalin {

constexpr gfx::Color kPlaceholderGreen = 0x008000;  // "\Nfr" items and placeholder signs
constexpr gfx::Color kReducedPenBlue = 0xFF0000;    // the pen of reduced items
constexpr gfx::Color kDifferentialRed = 0x0000FF;   // the "d" of an unfinished differential

// The line and character units an item is drawn in: the render's, or nine tenths of them for an item
// drawn reduced; and the item's height as the typesetter set it, before a reduced item's is scaled.
struct ItemUnits {
  uint16_t Line;
  uint16_t Char;
  uint16_t SetHeight;
};

// Draws Item by the code table at (X + item X, Y + item Y) in Units, with the canvas font and colours
// as the painter set them for it. A text that begins with a differential prefix ("d", "Dp" or the
// Cyrillic "De") is drawn as its prefix followed by the rest of the text, one character unit further
// right; the item's Text loses the prefix, and for "d" its X moves by the character unit (both stored
// back).
void PaintItem(Engine& engine, LayoutItem& item, int32_t x, int32_t y, ItemUnits units);

// True when a row of the code table draws an item of this Text, under whatever condition (the
// differential prefixes aside: they draw a text's beginning and go on with the rest).
bool HasItemCode(const std::string& text);

}  // namespace orbalin
