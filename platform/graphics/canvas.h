#pragma once
// The drawing surface the engine paints through: pen, brush and font state that persists between
// calls, and the primitives with the exact rules the layout constants assume (see design notes).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

using Color = uint32_t;  // 0x00BBGGRR: red in the low byte; masked to 24 bits when drawn

constexpr int kScreenPixelsPerInch = 96;

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

// A dotted pen draws 3 pixels on, 3 off, restarting at each line; dotted wider than 1 pixel draws solid.
// A width of 0 or less draws as 1.
struct Pen {
  Color color = 0;
  int width = 1;
  PenStyle style = PenStyle::Solid;
};

struct Brush {
  Color color = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
};

struct Font {
  std::string name = "Courier New";
  Color color = 0;
  // Above 0: the cell height in pixels. Below 0: minus the em size in pixels.
  int height = -13;
  // 0: the face's own proportions. Above 0: the em is this many pixels wide, the glyphs and their
  // advances condensed or widened to it (the height keeps its meaning).
  int width = 0;
  // A size in points sets the height to -round(points * 96 / 72).
  void SetSize(int points);
  int Size() const;  // the size in points that the height stands for
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Bitmap;
class BmpFile;
class FontCache;

class Canvas {
 public:
  virtual ~Canvas() = default;

  Pen pen;
  Brush brush;
  Font font;
  // The fonts the canvas measures and draws text with: its engine's, or the shared cache when null.
  FontCache* fontCache = nullptr;
  FontCache& Fonts() const;

  int PenX() const { return penX_; }
  int PenY() const { return penY_; }
  virtual void MoveTo(int x, int y);
  // Line from the current position; a 1-pixel line leaves out its end point, which becomes current.
  // Wider pens have round caps centred on the end points, so a zero-length line leaves a dot.
  virtual void LineTo(int x, int y) = 0;
  // The ellipse inscribed in the box of the two corners (either order; right and bottom edges
  // excluded): outlined with the pen, filled with the brush when the brush is solid.
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // The part of that ellipse's outline running counter-clockwise on the screen from the ray through
  // (x3, y3) to the ray through (x4, y4), both from the centre; the whole outline when they coincide.
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  // Brush colour over left..right-1 x top..bottom-1; nothing with a clear brush.
  virtual void FillRect(const Rect& r) = 0;
  // The text's cell with its top-left corner at (x, y), the baseline at y + ascent; the cell filled
  // with the brush when the brush is solid. The current position becomes (x + text width, y).
  // Text is windows-1251, except in the font "Symbol", whose bytes are its own 8-bit codes.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // The sum of the characters' whole-pixel advances.
  virtual int TextWidth(const std::string& text) = 0;
  // The cell height of the current font.
  virtual int TextHeight(const std::string& text) = 0;
  // Copies Source's rectangle onto this canvas's rectangle of the same size.
  virtual void CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) = 0;
  // Draws Source with its top-left corner at (x, y).
  virtual void Draw(int x, int y, const Bitmap& source) = 0;
  // Draws the picture of an opened BMP file as Draw draws it decoded: by default decoded whole, then
  // drawn. False with the reason in Error when its pixels cannot be read.
  virtual bool DrawPicture(int x, int y, BmpFile& picture, std::string& error);

 protected:
  int penX_ = 0, penY_ = 0;
};

}  // namespace gfx
