#pragma once
// Where a big operator's face sign inks, and the engine's memory of it: finding the font that inks a
// sign to the height of the body's line is a search over sizes, and its answer is a fact of the fonts
// alone, so each engine makes it once for each sign, size and line unit and keeps it across renders,
// as it keeps the fonts.
#include <cstdint>
#include <vector>

#include "platform/graphics/fonts.h"

namespace orbalin {

// Rows from a point down, bottom excluded.
struct Rows {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t Height() const { return bottom - top; }
};

// The rows a sign inks below its item's top, and for a face sign the font that inks them.
struct SignInk {
  Rows Ink;
  gfx::Font Font;
};

class SignInkCache {
 public:
  // The sign ink kept for the face character Glyph at Size and LineUnit; nullptr when none is.
  const SignInk* Find(unsigned char glyph, int size, int lineUnit) const {
    for (const Entry& entry : entries_)
      if (entry.glyph == glyph && entry.size == size && entry.lineUnit == lineUnit) return &entry.ink;
    return nullptr;
  }
  const SignInk& Keep(unsigned char glyph, int size, int lineUnit, const SignInk& ink) {
    if (entries_.size() >= kMaxEntries) entries_.clear();  // a document of many sizes starts again
    entries_.push_back({glyph, size, lineUnit, ink});
    return entries_.back().ink;
  }

 private:
  // Three signs at the few sizes and line units a document uses; searched in a line.
  static constexpr size_t kMaxEntries = 64;
  struct Entry {
    unsigned char glyph;
    int size;
    int lineUnit;
    SignInk ink;
  };
  std::vector<Entry> entries_;
};

}  // namespace orbalin
