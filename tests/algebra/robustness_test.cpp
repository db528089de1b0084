// Whatever text arrives, the kernel answers or abandons the render; it never fails otherwise.
#include <gtest/gtest.h>

#include <random>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"

namespace orbalin {
namespace {

// Covers the kernel's token kinds, plus stray bytes, an empty token and a comma, which yields an
// extra empty token next to its separator.
const char* const kSoup[] = {
    "x", "y", "1", "2", "-1", "0", "e", "OO", "\x01", "\xB6", "d?", "s?", "rund()", "+", "-", "*", "*.", "/",
    "/.", ":", "^", "-.", "+.", "+-.", "()", "(_)", "sin()", "f()", "exp()", "sqrt()", "sqrt(1;2)",
    "root(1;2)", "log(1;2)", "dd(1;2)", "df(1;2)", "dp(1;2)", "dp(1;3)", "\xE4\xE5(1;3)", "d'(1;2)",
    "Int()", "Int(1;2)", "Int(1;3)", "Sum(1;3)", "Pro(1;2)", "Pro(1;3)", "<:", "=", "<>", "&v", "xor",
    "(2;2)", "(3;1)", "dt", "k", "", "@", ",",
};

TEST(AlgebraRobustness, AnyTokenSoupEndsCleanly) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kSoup)) - 1);
  std::uniform_int_distribution<int> length(0, 14);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string s;
    // Up to 14 random tokens. Request suffixes are chosen by trial number, so some texts end in a
    // derivative or simplification request and some have none.
    for (int i = length(random); i > 0; --i) s += std::string(kSoup[pick(random)]) + ",";
    if (trial % 3 == 0) s += "x,dd(1;2),rund(),";
    if (trial % 3 == 1) s += "d?,=,";
    if (trial % 5 == 0) s += "s?,=,";
    using Request = void (*)(std::string&);
    // Each request gets a fresh copy. An abandoned render is an accepted outcome; any other
    // standard exception is reported along with the text that caused it.
    for (Request request : {Request(Differentiate), Request(Simplify), Request(TidyResult)}) {
      std::string text = s;
      try {
        request(text);
      } catch (const RenderAbandoned&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << s << ": " << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace orbalin
