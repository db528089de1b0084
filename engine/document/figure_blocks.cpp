#include "engine/document/figure_blocks.h"

#include "engine/base/text.h"
#include "engine/document/plot_blocks.h"
#include "engine/document/render_state.h"

namespace orbalin {

// Until figures are drawn, a figure block is skipped whole: its header and the body lines after it;
// plot lines go to the plot reader.
void StartFigureWalk() { StartPlotWalk(); }

bool ReadFigureBlock(uint16_t& line) {
  StartPlotFigure();
  if (line < DocLineCount && Contains(ReplaceEvery(DocLines[line + 1], " ", ""), "FK:") && ReadPlotLines(line))
    return false;
  while (line < DocLineCount && Contains(DocLines[line + 1], "&&")) ++line;
  return false;
}

}  // namespace orbalin
