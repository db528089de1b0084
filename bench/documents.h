#pragma once
// The documents the benchmarks render: the eight typical formulas, a document of many lines of text
// and formulas, a long sum, and the example documents (converted to the engine's windows-1251).
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"

namespace bench {

struct NamedFormula {
  const char* name;
  const char* text;
};

// A fraction, a nested fraction, a square root, an integral and a sum with limits, a 2 x 2 matrix, a
// polynomial with powers and brackets stretched around fractions.
inline const std::vector<NamedFormula>& TypicalFormulas() {
  static const std::vector<NamedFormula> formulas = {
      {"fraction", "(a+b)/(c+d)"},
      {"nested_fraction", "1/(1+1/(1+1/x))"},
      {"square_root", "sqrt(x^2+y^2)"},
      {"integral", "Int(x^2*dx,0,1)"},
      {"sum", "Sum(k^2,k=1,n)"},
      {"matrix", "(a,b;c,d)"},
      {"polynomial", "x^3+2*x^2-5*x+7"},
      {"brackets", "(.1/(1+1/x)).*[.(x^2)/2]."},
  };
  return formulas;
}

// A document of one formula, as a host hands it over.
inline std::string OneFormulaDocument(const std::string& formula) { return " $$" + formula + "$$"; }

// Lines = N lines of text, every line with one formula and every other line with a second one, the
// typical formulas in turn; lines end with CR, as the engine takes them.
inline std::string ManyLineDocument(int lines) {
  const std::vector<NamedFormula>& formulas = TypicalFormulas();
  std::string document;
  for (int line = 1; line <= lines; ++line) {
    const std::string n = std::to_string(line);
    const std::string first = formulas[static_cast<size_t>(line) % formulas.size()].text;
    const std::string second = formulas[static_cast<size_t>(line + 3) % formulas.size()].text;
    document += "Line " + n + " has $$" + first + "$$";
    if (line % 2 == 0) document += " and $$" + second + "$$ too";
    if (line < lines) document += "\r";
  }
  return document;
}

// The sum of Terms operands x1+x2+...; in postfix form when Postfix is true (x1,x2,+,x3,+,...).
inline std::string LongSum(int terms, bool postfix) {
  std::string text = "x1";
  for (int i = 2; i <= terms; ++i) {
    const std::string operand = "x" + std::to_string(i);
    text += postfix ? "," + operand + ",+" : "+" + operand;
  }
  return postfix ? text + "," : text;
}

// An example document (a UTF-8 file with LF line ends) as the engine takes it: windows-1251 with CR.
inline std::string ExampleDocument(const std::string& name) {
  std::ifstream in(std::string(ORBALIN_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream utf8;
  utf8 << in.rdbuf();
  std::string text;
  std::size_t bad = 0;
  if (!in || !orbalin::Utf8ToCp1251(utf8.str(), text, bad)) throw std::runtime_error("cannot read example " + name);
  for (char& c : text)
    if (c == '\n') c = '\r';
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

}  // namespace bench
