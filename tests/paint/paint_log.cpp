#include "paint_log.h"

#include <sstream>

#include "platform/graphics/recording_canvas.h"

namespace orbalin::testing {

std::vector<std::string> Runs(const std::string& runs) {
  std::vector<std::string> log;
  std::istringstream in(runs);
  bool runStart = true;
  char c;
  while (in >> c) {
    if (c == ';') {
      runStart = true;
    } else if (c == '(') {
      int x, y;
      char comma, close;
      in >> x >> comma >> y >> close;
      log.push_back((runStart ? "M " : "L ") + std::to_string(x) + " " + std::to_string(y));
      runStart = false;
    }
  }
  return log;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> Expand(const std::vector<std::string>& compact, const std::string& pen) {
  std::vector<std::string> log;
  for (const std::string& line : compact) {
    if (line.rfind("M ", 0) == 0) {
      log.push_back("MoveTo" + line.substr(1));
    } else if (line.rfind("L ", 0) == 0) {
      log.push_back("LineTo" + line.substr(1) + " " + pen);
    } else if (line.rfind("A ", 0) == 0) {
      log.push_back("Arc" + line.substr(1) + " " + pen);
    } else {
      log.push_back(line);
    }
  }
  return log;
}

std::string Pen(const std::string& colour, int width) {
  return "pen=" + colour + " w=" + std::to_string(width) + " solid";
}

std::string TextLine(int x, int y, const std::string& text, const std::string& face, int height,
                     const std::string& colour, const std::string& brush) {
  return "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + gfx::QuotedLogText(text) +
         " font=" + face + " h=" + std::to_string(height) + " c=" + colour + " " + brush;
}

}  // namespace orbalin::testing
