// Function words in plots: a word is plotted as the curve of the formula that defines it, pixel for
// pixel, and a curve that holds a function the plots cannot compute is not drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/vocabulary.h"
#include "tests/support/render_fixture.h"

namespace orbalin {
namespace {

constexpr uint32_t kBlue = 0xFF0000;  // the first plot's colour

class WordPlots : public RenderFixture {
 protected:
  // The pixels of a plot of Formula over Range.
  std::vector<uint32_t> Plot(const std::string& formula, const std::string& range) {
    EXPECT_TRUE(Render("$Fig\r&&FK:1 $$" + formula + "$$ 2" + range)) << reason;
    std::vector<uint32_t> pixels;
    for (gfx::Color c : engine.Painting.OutputBitmap->Pixels()) pixels.push_back(c & 0xFFFFFF);
    ReleaseRender(engine);
    return pixels;
  }
};

int Count(const std::vector<uint32_t>& pixels, uint32_t colour) {
  int count = 0;
  for (uint32_t c : pixels) count += c == colour;
  return count;
}

// Each word as the formula that defines it, written with the plots' e (the letter e) and pi (the
// Cyrillic letter pe), over a range inside the word's domain; once of x and once of a longer argument.
struct Definition {
  const char* word;
  const char* ofX;
  const char* ofArgument;
  const char* range;
};
const Definition kDefinitions[] = {
    {"ctg", "y=1/tg(x)", "y=1/tg(x/2+1)", "[0.3,2.8]"},
    {"sec", "y=1/cos(x)", "y=1/cos(x/2+1)", "[-1.2,1.2]"},
    {"cosec", "y=1/sin(x)", "y=1/sin(x/2+1)", "[0.3,2.8]"},
    {"arcctg", "y=\xEF/2-arctg(x)", "y=\xEF/2-arctg(x/2+1)", "[-3,3]"},
    {"lg", "y=log(10,x)", "y=log(10,x/2+1)", "[0.1,3]"},
    {"sh", "y=(e^x-e^(-x))/2", "y=(e^(x/2+1)-e^(-(x/2+1)))/2", "[-2,2]"},
    {"ch", "y=(e^x+e^(-x))/2", "y=(e^(x/2+1)+e^(-(x/2+1)))/2", "[-2,2]"},
    {"th", "y=(e^x-e^(-x))/(e^x+e^(-x))", "y=(e^(x/2+1)-e^(-(x/2+1)))/(e^(x/2+1)+e^(-(x/2+1)))", "[-2,2]"},
    {"cth", "y=(e^x+e^(-x))/(e^x-e^(-x))", "y=(e^(x/2+1)+e^(-(x/2+1)))/(e^(x/2+1)-e^(-(x/2+1)))", "[0.3,2]"},
    {"exp", "y=e^x", "y=e^(x/2+1)", "[-2,2]"},
};

static_assert(std::size(kDefinitions) <= kPlotSlotCount, "every word fits one plot");

// One plot of every word, each in a slot of its own; Form writes the slot's formula.
template <typename Form>
std::string EveryWord(Form form) {
  std::string figure = "$Fig";
  int slot = 0;
  for (const Definition& d : kDefinitions)
    figure += "\r&&FK:" + std::to_string(++slot) + " $$" + form(d) + "$$ 2" + d.range;
  return figure;
}

TEST_F(WordPlots, EachWordIsPlottedAsTheFormulaThatDefinesIt) {
  std::vector<uint32_t> pictures[4];
  int k = 0;
  for (auto form : {+[](const Definition& d) { return "y=" + std::string(d.word) + "(x)"; },
                    +[](const Definition& d) { return std::string(d.ofX); },
                    +[](const Definition& d) { return "y=" + std::string(d.word) + "(x/2+1)"; },
                    +[](const Definition& d) { return std::string(d.ofArgument); }}) {
    EXPECT_TRUE(Render(EveryWord(form))) << reason;
    for (gfx::Color c : engine.Painting.OutputBitmap->Pixels()) pictures[k].push_back(c & 0xFFFFFF);
    ReleaseRender(engine);
    ++k;
  }
  EXPECT_GT(Count(pictures[0], kBlue), 100) << "the first word's curve is drawn";
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the words of x";
  EXPECT_TRUE(pictures[2] == pictures[3]) << "the words of a longer argument";
}

TEST_F(WordPlots, AWordInAProductIsComputedNotPassedOver) {
  // exp(x)/4 is not x/4.
  const std::vector<uint32_t> quarter = Plot("y=exp(x)/4", "[-2,2]");
  EXPECT_EQ(quarter, Plot("y=e^x/4", "[-2,2]"));
  EXPECT_NE(quarter, Plot("y=x/4", "[-2,2]"));
}

TEST_F(WordPlots, EveryWordDefinedByAFormulaHasItsDefinitionHere) {
  std::set<std::string> defined;
  for (const Definition& d : kDefinitions) defined.insert(d.word);
  for (const FunctionWord& word : FunctionWords()) {
    if (word.Plot.Formula != nullptr) {
      EXPECT_EQ(defined.count(word.Name), 1u) << word.Name;
    }
  }
}

TEST_F(WordPlots, TheAlgebrasWordsAreComputedInPlots) {
  // Every word the algebra has a rule for, and the exponential, which it knows as a function.
  for (const FunctionWord& word : FunctionWords()) {
    if (word.Derivative.OfArgument == nullptr && std::string(word.Name) != "exp") continue;
    const bool computed = word.Plot.OfOne != nullptr || word.Plot.Formula != nullptr;
    EXPECT_TRUE(computed) << word.Name;
  }
}

TEST_F(WordPlots, ACurveWithAFunctionThePlotsCannotComputeIsNotDrawn) {
  // Floor, ceiling and a function of the writer's own have no value here: nothing is drawn in their
  // place, where the curve y = x was drawn before. Bracket pairs only group and are computed through.
  for (const char* formula : {"y=flo(x)", "y=cei(x)", "y=f(x)", "y=2*f(x)+x"})
    EXPECT_EQ(Count(Plot(formula, "[-2,2]"), kBlue), 0) << formula;
  EXPECT_EQ(Plot("y=(.x+1).", "[-2,2]"), Plot("y=x+1", "[-2,2]"));
}

}  // namespace
}  // namespace orbalin
