/*
 * Draws the formula painter's hand-made signs as pen strokes and arcs on the engine's canvas, each
 * placed from an item's box (x, y, h, w). Local helpers turn a point list into one polyline (Run),
 * forward arcs, truncate or round quotients (T, R), and replay zero-separated offset runs for the
 * Gothic capitals. DrawDelimiterOverInk measures the ink of a sample line in the current font and
 * picks a drawing from a table indexed by Delimiter, so the enum and that table must stay in the
 * same order. WriteSymbolChar switches the face to "Symbol" for one character and then back to
 * "Courier New".
 */
#include "engine/paint/glyphs.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/big_operator_signs.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/fonts.h"

namespace orbalin {

namespace {

struct Point {
  int32_t x;
  int32_t y;
};

// A move to the first point and lines through the others.
void Run(Engine& engine, std::initializer_list<Point> points) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  // Only the first point is a move, so each Run is its own polyline and never joins the previous
  // one; a single point only moves the position, and an empty list draws nothing.
  bool first = true;
  for (const Point& p : points) {
    if (first) {
      canvas.MoveTo(p.x, p.y);
    } else {
      canvas.LineTo(p.x, p.y);
    }
    first = false;
  }
}

// The first four coordinates are the bounding box and the last four the start and end points, as
// every arc in this file passes them.
void Arc(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
         int32_t y4) {
  engine.Painting.Canvas().Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

// T(num / den) and R(num / den) of the drawings: the real quotient truncated toward zero or rounded
// with halves to even.
int32_t T(long double num, long double den = 1) { return Trunc(num / den); }
// R(5, 2) is 2 and R(7, 2) is 4, because halves go to the even neighbour; T(-7, 2) is -3. Both
// take long double so that callers can pass fractional numerators such as 1.5L * e.
int32_t R(long double num, long double den = 1) { return Round(num / den); }

// The cell height of the current font in pixels (a negative height is minus the em size).
int64_t FontCellHeight(Engine& engine) {
  // WriteSymbolChar changes only the face name before calling here, so the height is that of the
  // surrounding text.
  const int64_t height = engine.Painting.Canvas().font.height;
  return height < 0 ? -height : height;
}

// A share of the cell height, truncated.
struct CellShare {
  int64_t Num;
  int64_t Den;
  // Multiplying before dividing truncates only once: a cell of 18 gives 10 for 5/9, 3 for 1/6 and
  // 13 for 3/4. A result outside 32 bits abandons with kPlaceholderTooLarge.
  int32_t Of(int64_t cell) const { return CheckedI32(cell * Num / Den, reason::kPlaceholderTooLarge); }
};

// The placeholder's outline: as wide as 5/9 of the cell height, from 1/6 to 3/4 of it down (the band
// of the small letters).
constexpr CellShare kPlaceholderWidth{5, 9};
constexpr CellShare kPlaceholderTop{1, 6};
constexpr CellShare kPlaceholderBottom{3, 4};

// The placeholder sign: an outlined box over the letter band of one character cell, drawn with a
// 1-pixel pen in the font colour; the pen is left as it was.
void DrawPlaceholderSign(Engine& engine, int32_t x, int32_t y) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const int64_t cell = FontCellHeight(engine);
  const int32_t width = kPlaceholderWidth.Of(cell);
  const int32_t top = y + kPlaceholderTop.Of(cell);
  const int32_t bottom = y + kPlaceholderBottom.Of(cell);
  // For that cell the outline spans columns x + 1 to x + 8 and rows y + 3 to y + 13: one pixel in
  // from the left edge of the 10-pixel width and two in from the right.
  const int32_t left = x + 1;
  const int32_t right = x + width - 2;
  // The pen is copied whole and put back after the run, so the caller's colour, width and style
  // survive; the box takes the font colour, which PlaceholderSign in item_codes sets to green
  // beforehand.
  const gfx::Pen saved = canvas.pen;
  canvas.pen.color = canvas.font.color;
  canvas.pen.width = 1;
  canvas.pen.style = gfx::PenStyle::Solid;
  // Five points ending where they began close the rectangle in one polyline.
  Run(engine, {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}});
  canvas.pen = saved;
}

// The top line of the big logical and set operators.
int32_t BigOperatorTop(int32_t y, int32_t h) { return y + LineSignDrop(h); }

// Half the stroke width of the square brackets, floors and ceilings.
int32_t BracketArm(int32_t w) { return (w - 1) / 2; }

// Gothic capitals: runs of (dx, dy) offsets, each run a move followed by lines; {0, 0} ends a run
// (no capital has a point there).
struct Offset {
  int8_t dx;
  int8_t dy;
};

// N comes from the array's own size, so each table is drawn to its last entry with no count to
// keep in step.
template <std::size_t N>
void DrawOffsetRuns(Engine& engine, int32_t x, int32_t y, const Offset (&offsets)[N]) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  bool runStart = true;
  for (const Offset& o : offsets) {
    // A {0, 0} entry is never drawn; it only makes the next entry a move, so two in a row, or one
    // at the end, change nothing.
    if (o.dx == 0 && o.dy == 0) {
      runStart = true;
      continue;
    }
    if (runStart) {
      canvas.MoveTo(x + o.dx, y + o.dy);
    } else {
      canvas.LineTo(x + o.dx, y + o.dy);
    }
    runStart = false;
  }
}

// Entries are pixel offsets from (x, y), and each table opens with a run, so its first entry is a
// move.
const Offset kGothicA[] = {{3, 5}, {2, 5}, {1, 6}, {4, 6}, {4, 8},  {3, 9},  {3, 10}, {2, 10}, {2, 14},
                           {4, 14}, {7, 11}, {7, 6}, {8, 5}, {0, 0}, {2, 5},  {2, 6},  {0, 0},  {3, 7},
                           {3, 8}, {0, 0}, {1, 11}, {1, 13}, {0, 0}, {6, 6},  {7, 6},  {0, 0},  {7, 12},
                           {7, 14}, {8, 14}};
const Offset kGothicB[] = {{1, 6},  {3, 6}, {3, 10}, {2, 10}, {2, 12}, {4, 14}, {6, 14}, {7, 13},
                           {7, 9},  {6, 9}, {6, 7},  {7, 7},  {7, 5},  {5, 5},  {4, 6},  {0, 0},
                           {2, 5},  {2, 6}, {0, 0},  {4, 8},  {4, 9},  {0, 0},  {1, 12}, {2, 12},
                           {0, 0},  {8, 10}, {8, 12}};
const Offset kGothicC[] = {{4, 11}, {5, 10}, {5, 6},  {4, 5},  {3, 5},  {1, 7},  {1, 12}, {2, 12},
                           {2, 13}, {3, 13}, {3, 14}, {5, 14}, {5, 13}, {6, 13}, {7, 12}, {0, 0},
                           {6, 6},  {7, 6},  {8, 5}};
const Offset kGothicD[] = {{1, 7},  {1, 6},  {2, 5},  {6, 5},  {6, 6},  {7, 6},  {7, 7},  {8, 7},
                           {8, 11}, {7, 12}, {7, 13}, {6, 13}, {6, 14}, {3, 14}, {3, 12}, {4, 12},
                           {4, 8},  {3, 8},  {3, 7},  {0, 0},  {5, 6},  {7, 8},  {7, 11}, {0, 0},
                           {5, 10}, {5, 11}, {0, 0},  {1, 14}, {1, 13}, {2, 13}, {2, 11}};
const Offset kGothicH[] = {{1, 12}, {1, 13}, {2, 13}, {3, 12}, {3, 8}, {7, 8}, {6, 9}, {7, 9},
                           {7, 12}, {6, 13}, {4, 13}, {3, 14}, {0, 0}, {2, 6}, {2, 7}, {3, 7},
                           {2, 5},  {4, 5},  {5, 6},  {6, 6},  {6, 5}};
const Offset kGothicM[] = {{1, 6}, {2, 5},  {2, 13}, {1, 14}, {0, 0}, {4, 6}, {5, 5}, {5, 13},
                           {4, 14}, {0, 0}, {7, 6},  {8, 5},  {8, 13}, {9, 14}, {10, 13}, {0, 0},
                           {3, 7}, {3, 10}, {0, 0},  {6, 7},  {6, 10}, {0, 0}, {9, 7}, {9, 10}};
const Offset kGothicP[] = {{1, 8},  {2, 7}, {1, 6},  {1, 5},  {3, 5}, {4, 6},  {5, 5},  {6, 5},
                           {7, 6},  {7, 7}, {8, 6},  {8, 10}, {7, 11}, {5, 11}, {4, 10}, {4, 6},
                           {0, 0},  {2, 11}, {3, 10}, {4, 11}, {4, 14}};

}  // namespace

void WriteSymbolChar(Engine& engine, int32_t x, int32_t y, unsigned char code, int32_t room) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  // The face changes before the placeholder test, so both paths end at the same reset below; size
  // and colour stay as the caller set them.
  canvas.font.name = "Symbol";
  if (code == notation::kPlaceholderSymbolCode) {
    DrawPlaceholderSign(engine, x, y);
  } else {
    const std::string sign(1, static_cast<char>(code));
    // CondenseToRoom may narrow the font's width; setting the width back to 0 after the output
    // limits the condensing to this one character.
    CondenseToRoom(engine.Fonts, canvas.font, sign, room);
    canvas.TextOut(x, y, sign);
    canvas.font.width = 0;
  }
  // The face becomes "Courier New" whatever face was set before the call.
  canvas.font.name = "Courier New";
}

void DrawPlaceholderBox(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // For h = 16: t = y + 7 and u = y + 17, and the box runs from x + 2 to x + w - 2; integer
  // division truncates the quarters.
  const int32_t t = y + 3 + h / 4;
  const int32_t u = y + 5 + 3 * h / 4;
  Run(engine, {{x + 2, t}, {x + w - 2, t}, {x + w - 2, u}, {x + 2, u}, {x + 2, t}});
}

void DrawMinusBar(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // For h = 15 the bar lies at y + 13, four fifths down the box plus one row, from column x to x +
  // w - 1.
  const int32_t v = y + 1 + 4 * h / 5;
  Run(engine, {{x, v}, {x + w - 1, v}});
}

// length is the offset of the end point from the start.
void DrawHorizontalRule(Engine& engine, int32_t x, int32_t y, int32_t length) {
  Run(engine, {{x, y}, {x + length, y}});
}

void DrawVerticalRule(Engine& engine, int32_t x, int32_t y, int32_t length) { Run(engine, {{x, y}, {x, y + length}}); }

void DrawMinusPlus(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // With h = 16 and w = 9: bars at y + 7 and y + 15, and the stem at column x + 3 from y + 10 to y
  // + 20, so the stem crosses only the lower bar, giving the minus above the plus.
  const int32_t minusY = y + 3 + h / 4;
  const int32_t plusY = y + 3 + 3 * h / 4;
  const int32_t stemX = x + w / 2 - 1;
  Run(engine, {{x + 1, minusY}, {x + w - 2, minusY}});
  Run(engine, {{x + 1, plusY}, {x + w - 2, plusY}});
  Run(engine, {{stemX, y + 2 + h / 2}, {stemX, y + h + 4}});
}

void DrawVectorArrow(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t m = y + 2 + h / 2;
  // k, a third of w, sets both the length and the spread of the head: w = 12 gives a shaft from x
  // to x + 10 and barbs back to x + 6 at m - 4 and m + 4. The second run starts again at the tip
  // for the lower barb.
  const int32_t k = w / 3;
  Run(engine, {{x, m}, {x + w - 2, m}, {x + w - 2 - k, m - k}});
  Run(engine, {{x + w - 2, m}, {x + w - 2 - k, m + k}});
}

void DrawDoubleArrowRight(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // For h = 15: a = 5, c = 10 and m = R(7.5) = 8, so the bars lie at y + 9 and y + 14 and both
  // head strokes meet at y + 11, at column x + w - 3, five columns past the bars' ends.
  const int32_t a = R(h, 3), c = R(2 * h, 3), m = R(h, 2);
  Run(engine, {{x + 2, y + 4 + a}, {x + w - 8, y + 4 + a}});
  Run(engine, {{x + 2, y + 4 + c}, {x + w - 8, y + 4 + c}});
  Run(engine, {{x + w - 10, y + 2 + a}, {x + w - 3, y + 3 + m}});
  Run(engine, {{x + w - 10, y + 7 + c}, {x + w - 3, y + 3 + m}});
}

void DrawDoubleArrowLeft(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // The mirror of DrawDoubleArrowRight: the tip is at column x, and the bars run from x + 5 to x +
  // w - 5.
  const int32_t a = R(h, 3), c = R(2 * h, 3), m = R(h, 2);
  Run(engine, {{x + 5, y + 4 + a}, {x + w - 5, y + 4 + a}});
  Run(engine, {{x + 5, y + 4 + c}, {x + w - 5, y + 4 + c}});
  Run(engine, {{x + 7, y + 2 + a}, {x, y + 3 + m}});
  Run(engine, {{x + 7, y + 7 + c}, {x, y + 3 + m}});
}

void DrawRadical(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w, int32_t lineUnit) {
  // m, half way down the box, is where the short tick ends; t, half a line unit down, holds the
  // overbar and depends on lineUnit, not on h. For h = 16 and lineUnit = 16: m = y + 12, t = y +
  // 9, and the rising stroke reaches column x + T(36, 5) = x + 7.
  const int32_t m = y + 3 + (h + 2) / 2;
  const int32_t t = y + 1 + lineUnit / 2;
  Run(engine, {{x + 2, y + h + 4}, {x + 2, m}});
  // The overbar ends 3 columns past x + w.
  Run(engine, {{x - 1, m}, {x + 3, m}, {x + 3, y + h + 4}, {x + T(2 * (h + 2), 5), t}, {x + w + 3, t}});
}

void DrawNegationSlash(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // The run returns to its first point, so the current position is left at the top of the slash.
  Run(engine, {{x + w - 3, y + 6}, {x + 2, y + h + 1}, {x + w - 3, y + 6}});
}

void DrawCross(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  Run(engine, {{x + 1, y + 6}, {x + w - 2, y + h + 5}});
  Run(engine, {{x + 1, y + h + 4}, {x + w - 2, y + 5}});
}

void DrawDivisionSign(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // The bar crosses the box at about mid-height; the colon, in whatever font the canvas holds, is
  // written from the box's top at x + 2.
  const int32_t m = y + 5 + R(h, 2);
  Run(engine, {{x + 2, m}, {x + w, m}});
  engine.Painting.Canvas().TextOut(x + 2, y, ":");
}

// The tall parentheses are arcs of the circle through the top end, the extreme point of the bulge
// and the bottom end; d is the depth of the bulge. Without depth the circle degenerates into the
// straight line between the two ends, which is drawn instead.
void DrawBigLeftParen(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // d, the bulge depth, is taken in 64 bits so that sums with it cannot overflow before CheckedI32
  // checks the end column.
  const int64_t d = static_cast<int64_t>(w) - 6;
  const int32_t left = x + 3, top = y + 5;
  // A zero depth would divide by zero in hh / (4 * d).
  if (d == 0) {
    Run(engine, {{left, top}, {left, top + h}});
    return;
  }
  const long double hh = static_cast<long double>(h) * h;
  // The box is a square whose side, hh / (4d) + d, is the circle's diameter; its left edge is at
  // left and its centre at mid-height, and both ends sit at column left + d. For h = 40 and d = 4
  // the radius is 52, so the box runs from row top - 32 to top + 72 and from column left to left +
  // 104.
  Arc(engine, left, top + T(h / 2.0L - d / 2.0L - hh / (8 * d)), left + T(hh / (4 * d) + d),
      top + T(h / 2.0L + d / 2.0L + hh / (8 * d)), CheckedI32(left + d, reason::kBracketTooWide), top,
      CheckedI32(left + d, reason::kBracketTooWide), top + h);
}

void DrawBigRightParen(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // The same circle, mirrored: the ends sit at column right and the box's right edge at right + d,
  // and the top starts at y + 4, one row higher than the left parenthesis' y + 5.
  const int64_t d = static_cast<int64_t>(w) - 6;
  const int32_t right = x + 2, top = y + 4;
  if (d == 0) {
    Run(engine, {{right, top + h}, {right, top}});
    return;
  }
  const long double hh = static_cast<long double>(h) * h;
  Arc(engine, right - T(hh / (4 * d)), top + T(h / 2.0L - d / 2.0L - hh / (8 * d)),
      CheckedI32(right + d, reason::kBracketTooWide), top + T(h / 2.0L + d / 2.0L + hh / (8 * d)), right, top + h,
      right, top);
}

void DrawBigLeftBracket(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // k = (w - 1) / 2 is the length of the serifs: w = 9 gives 4, and w = 1 gives 0, a bare stem.
  const int32_t k = BracketArm(w);
  // The stem stands at x + 4, from y + 1 to y + 1 + h, with serifs at both ends pointing right.
  Run(engine, {{x + 4 + k, y + 1}, {x + 4, y + 1}, {x + 4, y + 1 + h}, {x + 4 + k, y + 1 + h}});
}

void DrawBigRightBracket(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t k = BracketArm(w);
  // The stem stands at x + k, and the serifs point left to column x.
  Run(engine, {{x, y + 1}, {x + k, y + 1}, {x + k, y + 1 + h}, {x, y + 1 + h}});
}

void DrawLeftFloor(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t k = BracketArm(w);
  // A floor keeps only the bottom serif; it starts at y + 3, two rows lower than the brackets, as
  // its offsets in kDelimiterGlyphs reflect.
  Run(engine, {{x + 4, y + 3}, {x + 4, y + 3 + h}, {x + 4 + k, y + 3 + h}});
}

void DrawRightFloor(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t k = BracketArm(w);
  Run(engine, {{x + k, y + 3}, {x + k, y + 3 + h}, {x, y + 3 + h}});
}

void DrawLeftCeiling(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t k = BracketArm(w);
  // A ceiling keeps only the top serif and starts at y + 4.
  Run(engine, {{x + 4 + k, y + 4}, {x + 4, y + 4}, {x + 4, y + 4 + h}});
}

void DrawRightCeiling(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t k = BracketArm(w);
  Run(engine, {{x, y + 4}, {x + k, y + 4}, {x + k, y + 4 + h}});
}

namespace {

// The two straight strokes of a brace, shared by both braces.
void BraceStrokes(Engine& engine, int32_t s, int32_t t, int32_t e, int32_t H) {
  // The straight parts leave a gap of e rows around the middle, H / 2, for the middle hooks, and e
  // / 2 rows at each end for the end hooks: for e = 8 and H = 40 they run from t + 4 to t + 16 and
  // from t + 24 to t + 36.
  Run(engine, {{s, t + R(e, 2)}, {s, t + R(H - e, 2)}});
  Run(engine, {{s, t + R(H + e, 2)}, {s, t + R(H - e / 2.0L)}});
}

}  // namespace

void DrawBigLeftBrace(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // e is the hook size (w - 1 here, w in the right brace), H the full height, and s, half a hook
  // in from x, the column of the straight parts.
  const int32_t e = w - 1, H = h + 4, t = y + 1, s = x + R(e, 2);
  BraceStrokes(engine, s, t, e, H);
  // Each hook is a quarter of a circle of diameter e. The top one, in the box from (s, t) to (x +
  // 1.5e, t + e), joins the stroke's top at (s, t + e/2) to (x + e, t); the two middle ones meet
  // at the point (x, t + H/2), and the bottom one mirrors the top.
  Arc(engine, s, t, x + R(1.5L * e), t + e, x + e, t, s, t + R(e, 2));
  Arc(engine, x + R(-e, 2), t + R(H / 2.0L - e), s, t + R(H, 2), x, t + R(H, 2), s, t + R(H - e, 2));
  Arc(engine, x + R(-e, 2), t + R(H, 2), s, t + R(H, 2) + e, s, t + R(H + e, 2), x, t + R(H, 2));
  Arc(engine, s, t + H - e, x + R(1.5L * e), t + H, s, t + R(H - e / 2.0L), x + e, t + H);
}

void DrawBigRightBrace(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // The mirror of the left brace, with e = w: the middle hooks meet at column x + e, and the end
  // hooks reach back to column x.
  const int32_t e = w, H = h + 4, t = y + 1, s = x + R(e, 2);
  BraceStrokes(engine, s, t, e, H);
  Arc(engine, x + R(-e, 2), t, s, t + e, s, t + R(e, 2), x, t);
  Arc(engine, s, t + R(H / 2.0L - e), x + R(1.5L * e), t + R(H, 2), s, t + R(H - e, 2), x + e, t + R(H, 2));
  Arc(engine, s, t + R(H, 2), x + R(1.5L * e), t + R(H, 2) + e, x + e, t + R(H, 2), s, t + R(H + e, 2));
  Arc(engine, x + R(-e, 2), t + H - e, s, t + H, x, t + H, s, t + R(H - e / 2.0L));
}

namespace {

using GlyphFn = void (*)(Engine&, int32_t, int32_t, int32_t, int32_t);

// A delimiter's drawing and the rows it paints for a box at y, h high: from y + Top to y + h + Bottom.
// The arcs of the parentheses and braces end a row short of the points they are drawn between at one
// end or the other; their rows are taken so that they reach the rows asked for, or one further.
struct DelimiterGlyph {
  GlyphFn Draw;
  int32_t Top;
  int32_t Bottom;
};

// In the order of Delimiter.
constexpr DelimiterGlyph kDelimiterGlyphs[] = {
    {DrawBigLeftParen, 5, 4},  {DrawBigRightParen, 5, 3}, {DrawBigLeftBracket, 1, 1}, {DrawBigRightBracket, 1, 1},
    {DrawBigLeftBrace, 1, 4},  {DrawBigRightBrace, 1, 4}, {DrawMiddleBar, 3, 5},      {DrawDoubleBar, 3, 5},
    {DrawLeftFloor, 3, 3},     {DrawRightFloor, 3, 3},    {DrawLeftCeiling, 4, 3},    {DrawRightCeiling, 4, 3},
};

// The ink of a line of text: tall letters and one-line brackets above, descenders below.
constexpr char kLineInk[] = "bdfhklgjpqy([{|";

}  // namespace

void DrawDelimiterOverInk(Engine& engine, Delimiter kind, int32_t x, int32_t y, int32_t h, int32_t w,
                          int32_t lineUnit) {
  // y stays within +-2^29 and h, the line unit and the ink within 16 bits: nothing here leaves 32 bits.
  const DelimiterGlyph& glyph = kDelimiterGlyphs[static_cast<int>(kind)];
  // The ink of kLineInk gives, from a line's top, the highest and lowest inked rows any line can
  // have; ink.bottom is taken as one past the last.
  const gfx::Rect ink = engine.Fonts.TextInk(engine.Painting.Canvas().font, kLineInk);
  const int32_t firstRow = y + ink.top;
  // y + max(h, lineUnit) - lineUnit is the top of the box's last line, so a box shorter than one
  // line counts as one line. For h = 48, lineUnit = 16 and ink rows 3 to 19: firstRow = y + 3 and
  // lastRow = y + 50.
  const int32_t lastRow = y + std::max(h, lineUnit) - lineUnit + ink.bottom - 1;
  const int32_t glyphY = firstRow - glyph.Top;
  // The drawing is moved up by Top and shortened by Bottom so that its own offsets land on those
  // rows: in that example a left parenthesis gets glyphY = y - 2 and height 48, and draws from y +
  // 3 to y + 51, one row past lastRow.
  glyph.Draw(engine, x, glyphY, lastRow - glyph.Bottom - glyphY, w);
}

void DrawNotSuperset(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // The slash comes first, then the Symbol character at x + 1, after which the face is back to
  // Courier New.
  Run(engine, {{x, y + h + 3}, {x + w - 1, y + 5}});
  WriteSymbolChar(engine, x + 1, y, 0xC9);
}

void DrawInvertedExclamation(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // Both strokes stand at c, two columns left of the middle: the short upper one is the dot, and
  // the long one reaches y + h + 6.
  const int32_t c = x + w / 2 - 2;
  Run(engine, {{c, y + 6}, {c, y + 7}});
  Run(engine, {{c, y + 8}, {c, y + h + 6}});
}

void DrawMiddleBar(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t c = x + w / 2;
  Run(engine, {{c, y + 3}, {c, y + h + 6}});
}

void DrawDoubleBar(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // For w = 12 the bars stand at x + 3 and x + 9.
  Run(engine, {{x + w / 4, y + 3}, {x + w / 4, y + h + 6}});
  Run(engine, {{x + 3 * w / 4, y + 3}, {x + 3 * w / 4, y + h + 6}});
}

void DrawNotContains(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // As in DrawNotSuperset, with the Symbol character one column further right.
  Run(engine, {{x + 1, y + h + 3}, {x + w - 1, y + 5}});
  WriteSymbolChar(engine, x + 2, y, '\'');
}

void DrawBigOr(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  // LineSign in item_codes passes y as its wanted line minus LineSignDrop(h), so b, which adds the
  // drop back, is that line.
  const int32_t b = BigOperatorTop(y, h);
  // From the top left down to the middle of the bottom row and up to the top right; the two top
  // ends are a row apart.
  Run(engine, {{x, b + 1}, {x + w / 2, b + h}, {x + w, b}});
}

void DrawBigAnd(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t b = BigOperatorTop(y, h);
  // The same three points turned over: the apex at the middle of row b + 1 and the feet on the
  // bottom rows.
  Run(engine, {{x, b + h - 1}, {x + w / 2, b + 1}, {x + w, b + h}});
}

void DrawBigUnion(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t b = BigOperatorTop(y, h);
  // m is the middle row; the stems go one row past it so that they meet the arc.
  const int32_t m = b + h / 2;
  Run(engine, {{x + 1, b}, {x + 1, m + 1}});
  Run(engine, {{x, b}, {x + 2, b}});
  Run(engine, {{x + w - 5, b}, {x + w - 5, m + 1}});
  // The arc takes the box's full height, starting at its left end and ending at its right end on
  // row m.
  Arc(engine, x + 1, b, x + w - 4, b + h, x + 1, m, x + w - 4, m);
}

void DrawBigIntersection(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w) {
  const int32_t b = BigOperatorTop(y, h);
  const int32_t m = b + h / 2;
  Run(engine, {{x + 1, b + h}, {x + 1, m - 1}});
  Run(engine, {{x, b + h}, {x + 2, b + h}});
  Run(engine, {{x + w - 5, b + h}, {x + w - 5, m - 1}});
  // The same box and middle points as in DrawBigUnion with start and end swapped, and the stems
  // rising from the bottom to one row above m.
  Arc(engine, x + 1, b, x + w - 4, b + h, x + w - 4, m, x + 1, m);
}

// The unnamed parameters give these the same four-size signature as the other drawings.
void DrawGothicA(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicA); }
void DrawGothicB(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicB); }
void DrawGothicC(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicC); }
void DrawGothicD(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicD); }
void DrawGothicH(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicH); }
void DrawGothicM(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicM); }
void DrawGothicP(Engine& engine, int32_t x, int32_t y, int32_t, int32_t) { DrawOffsetRuns(engine, x, y, kGothicP); }

}  // namespace orbalin
