/*
 * Paints a formula's laid-out items onto the painter's canvas, one by one. It sets a default
 * Courier New canvas, then sets font size and colours per item and hands each item owned by
 * OperandA to PaintItem with the units to draw it in.
 */
#include "engine/paint/painter.h"

#include "engine/paint/item_codes.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

namespace {

// Reduced items (indices, exponents, limits) are drawn at nine tenths of the normal size.
uint16_t Reduce(uint16_t v) { return static_cast<uint16_t>(kReducedTenths * static_cast<uint32_t>(v) / 10); }

}  // namespace

void PaintFormula(Engine& engine, uint16_t count, int32_t x, int32_t y) {
  const uint16_t lineUnit = engine.Document.LineUnit;
  const uint16_t charUnit = engine.Document.CharUnit;
  // The text height is kFontHeightTenthsPerLine tenths of the line unit, truncated by integer
  // division.
  const int fontHeight = kFontHeightTenthsPerLine * lineUnit / 10;

  gfx::Canvas& canvas = engine.Painting.Canvas();
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Clear;
  canvas.font.name = "Courier New";
  canvas.font.color = engine.Painting.ForeColor;
  canvas.pen.color = engine.Painting.ForeColor;
  canvas.pen.width = 1;
  canvas.pen.style = gfx::PenStyle::Solid;
  canvas.font.height = fontHeight;

  // Items are numbered from 1, so a count of 0 paints nothing.
  for (int i = 1; i <= count; ++i) {
    LayoutItem& item = engine.Typesetting.LayoutItems.At(engine.Typesetting.FormulaSlot, i);
    // Kept before the reduced branch overwrites item.Height, so PaintItem gets the height the
    // typesetter set.
    const uint16_t setHeight = item.Height;
    if (item.Reduced) {
      canvas.font.height = kReducedTenths * fontHeight / 10;
      canvas.font.color = engine.Painting.ForeColor;
      canvas.pen.color = kReducedPenBlue;
      // The reduced sizes are stored back into the item, not only used for drawing.
      item.Height = Reduce(item.Height);
      item.Width = Reduce(item.Width);
    } else {
      canvas.font.height = fontHeight;
      canvas.font.color = engine.Painting.ForeColor;
      canvas.pen.color = engine.Painting.ForeColor;
    }
    if (item.StyleTag == ItemStyle::RightNumber) {
      canvas.font.color = kPlaceholderGreen;
    } else {
      canvas.font.color = engine.Painting.ForeColor;
      canvas.pen.color = engine.Painting.ForeColor;
    }
    // Only OperandA's items are drawn, but the scaling above has already been stored in every item
    // of the range.
    if (item.Owner != engine.Typesetting.OperandA) continue;
    const ItemUnits units =
        item.Reduced ? ItemUnits{Reduce(lineUnit), Reduce(charUnit), setHeight} : ItemUnits{lineUnit, charUnit, setHeight};
    PaintItem(engine, item, x, y, units);
  }
}

}  // namespace orbalin
