#pragma once
// Fonts for the canvases: found by name through fontconfig, measured and drawn with FreeType.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/graphics/canvas.h"

namespace gfx {

class Bitmap;
class FontFaces;

// The sizes a font stands for, in whole pixels: the em size (ppem), and the cell above and below the
// baseline. A height above 0 is the cell height: ppem = round(height * unitsPerEm / (winAscent +
// winDescent)), ascent = round(winAscent * ppem / unitsPerEm), descent = height - ascent. A height below 0
// is minus the ppem, with descent = round(winDescent * ppem / unitsPerEm). A height of 0 is the default
// size of 10 points.
struct FontMetrics {
  int ppem = 0;
  int ascent = 0;
  int descent = 0;
  int CellHeight() const { return ascent + descent; }
};

constexpr int kMaxFontPixels = 16384;  // a larger em size abandons the render

// The faces, sizes and rendered glyphs of the fonts measured and drawn through it, opened at the first
// use and kept while it lives. Each engine owns one, which its canvases measure and draw with, so two
// engines share none; the shared one (SharedFontCache) serves the canvases no engine owns.
class FontCache {
 public:
  // The threads that may use the cache: one at a time (an engine's), or any at once (the shared one).
  enum class Threads { OneAtATime, Any };
  explicit FontCache(Threads threads = Threads::OneAtATime);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  FontMetrics MetricsOf(const Font& font);
  // The sum of the whole-pixel hinted advances of the text's characters; no kerning.
  int TextAdvance(const Font& font, const std::string& text);
  // The box of the pixels the text inks, relative to the top-left corner of its cell as TextOut places
  // it (right and bottom excluded); all zero when the text inks nothing.
  Rect TextInk(const Font& font, const std::string& text);
  // Blends the text's anti-aliased glyphs in the font colour, the cell's top-left corner at (x, y).
  // Returns the text's advance. Only the pixels inside the bitmap are touched.
  int DrawText(const Font& font, int x, int y, const std::string& text, Bitmap& target);
  // The file that a font name resolves to.
  std::string FileOf(const std::string& name);

 private:
  FontFaces& Faces();
  void OpenFaces();  // at the first use

  // Locked by every call where any thread may call at once.
  std::unique_lock<std::mutex> LockWhereShared();

  const bool anyThread_;
  std::mutex mutex_;
  std::unique_ptr<FontFaces> faces_;
};

// The cache of the canvases no engine owns (made at the first use; every call is thread-safe), and
// the same calls through it.
FontCache& SharedFontCache();
FontMetrics MetricsOf(const Font& font);
int TextAdvance(const Font& font, const std::string& text);
Rect TextInk(const Font& font, const std::string& text);
int DrawText(const Font& font, int x, int y, const std::string& text, Bitmap& target);

// The face of the large operator signs (integral, summation, product), looked up through fontconfig
// (Debian package fonts-dejavu-core): the symbol font's integral is a hairline at text sizes, and a
// bold sign keeps the weight of the text beside it where it is condensed into its item. Its text bytes
// are the symbol font's codes too, each drawn as the Unicode character the code stands for. A font name
// is a family name, with fontconfig's properties after a colon where it gives them, as here.
inline constexpr char kSignFontName[] = "DejaVu Sans:bold";

// The Unicode character that a byte of the symbol font stands for (0 where it has none).
char32_t SymbolCodeToUnicode(unsigned char code);
// True for the names whose text bytes are the symbol font's 8-bit codes, not windows-1251: the symbol
// font's, and the sign face's.
bool IsSymbolFontName(const std::string& name);
// The file that a font name resolves to (for diagnostics and tests).
std::string FontFileOf(const std::string& name);

// A font name drawn in a face of another family than the name asks for, and than the one documented
// for it where there is one (Liberation Mono for "Courier New", Standard Symbols PS for "Symbol"):
// fontconfig found neither and chose this face in their place.
struct FontStandIn {
  std::string name;        // the name asked for
  std::string documented;  // the family documented for it; empty for none
  std::string family;      // the family of the face that stands in
};
using FontStandInReport = void (*)(const FontStandIn&);
// Report is called once in the process for each font name that a stand-in draws, when a face is first
// opened for the name, on the thread that opens it (one call at a time). A host that tells its user
// sets it before anything is drawn; without it nothing is reported.
void ReportFontStandIns(FontStandInReport report);

// Closes the shared cache's faces and frees its glyphs (a later call opens them again). For a library
// that unloads: no text may be measured or drawn through it at the same time.
void ReleaseFontCache();

}  // namespace gfx
