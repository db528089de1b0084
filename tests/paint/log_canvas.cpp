/*
 * Records drawing as text instead of drawing it. Each overridden primitive appends one line to
 * log, made of a letter, its numbers and, for lines and arcs when logPenColor is set, the pen
 * colour. MoveTo, LineTo and TextOut also move the base canvas's current position without drawing;
 * TextOut moves it by the text's width.
 */
#include "log_canvas.h"

#include <cstdio>

namespace orbalin::testing {

namespace {

// Six uppercase hex digits of the low 24 bits; any higher bits are masked off.
std::string Hex(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06X", value & 0xFFFFFF);
  return buffer;
}

// Each value gets a leading space, so "M" + Numbers({3, 4}) is "M 3 4".
std::string Numbers(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += " " + std::to_string(v);
  return s;
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string s;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      char buffer[8];
      // A byte such as 0x0A becomes the four characters \x0A.
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      s += buffer;
    }
  }
  return s;
}

void LogCanvas::MoveTo(int x, int y) {
  Canvas::MoveTo(x, y);
  log.push_back("M" + Numbers({x, y}));
}

void LogCanvas::LineTo(int x, int y) {
  // Only the base position moves, so a later TextOut or LineTo starts from here.
  Canvas::MoveTo(x, y);
  log.push_back("L" + Numbers({x, y}) + (logPenColor ? " " + Hex(pen.color) : ""));
}

void LogCanvas::Ellipse(int x1, int y1, int x2, int y2) { log.push_back("E" + Numbers({x1, y1, x2, y2})); }

void LogCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  log.push_back("A" + Numbers({x1, y1, x2, y2, x3, y3, x4, y4}) +
                (logPenColor ? " " + Hex(pen.color) : ""));
}

void LogCanvas::FillRect(const gfx::Rect& r) {
  log.push_back("F" + Numbers({r.left, r.top, r.right, r.bottom}));
}

void LogCanvas::TextOut(int x, int y, const std::string& text) {
  log.push_back("T" + Numbers({x, y}) + " '" + Printable(text) + "' " + font.name + " " +
                std::to_string(font.height) + " " + Hex(font.color));
  // With the header's width of 10 per byte, "ab" written at x = 5 leaves the position at 25.
  Canvas::MoveTo(x + TextWidth(text), y);
}

}  // namespace orbalin::testing
