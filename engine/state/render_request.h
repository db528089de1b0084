#pragma once
// What a host asks a render for: the drawing's width, its colours and how it is kept. The driver reads
// it into the document and painting state at the start of the render.
#include <cstdint>
#include <optional>

namespace orbalin {

struct RenderRequest {
  int32_t Width = 800;                 // the drawing width in pixels
  int32_t BackgroundColor = 0xFFFFFF;  // 0xRRGGBB
  int32_t TextColor = 0x000000;        // the formulas' colour, 0xRRGGBB
  // The colour of plain text, which the document does not set (text lines, figure captions, plot axes),
  // 0xRRGGBB.
  int32_t PlainTextColor = 0x000000;
  // Set: render as the editor does, with a drawing at least this high and Width wide.
  std::optional<int32_t> EditorMinHeight;
  bool KeepRunRecords = false;  // record every formula run drawn (the command line's listing)
};

// A colour given as 0xRRGGBB in the platform's order (red in the low byte).
int32_t ToPlatformColor(int32_t rrggbb);

}  // namespace orbalin
