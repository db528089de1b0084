/*
 * Checks that a RecordingCanvas over a bitmap paints exactly what that bitmap's own canvas paints.
 * It also logs each drawing call with the pen, brush and font state the call uses. Font width is
 * logged only when it is non-zero, and measuring calls are logged only after
 * LogMeasurements(true).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/recording_canvas.h"

namespace gfx {
namespace {

// One drawing routine run on any canvas.
void DrawScene(Canvas& c, const Bitmap& picture) {
  c.pen.color = 0x0000FF;
  c.MoveTo(2, 3);
  c.LineTo(30, 12);
  c.pen.width = 3;
  c.pen.style = PenStyle::Dot;
  // A LineTo to the point the pen already holds is still logged, carrying the width and style set
  // since the previous LineTo.
  c.LineTo(30, 12);
  c.pen.width = 1;
  c.brush.color = 0x00FF00;
  // The style stays dot here because only the width was reset, so the ellipse is logged with w=1
  // dot.
  c.Ellipse(40, 2, 20, 22);
  c.brush.style = BrushStyle::Clear;
  // With a clear brush the arc's entry carries no brush field.
  c.Arc(0, 0, 16, 16, 16, 8, 8, 0);
  c.brush.style = BrushStyle::Solid;
  c.brush.color = 0xABCDEF;
  // A fill logs only the brush, no pen.
  c.FillRect({1, 30, 9, 34});
  c.font.name = "Symbol";
  c.font.height = 20;
  c.font.color = 0x008000;
  c.TextOut(12, 24, "\xF2p");
  // A bitmap source appears in the log only by its size, as from=3x2.
  c.CopyRect({44, 0, 48, 4}, picture, {0, 0, 2, 2});
  c.Draw(50, 30, picture);
}

TEST(RecordingCanvas, LogsEveryCallWithItsStateAndDrawsLikeTheRasterCanvas) {
  Bitmap picture(3, 2);
  Bitmap direct(64, 48), mirrored(64, 48);
  DrawScene(direct.GetCanvas(), picture);
  RecordingCanvas rec(&mirrored);
  DrawScene(rec, picture);
  EXPECT_EQ(mirrored.Pixels(), direct.Pixels());
  const std::vector<std::string> expected = {
      "MoveTo 2 3",
      "LineTo 30 12 pen=0000FF w=1 solid",
      "LineTo 30 12 pen=0000FF w=3 dot",
      "Ellipse 40 2 20 22 pen=0000FF w=1 dot brush=00FF00",
      "Arc 0 0 16 16 16 8 8 0 pen=0000FF w=1 dot",
      "FillRect 1 30 9 34 brush=ABCDEF",
      "TextOut 12 24 \"\xF2p\" font=Symbol h=20 c=008000 brush=ABCDEF",
      "CopyRect 44 0 48 4 from=3x2 0 0 2 2",
      "Draw 50 30 from=3x2",
  };
  EXPECT_EQ(rec.Log(), expected);
  // The expected pen y is the 24 that TextOut was given.
  EXPECT_EQ(rec.PenX(), direct.GetCanvas().PenX());
  EXPECT_EQ(rec.PenY(), 24);
}

TEST(RecordingCanvas, FontWidthIsLoggedWhenSet) {
  RecordingCanvas rec;
  rec.font.name = "Symbol";
  rec.font.height = 18;
  rec.font.width = 12;
  rec.TextOut(1, 2, "\xC9");
  // A width of zero drops the w= field from the entry.
  rec.font.width = 0;
  rec.TextOut(1, 2, "\xC9");
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"TextOut 1 2 \"\xC9\" font=Symbol h=18 w=12 c=000000 brush=FFFFFF",
                                                 "TextOut 1 2 \"\xC9\" font=Symbol h=18 c=000000 brush=FFFFFF"}));
}

TEST(RecordingCanvas, MeasurementsAreLoggedOnlyWhenAsked) {
  RecordingCanvas rec;
  rec.font.height = 18;
  EXPECT_EQ(rec.TextWidth("abc"), 30);
  // Measuring is silent by default, so the call above leaves the log empty.
  EXPECT_TRUE(rec.Log().empty());
  rec.LogMeasurements(true);
  rec.TextWidth("abc");
  rec.TextHeight("abc");
  // The default font name appears, and the measured result follows "=".
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"TextWidth \"abc\" font=Courier New h=18 = 30",
                                                 "TextHeight \"abc\" font=Courier New h=18 = 18"}));
}

}  // namespace
}  // namespace gfx
