#include "engine/document/figure_blocks.h"

#include "engine/base/text.h"
#include "engine/document/render_state.h"

namespace orbalin {

// Until figures are drawn, a figure block is skipped whole: its header and the body lines after it.
void StartFigureWalk() {}

bool ReadFigureBlock(uint16_t& line) {
  while (line < DocLineCount && Contains(DocLines[line + 1], "&&")) ++line;
  return false;
}

}  // namespace orbalin
