#include <random>
#include <string>

#include "base/abandon.h"
#include "engine/engine.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using MalformedConstructs = TypesetFixture;

// Token sequences of relations, lists, systems, equation numbers and marks in any order and number:
// each ends with a root inside the formula and items inside the row, or abandons the render for a
// size that does not fit; never anything else.
TEST_F(MalformedConstructs, AnySequenceEndsWithARootOrAbandons) {
  const char* const vocabulary[] = {
      "a",    "bc",    "=",      "~.",    "->",   "<if",    "IN",    "|l",     "-|-",  "xor",   "<other",
      "&h",   "&h.",   "&v",     "\\Nfl", "\\Nfr", "&e",    "ore",   "\\v",    "\\_",  "\\''",  "\\g",
      "\\spacL", "\\spcno1", "~", "~S",    "-.",   "|-.",    "!()",   "!!()",   "cE!()", "cA()", "resmod(1;3)",
      "sin()", "+",    "{}"};
  const int words = sizeof(vocabulary) / sizeof(vocabulary[0]);
  std::mt19937 random(11);
  const int32_t savedDocWidth = engine.Document.DocWidth;
  engine.Document.DocWidth = 300;
  int finished = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const int tokens = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < tokens; ++i) text += std::string(vocabulary[random() % words]) + ",";
    try {
      TypesetFormula(engine, text);
    } catch (const RenderAbandoned&) {
      continue;
    }
    ++finished;
    EXPECT_GE(engine.Typesetting.OperandA, 1) << text;
    EXPECT_LE(engine.Typesetting.OperandA, engine.Typesetting.TokenCount) << text;
    EXPECT_LE(engine.Typesetting.ItemCount, kRunCapacity) << text;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k)
      EXPECT_LE(Item(engine, k).Owner, engine.Typesetting.TokenCount) << text;
  }
  // Most sequences are laid out; only a negative space wider than its operand abandons.
  EXPECT_GT(finished, 550);
  engine.Document.DocWidth = savedDocWidth;
}

}  // namespace
}  // namespace orbalin
