#pragma once
// The text forms of the typed fields of the typeset records, as the items listings write them.
#include "engine/state/typeset_records.h"

namespace orbalin {

inline const char* FontTagText(ItemFont font) {
  switch (font) {
    case ItemFont::Text: return "";
    case ItemFont::Greek: return "\\g";
    case ItemFont::Gothic: return "\\gt";
  }
  return "";
}

inline const char* StyleTagText(ItemStyle style) {
  switch (style) {
    case ItemStyle::None: return "";
    case ItemStyle::Exponent: return "^";
    case ItemStyle::RightNumber: return "nfr";
    case ItemStyle::Cyrillic: return "R";
    case ItemStyle::FunctionName: return "f()";
  }
  return "";
}

inline const char* ReducedText(bool reduced) { return reduced ? "1" : "0"; }

inline const char* BreakableText(bool breakable) { return breakable ? "y" : "n"; }

}  // namespace orbalin
