#include "engine/document/plot_blocks.h"

#include "engine/base/text.h"
#include "engine/document/render_state.h"

namespace orbalin {

// Until plots are drawn, the "FK:" lines of a block and their continuation lines are skipped.
void StartPlotWalk() {}

void StartPlotFigure() {}

bool ReadPlotLines(uint16_t& line) {
  bool read = false;
  while (line < DocLineCount && Contains(ReplaceEvery(DocLines[line + 1], " ", ""), "FK:")) {
    read = true;
    ++line;
    while (line < DocLineCount && Contains(DocLines[line + 1], "&&") && !Contains(DocLines[line + 1], "FK:")) ++line;
  }
  return read;
}

}  // namespace orbalin
