#pragma once
// A canvas that writes every drawing call, with its integer arguments and the state in force, to a log
// of text lines, for tests of drawing code. TextWidth and TextHeight measure with the real fonts, exactly
// like the raster canvas. Given a bitmap, it also draws every call onto it.
//
// Line formats (COLOR is the colour value as six hex digits, BBGGRR, upper case; PEN is
// "pen=COLOR w=WIDTH solid|dot"; BRUSH is "brush=COLOR" or "brush=clear"):
//   MoveTo X Y
//   LineTo X Y PEN
//   Ellipse X1 Y1 X2 Y2 PEN BRUSH
//   Arc X1 Y1 X2 Y2 X3 Y3 X4 Y4 PEN
//   FillRect LEFT TOP RIGHT BOTTOM BRUSH
//   TextOut X Y "TEXT" font=NAME h=HEIGHT [w=WIDTH] c=COLOR BRUSH   (w= only for a font width other than 0)
//   CopyRect LEFT TOP RIGHT BOTTOM from=WxH LEFT TOP RIGHT BOTTOM
//   Draw X Y from=WxH
// and, only when measurements are logged (LogMeasurements(true)):
//   TextWidth "TEXT" font=NAME h=HEIGHT [w=WIDTH] = RESULT
//   TextHeight "TEXT" font=NAME h=HEIGHT [w=WIDTH] = RESULT
// TEXT holds the bytes as they are, except '"' written \" , '\' written \\ and bytes below 0x20 written
// \xNN (two upper-case hex digits). Example:
//   TextOut 10 20 "abc" font=Courier New h=18 c=000000 brush=clear
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"

namespace gfx {

class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas() = default;
  // Also draws onto Target (not owned; must outlive the canvas).
  explicit RecordingCanvas(Bitmap* target) : target_(target) {}

  const std::vector<std::string>& Log() const { return log_; }
  void Clear() { log_.clear(); }
  void LogMeasurements(bool on) { logMeasurements_ = on; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void FillRect(const Rect& r) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) override;
  void Draw(int x, int y, const Bitmap& source) override;

 private:
  void Add(const std::string& line) { log_.push_back(line); }
  // The target's canvas with this canvas's state copied in; null without a target.
  Canvas* Mirror();

  Bitmap* target_ = nullptr;
  bool logMeasurements_ = false;
  std::vector<std::string> log_;
};

// The text of a colour in the log: six upper-case hex digits of its low 24 bits.
std::string ColorText(Color c);
// Text as the log quotes it, with its quotes.
std::string QuotedLogText(const std::string& text);

}  // namespace gfx
