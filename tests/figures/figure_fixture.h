#pragma once
// A recording canvas in place of the work strip, round drawing units (10-pixel units, 10 pixels per
// figure unit), and helpers to load a document's lines and pick lines out of the drawing log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/render_state.h"
#include "engine/figures/figure_tables.h"
#include "platform/graphics/recording_canvas.h"

namespace orbalin {
namespace testing {

class FigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOffscreenCanvasOverride(&canvas);
    LineUnit = 10;
    CharUnit = 10;
    FigureScale = 10;
    DocWidth = 700;
    BackColor = 0xFFFFFF;
    ForeColor = 0x102030;
    PenY = 100;
    ContentWidth = 20;
    ContentHeight = 20;
    canvas.font.height = 18;
    canvas.brush.style = gfx::BrushStyle::Clear;  // as the block walk leaves it
    PointCount = SegmentCount = AngleCount = TextCount = PolylineCount = 0;
  }
  void TearDown() override { SetOffscreenCanvasOverride(nullptr); }

  void SetDocument(const std::vector<std::string>& lines) {
    DocLineCount = static_cast<uint16_t>(lines.size());
    for (int i = 1; i <= kMaxDocLines; ++i) DocLines[i] = i <= DocLineCount ? lines[i - 1] : " ";
  }

  // The log lines that begin with Prefix ("TextOut", "LineTo", "Ellipse", ...).
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : canvas.Log())
      if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
  }

  gfx::RecordingCanvas canvas;
};

inline std::string Pen(const std::string& colour, int width, bool dotted = false) {
  return "pen=" + colour + " w=" + std::to_string(width) + (dotted ? " dot" : " solid");
}

inline std::string TextLine(int x, int y, const std::string& text, const std::string& face, int height,
                            const std::string& colour) {
  return "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + gfx::QuotedLogText(text) +
         " font=" + face + " h=" + std::to_string(height) + " c=" + colour + " brush=clear";
}

}  // namespace testing
}  // namespace orbalin
