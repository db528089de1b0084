#pragma once
// The canvas that draws into a bitmap's pixels.
#include "platform/graphics/canvas.h"

namespace gfx {

class RasterCanvas : public Canvas {
 public:
  explicit RasterCanvas(Bitmap& target) : target_(target) {}

  void LineTo(int x, int y) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void FillRect(const Rect& r) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) override;
  void Draw(int x, int y, const Bitmap& source) override;
  // A picture wholly on the bitmap is decoded straight onto it, never held whole beside it.
  bool DrawPicture(int x, int y, BmpFile& picture, std::string& error) override;

 private:
  void CopyScaled(long long left, long long top, long long right, long long bottom, const Bitmap& source,
                  const Rect& sourceRect);
  void CopyRows(long long x0, long long y0, long long x1, long long y1, const Bitmap& source, long long shiftX,
                long long shiftY);

  Bitmap& target_;
};

}  // namespace gfx
