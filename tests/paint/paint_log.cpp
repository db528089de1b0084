/*
 * Builds the expected lines that tests compare with a recording canvas's log, and reads its text
 * lines back. Runs turns point lists into compact move and line entries, and Concat joins lists.
 * Expand gives compact entries the recording canvas's operation names and the pen. TextLine writes
 * a text output line in the format that ReadTextLine parses and that WithoutFontWidths strips of
 * its width.
 */
#include "paint_log.h"

#include <sstream>

#include "platform/graphics/recording_canvas.h"

namespace orbalin::testing {

std::vector<std::string> Runs(const std::string& runs) {
  std::vector<std::string> log;
  std::istringstream in(runs);
  // This is true at the start and after each ';', so the first point of every run is a move:
  // "(1,2) (3,4); (5,6)" gives M 1 2, L 3 4, M 5 6.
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
    // substr(1) keeps the leading space, so "L 109 209" becomes "LineTo 109 209" plus the pen;
    // moves get no pen.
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

bool ReadTextLine(const std::string& line, LoggedText& out) {
  std::istringstream in(line);
  std::string op;
  // Any other operation, or a line too short for two numbers, returns false with out possibly
  // already partly filled.
  if (!(in >> op >> out.x >> out.y) || op != "TextOut") return false;
  const std::size_t open = line.find('"');
  const std::size_t fontAt = line.rfind(" font=");
  // The text lies between the first quote and the last " font="; the loop stops one byte early to
  // leave out the closing quote.
  if (open == std::string::npos || fontAt == std::string::npos || fontAt <= open) return false;
  out.text.clear();
  for (std::size_t i = open + 1; i + 1 < fontAt; ++i) {
    if (line[i] != '\\') {
      out.text += line[i];
    } else if (line[i + 1] == 'x') {
      out.text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out.text += line[++i];
    }
  }
  const std::size_t heightAt = line.find(" h=", fontAt);
  const std::size_t colourAt = line.find(" c=", fontAt);
  if (heightAt == std::string::npos || colourAt == std::string::npos) return false;
  out.font.name = line.substr(fontAt + 6, heightAt - fontAt - 6);
  out.font.height = std::stoi(line.substr(heightAt + 3));
  const std::size_t widthAt = line.find(" w=", heightAt);
  // The width counts only when " w=" comes before " c=", since a later " w=" can belong to the pen
  // text; otherwise it is 0.
  out.font.width = widthAt != std::string::npos && widthAt < colourAt ? std::stoi(line.substr(widthAt + 3)) : 0;
  return true;
}

std::vector<std::string> WithoutFontWidths(std::vector<std::string> log) {
  for (std::string& line : log) {
    if (line.rfind("TextOut", 0) != 0) continue;
    const std::size_t heightAt = line.find(" h=", line.rfind(" font="));
    const std::size_t widthAt = line.find(" w=", heightAt);
    const std::size_t colourAt = line.find(" c=", heightAt);
    // Erases from " w=" up to but not including " c=", so the colour keeps its separating space.
    if (widthAt != std::string::npos && widthAt < colourAt) line.erase(widthAt, colourAt - widthAt);
  }
  return log;
}

std::string TextLine(int x, int y, const std::string& text, const std::string& face, int height,
                     const std::string& colour, const std::string& brush) {
  return "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + gfx::QuotedLogText(text) +
         " font=" + face + " h=" + std::to_string(height) + " c=" + colour + " " + brush;
}

}  // namespace orbalin::testing
