#include "engine/paint/painter.h"

#include "engine/document/render_state.h"
#include "engine/paint/item_codes.h"
#include "engine/typeset/records.h"

namespace orbalin {

namespace {

// Reduced items (indices, exponents, limits) are drawn at nine tenths of the normal size.
uint16_t Reduce(uint16_t v) { return static_cast<uint16_t>(9 * static_cast<uint32_t>(v) / 10); }

// Puts LineUnit and CharUnit back to their entry values however the walk ends.
class UnitRestorer {
 public:
  UnitRestorer() : lineUnit_(LineUnit), charUnit_(CharUnit) {}
  ~UnitRestorer() {
    LineUnit = lineUnit_;
    CharUnit = charUnit_;
  }
  UnitRestorer(const UnitRestorer&) = delete;
  UnitRestorer& operator=(const UnitRestorer&) = delete;

 private:
  uint16_t lineUnit_;
  uint16_t charUnit_;
};

}  // namespace

void PaintFormula(uint16_t count, int32_t x, int32_t y) {
  const UnitRestorer restorer;
  const uint16_t lineUnit = LineUnit;
  const uint16_t charUnit = CharUnit;
  const int fontHeight = 18 * lineUnit / 10;

  gfx::Canvas& canvas = OffscreenCanvas();
  canvas.brush.color = BackColor;
  canvas.brush.style = gfx::BrushStyle::Clear;
  canvas.font.name = "Courier New";
  canvas.font.color = ForeColor;
  canvas.pen.color = ForeColor;
  canvas.pen.width = 1;
  canvas.pen.style = gfx::PenStyle::Solid;
  canvas.font.height = fontHeight;

  for (int i = 1; i <= count; ++i) {
    LayoutItem& item = LayoutItems.At(FormulaSlot, i);
    if (item.Reduced != 0) {
      canvas.font.height = 9 * fontHeight / 10;
      canvas.font.color = ForeColor;
      canvas.pen.color = kReducedPenBlue;
      item.Height = Reduce(item.Height);
      item.Width = Reduce(item.Width);
      LineUnit = Reduce(lineUnit);
      CharUnit = Reduce(charUnit);
    } else {
      LineUnit = lineUnit;
      CharUnit = charUnit;
      canvas.font.height = fontHeight;
      canvas.font.color = ForeColor;
      canvas.pen.color = ForeColor;
    }
    if (item.StyleTag == "nfr") {
      canvas.font.color = kPlaceholderGreen;
    } else {
      canvas.font.color = ForeColor;
      canvas.pen.color = ForeColor;
    }
    if (item.Owner != OperandA) continue;
    PaintItem(item, x, y);
  }
}

}  // namespace orbalin
