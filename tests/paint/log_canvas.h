#pragma once
// A canvas that draws nothing and writes every primitive, with the state that matters for it, to a
// list of short lines: "M x y", "L x y" (with the pen colour when asked), "A x1 y1 ... y4" and
// "T x y 'text' face height colour".
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"

namespace orbalin::testing {

class LogCanvas : public gfx::Canvas {
 public:
  bool logPenColor = false;
  std::vector<std::string> log;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void FillRect(const gfx::Rect& r) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
  int TextHeight(const std::string&) override { return 18; }
  void CopyRect(const gfx::Rect&, const gfx::Bitmap&, const gfx::Rect&) override {}
  void Draw(int, int, const gfx::Bitmap&) override {}
};

// Text bytes of a log line: printable ASCII as it stands, anything else as \xNN.
std::string Printable(const std::string& text);

}  // namespace orbalin::testing
