#pragma once
#include <cstdint>
#include <string>

#include "base/abandon.h"

namespace orbalin {

// Decimal reader: optional leading blanks, an optional sign, digits with "." as the decimal point
// whatever the locale, an optional exponent ("E" or "e"). Reads only when the whole text is consumed;
// an empty text does not read. Returns true when it read; Value is 0 when it did not.
bool ReadDecimal(const std::string& text, double& value);
// The value ReadDecimal reads, or 0 when the text does not read.
double DecimalOrZero(const std::string& text);

// Whole-text integer reader: optional leading blanks, an optional sign and decimal digits, nothing
// else, within 32 bits. A name such as x1 is never an integer. Value is 0 when it did not read.
bool ReadInteger(const std::string& text, int32_t& value);

// Leading-digits integer reader: the value of the decimal digits at the start of the text (after
// optional blanks and a sign), ignoring whatever follows; 0 when no digit stands there. Values beyond
// 32 bits do not read (result 0, false).
bool ReadLeadingInteger(const std::string& text, int32_t& value);

// Conversions of layout arithmetic to integers. Both work on extended precision values and are
// checked: a non-finite value or one outside signed 32 bits abandons the render.
int32_t Trunc(long double value);  // toward zero
int32_t Round(long double value);  // nearest, halves to the even neighbour (2.5 -> 2, -4.5 -> -4)

// Checked narrowing for values that must fit the engine's 16-bit and 32-bit fields: a value outside
// abandons the render with the reason given.
uint16_t CheckedU16(long long value, const AbandonReason& reason);
int32_t CheckedI32(long long value, const AbandonReason& reason);

// A to the power B as the plots compute it: B = 0 gives 1, 0 to a positive power 0, a whole exponent
// within 32 bits by repeated multiplication (a negative base allowed), otherwise exp(B ln A).
double PlotPower(double a, double b);

// Plain decimal text of an integer.
std::string IntToText(long long value);

}  // namespace orbalin
