// Hand-written hostile documents: each must end with a drawing or a clean abandon at every width, and
// where a limit of the engine says which, with that one. Sizes stay below drawings of many megapixels,
// which are slow to allocate under the sanitizers without telling anything new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz/fuzz_checks.h"

namespace orbalin {
namespace {

enum class Outcome { Drawing, Abandon, Either };

struct HostileDocument {
  const char* name;
  std::string text;
  Outcome expected;  // at the ordinary width of 600
  bool everyWidth = false;  // rendered at the odd widths too
};

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r" : "") + line;
  return text;
}

std::string AllBytesFrom(int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(c);
  return text;
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  return Repeat(open, depth) + inner + Repeat(close, depth);
}

std::vector<HostileDocument> HostileDocuments() {
  return {
      {"formula of 70,000 characters", "$$" + Repeat("a+", 35000) + "b$$", Outcome::Abandon},
      {"formula of 30,000 characters", "$$" + Repeat("a+", 15000) + "b$$", Outcome::Either},
      {"formulas pushed past position 65535 by those before", Repeat("$$sqrt$$", 8000), Outcome::Abandon},
      {"plain text of 60,000 characters", Repeat("abcdefghij", 6000), Outcome::Either},
      {"10,000 nested brackets", "$$" + Nested("(", "a", ")", 10000) + "$$", Outcome::Either},
      {"10,000 unpaired brackets", "$$" + Repeat("(", 5000) + Repeat("])", 2500) + "$$", Outcome::Either},
      {"100 lines", Lines(100, "x $$a+b$$"), Outcome::Drawing},
      {"101 lines", Lines(101, "x"), Outcome::Abandon},
      {"commas at the top of a formula", "$$1,2,3$$", Outcome::Drawing},
      {"a typed derivative sign", "$$a@1x$$", Outcome::Drawing},
      {"control bytes", AllBytesFrom(0, 31), Outcome::Either},
      {"control bytes in a formula", "$$" + AllBytesFrom(1, 31) + "$$", Outcome::Either, true},
      {"upper bytes", AllBytesFrom(128, 255), Outcome::Drawing},
      {"upper bytes in a formula", "$$" + AllBytesFrom(128, 255) + "$$", Outcome::Either},
      {"underscore pairs in plain text", "x = __init__ + 1", Outcome::Drawing, true},
      {"a lone underscore pair", "x = __init", Outcome::Drawing},
      {"raw postfix runs", "__,,,(),^,__ __/,/,/,__ __Int(1;3),__", Outcome::Either, true},
      {"four formula runs on a line", "$$a$$ $$b$$ $$c$$ $$d$$", Outcome::Drawing, true},
      {"five formula runs on a line", "$$a$$ $$b$$ $$c$$ $$d$$ $$e$$", Outcome::Abandon},
      {"a lone mark", "text $$a+b", Outcome::Drawing, true},
      {"empty formulas", "$$$$ $$ $$ $$$$$$", Outcome::Either, true},
      {"200 nested square roots", "$$" + Nested("sqrt(", "x", ")", 200) + "$$", Outcome::Either},
      {"60 nested roots with degrees", "$$" + Nested("root(", "x", ";3)", 60) + "$$", Outcome::Either},
      {"100 nested fractions", "$$" + Nested("1/(", "x", ")", 100) + "$$", Outcome::Either, true},
      {"200 stacked powers", "$$" + Repeat("x^", 200) + "2$$", Outcome::Either},
      {"nested roots and fractions, 30 deep", "$$" + Nested("sqrt(1/(", "x", "))", 30) + "$$", Outcome::Either},
      {"a derivative of high order", "$$df(x^3*sin(x)*exp(x);x^20)=d?$$", Outcome::Either},
      {"a wide matrix", "$$matrix(" + Repeat("a;", 400) + "b)$$", Outcome::Either},
      {"a figure block with nothing in it", "$Fig\r&&\r", Outcome::Either},
      {"the wrapper alone", "<ff", Outcome::Either},
  };
}

const char* Describe(Outcome outcome) {
  return outcome == Outcome::Drawing ? "a drawing" : outcome == Outcome::Abandon ? "an abandon" : "either";
}

TEST(HostileDocuments, EndWithADrawingOrACleanAbandonAndKeepTheirLimits) {
  orbalin::Engine engine;
  for (const HostileDocument& document : HostileDocuments()) {
    for (const int32_t width : {600, 1, 0, -40, 3000}) {
      if (width != 600 && !document.everyWidth) continue;
      SCOPED_TRACE(std::string(document.name) + " at width " + std::to_string(width));
      const RenderCheck check = CheckRenderOutcome(engine, document.text, width);
      ASSERT_EQ(check.Problem, "");
      // A clean render has no reason; an abandoned one has its own, at a limit of the engine.
      const Outcome outcome = check.Abandoned ? Outcome::Abandon : Outcome::Drawing;
      const std::string reason = check.Abandoned ? check.Abandoned->Reason : "";
      if (outcome == Outcome::Abandon) {
        EXPECT_EQ(check.Abandoned->Kind, AbandonKind::EngineLimit) << reason;
      }
      if (width == 600 && document.expected != Outcome::Either) {
        EXPECT_STREQ(Describe(outcome), Describe(document.expected)) << reason;
      }
    }
  }
}

// The editor asks for a drawing at least as tall as its control, which may be taller than any drawing
// the document makes: the extent it is handed must still lie inside the bitmap.
TEST(HostileDocuments, TheEditorsMinimumHeightStaysInsideTheDrawing) {
  orbalin::Engine engine;
  for (const HostileDocument& document : HostileDocuments()) {
    if (!document.everyWidth) continue;
    for (const int32_t minHeight : {0, 1, 1199, 1201, 5000}) {
      SCOPED_TRACE(std::string(document.name) + " with the editor at height " + std::to_string(minHeight));
      EXPECT_EQ(CheckRender(engine, document.text, 300, minHeight), "");
    }
  }
}

// The typesetter meets the text of "__" runs as it stands: any bytes at all.
TEST(HostileDocuments, RawRunTextReachesTheTypesetterSafely) {
  orbalin::Engine engine;
  const std::vector<std::string> runs = {
      "",        ",",          ",,,,",        "^,",        "a,^,",       "a,b,c,d,e,f,/,/,",
      "(),",     "\x01,\x01,/,", Repeat("a,", 1300), Repeat("a,(),", 700),  AllBytesFrom(1, 255),
      Repeat("x,sqrt(),", 300), "Int(1;3),", "matrix(9;9),", "a,b,Sum(1;3),",
  };
  for (const std::string& run : runs) {
    SCOPED_TRACE(run.substr(0, 40));
    EXPECT_EQ(CheckTypesetInput(engine, run), "");
  }
}

}  // namespace
}  // namespace orbalin
