#pragma once
#include <cstdint>
#include <string>

namespace orbalin {

// Splits the processed document into lines, renders them onto the work strip and copies the drawing
// into OutputBitmap, breaking over-wide formula lines at their operators.
void LayoutDocument(const std::string& document);

// Renders document lines FirstLine..LastLine onto the work strip.
void RenderDocumentBlocks(uint16_t firstLine, uint16_t lastLine);

}  // namespace orbalin
