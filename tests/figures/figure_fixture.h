#pragma once
// A recording canvas in place of the work strip, round drawing units (10-pixel units, 10 pixels per
// figure unit), and helpers to load a document's lines and pick lines out of the drawing log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/recording_canvas.h"

namespace orbalin {
namespace testing {

class FigureTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    engine.Painting.CanvasOverride = &canvas;
    engine.Document.LineUnit = 10;
    engine.Document.CharUnit = 10;
    engine.Figures.FigureScale = 10;
    engine.Document.DocWidth = 700;
    engine.Painting.BackColor = 0xFFFFFF;
    engine.Painting.ForeColor = 0x102030;
    engine.Document.PenY = 100;
    engine.Document.ContentWidth = 20;
    engine.Document.ContentHeight = 20;
    canvas.font.height = 18;
    canvas.brush.style = gfx::BrushStyle::Clear;  // as the block walk leaves it
  }
  void TearDown() override { engine.Painting.CanvasOverride = nullptr; }

  void SetDocument(const std::vector<std::string>& lines) {
    engine.Document.DocLineCount = static_cast<uint16_t>(lines.size());
    for (int i = 1; i <= kMaxDocLines; ++i)
      engine.Document.DocLines[i] = i <= engine.Document.DocLineCount ? lines[i - 1] : " ";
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
