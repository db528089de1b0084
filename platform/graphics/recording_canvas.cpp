/*
 * Each drawing override first appends one log line built from its arguments and the pen, brush or
 * font in force. When a target bitmap was given, it then copies that state and the pen position
 * into the bitmap's canvas through Mirror and repeats the call there. LineTo and TextOut move the
 * pen through the base Canvas::MoveTo, so the position follows them without a MoveTo line being
 * logged. Measurements come from the font tables and are logged only when enabled.
 */
#include "platform/graphics/recording_canvas.h"

#include <cstdio>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"

namespace gfx {

namespace {

// Each value gets a leading space, so {10, 20} gives " 10 20" and "MoveTo" + Ints({10, 20}) reads
// "MoveTo 10 20".
std::string Ints(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out += ' ';
    out += std::to_string(v);
  }
  return out;
}

std::string PenText(const Pen& pen) {
  return " pen=" + ColorText(pen.color) + " w=" + std::to_string(pen.width) +
         (pen.style == PenStyle::Dot ? " dot" : " solid");
}

std::string BrushText(const Brush& brush) {
  return brush.style == BrushStyle::Clear ? " brush=clear" : " brush=" + ColorText(brush.color);
}

std::string FontText(const Font& font) {
  // A font width of 0 adds nothing, so such a font logs only its name and height.
  return " font=" + font.name + " h=" + std::to_string(font.height) +
         (font.width != 0 ? " w=" + std::to_string(font.width) : std::string());
}

std::string SizeText(const Bitmap& b) {
  return " from=" + std::to_string(b.Width()) + "x" + std::to_string(b.Height());
}

}  // namespace

std::string ColorText(Color c) {
  char buffer[8];
  // Masking to 24 bits keeps the text to six digits, which fits the buffer with its terminator;
  // 0xFF0000FF prints "0000FF".
  std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buffer;
}

std::string QuotedLogText(const std::string& text) {
  std::string out = "\"";
  // Reading bytes as unsigned keeps bytes above 0x7F out of the below-0x20 test, so they pass
  // through unchanged; byte 0x0A becomes \x0A.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// State is copied before every mirrored call so the target draws with what this canvas holds now
// and starts a LineTo from this canvas's position.
Canvas* RecordingCanvas::Mirror() {
  if (!target_) return nullptr;
  Canvas& canvas = target_->GetCanvas();
  canvas.pen = pen;
  canvas.brush = brush;
  canvas.font = font;
  canvas.MoveTo(penX_, penY_);
  return &canvas;
}

void RecordingCanvas::MoveTo(int x, int y) {
  Add("MoveTo" + Ints({x, y}));
  Canvas::MoveTo(x, y);
}

void RecordingCanvas::LineTo(int x, int y) {
  Add("LineTo" + Ints({x, y}) + PenText(pen));
  if (Canvas* c = Mirror()) c->LineTo(x, y);
  Canvas::MoveTo(x, y);
}

void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Add("Ellipse" + Ints({x1, y1, x2, y2}) + PenText(pen) + BrushText(brush));
  if (Canvas* c = Mirror()) c->Ellipse(x1, y1, x2, y2);
}

void RecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Add("Arc" + Ints({x1, y1, x2, y2, x3, y3, x4, y4}) + PenText(pen));
  if (Canvas* c = Mirror()) c->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void RecordingCanvas::FillRect(const Rect& r) {
  Add("FillRect" + Ints({r.left, r.top, r.right, r.bottom}) + BrushText(brush));
  if (Canvas* c = Mirror()) c->FillRect(r);
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
  Add("TextOut" + Ints({x, y}) + " " + QuotedLogText(text) + FontText(font) + " c=" + ColorText(font.color) +
      BrushText(brush));
  // Width is measured before drawing; the new position x + width is summed in long long so it
  // cannot overflow before CheckedI32 sees it.
  const int width = Fonts().TextAdvance(font, text);
  if (Canvas* c = Mirror()) c->TextOut(x, y, text);
  Canvas::MoveTo(orbalin::CheckedI32(static_cast<long long>(x) + width, orbalin::reason::kTextBeyond32Bits), y);
}

int RecordingCanvas::TextWidth(const std::string& text) {
  const int width = Fonts().TextAdvance(font, text);
  if (logMeasurements_) Add("TextWidth " + QuotedLogText(text) + FontText(font) + " = " + std::to_string(width));
  return width;
}

int RecordingCanvas::TextHeight(const std::string& text) {
  // The text plays no part: every string gets the font's cell height.
  const int height = Fonts().MetricsOf(font).CellHeight();
  if (logMeasurements_)
    Add("TextHeight " + QuotedLogText(text) + FontText(font) + " = " + std::to_string(height));
  return height;
}

void RecordingCanvas::CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) {
  Add("CopyRect" + Ints({dest.left, dest.top, dest.right, dest.bottom}) + SizeText(source) +
      Ints({sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom}));
  if (Canvas* c = Mirror()) c->CopyRect(dest, source, sourceRect);
}

void RecordingCanvas::Draw(int x, int y, const Bitmap& source) {
  Add("Draw" + Ints({x, y}) + SizeText(source));
  if (Canvas* c = Mirror()) c->Draw(x, y, source);
}

}  // namespace gfx
