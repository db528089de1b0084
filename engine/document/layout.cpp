#include "engine/document/layout.h"

namespace orbalin {

// Placeholder until the layout lands.
void LayoutDocument(const std::string&) {}
void RenderDocumentBlocks(uint16_t, uint16_t) {}

}  // namespace orbalin
