#pragma once
// A formula run as it was drawn, kept for the command line's listing of display lists.
#include <cstdint>
#include <vector>

#include "engine/state/typeset_records.h"

namespace orbalin {

// The run's box, its place on the drawing and its display list.
struct RunRecord {
  uint16_t Line = 0;
  uint16_t Run = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t LineTop = 0;
  int32_t X = 0;
  int32_t Top = 0;
  uint16_t Owner = 0;  // the items drawn are those with this owner
  std::vector<LayoutItem> Items;
};

}  // namespace orbalin
