/*
 * Gives the pixel offsets from the top of a big operator's sign item to its limits and to the
 * body's line. They are computed from the sign's size and the line unit, with the decimal factors
 * held in extended precision and then rounded.
 */
#include "engine/state/big_operator_limits.h"

#include <algorithm>

#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/vocabulary.h"

namespace orbalin {

namespace {

// The decimal factors of the limits' places, as the nearest doubles, used in extended precision.
// "PerSize" factors scale the sign's size, "Lines" factors the line unit.
constexpr long double kSmallSignRaiseLines = 0.4;
constexpr long double kLowerLimitDropLines = 1.5;
constexpr long double kLargeSignLimitShiftPerSize = 0.3;
constexpr long double kLargeSignLimitShiftLines = 0.9;
constexpr long double kUpperLimitGapPerSize = 0.1;
constexpr long double kUpperLimitShiftLines = 0.1;

}  // namespace

long long BodyLineDrop(int size, int lineUnit) {
  const long double lu = lineUnit;
  // For example, with size 20 and line unit 20 the sign counts as small: 10 - 8 gives 2; size 30
  // gives 15.
  return size <= lineUnit ? Round(0.5L * size - kSmallSignRaiseLines * lu) : Round(0.5L * size);
}

long long LowerLimitDrop(Engine& engine, int size, bool signLowered) {
  const long long lu = engine.Document.LineUnit;
  // A sign taller than a line unit drops its lower limit by one and a half line units less 4. With
  // line unit 20 and size 30 that is 30 + 30 - 4 = 56; a smaller sign's drop is size + 3.
  long long drop = size + (size > lu ? Round(kLowerLimitDropLines * lu) - 4 : 3);
  if (size > Trunc(kMediumSignLines * lu)) {
    drop += Round(kLargeSignLimitShiftPerSize * size - kLargeSignLimitShiftLines * lu) - 1 + (signLowered ? 4 : 0);
  }
  return drop;
}

long long UpperLimitDrop(Engine& engine, const std::string& code, int size, long long limitHeight) {
  const long long lu = engine.Document.LineUnit;
  // The result is negative: the upper limit sits above the item's top, e.g. height 10 and size 20
  // give -10 - 3 + 2 = -11.
  long long drop = -limitHeight - std::max<long long>(3, Round(kUpperLimitGapPerSize * size)) + 2;
  if (size > lu) {
    // An integral's upper limit moves by the same amount as a large sign's lower limit; other
    // signs take only a tenth of a line unit off.
    drop += SignOf(code) == BigSign::Integral ? Round(kLargeSignLimitShiftPerSize * size - kLargeSignLimitShiftLines * lu)
                          : Round(kLargeSignLimitShiftPerSize * size - kUpperLimitShiftLines * lu);
  }
  return drop;
}

}  // namespace orbalin
