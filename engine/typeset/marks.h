#pragma once
#include "engine/state/engine_state.h"
// Handlers of one-operand constructs that put a mark over, under, before or after their operand, or
// change its width or font: accents, underline, primes, font marks, spacing, the negation bar, the
// mark "~S", unary signs, the marks "|-." and "-|.", factorials and quantifiers.

namespace orbalin {

void TypesetAccent(Engine& engine);         // "\v", "\-", "\~", "\.", "\..", "\..."
void TypesetUnderline(Engine& engine);      // "\_"
void TypesetPrime(Engine& engine);          // "\'", "\''", "\'''"
void TypesetFontMark(Engine& engine);       // "\g" Greek, "\gt" Gothic
void TypesetSpacing(Engine& engine);        // "\spacL", "\spacR", "\spcno1".."\spcno3"
void TypesetNegation(Engine& engine);       // "~": a bar over the operand
void TypesetTildeMark(Engine& engine);      // "~S"
void TypesetUnarySign(Engine& engine);      // "+.", "-.", "+-.", "-+."
void TypesetTurnstileMark(Engine& engine);  // "|-." and "-|."
void TypesetFactorial(Engine& engine);      // "!()", "!!()", "c!()"
void TypesetQuantifier(Engine& engine);     // tokens holding "cE()", "cA()" or "cE!()"

}  // namespace orbalin
