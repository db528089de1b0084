#include "engine/typeset/box_operations.h"

#include "engine/state/document_state.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

void KeepTogetherWhenNarrow(uint16_t k, const FormulaNode& base) {
  if (2LL * base.Width + 2LL * Document.CharUnit <= Document.DocWidth) Item(k).Breakable = "n";
}

}  // namespace orbalin
