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

#include "platform/graphics/canvas.h"

namespace orbalin {

// Condenses Font, when it must, so that Text's ink ends within Room pixels of the point it is written
// at: the em takes the widest width at which it does. Nothing changes when it fits already or Room is
// not positive. The caller puts the font's width back to 0.
void CondenseToRoom(gfx::Font& font, const std::string& text, int32_t room);
// Scales Font down, when Text's ink is taller than Height, until it is no taller, and returns how far
// below the point Text is written at its ink then begins.
int32_t FitToHeight(gfx::Font& font, const std::string& text, int32_t height);
// Scales Font up, when Text's ink is shorter than Height, to the smallest em at which it is at least
// that tall (at most twice its em), and returns how far below the point Text is written its ink then
// begins.
int32_t GrowToHeight(gfx::Font& font, const std::string& text, int32_t height);

// Writes the one-byte "Symbol" character Code at (x, y) and returns to "Courier New"; with a Room
// above 0 it is condensed where its ink would reach further right than that (see CondenseToRoom).
// Code 0x7F, the placeholder sign, has no glyph in our symbol font: it is drawn as an outlined box the
// size of a character, in the font colour.
void WriteSymbolChar(int32_t x, int32_t y, unsigned char code, int32_t room = 0);

void DrawPlaceholderBox(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawMinusBar(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawHorizontalRule(int32_t x, int32_t y, int32_t length);
void DrawVerticalRule(int32_t x, int32_t y, int32_t length);
void DrawMinusPlus(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawVectorArrow(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDoubleArrowRight(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDoubleArrowLeft(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawRadical(int32_t x, int32_t y, int32_t h, int32_t w, int32_t lineUnit);
void DrawNegationSlash(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawCross(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDivisionSign(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigLeftParen(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigRightParen(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigLeftBracket(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigRightBracket(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawLeftFloor(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawRightFloor(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawLeftCeiling(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawRightCeiling(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigLeftBrace(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigRightBrace(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawNotSuperset(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawInvertedExclamation(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawMiddleBar(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawDoubleBar(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawNotContains(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigOr(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigAnd(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigUnion(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawBigIntersection(int32_t x, int32_t y, int32_t h, int32_t w);

// The Gothic capitals are fixed in size: they draw at fixed offsets from (x, y) whatever h and w are.
void DrawGothicA(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicB(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicC(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicD(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicH(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicM(int32_t x, int32_t y, int32_t h, int32_t w);
void DrawGothicP(int32_t x, int32_t y, int32_t h, int32_t w);

}  // namespace orbalin
