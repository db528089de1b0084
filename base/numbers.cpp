/*
 * Reads decimal and integer text without the locale's help, and turns layout arithmetic into
 * checked 32-bit and 16-bit integers. Each reader first checks the whole shape by hand (blanks,
 * sign, digits, point, exponent) and only then works out a value, so the conversion never sees
 * text the checks reject. The converters call Require with a reason from the catalogue, so a value
 * out of range abandons the render instead of wrapping or being cut.
 */
#include "base/numbers.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/abandon.h"
#include "base/abandon_reasons.h"

namespace orbalin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// Digits with an optional sign from I; returns the end, or Start when no digit stands there.
std::size_t ScanSignedDigits(const std::string& text, std::size_t i) {
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  // A lone sign is no number: "+" gives back Start, so a caller sees no digits.
  return i == digits ? start : i;
}

bool InInt32(long double v) {
  return v >= static_cast<long double>(std::numeric_limits<int32_t>::min()) &&
         v <= static_cast<long double>(std::numeric_limits<int32_t>::max());
}

}  // namespace

bool ReadDecimal(const std::string& text, double& value) {
  value = 0;
  std::size_t i = SkipBlanks(text);
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++mantissaDigits;
  }
  // One digit in the whole or the fraction suffices: ".5" and "5." read, "." alone does not.
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    const std::size_t end = ScanSignedDigits(text, i + 1);
    // An exponent needs digits: "1e" and "1e+" fail.
    if (end == i + 1) return false;
    i = end;
  }
  if (i != text.size()) return false;
  // strtod would follow the locale's decimal point; the text only holds ".", so read it by hand
  // through the C locale independent route: replace nothing, parse with strtold under "C" rules.
  std::string plain = text.substr(start);
  char* end = nullptr;
  const long double v = std::strtold(plain.c_str(), &end);
  if (end == nullptr || *end != '\0') {
    // A locale with another decimal point: fall back to a manual reading.
    long double whole = 0, scale = 1;
    bool negative = false, fraction = false;
    long exponent = 0;
    std::size_t k = 0;
    // Every digit goes into whole with the point skipped, and scale counts the fraction digits:
    // "12.5e2" gives 125 / 10 * 100 = 1250.
    if (plain[k] == '+' || plain[k] == '-') negative = plain[k++] == '-';
    for (; k < plain.size() && plain[k] != 'e' && plain[k] != 'E'; ++k) {
      if (plain[k] == '.') { fraction = true; continue; }
      whole = whole * 10 + (plain[k] - '0');
      if (fraction) scale *= 10;
    }
    if (k < plain.size()) exponent = std::strtol(plain.c_str() + k + 1, nullptr, 10);
    value = static_cast<double>((negative ? -whole : whole) / scale * std::pow(10.0L, exponent));
    return true;
  }
  value = static_cast<double>(v);
  return true;
}

namespace {

// The value of the signed digits Start..End (as ScanSignedDigits found them); false beyond 32 bits.
bool SignedDigitsValue(const std::string& text, std::size_t start, std::size_t end, int32_t& value) {
  std::size_t i = start;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  long long v = 0;
  for (; i < end; ++i) {
    v = v * 10 + (text[i] - '0');
    // Stopping just past 2147483648 lets "-2147483648" read, and no run of digits can overflow
    // long long.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  // Only now is the sign known, so +2147483648 is refused here while its negative passed.
  if (v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

double DecimalOrZero(const std::string& text) {
  double value = 0;
  ReadDecimal(text, value);
  return value;
}

bool ReadInteger(const std::string& text, int32_t& value) {
  value = 0;
  const std::size_t start = SkipBlanks(text);
  const std::size_t end = ScanSignedDigits(text, start);
  if (end == start || end != text.size()) return false;
  return SignedDigitsValue(text, start, end, value);
}

bool ReadLeadingInteger(const std::string& text, int32_t& value) {
  value = 0;
  const std::size_t start = SkipBlanks(text);
  const std::size_t end = ScanSignedDigits(text, start);
  if (end == start) return false;
  return SignedDigitsValue(text, start, end, value);
}

int32_t Trunc(long double value) {
  Require(std::isfinite(value), reason::kLayoutValueNotFinite);
  const long double t = std::trunc(value);
  Require(InInt32(t), reason::kLayoutValueBeyond32Bits);
  return static_cast<int32_t>(t);
}

int32_t Round(long double value) {
  Require(std::isfinite(value), reason::kLayoutValueNotFinite);
  const long double floor = std::floor(value);
  const long double diff = value - floor;
  long double r = floor;
  // A tie goes up only from an odd floor: 3.5 has floor 3, which is odd, so it gives 4.
  if (diff > 0.5L || (diff == 0.5L && std::fmod(floor, 2.0L) != 0)) r = floor + 1;
  Require(InInt32(r), reason::kLayoutValueBeyond32Bits);
  return static_cast<int32_t>(r);
}

uint16_t CheckedU16(long long value, const AbandonReason& reason) {
  Require(value >= 0 && value <= 65535, reason);
  return static_cast<uint16_t>(value);
}

int32_t CheckedI32(long long value, const AbandonReason& reason) {
  Require(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max(), reason);
  return static_cast<int32_t>(value);
}

std::string IntToText(long long value) { return std::to_string(value); }

double PlotPower(double a, double b) {
  if (b == 0) return 1;
  if (a == 0 && b > 0) return 0;
  // A whole exponent up to INT32_MAX is raised by repeated squaring: for b = 5, power collects a
  // and a^4.
  if (std::trunc(b) == b && std::fabs(b) <= 2147483647.0) {
    int64_t n = Trunc(std::fabs(b));
    double power = 1, base = a;
    while (n > 0) {
      if (n & 1) power *= base;
      base *= base;
      n >>= 1;
    }
    return b < 0 ? 1 / power : power;
  }
  // std::log of a negative A gives NaN, so a negative base works only through the whole-exponent
  // branch above.
  return std::exp(b * std::log(a));
}

}  // namespace orbalin
