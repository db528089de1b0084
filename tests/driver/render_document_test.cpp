/*
 * Tests the document driver end to end. The formula pass rewrites each "$$...$$" formula into its
 * postfix form, and RenderDocument turns a whole document into a bitmap or an Abandonment. Render
 * wraps the request fields. ExpectAbandoned checks that an abandoned render leaves no bitmap,
 * typesetting storage or plot samples behind. The tests cover how marks pair, the 16-bit position
 * limit, hostile and random formulas, colour conversion, abandon reasons that name a document
 * line, negative widths, and that an engine carries nothing of an earlier render into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "base/text.h"
#include "engine/document/driver.h"
#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {
namespace {

// Counts matches that do not overlap, because the search resumes after each match: "$$$$" counts 2
// and "$$$" counts 1.
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Text is passed by reference because RenderDocument rewrites the document in place; several tests
// read it afterwards. Colours are given as RRGGBB, white on black by default.
RenderOutcome Render(orbalin::Engine& engine, std::string& text, int32_t width, int32_t backgroundColor = 0xFFFFFF,
                     int32_t textColor = 0) {
  RenderRequest request;
  request.Width = width;
  request.BackgroundColor = backgroundColor;
  request.TextColor = textColor;
  return RenderDocument(engine, text, request);
}

// Renders Text 300 wide, expects it abandoned with nothing kept, and returns why.
Abandonment ExpectAbandoned(orbalin::Engine& engine, const std::string& text) {
  // A copy, so that the caller's text keeps its original form for later renders and messages.
  std::string document = text;
  const RenderOutcome outcome = Render(engine, document, 300);
  EXPECT_EQ(outcome.Drawing, nullptr) << text.substr(0, 40);
  EXPECT_EQ(engine.Painting.OutputBitmap, nullptr);
  EXPECT_EQ(engine.Painting.OffscreenBitmap, nullptr);
  EXPECT_FALSE(engine.Typesetting.FormulaNodes.Allocated());
  EXPECT_FALSE(engine.Typesetting.LayoutItems.Allocated());
  EXPECT_TRUE(engine.Plots.PlotSamples.empty());
  EXPECT_TRUE(outcome.Abandoned.has_value());
  const Abandonment abandoned = outcome.Abandoned.value_or(Abandonment());
  EXPECT_FALSE(abandoned.Reason.empty());
  return abandoned;
}

TEST(FormulaPass, ReplacesEachFormulaBetweenMarksAndLeavesTheRestAlone) {
  orbalin::Engine engine;
  // The expected texts are built with ProcessFormula on the same engine. The cases thus test where
  // formulas are found and replaced, not the postfix forms themselves.
  const std::string a = ProcessFormula(engine, "a"), b = ProcessFormula(engine, "b+c"),
                    hash = ProcessFormula(engine, "#");
  const struct {
    std::string source, expected;
  } cases[] = {
      {" $$a$$ and $$b + c$$ x", " $$" + a + "$$ and $$" + b + "$$ x"},
      {" $$a$$ $$b+c$$ $$tail", " $$" + a + "$$ $$" + b + "$$ $$tail"},  // the third mark stays text
      {"$$$$", "$$" + hash + "$$"},                                      // an empty formula at the very start reads "#"
      {"x $%a$$", "x $$a$$"},  // a typed "$%" is no mark, but reads "$$" afterwards
      // A "$" right after the opening mark belongs to the formula, and the search goes on through its postfix form.
      {" $$$a$$ x", " $$" + ProcessFormula(engine, "$a") + "$$ x"},
      {"no formula", "no formula"},
      // A formula never spans a line break: a mark whose partner is on a later line stays text, and the
      // marks after it pair on their own lines.
      {"price $$ forgotten\r$$a$$ x", "price $$ forgotten\r$$" + a + "$$ x"},
      {"$$a\rb+c$$", "$$a\rb+c$$"},
      {"x $$a\r$$b+c$$ y", "x $$a\r$$" + b + "$$ y"},
  };
  for (const auto& c : cases) {
    std::string document = c.source;
    RunFormulaPass(engine, document);
    EXPECT_EQ(document, c.expected) << c.source;
  }
}

// Each formula sits on its own "\r"-ended line. Odd lines raise x to a growing power and even
// lines divide a bracket, so 300 different formulas must each land in their own place.
TEST(FormulaPass, EveryFormulaOfALongDocumentBecomesItsOwnPostfixForm) {
  orbalin::Engine engine;
  std::string source, expected;
  for (int i = 1; i <= 300; ++i) {
    const std::string formula = i % 2 == 0 ? "(a+b)/" + std::to_string(i) : "x^" + std::to_string(i) + "+sqrt(y)";
    source += "line " + std::to_string(i) + " $$" + formula + "$$\r";
    expected += "line " + std::to_string(i) + " $$" + ProcessFormula(engine, formula) + "$$\r";
  }
  RunFormulaPass(engine, source);
  EXPECT_EQ(source, expected);
}

// Dropping the blank in "$ $" would bring two dollar signs together. The count of 4 means only the
// two formulas' own marks remain.
TEST(FormulaPass, BlankRemovalDoesNotCreateMarks) {
  orbalin::Engine engine;
  std::string text = "$$a$ $b$$ and $$x$ $ $y$$";
  ASSERT_FALSE(ProcessDocumentFormulas(engine, text).has_value());
  EXPECT_EQ(CountOf(text, "$$"), 4) << text;
}

// One case has a formula longer than 65535 characters, the other a mark that starts beyond
// position 65535. Both must abandon both the formula pass alone and a whole render. A long text
// without marks gives the pass nothing to do.
TEST(FormulaPass, PositionsBeyondSixteenBitsAbandon) {
  orbalin::Engine engine;
  const std::string longFormula = "$$" + std::string(70000, 'x') + "$$";
  const std::string lateMark = std::string(70000, 'x') + "$$a$$";
  for (const std::string& text : {longFormula, lateMark}) {
    std::string document = text;
    const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, document);
    ASSERT_TRUE(abandoned.has_value());
    EXPECT_NE(abandoned->Reason.find("65535"), std::string::npos) << abandoned->Reason;
    ExpectAbandoned(engine, text);
  }
  std::string longText = std::string(70000, 'x');  // no mark beyond the limit: nothing to abandon
  EXPECT_FALSE(ProcessDocumentFormulas(engine, longText).has_value());
}

// Each hostile formula must either come through with exactly its own two marks left or abandon
// with a reason. An exception escaping the pass would fail the test.
TEST(FormulaPass, HostileFormulasEndWithAResultOrACleanAbandon) {
  orbalin::Engine engine;
  const std::string hostile[] = {
      "1,2,3",   "a,b;c", "y=d,,", "a@1x", "@", "e@mail", "x\x81y", "\x81",
      std::string(10000, '(') + "x" + std::string(10000, ')'),
      std::string(5000, '[') + std::string(5000, ')'),
      "dp(x*y*z,x)=d,", "RS.+@d@f,s,", "\\p\\p+\\p", ",,;;", "<ff",
      "dp(" + std::string(20000, '*'), Repeated("@d", 15000), Repeated("RS.", 10000), Repeated("+\\p", 5000),
  };
  for (const std::string& formula : hostile) {
    std::string text = "$$" + formula + "$$";
    const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, text);
    if (!abandoned)
      EXPECT_EQ(CountOf(text, "$$"), 2) << formula.substr(0, 40) << " -> " << text.substr(0, 80);
    else
      EXPECT_FALSE(abandoned->Reason.empty());
  }
}

// Background 0x123456 and text colour 0x0000FF reach the painter with red and blue swapped, as
// 0x563412 and 0xFF0000. The drawing is the engine's own OutputBitmap. The offscreen bitmap and
// plot samples are gone after the render, but typesetting storage stays allocated until
// ReleaseRender. The document gains a leading blank before its opening mark.
TEST(RenderDocument, SuccessHandsOverTheDrawingAndTheProcessedText) {
  orbalin::Engine engine;
  std::string text = "$$x$$";
  const int32_t width = 400;
  const RenderOutcome outcome = Render(engine, text, width, 0x123456, 0x0000FF);
  ASSERT_FALSE(outcome.Abandoned.has_value()) << outcome.Abandoned->Reason;
  ASSERT_NE(outcome.Drawing, nullptr);
  EXPECT_EQ(outcome.Drawing, engine.Painting.OutputBitmap.get());
  EXPECT_EQ(outcome.ContentWidth, engine.Document.ContentWidth);
  EXPECT_EQ(outcome.ContentHeight, engine.Document.ContentHeight);
  EXPECT_EQ(engine.Painting.OffscreenBitmap, nullptr);
  EXPECT_TRUE(engine.Plots.PlotSamples.empty());
  EXPECT_TRUE(engine.Typesetting.FormulaNodes.Allocated() && engine.Typesetting.LayoutItems.Allocated());
  EXPECT_EQ(text, " $$" + ProcessFormula(engine, "x") + "$$");
  EXPECT_EQ(engine.Painting.BackColor, 0x563412u);
  EXPECT_EQ(engine.Painting.ForeColor, 0xFF0000u);
  EXPECT_TRUE(outcome.DocumentNotEmpty);
  EXPECT_EQ(engine.Document.DocWidth, 400);
  EXPECT_EQ(engine.Document.BreakWidth, 400);
  EXPECT_EQ(engine.Document.LineUnit, 10);
  EXPECT_EQ(engine.Plots.PlotPalette[5], 0x000000);  // black, where a value naming a display palette entry was

  // An empty document still yields a drawing; only DocumentNotEmpty tells it apart.
  std::string empty;
  const RenderOutcome emptyOutcome = Render(engine, empty, width);
  EXPECT_FALSE(emptyOutcome.DocumentNotEmpty);
  EXPECT_NE(emptyOutcome.Drawing, nullptr);
  ReleaseRender(engine);
  EXPECT_EQ(engine.Painting.OutputBitmap, nullptr);
  EXPECT_FALSE(engine.Typesetting.FormulaNodes.Allocated() || engine.Typesetting.LayoutItems.Allocated());
}

// A successful render comes first, so the abandon checks also show that its bitmaps and storage do
// not survive a later abandoned render.
TEST(RenderDocument, FailureHandsOverNothingAndKeepsThePreparedText) {
  orbalin::Engine engine;
  std::string first = "plain";
  const int32_t width = 300;
  ASSERT_NE(Render(engine, first, width).Drawing, nullptr);

  std::string text = "<ff>" + std::string(70000, 'x') + "<br />";
  ExpectAbandoned(engine, text);
  // ExpectAbandoned rendered a copy, so the text is rendered once more to see what an abandoned
  // render leaves in the caller's text.
  Render(engine, text, width);
  EXPECT_EQ(text, " $$" + std::string(70000, 'x') + "$$");  // after the prefix forms and clean-ups

  // 101 lines is one more than the 100 a document may have.
  std::string lines;
  for (int i = 0; i < 101; ++i) lines += "line\r";
  ExpectAbandoned(engine, lines);
  std::string huge = "x";
  const int32_t hugeWidth = 1000000;  // a drawing beyond the bitmap budget
  EXPECT_EQ(Render(engine, huge, hugeWidth).Drawing, nullptr);
  EXPECT_EQ(engine.Painting.OutputBitmap, nullptr);
}

// An abandoned render names the document line it was working on: the formula pass the line of the
// formula, the block walk the line (or the first line of the figure block) it was drawing.
TEST(RenderDocument, AnAbandonNamesTheDocumentLine) {
  orbalin::Engine engine;
  const std::string pixelLimit = "larger than the limit of " + std::to_string(gfx::kMaxBitmapPixels) + " pixels";
  const struct {
    std::string document, line, reason;
  } cases[] = {
      {"first\rsecond\r" + std::string(20000, 'x'), "line 3: ", pixelLimit},  // 200,000 pixels wide
      {"a\r\rb $$a$$ $$b$$ $$c$$ $$d$$ $$e$$", "line 3: ", "more than four formula runs"},
      {"one\r$$a$$\r$$b$$ $$" + std::string(70000, 'x') + "$$", "line 3: ", "65535"},
      {"Title\r$Fig\r&&P: A(0,0) B(0.1,0.3) C(0.7,2.1)\r&&C: circle_3p(A,B,C)", "line 2: ",
       "circle through three points"},
      {Repeated("line\r", 101), "", "more than 100"},
  };
  for (const auto& c : cases) {
    const Abandonment abandoned = ExpectAbandoned(engine, c.document);
    // rfind at position 0 is a starts-with test, and it always passes for an empty prefix. The
    // next check therefore makes sure that the line-count case carries no "line " prefix at all.
    EXPECT_EQ(abandoned.Reason.rfind(c.line, 0), 0u) << abandoned.Reason;
    EXPECT_EQ(StartsWith(abandoned.Reason, "line "), !c.line.empty()) << abandoned.Reason;
    EXPECT_NE(abandoned.Reason.find(c.reason), std::string::npos) << abandoned.Reason;
    EXPECT_EQ(abandoned.Kind, AbandonKind::EngineLimit) << abandoned.Reason;
  }
  // The formula pass by itself, outside a render, names the same line.
  std::string formulas = "one\r$$a$$\r$$b$$ $$" + std::string(70000, 'x') + "$$";
  const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, formulas);
  ASSERT_TRUE(abandoned.has_value());
  EXPECT_EQ(abandoned->Reason.rfind("line 3: ", 0), 0u) << abandoned->Reason;
}

// A host may hand any 32-bit width; one below 0 abandons the render, so no extent is ever negative.
TEST(RenderDocument, AWidthBelowZeroAbandons) {
  orbalin::Engine engine;
  // The reason names only the width, alike for a plain, a malformed and an empty document.
  for (const int32_t width : {-1, -50, std::numeric_limits<int32_t>::min()}) {
    for (const std::string& document : {std::string("x"), std::string("$$-+-^b^c$$]$$"), std::string()}) {
      std::string text = document;
      const RenderOutcome outcome = Render(engine, text, width);
      EXPECT_EQ(outcome.Drawing, nullptr) << width << " " << document << ": " << outcome.ContentWidth;
      ASSERT_TRUE(outcome.Abandoned.has_value());
      EXPECT_EQ(outcome.Abandoned->Reason, "drawing width " + std::to_string(width) + " is below 0");
    }
  }
}

// An engine keeps nothing of one render in the next but storage: whatever it rendered before (other
// documents, widths and colours, a drawing read whole or not released, an abandoned render, a run
// outside a render), a document comes out as on a new engine.
TEST(RenderDocument, ARenderOnAUsedEngineDrawsAsOnANewOne) {
  // A 161-character formula of 40 "a*b+" terms, far wider than the 250 and 300 pixel widths used
  // here.
  const std::string broken = "$$" + Repeated("a*b+", 40) + "c$$";
  const std::string documents[] = {"$$x^2/(y+1)$$", "Text line\r$$(a+b)*(a-b)=a^2-b^2$$\rmore text", broken};
  const struct {
    const char* name;
    std::function<void(orbalin::Engine&)> run;
  } befores[] = {
      {"a render released", [&](orbalin::Engine& e) {
         std::string text = "one\r$$sqrt(x)+1/2$$\rtwo\rthree";
         Render(e, text, 800);
         ReleaseRender(e);
       }},
      {"a broken line released", [&](orbalin::Engine& e) {
         std::string text = "text\r" + broken;
         Render(e, text, 250);
         ReleaseRender(e);
       }},
      {"a broken line in another colour, read whole and not released", [&](orbalin::Engine& e) {
         std::string text = broken + "\rtext";
         const RenderOutcome outcome = Render(e, text, 300, 0x204060, 0xFFFFFF);
         if (outcome.Drawing != nullptr) outcome.Drawing->Pixels();
       }},
      {"a render abandoned at its start", [&](orbalin::Engine& e) {
         std::string text = "$$a$$";
         Render(e, text, -1);
       }},
      {"a render abandoned in the block walk", [&](orbalin::Engine& e) {
         std::string text = "$$x/y$$\r\rb $$a$$ $$b$$ $$c$$ $$d$$ $$e$$";
         Render(e, text, 500, 0x0000FF);
         ReleaseRender(e);
       }},
      {"a run outside a render", [&](orbalin::Engine& e) {
         StartStandaloneRun(e, 700, 90);
         ReleaseRender(e);
       }},
  };
  // Two backgrounds, because earlier renders used other background and text colours that must not
  // carry over.
  for (const int32_t background : {0xFFFFFF, 0x204060}) {
    for (const std::string& document : documents) {
      orbalin::Engine fresh;
      std::string freshText = document;
      // A new engine's render is the reference. Each engine prepared by a before step must then
      // match it in text, content extents, bitmap size and every pixel.
      const RenderOutcome expected = Render(fresh, freshText, 300, background);
      ASSERT_NE(expected.Drawing, nullptr) << document;
      for (const auto& before : befores) {
        orbalin::Engine used;
        before.run(used);
        std::string text = document;
        const RenderOutcome outcome = Render(used, text, 300, background);
        const std::string what = std::string(before.name) + ", then " + document.substr(0, 30);
        ASSERT_NE(outcome.Drawing, nullptr) << what;
        EXPECT_EQ(text, freshText) << what;
        EXPECT_EQ(outcome.ContentWidth, expected.ContentWidth) << what;
        EXPECT_EQ(outcome.ContentHeight, expected.ContentHeight) << what;
        ASSERT_EQ(outcome.Drawing->Width(), expected.Drawing->Width()) << what;
        ASSERT_EQ(outcome.Drawing->Height(), expected.Drawing->Height()) << what;
        EXPECT_TRUE(outcome.Drawing->Pixels() == expected.Drawing->Pixels()) << what;
        // Releases the used engine's drawing before the loop goes on to the next before step.
        ReleaseRender(used);
      }
    }
  }
}

// Postfix tokens each end in a comma. A trailing "=d," request copies the left side into the
// answer slot. A missing operand becomes "\x01", an unclosed bracket is closed, and the rund
// wrapper vanishes from the result.
TEST(FormulaPass, FormulasBecomeTheirPostfixForm) {
  orbalin::Engine engine;
  const struct {
    std::string source, expected;
  } cases[] = {
      {"$$a-b*c$$", " $$a,b,c,*,-,$$"},
      {"$$f=d,$$", " $$f,f,=,$$"},
      {"$$RS.$$", " $$\x07,$$"},
      {"$$sin$$", " $$\x01,sin(),$$"},
      {"$$(a+b$$", " $$a,b,+,$$"},
      {"$$a\\\\b$$", " $$a,b,\\,$$"},  // the parser's "\()" reads "\" again
      {"$$x^2=d,$$", " $$x,2,^,x,2,^,=,$$"},
      // The partial sign goes between the variables of a partial derivative, not into its expression.
      {"$$dp(f,x*y)$$", " $$f,x,\xB6,*,y,*,dp(1;2),$$"},
      {"$$dp(x*y,x)$$", " $$x,y,*,x,dp(1;2),$$"},
      {"$$rund(x^2)$$", " $$x,2,^,$$"},
  };
  for (const auto& c : cases) {
    std::string text = c.source;
    const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, text);
    ASSERT_FALSE(abandoned.has_value()) << abandoned->Reason;
    EXPECT_EQ(text, c.expected) << c.source;
  }
}

}  // namespace
}  // namespace orbalin

namespace orbalin {
namespace {

// 2000 formulas of up to 15 tokens from a fixed-seed generator. The tokens include shorthand, set
// and derivative pieces as well as bytes above 0x7F.
TEST(FormulaPass, RandomFormulaSoupsEndWithMarksIntact) {
  orbalin::Engine engine;
  const std::string alphabet[] = {"a", "x", "1", ".", "+", "-", "*", "/", "^", "=", "<", ">", "(", ")", "[",
                                  "]", "{", "}", ",", ";", "\\", "p", "d", "@", "S.", "R", "$", " ", "|",
                                  "&", "~", "'", "sin", "lim", "dp(", "d,", "s,", "\x81", "\xE5", "!", "`"};
  uint32_t seed = 2024;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 2000; ++round) {
    std::string formula;
    const int length = static_cast<int>(next() % 16);
    for (int i = 0; i < length; ++i) formula += alphabet[next() % (sizeof alphabet / sizeof alphabet[0])];
    // A soup holding "$$" of its own, or "$" next to a mark, is not one formula.
    if (Contains(formula, "$$") || StartsWith(formula, "$") || EndsWith(formula, "$")) continue;
    std::string text = "$$" + formula + "$$ tail";
    // An abandon only needs a reason. A formula that comes through must leave exactly the two
    // marks, with the tail after the closing mark untouched.
    if (const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, text)) {
      EXPECT_FALSE(abandoned->Reason.empty()) << formula;
      continue;
    }
    EXPECT_EQ(CountOf(text, "$$"), 2) << formula << " -> " << text;
    EXPECT_TRUE(EndsWith(text, "$$ tail")) << formula << " -> " << text;
  }
}

}  // namespace
}  // namespace orbalin
