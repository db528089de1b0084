#pragma once
// Handlers of one-operand constructs that put a mark over, under, before or after their operand, or
// change its width or font: accents, underline, primes, font marks, spacing, the negation bar, the
// mark "~S", unary signs, the marks "|-." and "-|.", factorials and quantifiers.

namespace orbalin {

void TypesetAccent();          // "\v", "\-", "\~", "\.", "\..", "\..."
void TypesetUnderline();       // "\_"
void TypesetPrime();           // "\'", "\''", "\'''"
void TypesetFontMark();        // "\g" Greek, "\gt" Gothic
void TypesetSpacing();         // "\spacL", "\spacR", "\spcno1".."\spcno3"
void TypesetNegation();        // "~": a bar over the operand
void TypesetTildeMark();       // "~S"
void TypesetUnarySign();       // "+.", "-.", "+-.", "-+."
void TypesetTurnstileMark();   // "|-." and "-|."
void TypesetFactorial();       // "!()", "!!()", "c!()"
void TypesetQuantifier();      // tokens holding "cE()", "cA()" or "cE!()"

}  // namespace orbalin
