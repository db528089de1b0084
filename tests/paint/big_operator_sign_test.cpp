// The integral, summation and product signs as a reader sees them: typeset with their limits and
// body, then painted on a real work strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/paint/painter.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typesetter.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {
namespace {

constexpr int kStripWidth = 240;
constexpr int kStripHeight = 120;
constexpr int kLeft = 20;
constexpr int kTop = 20;

// Pixels that hold ink, row by row.
using Mask = std::vector<std::vector<bool>>;

class BigOperatorSignTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    StartStandaloneRun(engine, kStripWidth, kStripHeight);
    engine.Document.DocWidth = 800;
    engine.Document.BreakWidth = 800;
    engine.Painting.ForeColor = 0x000000;
    engine.Painting.BackColor = 0xFFFFFF;
  }
  void TearDown() override { ReleaseRender(engine); }

  // Typesets Formula (a postfix string whose last token is the big operator) and paints either its
  // sign alone or everything but the sign on a white strip; returns the ink and the darkest grey.
  Mask Paint(const std::string& formula, bool signOnly, int& darkest) {
    gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
    strip.Fill(0, 0, kStripWidth, kStripHeight, 0xFFFFFF);
    TypesetFormula(engine, formula);
    const int sign = engine.Typesetting.TokenCount;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      LayoutItem& item = engine.Typesetting.LayoutItems.At(1, k);
      if (item.Owner == engine.Typesetting.OperandA && (k == sign) != signOnly) item.Owner = 0;
    }
    PaintFormula(engine, engine.Typesetting.ItemCount, kLeft, kTop);
    Mask ink(kStripHeight, std::vector<bool>(kStripWidth, false));
    darkest = 255;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        const int grey = static_cast<int>(strip.Pixel(x, y) & 0xFF);
        ink[y][x] = grey < 255;
        darkest = std::min(darkest, grey);
      }
    }
    return ink;
  }
};

// Every sign is drawn as dark as text, tall enough to read (at least its size in pixels), and no ink of
// the limits or the body lies on or next to it.
TEST_F(BigOperatorSignTest, SignsAreDarkReadableAndTouchNothing) {
  const struct {
    const char* formula;
    int size;  // the sign's size as the typesetter gives it
  } cases[] = {
      {"x,Int(),", 10},
      {"x,Sum(),", 10},
      {"x,i,Sum(1;2),", 10},
      {"x,a,b,Int(1;3),", 10},
      {"x,0,1,Int(1;3),", 10},
      {"x,i,n,Sum(1;3),", 10},
      {"x,k,1,=,n,Sum(1;3),", 10},
      {"x,k,1,=,n,Pro(1;3),", 10},
      {"1,k,2,^,/,k,1,=,oo,Sum(1;3),", 16},
      {"1,k,2,^,/,k,1,=,oo,Int(1;3),", 16},
      {"1,k,2,^,/,k,1,=,oo,Pro(1;3),", 16},
      {"a,b,/,c,/,0,1,Int(1;3),", 20},
      {"a,b,/,c,/,k,1,=,n,Sum(1;3),", 20},
  };
  for (const auto& c : cases) {
    int darkest = 0, othersDarkest = 0;
    const Mask sign = Paint(c.formula, true, darkest);
    const Mask others = Paint(c.formula, false, othersDarkest);
    EXPECT_EQ(darkest, othersDarkest) << c.formula;
    int top = kStripHeight, bottom = -1;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        if (!sign[y][x]) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int ny = y + dy, nx = x + dx;
            if (ny < 0 || nx < 0 || ny >= kStripHeight || nx >= kStripWidth) continue;
            EXPECT_FALSE(others[ny][nx]) << c.formula << " sign at " << x << "," << y << " touches " << nx << ","
                                         << ny;
          }
        }
      }
    }
    EXPECT_GE(bottom - top + 1, c.size) << c.formula;
  }
}

}  // namespace
}  // namespace orbalin
