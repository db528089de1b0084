#pragma once
// Expected recording-canvas logs for the painter's tests, written compactly: "M x y" a move, "L x y" a
// line, "A x1 y1 ... y4" an arc; Expand turns them into the recording canvas's lines with a pen.
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"

namespace orbalin::testing {

// "(1,2) (3,4); (5,6) (7,8)": a move to the first point of each run and lines through the others.
std::vector<std::string> Runs(const std::string& runs);
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b);
// Compact lines to log lines; lines that are already log lines pass unchanged.
std::vector<std::string> Expand(const std::vector<std::string>& compact, const std::string& pen);
std::string Pen(const std::string& colour, int width = 1);
std::string TextLine(int x, int y, const std::string& text, const std::string& face, int height,
                     const std::string& colour, const std::string& brush);

// A text output of the log: where, what, and the font's name, height and width.
struct LoggedText {
  int x = 0, y = 0;
  std::string text;
  gfx::Font font;
};
// The text output that Line logs; false when it logs another call.
bool ReadTextLine(const std::string& line, LoggedText& out);
// The log with the font widths of its text outputs left out, for comparing where and in which face,
// height and colour text is written apart from how far a glyph was condensed.
std::vector<std::string> WithoutFontWidths(std::vector<std::string> log);

}  // namespace orbalin::testing
