#include "engine/document/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/document/block_renderer.h"
#include "engine/document/driver.h"
#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {

bool operator==(const StripPiece& a, const StripPiece& b) {
  return a.Left == b.Left && a.Right == b.Right && a.DestX == b.DestX && a.DestY == b.DestY;
}

std::ostream& operator<<(std::ostream& out, const StripPiece& p) {
  return out << "{" << p.Left << ".." << p.Right << " at " << p.DestX << "," << p.DestY << "}";
}

namespace {

// --- Splitting a document into lines -------------------------------------------------------------

struct SplitCase {
  const char* name;
  std::string document;
  std::vector<std::string> lines;
};

TEST(SplitDocumentLines, SplitsAtCarriageReturns) {
  orbalin::Engine engine;
  const SplitCase cases[] = {
      {"crlf pairs", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"two crs give an empty line", "ab\r\rcd", {"ab", "", "cd"}},
      {"lone lf stays in the line", "ab\ncd", {"ab\ncd"}},
      {"trailing cr adds no line", "ab\r", {"ab"}},
      {"only a cr", "\r", {""}},
      {"empty document", "", {}},
      {"cr then lf then lf", "a\r\n\nb", {"a", "\nb"}},
  };
  for (const SplitCase& c : cases) {
    engine.Document.DocLines[c.lines.size() + 1] = " ";
    SplitDocumentLines(engine, c.document);
    ASSERT_EQ(engine.Document.DocLineCount, c.lines.size()) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(engine.Document.DocLines[i + 1], c.lines[i]) << c.name;
  }
}

TEST(SplitDocumentLines, HundredLinesFitAndTheHundredAndFirstAbandons) {
  orbalin::Engine engine;
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "x\r\n";
  SplitDocumentLines(engine, hundred);
  EXPECT_EQ(engine.Document.DocLineCount, 100);
  EXPECT_THROW(SplitDocumentLines(engine, hundred + "y"), RenderAbandoned);
}

// --- Breaking an over-wide strip at operators ----------------------------------------------------

BreakItem Op(const char* text, int32_t x, uint8_t reduced = 0, bool breakable = true, bool drawn = true) {
  BreakItem item;
  item.Text = text;
  item.X = x;
  item.Width = 10;
  item.Reduced = reduced;
  item.Breakable = breakable;
  item.Drawn = drawn;
  return item;
}

// An item drawn from X to X + Width, such as the bar of a root.
BreakItem Bar(int32_t x, int32_t width) {
  BreakItem item = Op("sqrt", x);
  item.Width = width;
  return item;
}

struct PlanCase {
  const char* name;
  int64_t width, breakWidth;
  bool noBreak;
  std::vector<BreakItem> items;
  std::vector<StripPiece> pieces;
  int64_t extentWidth, extentHeight;
  std::vector<int> usedItems;  // indices whose Text became "@"
};

TEST(PlanStripPieces, FollowsTheBreakingRules) {
  constexpr int64_t kHeight = 30, kChar = 10;
  const PlanCase cases[] = {
      {"exactly the break width is copied whole", 100, 100, false, {Op("+", 50)}, {{0, 100, 0, 0}}, 100, 30, {}},
      {"no breaking asked", 300, 100, true, {Op("+", 50)}, {{0, 300, 0, 0}}, 300, 30, {}},
      {"no candidate: reduced, unbreakable, undrawn or no operator",
       300, 100, false,
       {Op("a", 50), Op("+", 60, 1), Op("+", 70, 0, false), Op("+", 80, 0, true, false), Op("/", 90)},
       {{0, 300, 0, 0}}, 300, 30, {}},
      {"operator shown at the end of one piece and the start of the next",
       105, 100, false, {Op("+", 60)}, {{0, 70, 0, 0}, {60, 105, 50, 30}}, 105, 60, {0}},
      {"rightmost fitting operator wins; a piece too wide for the indent is right-aligned, its edge the indent",
       180, 100, false, {Op("+", 40), Op("+", 85), Op("+", 130)},
       {{0, 95, 0, 0}, {85, 140, 45, 30}, {130, 180, 45, 60}}, 110, 90, {1, 2}},
      {"leftmost '=' left of a third of the width is the indent",
       400, 300, false, {Op("=", 40), Op("+", 250)}, {{0, 260, 0, 0}, {250, 400, 40, 30}}, 270, 60, {1}},
      {"'=' right of a third of the width leaves the indent at 50",
       400, 300, false, {Op("=", 120), Op("+", 250)}, {{0, 260, 0, 0}, {250, 400, 50, 30}}, 270, 60, {1}},
      {"an undrawn operator is no break point",
       105, 100, false, {Op("+", 30), Op("+", 60, 0, true, false)}, {{0, 40, 0, 0}, {30, 105, 25, 30}}, 110, 60,
       {0}},
      {"an operator with an item drawn across it is no break point",
       105, 100, false, {Op("+", 30), Op("+", 60), Bar(50, 30)}, {{0, 40, 0, 0}, {30, 105, 25, 30}}, 110, 60, {0}},
      {"an item that ends with the operator's cell is not drawn across it",
       105, 100, false, {Op("+", 60), Bar(50, 20)}, {{0, 70, 0, 0}, {60, 105, 50, 30}}, 105, 60, {0}},
      {"nothing fits: the piece ends where it is narrowest, and the drawing holds every piece",
       400, 100, false, {Op("-", 250), Op("+", 150)}, {{0, 160, 0, 0}, {150, 260, 0, 30}, {250, 400, 0, 60}},
       170, 90, {0, 1}},
      {"a formula eight characters wide is never split", 80, 50, false, {Op("+", 30)}, {{0, 80, 0, 0}}, 80, 30, {}},
      {"a formula nine characters wide is", 90, 50, false, {Op("+", 30)}, {{0, 40, 0, 0}, {30, 90, 0, 30}}, 70, 60,
       {0}},
  };
  for (const PlanCase& c : cases) {
    std::vector<BreakItem> items = c.items;
    const StripLayout layout = PlanStripPieces(c.width, kHeight, c.breakWidth, kChar, c.noBreak, items);
    EXPECT_EQ(layout.Pieces, c.pieces) << c.name;
    EXPECT_EQ(layout.Width, c.extentWidth) << c.name;
    EXPECT_EQ(layout.Height, c.extentHeight) << c.name;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool used = std::find(c.usedItems.begin(), c.usedItems.end(), static_cast<int>(i)) != c.usedItems.end();
      EXPECT_EQ(items[i].Text == "@", used) << c.name << " item " << i;
    }
  }
}

// A formula line's band among others: a band of rows per block, the last one reaching the strip's end.
StripBand Band(int32_t top, int32_t width, std::vector<BreakItem> items = {}, int32_t runX = 0) {
  StripBand band;
  band.Top = top;
  band.Width = width;
  if (!items.empty()) band.Runs.push_back({runX, width - runX, std::move(items)});
  return band;
}

bool SameRows(const StripPiece& p, int64_t top, int64_t bottom) { return p.Top == top && p.Bottom == bottom; }

TEST(PlanBandPieces, BreaksOnlyTheBandOfTheOverWideLine) {
  constexpr int64_t kChar = 10;
  // A text line (rows 0..20), the formula line (20..50, its run at x 5 with "+" at 55 and 125 of
  // the strip), two more lines (50..70, 70..90); the strip is 180 x 90, broken for a width of 100.
  std::vector<StripBand> bands = {Band(0, 60), Band(20, 180, {Op("+", 50), Op("+", 120)}, 5), Band(50, 70),
                                  Band(70, 90)};
  const StripLayout layout = PlanBandPieces(180, 90, 100, kChar, false, bands);
  // the band's pieces as PlanStripPieces cuts a strip 180 x 30: 0..65 at 0; 55..135, too wide for
  // the indent 50, right-aligned at 20, which the last piece 125..180 keeps; placed after the rows
  // above and before the rows below
  const std::vector<StripPiece> pieces = {{0, 180, 0, 0},    {0, 65, 0, 20},   {55, 135, 20, 50},
                                          {125, 180, 20, 80}, {0, 180, 0, 110}, {0, 180, 0, 130}};
  EXPECT_EQ(layout.Pieces, pieces);
  ASSERT_EQ(layout.Pieces.size(), 6u);
  EXPECT_TRUE(SameRows(layout.Pieces[0], 0, 20));
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(SameRows(layout.Pieces[k], 20, 50)) << k;
  EXPECT_TRUE(SameRows(layout.Pieces[4], 50, 70));
  EXPECT_TRUE(SameRows(layout.Pieces[5], 70, 90));
  EXPECT_EQ(layout.Height, 90 + 2 * 30);
  EXPECT_EQ(layout.Width, kChar + 100);  // the pieces reach the break width, wider than the other bands
}

TEST(PlanBandPieces, LeavesLinesThatFitAndLinesWithoutRunsWhole) {
  struct Case {
    const char* name;
    std::vector<StripBand> bands;
    int64_t width, breakWidth;
    bool noBreak;
  } cases[] = {
      {"the drawing fits", {Band(0, 90, {Op("+", 50)}), Band(30, 80)}, 90, 100, false},
      {"no breaking asked", {Band(0, 300, {Op("+", 50)}), Band(30, 80)}, 300, 100, true},
      {"the wide line is plain text", {Band(0, 60, {Op("+", 30)}), Band(30, 300)}, 300, 100, false},
      {"the wide formula line has no operator", {Band(0, 300, {Op("a", 50)}), Band(30, 80)}, 300, 100, false},
  };
  for (Case& c : cases) {
    const StripLayout layout = PlanBandPieces(c.width, 50, c.breakWidth, 10, c.noBreak, c.bands);
    EXPECT_EQ(layout.Width, c.width) << c.name;
    EXPECT_EQ(layout.Height, 50) << c.name;
    int64_t rows = 0;
    for (const StripPiece& p : layout.Pieces) {
      EXPECT_EQ(p.Left, 0) << c.name;
      EXPECT_EQ(p.Right, c.width) << c.name;
      EXPECT_EQ(p.DestY, p.Top) << c.name;
      rows += p.Bottom - p.Top;
    }
    EXPECT_EQ(rows, 50) << c.name;
  }
}

TEST(PlanStripPieces, EndsWithManyOperatorsThatNeverFit) {
  std::vector<BreakItem> items;
  for (int i = 0; i < 1255; ++i) items.push_back(Op("+", 200 + 3 * i));
  const StripLayout layout = PlanStripPieces(5000, 20, 10, 10, false, items);
  EXPECT_GT(layout.Pieces.size(), 1u);
  EXPECT_LE(layout.Pieces.size(), items.size() + 1);
  EXPECT_EQ(layout.Height, static_cast<int64_t>(layout.Pieces.size()) * 20);
}

// --- An oracle for breaking, written from the rules and sharing no code with the breaker -----------
//
// A formula line is its words and formulas side by side on the strip. It may break at the left edge of
// a word or formula that nothing before it reaches past (the piece then ends at the furthest right
// edge before it), and at an operator of a formula more than eight characters wide ("+", "-", "*.",
// "=", "&", "|", "&S", "|S", "+Mod", "*Mod"; drawn, not reduced, breakable, and no drawn item of the
// line reaching from its left past its right edge): the piece ends with the operator's cell and the
// next one begins with it. While the rest of the line does not fit, a piece ends at the rightmost
// place between words and formulas that fits; else at the rightmost operator that fits (the first in
// item order among operators at one x); else at the place that ends leftmost (between words before
// operators, then item order). The first piece stands at 0; a later one at the indent where it fits
// there, else right-aligned to the width (at 0 when wider) with its left edge the indent from then on.
namespace oracle {

struct Formula {
  int64_t x = 0, width = 0;
  std::vector<BreakItem> items;  // x relative to the formula
};

struct Line {
  int64_t width = 0;                               // of the strip
  std::vector<Formula> formulas;
  std::vector<std::pair<int64_t, int64_t>> words;  // left and right edges
};

struct Place {
  int64_t end = 0, next = 0;
  bool betweenWords = false;
  int64_t x = 0;          // the operator's
  std::size_t order = 0;  // the operator's, counting the items of all formulas in turn
};

struct Plan {
  std::vector<StripPiece> pieces;
  int64_t width = 0, height = 0;
};

bool IsOperator(const std::string& text) {
  for (const char* op : {"+", "-", "*.", "=", "&", "|", "&S", "|S", "+Mod", "*Mod"})
    if (text == op) return true;
  return false;
}

// Every item of the line at its x on the strip, with whether its formula may be split.
struct PlacedItem {
  BreakItem item;
  bool inSplittableFormula;
};

std::vector<PlacedItem> PlacedItems(const Line& line, int64_t charUnit) {
  std::vector<PlacedItem> placed;
  for (const Formula& f : line.formulas)
    for (BreakItem item : f.items) {
      item.X = static_cast<int32_t>(f.x + item.X);
      placed.push_back({item, f.width > 8 * charUnit});
    }
  return placed;
}

std::vector<Place> Places(const Line& line, int64_t charUnit) {
  std::vector<Place> places;
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const auto& word : line.words)
    if (word.second > word.first) spans.push_back(word);
  for (const Formula& f : line.formulas)
    if (f.width > 0) spans.push_back({f.x, f.x + f.width});
  std::vector<int64_t> lefts;
  for (const auto& span : spans) lefts.push_back(span.first);
  std::sort(lefts.begin(), lefts.end());
  lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
  for (int64_t left : lefts) {
    bool clean = true, somethingBefore = false;
    int64_t end = INT64_MIN;
    for (const auto& span : spans) {
      if (span.second <= left) {
        somethingBefore = true;
        end = std::max(end, span.second);
      } else if (span.first < left) {
        clean = false;
      }
    }
    if (clean && somethingBefore) places.push_back({end, left, true, 0, 0});
  }
  const std::vector<PlacedItem> placed = PlacedItems(line, charUnit);
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const BreakItem& op = placed[k].item;
    if (!placed[k].inSplittableFormula || !IsOperator(op.Text) || op.Reduced || !op.Breakable || !op.Drawn)
      continue;
    bool across = false;
    for (const PlacedItem& other : placed)
      across = across || (other.item.Drawn && other.item.X < op.X &&
                          int64_t{other.item.X} + other.item.Width > int64_t{op.X} + op.Width);
    if (!across) places.push_back({int64_t{op.X} + op.Width, op.X, false, op.X, k});
  }
  return places;
}

Plan Pieces(const Line& line, int64_t h, int64_t b, int64_t c) {
  const int64_t w = line.width;
  bool haveEquals = false;
  int64_t equalsX = 0;
  for (const PlacedItem& p : PlacedItems(line, c))
    if (p.item.Text == "=" && p.item.Drawn && !p.item.Reduced && (!haveEquals || p.item.X < equalsX)) {
      haveEquals = true;
      equalsX = p.item.X;
    }
  int64_t indent = haveEquals && equalsX < b / 3 ? equalsX : 50;
  Plan plan;
  // Columns Left..Right as the next piece: the first at 0, a later one at the indent where it fits
  // there, else right-aligned to the width (at 0 when wider), its left edge the indent from then on.
  const auto put = [&](int64_t left, int64_t right) {
    int64_t x = 0;
    if (!plan.pieces.empty()) {
      x = indent + (right - left) <= b ? indent : std::max<int64_t>(0, b - (right - left));
      indent = x;
    }
    plan.pieces.push_back({left, right, x, static_cast<int64_t>(plan.pieces.size()) * h, 0, h});
  };
  const std::vector<Place> places = Places(line, c);
  for (int64_t start = 0;;) {
    if (w <= b || (!plan.pieces.empty() && w - start <= b - indent)) {
      put(start, w);
      break;
    }
    const int64_t room = plan.pieces.empty() ? b : b - indent;
    const Place* best = nullptr;
    // the rank of a place: fitting between words, fitting at an operator, then the rest; within each
    // the rightmost (the operator's x), resp. the leftmost end
    const auto rank = [&](const Place& p) { return p.end - start > room ? 2 : (p.betweenWords ? 0 : 1); };
    const auto better = [&](const Place& p, const Place& q) {
      if (rank(p) != rank(q)) return rank(p) < rank(q);
      if (rank(p) == 0) return p.end > q.end;
      if (rank(p) == 1) return p.x != q.x ? p.x > q.x : p.order < q.order;
      if (p.end != q.end) return p.end < q.end;
      if (p.betweenWords != q.betweenWords) return p.betweenWords;
      return p.order < q.order;
    };
    for (const Place& p : places)
      if (p.next > start && p.end > start && (best == nullptr || better(p, *best))) best = &p;
    if (best == nullptr) {
      // no place left: the rest as one piece, at the leftmost "=" when that lets the second piece fit
      if (plan.pieces.size() == 1 && haveEquals && w - start < b - equalsX) indent = equalsX;
      put(plan.pieces.empty() ? 0 : start, w);
      break;
    }
    put(start, best->end);
    start = best->next;
  }
  // the drawing reaches one unit past its widest piece when the line was broken
  int64_t right = 0;
  for (const StripPiece& p : plan.pieces) right = std::max(right, p.DestX + p.Right - p.Left);
  plan.width = plan.pieces.size() > 1 ? c + right : w;
  plan.height = static_cast<int64_t>(plan.pieces.size()) * h;
  return plan;
}

}  // namespace oracle

// A formula of the line: its box and its items, x relative to the box.
BreakRun Formula(int32_t x, int32_t width, std::vector<BreakItem> items = {}) { return {x, width, std::move(items)}; }

struct LineCase {
  const char* name;
  int64_t width, breakWidth;
  std::vector<BreakRun> runs;
  std::vector<TextWord> words;
  std::vector<StripPiece> pieces;
  int64_t extentWidth;
};

TEST(PlanLinePieces, BreaksBetweenWordsAndFormulasFirst) {
  constexpr int64_t kHeight = 30, kChar = 10;
  const LineCase cases[] = {
      // "+" at 70, 110, 150, 190 and 230 of the strip: the first piece takes the word although "+" at
      // 70 and 110 fit after it; the sum then breaks at its operators at the indent
      {"between a word and a formula before inside the formula",
       250, 150, {Formula(50, 200, {Op("+", 20), Op("+", 60), Op("+", 100), Op("+", 140), Op("+", 180)})}, {{0, 40}},
       {{0, 40, 0, 0}, {50, 120, 50, 30}, {110, 200, 50, 60}, {190, 250, 50, 90}}, 150},
      // "Logic: a|b a&b": the formulas, 31 wide, move whole to the next pieces
      {"a formula of a few characters is never split",
       162, 100, {Formula(70, 31, {Op("|", 10)}), Formula(131, 31, {Op("&", 10)})}, {{0, 60}},
       {{0, 60, 0, 0}, {70, 101, 50, 30}, {131, 162, 50, 60}}, 91},
      // a system (no break point inside) and a+b after it: a+b moves whole, no lone "+b"
      {"a short formula after a wide one moves whole",
       123, 100, {Formula(0, 62, {Op("=", 40, 0, false)}), Formula(92, 31, {Op("+", 10)})}, {},
       {{0, 62, 0, 0}, {92, 123, 50, 30}}, 91},
      // the same where not even the system fits: it is broken off where the piece is narrowest, and
      // a+b, too wide for the indent, is right-aligned
      {"nothing fits: the narrowest piece, never into the short formula",
       123, 60, {Formula(0, 62, {Op("=", 40, 0, false)}), Formula(92, 31, {Op("+", 10)})}, {},
       {{0, 62, 0, 0}, {92, 123, 29, 30}}, 72},
      {"words of the text",
       150, 100, {Formula(120, 30, {Op("+", 10)})}, {{0, 30}, {40, 70}, {80, 110}},
       {{0, 70, 0, 0}, {80, 110, 50, 30}, {120, 150, 50, 60}}, 90},
      // nothing fits the second piece: it ends at the next place and is right-aligned
      {"formulas that touch break between them", 150, 100, {Formula(0, 60), Formula(60, 60)}, {{130, 150}},
       {{0, 60, 0, 0}, {60, 120, 40, 30}, {130, 150, 40, 60}}, 110},
      {"the line fits", 100, 100, {Formula(20, 80, {Op("+", 10)})}, {{0, 10}}, {{0, 100, 0, 0}}, 100},
  };
  for (const LineCase& c : cases) {
    const StripLayout layout = PlanLinePieces(c.width, kHeight, c.breakWidth, kChar, false, c.runs, c.words);
    EXPECT_EQ(layout.Pieces, c.pieces) << c.name;
    EXPECT_EQ(layout.Width, c.extentWidth) << c.name;
    EXPECT_EQ(layout.Height, kHeight * static_cast<int64_t>(c.pieces.size())) << c.name;
  }
}

TEST(PlanLinePieces, PlansAsTheOracleOverGeneratedLines) {
  constexpr int64_t kHeight = 30, kChar = 10;
  const char* const texts[] = {"+", "-", "=", "*.", "&", "|S", "+Mod", "a", "/", "@"};
  std::mt19937 random(20261215);
  const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  int broken = 0, betweenWords = 0, atOperators = 0;
  for (int round = 0; round < 1500; ++round) {
    oracle::Line line;
    std::vector<BreakRun> runs;
    std::vector<TextWord> words;
    int64_t x = pick(0, 20);
    for (int unit = pick(1, 7); unit > 0; --unit) {
      if (pick(0, 2) == 0) {
        const int32_t width = pick(10, 60);
        words.push_back({static_cast<int32_t>(x), static_cast<int32_t>(x + width)});
        line.words.push_back({x, x + width});
        x += width;
      } else {
        BreakRun run{static_cast<int32_t>(x), pick(0, 9) == 0 ? pick(20, 80) : pick(20, 400), {}};
        // few columns, so that operators share them and pieces meet the same column again
        for (int i = pick(0, 30); i > 0; --i) {
          BreakItem item = Op(texts[pick(0, 9)], pick(0, run.Width / 8) * 8, pick(0, 9) == 0 ? 1 : 0,
                              pick(0, 9) != 0, pick(0, 9) != 0);
          item.Width = pick(0, 9) == 0 ? pick(20, 200) : pick(0, 12);
          run.Items.push_back(item);
        }
        line.formulas.push_back({run.X, run.Width, run.Items});
        runs.push_back(run);
        x += run.Width;
      }
      x += pick(0, 3) == 0 ? 0 : pick(1, 20);
    }
    line.width = x + pick(0, 10);
    const int64_t breakWidth = pick(40, 400);

    const oracle::Plan expected = oracle::Pieces(line, kHeight, breakWidth, kChar);
    const StripLayout layout = PlanLinePieces(line.width, kHeight, breakWidth, kChar, false, runs, words);
    ASSERT_EQ(layout.Pieces, expected.pieces) << "round " << round;
    for (std::size_t k = 0; k < layout.Pieces.size(); ++k)
      ASSERT_TRUE(SameRows(layout.Pieces[k], expected.pieces[k].Top, expected.pieces[k].Bottom)) << round;
    ASSERT_EQ(layout.Width, expected.width) << "round " << round;
    ASSERT_EQ(layout.Height, expected.height) << "round " << round;
    if (layout.Pieces.size() > 2) ++broken;
    for (std::size_t k = 1; k < layout.Pieces.size(); ++k)
      ++(layout.Pieces[k].Left >= layout.Pieces[k - 1].Right ? betweenWords : atOperators);
  }
  // the lines exercise breaking into several pieces, between words and formulas and inside formulas
  EXPECT_GT(broken, 200);
  EXPECT_GT(betweenWords, 200);
  EXPECT_GT(atOperators, 200);
}

// --- Runs of one line on a shared main line ---------------------------------------------------------

struct PlaceCase {
  const char* name;
  int32_t penY;
  std::vector<RunBox> boxes;           // runs 1..n
  std::vector<int32_t> measuredX;      // RunX as measured on the line
  std::vector<int32_t> textWidths;     // Document.RunTextWidth
  int32_t mainLineTop;
  std::vector<int32_t> x, top;
  int64_t descent;
};

TEST(PlaceRunsOnLine, AlignsMainLinesAndShiftsLaterRuns) {
  orbalin::Engine engine;
  const PlaceCase cases[] = {
      {"one run", 40, {{30, 10, 0}}, {20}, {60}, 40, {20}, {40}, 10},
      {"taller run with a lower main line sets the line; the other starts lower",
       100, {{30, 10, 0}, {40, 35, 15}}, {0, 140}, {60, 80}, 115, {0, 90}, {115, 100}, 20},
      {"descent from the run reaching furthest below",
       0, {{10, 40, 5}, {10, 12, 10}, {10, 10, 0}}, {0, 100, 200}, {50, 50, 50}, 10, {0, 40, 80}, {5, 0, 10}, 35},
      {"a run typeset to nothing", 0, {{0, 0, 0}, {30, 10, 0}}, {0, 40}, {0, 60}, 0, {0, 20}, {0, 0}, 10},
  };
  for (const PlaceCase& c : cases) {
    RunBox boxes[kFormulaRows + 1];
    engine.Document.RunCount = static_cast<uint16_t>(c.boxes.size());
    for (std::size_t k = 1; k <= c.boxes.size(); ++k) {
      boxes[k] = c.boxes[k - 1];
      engine.Document.RunX[k] = c.measuredX[k - 1];
      engine.Document.RunTextWidth[k] = c.textWidths[k - 1];
    }
    engine.Document.PenY = c.penY;
    EXPECT_EQ(PlaceRunsOnLine(engine, boxes), c.descent) << c.name;
    EXPECT_EQ(engine.Document.MainLineTop, c.mainLineTop) << c.name;
    for (std::size_t k = 1; k <= c.boxes.size(); ++k) {
      EXPECT_EQ(engine.Document.RunX[k], c.x[k - 1]) << c.name << " run " << k;
      EXPECT_EQ(engine.Document.RunTop[k], c.top[k - 1]) << c.name << " run " << k;
    }
  }
}

// --- Text lines on a canvas that records the text drawn -------------------------------------------

struct DrawnText {
  int x, y;
  std::string text;
  gfx::Color color;
};

// Measures every character 10 pixels wide and 18 high, and records the text drawn.
class TextRecorder : public gfx::Canvas {
 public:
  std::vector<DrawnText> texts;
  void LineTo(int x, int y) override { penX_ = x, penY_ = y; }
  void Ellipse(int, int, int, int) override {}
  void Arc(int, int, int, int, int, int, int, int) override {}
  void FillRect(const gfx::Rect&) override {}
  void TextOut(int x, int y, const std::string& text) override { texts.push_back({x, y, text, font.color}); }
  int TextWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
  int TextHeight(const std::string&) override { return 18; }
  void CopyRect(const gfx::Rect&, const gfx::Bitmap&, const gfx::Rect&) override {}
  void Draw(int, int, const gfx::Bitmap&) override {}
};

class TextLineTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    RenderRequest request;  // 800 wide on white
    request.TextColor = 0x00FF00;  // formulas in another colour than the black of plain text
    PrepareRender(engine, request);
    engine.Painting.CanvasOverride = &recorder;
  }
  void TearDown() override {
    engine.Painting.CanvasOverride = nullptr;
    ReleaseRender(engine);
  }
  // The plain text drawn, in order (formulas are drawn in ForeColor).
  std::string Drawn() const {
    std::string all;
    for (const DrawnText& t : recorder.texts)
      if (t.color == 0) all += t.text;
    return all;
  }
  TextRecorder recorder;
};

TEST_F(TextLineTest, PlainLinesAreDrawnWholeAndWidenTheDrawing) {
  LayoutDocument(engine, "first line\r\nsecond, longer line\r\nthird");
  ASSERT_EQ(recorder.texts.size(), 3u);
  EXPECT_EQ(recorder.texts[0].text, "first line");
  EXPECT_EQ(recorder.texts[1].y, 20);
  EXPECT_EQ(recorder.texts[2].y, 40);
  for (const DrawnText& t : recorder.texts) {
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.color, 0u);
  }
  EXPECT_EQ(recorder.font.color, 255u);
  EXPECT_EQ(engine.Document.ContentWidth, 190);  // the longest line, not the starting 20
  EXPECT_EQ(engine.Document.ContentHeight, 60);
  ASSERT_NE(engine.Painting.OutputBitmap, nullptr);
  EXPECT_GE(engine.Painting.OutputBitmap->Width(), engine.Document.ContentWidth);
  EXPECT_GE(engine.Painting.OutputBitmap->Height(), engine.Document.ContentHeight);
}

TEST_F(TextLineTest, ThirtyLinesAreAllDrawn) {
  std::string document;
  for (int i = 1; i <= 30; ++i) document += "line " + std::to_string(i) + "\r\n";
  LayoutDocument(engine, document);
  ASSERT_EQ(recorder.texts.size(), 30u);
  EXPECT_EQ(recorder.texts.back().y, 29 * 20);
  EXPECT_EQ(engine.Document.ContentHeight, 30 * 20);
}

TEST_F(TextLineTest, TallDocumentGrowsStripAndOutput) {
  std::string document;
  for (int i = 1; i <= 100; ++i) document += "$$" + std::to_string(i) + "$$\r";
  engine.Document.DocWidth = engine.Document.BreakWidth = 300;
  engine.Painting.OutputBitmap.reset(new gfx::Bitmap(engine.Document.DocWidth, 3 * kWorkStripHeight));
  LayoutDocument(engine, document);
  EXPECT_GT(engine.Document.ContentHeight, 1200);
  EXPECT_GE(engine.Painting.OffscreenBitmap->Height(), engine.Document.ContentHeight);
  EXPECT_GE(engine.Painting.OutputBitmap->Height(), engine.Document.ContentHeight);
}

TEST_F(TextLineTest, LoneOpeningMarkShowsEveryCharacterOnce) {
  struct Case {
    const char* line;
    const char* shown;  // the plain text drawn
    int runs;
  } cases[] = {
      {"ab$$cd", "ab$$cd", 0},
      {"ab__cd", "ab__cd", 0},
      {"x$$y$$z$$w", "xz$$w", 1},
      {"x__y__z__w", "xz__w", 1},
      {"$$$", "$$$", 0},
      {"$$a$$ $$b$$ $$c$$ $$d$$ e__f", "    e__f", 4},  // a lone mark after four runs is no fifth run
  };
  for (const Case& c : cases) {
    recorder.texts.clear();
    LayoutDocument(engine, c.line);
    EXPECT_EQ(Drawn(), c.shown) << c.line;
    EXPECT_EQ(engine.Document.RunCount, c.runs) << c.line;
  }
}

TEST_F(TextLineTest, FiveRunsOnALineAbandon) {
  EXPECT_NO_THROW(LayoutDocument(engine, "$$a$$ $$b$$ $$c$$ $$d$$"));
  EXPECT_THROW(LayoutDocument(engine, "$$a$$ $$b$$ $$c$$ $$d$$ $$e$$"), RenderAbandoned);
}

TEST_F(TextLineTest, UnderscorePairsOpenRunsAndRunsAreRewritten) {
  LayoutDocument(engine, "see __init__ here");
  EXPECT_EQ(engine.Document.DocLines[1], "see __init__ here");
  EXPECT_EQ(engine.Document.RunCount, 1);
  EXPECT_EQ(engine.Document.RunStart[1], 5);
  EXPECT_EQ(engine.Document.RunEnd[1], 12);
  std::vector<std::string> pieces;
  for (const DrawnText& t : recorder.texts)
    if (t.color == 0) pieces.push_back(t.text);
  EXPECT_EQ(pieces, (std::vector<std::string>{"see ", " here"}));
}

// The typesetter lays one-letter operands out 10 x 10 on the main line, so a + b is a 30 x 10 box.
TEST_F(TextLineTest, RunsSitOnTheTextLineWithPiecesBetween) {
  LayoutDocument(engine, "ab $$a,b,+,$$ cd $$x,y,-,$$ ef");
  ASSERT_EQ(engine.Document.RunCount, 2);
  EXPECT_EQ(engine.Document.RunX[1], 30);
  // measured on "ab __a,b,+,__ cd " (170), then the first run's box (30) in place of its text (60), less 20
  EXPECT_EQ(engine.Document.RunX[2], 120);
  EXPECT_EQ(engine.Document.RunTop[1], 0);
  EXPECT_EQ(engine.Document.RunTop[2], 0);
  EXPECT_EQ(engine.Document.RunItemCount[1], 3);
  std::vector<std::pair<int, std::string>> pieces;
  for (const DrawnText& t : recorder.texts)
    if (t.color == 0) pieces.push_back({t.x, t.text});
  const std::vector<std::pair<int, std::string>> expected = {{0, "ab "}, {70, " cd "}, {160, " ef"}};
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(engine.Document.ContentWidth, 190);
  EXPECT_EQ(engine.Document.ContentHeight, 20);  // 30 reached, one LineUnit less for a last line with a formula
  EXPECT_EQ(engine.Document.DocLines[1], "ab __a,b,+,__ cd __x,y,-,__ ef");
}

TEST_F(TextLineTest, AdjacentRunsHaveNoMiddlePiece) {
  LayoutDocument(engine, "$$a,b,+,$$$$c$$");
  ASSERT_EQ(engine.Document.RunCount, 2);
  EXPECT_EQ(engine.Document.RunEnd[1] + 1, engine.Document.RunStart[2]);
  // "__a,b,+,__" measured 100, box 30 for text 60, less 20
  EXPECT_EQ(engine.Document.RunX[2], 50);
  EXPECT_EQ(Drawn(), "");
  EXPECT_EQ(engine.Document.ContentWidth, 70);  // the tail's x: CharUnit + 50 + 10
}

TEST_F(TextLineTest, SingleRunDocumentIsTheFormulaPlusMargins) {
  const char* documents[] = {"__a,b,+,__", "__a,b,-,c,+,__", "__x,__"};
  const int32_t formulaWidths[] = {30, 50, 10};
  for (int i = 0; i < 3; ++i) {
    engine.Document.ContentWidth = engine.Document.ContentHeight = 20;
    LayoutDocument(engine, documents[i]);
    EXPECT_EQ(engine.Document.ContentWidth, formulaWidths[i] + 10) << documents[i];
    EXPECT_EQ(engine.Document.ContentHeight, 30) << documents[i];
  }
}

// A sum 150 wide, broken for a width of 100: its "+" items stand at 10, 30, ..., 130 of the run.
const char kLongSum[] = "a,b,+,c,+,d,+,e,+,f,+,g,+,h,+,";

TEST_F(TextLineTest, OverWideFormulaBreaksAtItsOperators) {
  engine.Document.DocWidth = engine.Document.BreakWidth = 100;
  LayoutDocument(engine, std::string("$$") + kLongSum + "$$");
  // pieces: 0..100 at 0 (the "+" at 90 ends it); 90..140 at 50; 130..160 at 50
  EXPECT_EQ(engine.Document.ContentWidth, 10 + 100);
  EXPECT_EQ(engine.Document.ContentHeight, 3 * 20);
  EXPECT_GE(engine.Painting.OutputBitmap->Height(), engine.Document.ContentHeight);
}

TEST_F(TextLineTest, BreakingUsesTheRunOfItsOwnLine) {
  engine.Document.DocWidth = engine.Document.BreakWidth = 100;
  // the plain line after the formula line clears the run arrays; the break run was saved before
  LayoutDocument(engine, std::string("xx $$") + kLongSum + "$$\r\nplain text");
  ASSERT_EQ(engine.Document.LineBreakRuns.size(), 1u);
  EXPECT_EQ(engine.Document.LineBreakRuns[0].X, 30);
  EXPECT_EQ(engine.Document.LineBreakRuns[0].Items.size(), 15u);
  // the formula line's band is rows 0..30 of a strip 190 x 50; its pieces: the word "xx", 0..20,
  // then the sum broken at its "+" at 60, 100 and 140 of the strip: 30..70, 60..110, 100..150 and
  // 140..190, all at 50; 5 x 30 rows, then the plain line's 20
  EXPECT_EQ(engine.Document.ContentWidth, 10 + 100);
  EXPECT_EQ(engine.Document.ContentHeight, 5 * 30 + 20);
}

// A long sum after other runs of its line moves to a piece of its own and breaks at its operators.
TEST_F(TextLineTest, EveryRunOfAnOverWideLineBreaksAtItsOperators) {
  engine.Document.DocWidth = engine.Document.BreakWidth = 100;
  struct Case {
    std::string document;
    int32_t width, height;
  } cases[] = {
      // "x" at 0 (text 20, box 10), the sum at 70 - 30 = 40 with "+" at 50, 70, ..., 170 of the strip
      // 200 x 20: pieces 0..10 (the "x"), then 40..80, 70..120, 110..160 and 150..200, all at 50
      {std::string("$$x,$$ $$") + kLongSum + "$$", 10 + 100, 5 * 20},
      // "a+b" (text 60, box 30, too narrow to split), the sum at 110 - 50 = 60 with "+" at 70, 90, ...,
      // 190 of the strip 220 x 20: pieces 0..30, then 60..100, 90..140, 130..180 and 170..220 at 50
      {std::string("$$a,b,+,$$ $$") + kLongSum + "$$", 10 + 100, 5 * 20},
      // the same line as the first above, among other lines: its band is 30 rows high
      {std::string("$$x,$$ $$") + kLongSum + "$$\r\nplain text", 10 + 100, 5 * 30 + 20},
  };
  for (const Case& c : cases) {
    engine.Document.ContentWidth = engine.Document.ContentHeight = 20;
    LayoutDocument(engine, c.document);
    EXPECT_EQ(engine.Document.ContentWidth, c.width) << c.document;
    EXPECT_EQ(engine.Document.ContentHeight, c.height) << c.document;
  }
}

// A text line as the rules of the text line place it: the plain-text pieces before the first run at 0,
// between two runs and after the last one unit right of the box before them, every character 10 wide
// on this canvas; the formulas where the render recorded their boxes and items.
oracle::Line LineAsPlaced(const std::string& text, const std::vector<RunRecord>& runs, int64_t charUnit) {
  oracle::Line line;
  const auto addText = [&line](const std::string& piece, int64_t x) {
    line.width = std::max<int64_t>(line.width, x + 10 * static_cast<int64_t>(piece.size()));
    for (std::size_t i = 0; i < piece.size(); ++i)
      if (piece[i] != ' ' && (i == 0 || piece[i - 1] == ' ')) {
        const std::size_t end = std::min(piece.find(' ', i), piece.size());
        line.words.push_back({x + 10 * static_cast<int64_t>(i), x + 10 * static_cast<int64_t>(end)});
      }
  };
  std::size_t from = 0;
  int64_t x = 0;
  for (const RunRecord& run : runs) {
    const std::size_t open = text.find("$$", from), close = text.find("$$", open + 2);
    addText(text.substr(from, open - from), x);
    oracle::Formula formula{run.X, run.Width, {}};
    for (const LayoutItem& item : run.Items) {
      BreakItem seen;
      seen.Text = item.Text;
      seen.X = item.X;
      seen.Width = item.Width;
      seen.Reduced = item.Reduced;
      seen.Breakable = item.Breakable;
      seen.Drawn = item.Owner == run.Owner;
      formula.items.push_back(seen);
    }
    line.formulas.push_back(formula);
    line.width = std::max<int64_t>(line.width, formula.x + formula.width);
    x = charUnit + formula.x + formula.width;
    from = close + 2;
  }
  addText(text.substr(from), x);
  return line;
}

// Lines of text and formulas broken at several widths as the oracle breaks them, both the drawing's
// extent and the pieces planned from what the render left for the layout; a formula of a few
// characters is never cut.
TEST_F(TextLineTest, BreaksLinesAsTheOracle) {
  const std::string lines[] = {
      "Logic: $$a,b,|,$$ $$a,b,&,$$ $$a,b,or,$$ $$a,b,and,$$",
      "Systems: $$x,y,+,3,=,x,y,-,1,=,&e,$$ and $$a,b,+,$$",
      "$$x,y,+,3,=,x,y,-,1,=,&e,$$ $$a,b,+,$$",
      "Solve $$p,q,+,a,b,+,c,+,d,+,e,+,f,+,g,+,h,=,a,b,-,c,=,&e,a,b,*,c,=,&e,+,$$ now",
      "Matrices: $$A,a,b,c,d,(2;2),=,$$ and $$1,0,0,0,1,0,0,0,1,(3;3),$$",
      "Text with words $$a,b,+,c,+,d,+,e,+,f,+,g,+,h,+,i,+,j,+,k,+,l,+,m,+,n,+,o,+,p,+,$$ and more words after it",
      "$$y,a,b,/,c,d,/,+,x,1,+,2,^,+,x,y,+,sqrt(),+,=,$$ and $$x,1,+,y,/,$$",
      std::string("$$") + kLongSum + "$$",
  };
  const int32_t widths[] = {800, 300, 200, 150, 100};
  constexpr int64_t kChar = 10, kLine = 10;
  engine.Document.KeepRunRecords = true;
  int broken = 0;
  for (const std::string& text : lines) {
    for (const int32_t width : widths) {
      const std::string name = text + " at " + std::to_string(width);
      engine.Document.DocWidth = engine.Document.BreakWidth = width;
      engine.Document.ContentWidth = engine.Document.ContentHeight = 20;
      engine.Document.RunRecords.clear();
      LayoutDocument(engine, text);
      const oracle::Line line = LineAsPlaced(text, engine.Document.RunRecords, kChar);
      // the line's band: its main line at the deepest line top of its runs, a line unit at least
      // below it, two more, less one for the last line of a document holding a formula
      int64_t mainLine = 0, descent = kLine;
      for (const RunRecord& run : engine.Document.RunRecords) {
        mainLine = std::max<int64_t>(mainLine, run.LineTop);
        descent = std::max<int64_t>(descent, run.Height - run.LineTop);
      }
      const int64_t height = mainLine + descent + 2 * kLine - kLine;
      const oracle::Plan plan = oracle::Pieces(line, height, width, kChar);

      EXPECT_EQ(engine.Document.ContentWidth, plan.width) << name;
      EXPECT_EQ(engine.Document.ContentHeight, plan.height) << name;
      std::vector<StripBand> bands = engine.Document.StripBands;
      const StripLayout layout = PlanBandPieces(line.width, height, width, kChar, false, bands);
      EXPECT_EQ(layout.Pieces, plan.pieces) << name;
      for (const oracle::Formula& formula : line.formulas) {
        if (formula.width > 8 * kChar) continue;
        for (const StripPiece& piece : layout.Pieces)
          for (const int64_t edge : {piece.Left, piece.Right})
            EXPECT_FALSE(edge > formula.x && edge < formula.x + formula.width)
                << name << ": a formula " << formula.width << " wide cut at " << edge;
      }
      if (plan.pieces.size() > 1) ++broken;
    }
  }
  engine.Document.KeepRunRecords = false;
  engine.Document.RunRecords.clear();
  EXPECT_GT(broken, 20);  // most lines are broken at the narrower widths
}

TEST_F(TextLineTest, OverWideFormulaAmongOtherLinesBreaksWithinItsBand) {
  engine.Document.DocWidth = engine.Document.BreakWidth = 100;
  LayoutDocument(engine, std::string("first\r\n$$") + kLongSum + "$$\r\nthird\r\nfourth line");
  // bands: rows 0..20, the formula line 20..50 (160 wide), 50..70, 70..90 (110 wide)
  ASSERT_EQ(engine.Document.StripBands.size(), 4u);
  // the formula's pieces take 3 x 30 rows after the first line, then the two lines follow
  EXPECT_EQ(engine.Document.ContentHeight, 20 + 3 * 30 + 20 + 20);
  EXPECT_EQ(engine.Document.ContentWidth, 10 + 100);  // the pieces reach 100, as far as "fourth line"
}

TEST_F(TextLineTest, OneLineDocumentBreaksOverTheWholeStrip) {
  engine.Document.DocWidth = engine.Document.BreakWidth = 100;
  LayoutDocument(engine, std::string("$$") + kLongSum + "$$");
  ASSERT_EQ(engine.Document.StripBands.size(), 1u);
  // the strip 160 x 20 (30 less a line unit, the last line holding a formula): pieces of 20 rows
  EXPECT_EQ(engine.Document.ContentHeight, 3 * 20);
}

TEST_F(TextLineTest, EditorModeKeepsTheControlFilled) {
  engine.Document.EditorMode = 1;
  engine.Document.EditorMinHeight = 300;
  LayoutDocument(engine, "");
  EXPECT_EQ(engine.Document.DocLineCount, 0);
  EXPECT_EQ(engine.Document.ContentWidth, 800);
  EXPECT_EQ(engine.Document.ContentHeight, 300);
  engine.Document.EditorMode = 0;
  engine.Document.EditorMinHeight = 0;
  engine.Document.ContentWidth = engine.Document.ContentHeight = 20;
  LayoutDocument(engine, "");
  EXPECT_EQ(engine.Document.ContentWidth, 20);
  EXPECT_EQ(engine.Document.ContentHeight, 20);
}

TEST_F(TextLineTest, FigureBlockIsHandedOverAndTheWalkGoesOnAfterIt) {
  LayoutDocument(engine, "before\r$Fig. 1\r&&P: A(0,0)\r&&L: [A,A]\rafter");
  int beforeY = -1, afterY = -1;
  for (const DrawnText& t : recorder.texts) {
    EXPECT_EQ(t.text.find("&&"), std::string::npos) << "a body line was drawn as text: " << t.text;
    if (t.text == "before") beforeY = t.y;
    if (t.text == "after") afterY = t.y;
  }
  EXPECT_EQ(beforeY, 0);
  EXPECT_GT(afterY, beforeY);
  EXPECT_EQ(engine.Document.DocLines[5], "after");
}

TEST_F(TextLineTest, DrawingBeyondThePixelBudgetAbandons) {
  // the strip of 200000 x 400 pixels is beyond the budget
  EXPECT_NO_THROW(LayoutDocument(engine, std::string(6000, 'x')));  // the drawing is 60000 x 20
  EXPECT_GE(engine.Painting.OutputBitmap->Width(), 60000);
  EXPECT_THROW(LayoutDocument(engine, std::string(20000, 'x')), RenderAbandoned);
}

TEST_F(TextLineTest, StripIsPreparedForTheBlocks) {
  recorder.pen.color = 0x123456;
  recorder.pen.width = 3;
  recorder.pen.style = gfx::PenStyle::Dot;
  recorder.font.name = "Symbol";
  recorder.font.height = 40;
  LayoutDocument(engine, "plain");
  EXPECT_EQ(recorder.pen.color, 0xFF0000u);
  EXPECT_EQ(recorder.pen.width, 1);
  EXPECT_EQ(recorder.pen.style, gfx::PenStyle::Solid);
  EXPECT_EQ(recorder.font.name, "Courier New");
  EXPECT_EQ(recorder.font.height, 18);
  EXPECT_EQ(recorder.brush.style, gfx::BrushStyle::Clear);
  EXPECT_EQ(engine.Painting.OffscreenBitmap->Width(), engine.Document.ContentWidth);
  EXPECT_EQ(engine.Painting.OffscreenBitmap->Height(), engine.Document.ContentHeight);
}

}  // namespace
}  // namespace orbalin
