#pragma once
// Hand-drawn signs of the formula painter: delimiters as tall as their contents, the radical, arrows,
// big logical and set operators, negated relations, operator marks, the placeholder box and seven
// Gothic capitals. Each draws on Painting.Canvas() with the pen and font it finds there (only the
// two crossed-out set signs switch the face, and back to "Courier New") and leaves the current
// position at its last point.
//
// x and y are the top-left corner of the item's box, h its height and w its width. Callers keep x and
// y within +-2^29 so that no offset arithmetic can leave 32 bits.
#include <cstdint>
#include <string>

#include "engine/state/engine_state.h"
#include "engine/state/font_fitting.h"
#include "platform/graphics/canvas.h"

namespace orbalin {

// Writes the one-byte "Symbol" character Code at (x, y) and returns to "Courier New"; with a Room
// above 0 it is condensed where its ink would reach further right than that (see CondenseToRoom).
// Code 0x7F, the placeholder sign, has no glyph in our symbol font: it is drawn as an outlined box the
// size of a character, in the font colour.
void WriteSymbolChar(Engine& engine, int32_t x, int32_t y, unsigned char code, int32_t room = 0);

void DrawPlaceholderBox(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawMinusBar(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawHorizontalRule(Engine& engine, int32_t x, int32_t y, int32_t length);
void DrawVerticalRule(Engine& engine, int32_t x, int32_t y, int32_t length);
void DrawMinusPlus(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawVectorArrow(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDoubleArrowRight(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDoubleArrowLeft(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawRadical(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w, int32_t lineUnit);
void DrawNegationSlash(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawCross(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDivisionSign(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigLeftParen(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigRightParen(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigLeftBracket(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigRightBracket(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawLeftFloor(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawRightFloor(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawLeftCeiling(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawRightCeiling(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigLeftBrace(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigRightBrace(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawNotSuperset(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawInvertedExclamation(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawMiddleBar(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDoubleBar(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawNotContains(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigOr(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigAnd(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigUnion(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigIntersection(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);

// The delimiters that the height of the box they enclose sizes.
enum class Delimiter {
  LeftParen, RightParen, LeftBracket, RightBracket, LeftBrace, RightBrace,
  MiddleBar, DoubleBar, LeftFloor, RightFloor, LeftCeiling, RightCeiling,
};
// Draws Kind beside a box at y, h high whose lines stand lineUnit apart, in the current font: from the
// top of the ink of the box's first line to the foot of the ink of its last, a line's ink reaching from
// the top of its tall letters and brackets to the foot of its descenders. So the delimiter is as tall as
// whatever the box holds.
void DrawDelimiterOverInk(Engine& engine, Delimiter kind, int32_t x, int32_t y, int32_t h, int32_t w,
                          int32_t lineUnit);

// The Gothic capitals are fixed in size: they draw at fixed offsets from (x, y) whatever h and w are.
void DrawGothicA(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicB(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicC(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicD(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicH(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicM(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicP(Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);

}  // namespace orbalin
