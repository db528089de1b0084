#include "platform/graphics/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/cp1251.h"
#include "base/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/font_file_cache.h"

namespace gfx {

namespace {

constexpr int kDefaultHeight = -13;        // 10 points at 96 pixels per inch
constexpr int kMaxCachedGlyphPpem = 256;   // larger glyphs are rendered from the outline each time
constexpr size_t kMaxFaces = 32;           // distinct font names kept open
constexpr size_t kMaxSizes = 256;          // distinct (face, em size) pairs kept
constexpr size_t kMaxGlyphBytes = 64 << 20;  // rendered glyph coverage kept

struct Glyph {
  bool loaded = false;
  int advance = 0;
  // The inked box relative to the pen on the baseline (the coverage bitmap's, when it is kept).
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> coverage;
  // Each row's inked columns, first..last-1 of the coverage (first = last where a row inks nothing).
  struct InkedColumns {
    int first = 0, last = 0;
  };
  std::vector<InkedColumns> inked;
};

struct SizedFace;

struct Face {
  FT_Face face = nullptr;
  // The font file's bytes, mapped: FreeType reads the file that was opened and checked, nothing else.
  void* mapped = MAP_FAILED;
  size_t mappedBytes = 0;
  bool symbolText = false;   // text bytes are the symbol font's codes
  bool symbolCoded = false;  // the face's character map holds those codes instead of Unicode
  int unitsPerEm = 1, winAscent = 1, winDescent = 0;
  std::string file;
  // The metrics of the last height measured and the size last asked for: text is drawn in one size
  // of a face for a while, with other faces between.
  bool measured = false;
  int measuredHeight = 0;
  FontMetrics metrics;
  SizedFace* lastSize = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (mapped != MAP_FAILED) munmap(mapped, mappedBytes);
  }
};

// Every blend of one colour over one background colour, by coverage: a glyph's pixels mostly fall on
// its row's background, where a look-up replaces mixing the three channels.
struct BlendTable {
  bool filled = false;
  Color background = 0, color = 0;
  std::array<Color, 256> mixed{};
  void Fill(Color under, Color over) {
    filled = true;
    background = under;
    color = over;
    for (unsigned coverage = 0; coverage < mixed.size(); ++coverage) mixed[coverage] = BlendPixel(under, over, coverage);
  }
};

struct SizedFace {
  Face* face = nullptr;
  FT_Size size = nullptr;
  int ppem = 0;
  int widthPpem = 0;  // 0: as ppem
  std::array<Glyph, 256> glyphs;
  ~SizedFace() {
    if (size) FT_Done_Size(size);
  }
};

FontMetrics MeasureAnew(const Face& face, int height) {
  if (height == 0) height = kDefaultHeight;
  FontMetrics m;
  const long double em = face.unitsPerEm;
  if (height > 0) {
    m.ppem = orbalin::Round(static_cast<long double>(height) * em / (face.winAscent + face.winDescent));
  } else {
    orbalin::Require(height >= -kMaxFontPixels, orbalin::reason::kFontTooLarge);
    m.ppem = -height;
  }
  orbalin::Require(m.ppem <= kMaxFontPixels, orbalin::reason::kFontTooLarge);
  m.ascent = orbalin::Round(face.winAscent * static_cast<long double>(m.ppem) / em);
  m.descent = height > 0 ? height - m.ascent
                         : orbalin::Round(face.winDescent * static_cast<long double>(m.ppem) / em);
  return m;
}

FontMetrics Measure(Face& face, int height) {
  if (!face.measured || face.measuredHeight != height) {
    face.metrics = MeasureAnew(face, height);
    face.measured = true;
    face.measuredHeight = height;
  }
  return face.metrics;
}

// The em width in pixels a font asks for; 0 keeps the face's proportions.
int WidthPpem(const Font& font) {
  orbalin::Require(font.width >= 0 && font.width <= kMaxFontPixels, orbalin::reason::kFontSizeOutOfRange);
  return font.width;
}

// The families that the names drawn in resolve to on a system set up as documented.
struct DocumentedFamily {
  const char* name;
  const char* family;
};
constexpr DocumentedFamily kDocumentedFamilies[] = {{"Courier New", "Liberation Mono"},
                                                    {"Symbol", "Standard Symbols PS"}};

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Who is told of stand-ins, and the names already told of (lowercase, as faces are kept by name).
std::atomic<FontStandInReport> standInReport{nullptr};
std::mutex standInsTold;
std::set<std::string> namesTold;

// Tells of the face opened for Name when it is a stand-in: its family is neither the one Name asks
// for (the part before fontconfig's properties, as in "DejaVu Sans:bold") nor the documented one.
void TellIfStandIn(const std::string& name, const FT_Face face) {
  const FontStandInReport report = standInReport.load();
  if (report == nullptr || face->family_name == nullptr) return;
  const std::string asked = Lowercase(name.substr(0, name.find(':'))), family = face->family_name;
  std::string documented;
  for (const DocumentedFamily& entry : kDocumentedFamilies)
    if (asked == Lowercase(entry.name)) documented = entry.family;
  if (Lowercase(family) == asked || Lowercase(family) == Lowercase(documented)) return;
  std::lock_guard<std::mutex> lock(standInsTold);
  if (namesTold.insert(asked).second) report({orbalin::Cp1251ToUtf8(name), documented, family});
}

}  // namespace

// The faces, sizes and glyphs of one FontCache.
class FontFaces {
 public:
  FontFaces() : files_(DefaultFontFileCachePath()) {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FontFaces() {
    sizes_.clear();
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
    // The configuration is this cache's own: a host's use of fontconfig is not touched.
    if (config_) FcConfigDestroy(config_);
  }

  size_t glyphBytes = 0;  // coverage held by the sizes' glyphs

  // The table of Color over Background, made anew only when neither it nor a few others used lately are.
  const BlendTable& BlendTableFor(Color background, Color color) {
    for (const BlendTable& table : blendTables_)
      if (table.filled && table.background == background && table.color == color) return table;
    BlendTable& table = blendTables_[nextBlendTable_];
    nextBlendTable_ = (nextBlendTable_ + 1) % blendTables_.size();
    table.Fill(background, color);
    return table;
  }

  FT_Library Library() const { return library_; }

  // A font's metrics and its face at its size, valid until the next call: text switches between a few fonts,
  // each asked for again and again.
  struct FontInUse {
    FontMetrics metrics;
    SizedFace* sized = nullptr;
  };
  FontInUse Use(const Font& font) {
    if (glyphBytes >= kMaxGlyphBytes) ClearSizes();
    for (const RecentFont& recent : recentFonts_)
      if (recent.use.sized != nullptr && recent.height == font.height && recent.width == font.width &&
          recent.name == font.name)
        return recent.use;
    FontInUse use;
    Face& face = FaceNamed(font.name);
    use.metrics = Measure(face, font.height);
    use.sized = &SizeOf(face, use.metrics.ppem, WidthPpem(font));
    RecentFont& replaced = recentFonts_[nextRecentFont_];
    nextRecentFont_ = (nextRecentFont_ + 1) % recentFonts_.size();
    replaced = {font.name, font.height, font.width, use};
    return use;
  }

  Face& FaceNamed(const std::string& name) {
    for (const RecentFace& recent : recentFaces_)
      if (recent.face != nullptr && recent.name == name) return *recent.face;
    Face& face = FaceFor(name);
    RecentFace& replaced = recentFaces_[nextRecentFace_];
    nextRecentFace_ = (nextRecentFace_ + 1) % recentFaces_.size();
    replaced.name = name;
    replaced.face = &face;
    return face;
  }

  // Glyphs and sizes stay valid until the next call of SizeOf. WidthPpem 0 keeps the face's proportions.
  SizedFace& SizeOf(Face& face, int ppem, int widthPpem) {
    if (glyphBytes >= kMaxGlyphBytes) ClearSizes();
    SizedFace* last = face.lastSize;
    if (last != nullptr && last->ppem == ppem && last->widthPpem == widthPpem) return *last;
    face.lastSize = &SizeFor(face, ppem, widthPpem);
    return *face.lastSize;
  }

 private:
  Face& FaceFor(const std::string& name) {
    const std::string key = Lowercase(name);
    auto found = faces_.find(key);
    if (found != faces_.end()) return *found->second;
    if (faces_.size() >= kMaxFaces) {
      ClearSizes();
      faces_.clear();
      for (RecentFace& recent : recentFaces_) recent.face = nullptr;
    }
    std::unique_ptr<Face> face = OpenFace(name);
    if (!face) face = OpenFace("Courier New");
    if (!face) orbalin::Abandon(orbalin::reason::kNoFont);
    TellIfStandIn(name, face->face);
    face->symbolText = IsSymbolFontName(name);
    Face& result = *face;
    faces_.emplace(key, std::move(face));
    return result;
  }

  SizedFace& SizeFor(Face& face, int ppem, int widthPpem) {
    auto key = std::make_tuple(&face, ppem, widthPpem);
    auto found = sizes_.find(key);
    if (found != sizes_.end()) return *found->second;
    if (sizes_.size() >= kMaxSizes) ClearSizes();
    auto sized = std::make_unique<SizedFace>();
    sized->face = &face;
    sized->ppem = ppem;
    sized->widthPpem = widthPpem;
    if (ppem > 0 && FT_New_Size(face.face, &sized->size) == 0) {
      FT_Activate_Size(sized->size);
      if (FT_Set_Pixel_Sizes(face.face, static_cast<FT_UInt>(widthPpem), static_cast<FT_UInt>(ppem)) != 0) {
        FT_Done_Size(sized->size);
        sized->size = nullptr;
      }
    }
    SizedFace& result = *sized;
    sizes_.emplace(key, std::move(sized));
    return result;
  }

  void ClearSizes() {
    sizes_.clear();
    for (auto& named : faces_) named.second->lastSize = nullptr;
    for (RecentFont& recent : recentFonts_) recent.use = {};
    glyphBytes = 0;
  }

  // The face Name resolves to: the file the cache file names while the configuration is unchanged;
  // else, or when that file does not open as a font, the one fontconfig answers, which is then kept.
  std::unique_ptr<Face> OpenFace(const std::string& name) {
    if (!library_) return nullptr;
    const std::string family = orbalin::Cp1251ToUtf8(name);
    FontFile file;
    if (files_.Find(family, file)) {
      if (std::unique_ptr<Face> face = OpenFaceFile(file)) return face;
    }
    if (!LoadFontconfig()) return nullptr;
    file = {};
    file.path = FontconfigMatch(family, file.index);
    if (file.path.empty()) return nullptr;
    std::unique_ptr<Face> face = OpenFaceFile(file);
    if (face) files_.Remember(family, file, fontconfigLoaded_, config_);
    return face;
  }

  // A scalable face from a regular file (never waiting on a FIFO or a device).
  std::unique_ptr<Face> OpenFaceFile(const FontFile& file) {
    long long size = 0;
    const int fd = OpenRegularFile(file.path, size);
    if (fd < 0) return nullptr;
    auto face = std::make_unique<Face>();
    face->file = file.path;
    if (size > 0) {
      face->mappedBytes = static_cast<size_t>(size);
      face->mapped = mmap(nullptr, face->mappedBytes, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);
    if (face->mapped == MAP_FAILED ||
        FT_New_Memory_Face(library_, static_cast<const FT_Byte*>(face->mapped), static_cast<FT_Long>(size),
                           file.index, &face->face) != 0) {
      face->face = nullptr;
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face->face)) return nullptr;
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0)
      FT_Select_Charmap(face->face, FT_ENCODING_MS_SYMBOL);
    face->symbolCoded = FT_Get_Char_Index(face->face, 0x03B1) == 0;
    face->unitsPerEm = std::max<int>(1, face->face->units_per_EM);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      face->winAscent = os2->usWinAscent;
      face->winDescent = os2->usWinDescent;
    } else if (face->face->ascender - face->face->descender > 0) {
      face->winAscent = std::max<int>(0, face->face->ascender);
      face->winDescent = std::max<int>(0, -face->face->descender);
    } else {
      face->winAscent = face->unitsPerEm;
      face->winDescent = 0;
    }
    if (face->winAscent + face->winDescent <= 0) face->winAscent = face->unitsPerEm;
    return face;
  }

  // Loads a font configuration of this cache's own at the first call; false when there is none.
  bool LoadFontconfig() {
    if (fontconfigLoaded_ == 0) {
      fontconfigLoaded_ = FileClockNow();
      config_ = FcInitLoadConfigAndFonts();
    }
    return config_ != nullptr;
  }

  std::string FontconfigMatch(const std::string& family, int& index) {
    // A family name, with fontconfig's properties after a colon where a name gives them ("DejaVu Sans:bold").
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return {};
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    if (match && FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
  }

  FT_Library library_ = nullptr;
  FontFileCache files_;
  long long fontconfigLoaded_ = 0;  // when the configuration was loaded; 0 before
  FcConfig* config_ = nullptr;
  std::map<std::string, std::unique_ptr<Face>> faces_;
  std::map<std::tuple<Face*, int, int>, std::unique_ptr<SizedFace>> sizes_;
  // The faces asked for lately by the names they were asked for by: text switches between a few.
  struct RecentFace {
    std::string name;
    Face* face = nullptr;
  };
  std::array<RecentFace, 4> recentFaces_;
  size_t nextRecentFace_ = 0;  // the one to replace next
  // The fonts text was measured or drawn in lately.
  struct RecentFont {
    std::string name;
    int height = 0, width = 0;
    FontInUse use;
  };
  std::array<RecentFont, 4> recentFonts_;
  size_t nextRecentFont_ = 0;  // the one to replace next
  std::array<BlendTable, 4> blendTables_;  // text colours in use over backgrounds in use
  size_t nextBlendTable_ = 0;              // the one to make anew next
};

namespace {

// The shared cache, for the canvases no engine owns: made at the first use, it lives until
// ReleaseFontCache.
std::mutex sharedCreation;
std::atomic<FontCache*> shared{nullptr};

bool DrawnFromOutline(const SizedFace& sized) { return std::max(sized.ppem, sized.widthPpem) > kMaxCachedGlyphPpem; }

FT_UInt GlyphIndex(const Face& face, unsigned char byte) {
  FT_Face f = face.face;
  if (!face.symbolText) return FT_Get_Char_Index(f, orbalin::Cp1251ToUnicode(byte));
  if (face.symbolCoded) {
    if (FT_UInt index = FT_Get_Char_Index(f, byte)) return index;
    return FT_Get_Char_Index(f, 0xF000 + byte);
  }
  const char32_t unicode = SymbolCodeToUnicode(byte);
  if (unicode != 0) {
    if (FT_UInt index = FT_Get_Char_Index(f, unicode)) return index;
  }
  return FT_Get_Char_Index(f, 0xF000 + byte);
}

// Loads the glyph of Byte into the face's glyph slot; false when it has none that can be drawn.
bool LoadGlyph(SizedFace& sized, unsigned char byte) {
  if (!sized.size) return false;
  FT_Activate_Size(sized.size);
  return FT_Load_Glyph(sized.face->face, GlyphIndex(*sized.face, byte), FT_LOAD_DEFAULT) == 0;
}

std::vector<Glyph::InkedColumns> InkedColumnsOf(const Glyph& glyph) {
  std::vector<Glyph::InkedColumns> inked(static_cast<size_t>(glyph.rows));
  for (int row = 0; row < glyph.rows; ++row) {
    const uint8_t* begin = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
    const uint8_t* end = begin + glyph.width;
    const uint8_t* first = std::find_if(begin, end, [](uint8_t c) { return c != 0; });
    const uint8_t* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                       [](uint8_t c) { return c != 0; }).base();
    inked[static_cast<size_t>(row)] = {static_cast<int>(first - begin), static_cast<int>(last - begin)};
  }
  return inked;
}

// Loads, renders and keeps the glyph of Byte, the first time it is asked for.
void FillGlyph(SizedFace& sized, unsigned char byte, size_t& cachedBytes) {
  Glyph& glyph = sized.glyphs[byte];
  glyph.loaded = true;
  if (!LoadGlyph(sized, byte)) return;
  FT_GlyphSlot slot = sized.face->face->glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (DrawnFromOutline(sized)) {
    // Drawn from the outline each time: only the inked box is kept, from the outline's control box.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      glyph.left = static_cast<int>(box.xMin >> 6);
      glyph.top = static_cast<int>((box.yMax + 63) >> 6);
      glyph.width = static_cast<int>(((box.xMax + 63) >> 6) - glyph.left);
      glyph.rows = static_cast<int>(glyph.top - (box.yMin >> 6));
    }
    return;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bm.width);
  glyph.rows = static_cast<int>(bm.rows);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
  cachedBytes += glyph.coverage.size();
  for (int row = 0; row < glyph.rows; ++row) {
    const unsigned char* src = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch
                                             : bm.buffer + static_cast<ptrdiff_t>(glyph.rows - 1 - row) * -bm.pitch;
    std::copy_n(src, glyph.width, glyph.coverage.begin() + static_cast<size_t>(row) * glyph.width);
  }
  glyph.inked = InkedColumnsOf(glyph);
  cachedBytes += glyph.inked.size() * sizeof(Glyph::InkedColumns);
}

// Text asks for the glyphs it has drawn before most of the time.
inline const Glyph& GlyphOf(SizedFace& sized, unsigned char byte, size_t& cachedBytes) {
  const Glyph& glyph = sized.glyphs[byte];
  if (!glyph.loaded) FillGlyph(sized, byte, cachedBytes);
  return glyph;
}

// Blends the glyph in Blend's colour; its pixels on Blend's background are looked up.
void BlitCoverage(const Glyph& glyph, int64_t originX, int64_t baseline, const BlendTable& blend, Bitmap& target) {
  const int64_t left = originX + glyph.left, top = baseline - glyph.top;
  const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + glyph.width, target.Width());
  const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + glyph.rows, target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t y = y0; y < y1; ++y) {
    const Glyph::InkedColumns& inked = glyph.inked[static_cast<size_t>(y - top)];
    const int64_t from = std::max(x0, left + inked.first), to = std::min(x1, left + inked.last);
    if (from >= to) continue;
    const uint8_t* cov = &glyph.coverage[static_cast<size_t>(y - top) * glyph.width + (from - left)];
    Color* pixels = target.RowToWrite(static_cast<int>(y), static_cast<int>(to)) + from;
    // Coverage 0 leaves a pixel as it is both ways: the table's entry 0 is its background.
    for (size_t i = 0, count = static_cast<size_t>(to - from); i < count; ++i) {
      const Color pixel = pixels[i];
      pixels[i] = pixel == blend.background ? blend.mixed[cov[i]] : BlendPixel(pixel, blend.color, cov[i]);
    }
  }
}

struct SpanTarget {
  Bitmap* target;
  int64_t originX, baseline;
  Color color;
};

void BlendSpans(int y, int count, const FT_Span* spans, void* user) {
  const SpanTarget& t = *static_cast<const SpanTarget*>(user);
  const int64_t row = t.baseline - y - 1;
  if (row < 0 || row >= t.target->Height()) return;
  for (int i = 0; i < count; ++i) {
    const int64_t x0 = std::max<int64_t>(t.originX + spans[i].x, 0);
    const int64_t x1 = std::min<int64_t>(t.originX + spans[i].x + spans[i].len, t.target->Width());
    if (x0 >= x1) continue;
    Color* pixels = t.target->RowToWrite(static_cast<int>(row), static_cast<int>(x1));
    for (int64_t x = x0; x < x1; ++x) pixels[x] = BlendPixel(pixels[x], t.color, spans[i].coverage);
  }
}

// Large glyphs: rasterised straight from the outline, clipped to the part inside the bitmap.
void RenderOutline(FT_Library library, SizedFace& sized, unsigned char byte, int64_t originX, int64_t baseline,
                   Color color, Bitmap& target) {
  if (!LoadGlyph(sized, byte)) return;
  FT_GlyphSlot slot = sized.face->face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  constexpr int64_t kSpanLimit = 32000;  // span positions are 16-bit
  FT_BBox box;
  box.xMin = static_cast<FT_Pos>(std::max<int64_t>(-originX, -kSpanLimit));
  box.xMax = static_cast<FT_Pos>(std::min<int64_t>(target.Width() - originX, kSpanLimit));
  box.yMin = static_cast<FT_Pos>(std::max<int64_t>(baseline - target.Height(), -kSpanLimit));
  box.yMax = static_cast<FT_Pos>(std::min<int64_t>(baseline, kSpanLimit));
  if (box.xMin >= box.xMax || box.yMin >= box.yMax) return;
  SpanTarget spanTarget{&target, originX, baseline, color};
  FT_Raster_Params params{};
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = BlendSpans;
  params.user = &spanTarget;
  params.clip_box = box;
  FT_Outline_Render(library, &slot->outline, &params);
}

}  // namespace

FontCache::FontCache(Threads threads) : anyThread_(threads == Threads::Any) {}
FontCache::~FontCache() = default;

std::unique_lock<std::mutex> FontCache::LockWhereShared() {
  return anyThread_ ? std::unique_lock<std::mutex>(mutex_) : std::unique_lock<std::mutex>();
}

FontFaces& FontCache::Faces() {
  if (!faces_) OpenFaces();
  return *faces_;
}

void FontCache::OpenFaces() { faces_ = std::make_unique<FontFaces>(); }

FontMetrics FontCache::MetricsOf(const Font& font) {
  const std::unique_lock<std::mutex> lock = LockWhereShared();
  return Faces().Use(font).metrics;
}

int FontCache::TextAdvance(const Font& font, const std::string& text) {
  const std::unique_lock<std::mutex> lock = LockWhereShared();
  FontFaces& cache = Faces();
  SizedFace& sized = *cache.Use(font).sized;
  int64_t width = 0;
  for (unsigned char byte : text) width += GlyphOf(sized, byte, cache.glyphBytes).advance;
  return orbalin::CheckedI32(width, orbalin::reason::kTextTooWide);
}

Rect FontCache::TextInk(const Font& font, const std::string& text) {
  const std::unique_lock<std::mutex> lock = LockWhereShared();
  FontFaces& cache = Faces();
  const FontFaces::FontInUse use = cache.Use(font);
  const FontMetrics metrics = use.metrics;
  SizedFace& sized = *use.sized;
  int64_t pen = 0;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool inked = false;
  for (unsigned char byte : text) {
    const Glyph& glyph = GlyphOf(sized, byte, cache.glyphBytes);
    if (glyph.width > 0 && glyph.rows > 0) {
      const int64_t l = pen + glyph.left, t = int64_t{metrics.ascent} - glyph.top;
      left = inked ? std::min(left, l) : l;
      top = inked ? std::min(top, t) : t;
      right = inked ? std::max(right, l + glyph.width) : l + glyph.width;
      bottom = inked ? std::max(bottom, t + glyph.rows) : t + glyph.rows;
      inked = true;
    }
    pen += glyph.advance;
  }
  const orbalin::AbandonReason& what = orbalin::reason::kTextInkOutOfRange;
  return {orbalin::CheckedI32(left, what), orbalin::CheckedI32(top, what), orbalin::CheckedI32(right, what),
          orbalin::CheckedI32(bottom, what)};
}

int FontCache::DrawText(const Font& font, int x, int y, const std::string& text, Bitmap& target) {
  const std::unique_lock<std::mutex> lock = LockWhereShared();
  FontFaces& cache = Faces();
  const FontFaces::FontInUse use = cache.Use(font);
  const FontMetrics metrics = use.metrics;
  SizedFace& sized = *use.sized;
  const int64_t baseline = static_cast<int64_t>(y) + metrics.ascent;
  int64_t pen = x;
  const Color color = font.color & 0xFFFFFF;
  const BlendTable* blend = nullptr;  // over the background of the text's baseline, at its first glyph
  for (unsigned char byte : text) {
    const Glyph& glyph = GlyphOf(sized, byte, cache.glyphBytes);
    if (DrawnFromOutline(sized)) {
      RenderOutline(cache.Library(), sized, byte, pen, baseline, color, target);
    } else if (!glyph.coverage.empty() && target.Height() > 0) {
      if (!blend) {
        const int row = static_cast<int>(std::clamp<int64_t>(baseline, 0, target.Height() - 1));
        blend = &cache.BlendTableFor(target.RowBackground(row), color);
      }
      BlitCoverage(glyph, pen, baseline, *blend, target);
    }
    pen += glyph.advance;
  }
  return orbalin::CheckedI32(pen - x, orbalin::reason::kTextTooWide);
}

std::string FontCache::FileOf(const std::string& name) {
  const std::unique_lock<std::mutex> lock = LockWhereShared();
  return Faces().FaceNamed(name).file;
}

FontCache& SharedFontCache() {
  if (FontCache* existing = shared.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::mutex> lock(sharedCreation);
  if (shared.load() == nullptr) shared.store(new FontCache(FontCache::Threads::Any), std::memory_order_release);
  return *shared.load();
}

FontMetrics MetricsOf(const Font& font) { return SharedFontCache().MetricsOf(font); }

int TextAdvance(const Font& font, const std::string& text) { return SharedFontCache().TextAdvance(font, text); }

Rect TextInk(const Font& font, const std::string& text) { return SharedFontCache().TextInk(font, text); }

int DrawText(const Font& font, int x, int y, const std::string& text, Bitmap& target) {
  return SharedFontCache().DrawText(font, x, y, text, target);
}

void ReleaseFontCache() {
  std::lock_guard<std::mutex> lock(sharedCreation);
  delete shared.exchange(nullptr);
}

std::string FontFileOf(const std::string& name) { return SharedFontCache().FileOf(name); }

void ReportFontStandIns(FontStandInReport report) { standInReport = report; }

}  // namespace gfx

// The font configuration library keeps a few blocks from parsing its configuration files that it never
// frees; the leak checker of sanitizer builds is told to ignore them.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
