/*
 * Tests the bracket repair filters, which make every bracket pair up, and StripBlanks.
 * CloseOpenBrackets supplies a closer for each unmatched opener, and OpenClosedBrackets supplies
 * an opener for each unmatched closer. The typed markers "\k" and "\q" become brackets of the kind
 * each filter adds. Texts far past 16-bit positions, and repairs that would grow a text that far,
 * throw RenderAbandoned. The second namespace rebuilds both filters from plain string search and
 * splicing, and compares them with the real ones on random short formulas drawn from a fixed-seed
 * generator.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/abandon.h"
#include "engine/document/preparation.h"

namespace orbalin {
namespace {

struct FilterCase {
  std::string source;
  std::string expected;
};

TEST(StripBlanks, RemovesOnlyTheBlankCharacter) {
  const FilterCase cases[] = {
      {"a + b", "a+b"},
      {"     ", ""},
      {"a\tb c\r\nd", "a\tbc\r\nd"},
      {"", ""},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(StripBlanks(c.source), c.expected) << c.source;
}

TEST(CloseOpenBrackets, ClosesEveryOpenerInNestingOrder) {
  const FilterCase cases[] = {
      {"a+b", "a+b"},
      {"sin(x", "sin(x)"},
      {"(a[b", "(a[b])"},
      {"((a)", "((a))"},
      {"(a)", "(a)"},
      {"[a)", "[a])"},  // closed just before the foreign closer, which stays
      {"{a]+(b", "{a}]+(b)"},
      {"a\\kb\\q", "a)b]"},  // typed markers become closers
      {"x)", "x)"},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(CloseOpenBrackets(c.source), c.expected) << c.source;
}

TEST(OpenClosedBrackets, OpensEveryCloserAtTheRightPlace) {
  const FilterCase cases[] = {
      {"a+b", "a+b"},
      {"a)", "(a)"},
      {"a)b]", "[(a)b]"},  // the closer found last gets the outermost opener
      {"[a])", "([a])"},
      {"(a]", "[(a]"},
      {"(a)", "(a)"},
      {"a\\k", "a("},  // typed markers become openers
  };
  for (const FilterCase& c : cases) EXPECT_EQ(OpenClosedBrackets(c.source), c.expected) << c.source;
}

// Both filters are run one after the other and the result is walked with a stack. Each closer must
// pop an opener of its own kind, and nothing may stay open at the end.
TEST(BracketRepair, BothFiltersBalanceAnyMixOfBrackets) {
  const std::string sources[] = {"[a)", "(]", "}{", "(((", ")))", "a(b]c)d}", "{[(a)]"};
  for (const std::string& source : sources) {
    const std::string repaired = OpenClosedBrackets(CloseOpenBrackets(source));
    std::string stack;
    for (char c : repaired) {
      if (c == '(' || c == '[' || c == '{') stack += c;
      if (c == ')' || c == ']' || c == '}') {
        ASSERT_FALSE(stack.empty()) << source << " -> " << repaired;
        const char opener = stack.back();
        stack.pop_back();
        EXPECT_EQ(std::string(1, opener) + c == "()" || std::string(1, opener) + c == "[]" ||
                      std::string(1, opener) + c == "{}",
                  true)
            << source << " -> " << repaired;
      }
    }
    EXPECT_TRUE(stack.empty()) << source << " -> " << repaired;
  }
}

// 6600 characters between the pair must not make the filter miss the partner and insert a bracket
// of its own.
TEST(CloseOpenBrackets, AFarCloserIsStillThePartner) {
  const std::string source = "(" + std::string(6600, 'x') + ")";
  EXPECT_TRUE(CloseOpenBrackets(source) == source);
}

// 10000-deep nesting runs without trouble. 40000 unmatched openers would need 40000 closers, and
// 80000 positions lie past 65535.
TEST(BracketRepair, DeepNestingIsHandledAndLongFormulasAbandon) {
  const std::string nested = std::string(10000, '(') + "x" + std::string(10000, ')');
  // Long texts are compared with EXPECT_TRUE so that a failure does not print them.
  EXPECT_TRUE(CloseOpenBrackets(nested) == nested);
  EXPECT_TRUE(OpenClosedBrackets(nested) == nested);
  EXPECT_TRUE(CloseOpenBrackets(std::string(10000, '(')) == std::string(10000, '(') + std::string(10000, ')'));

  EXPECT_THROW(CloseOpenBrackets(std::string(70000, 'x')), RenderAbandoned);
  EXPECT_THROW(OpenClosedBrackets(std::string(70000, 'x')), RenderAbandoned);
  // Repair that would grow the formula past 16-bit positions abandons as well.
  EXPECT_THROW(CloseOpenBrackets(std::string(40000, '(')), RenderAbandoned);
}

}  // namespace
}  // namespace orbalin

namespace orbalin {
namespace {

// The bracket filters as the straightforward text search and splicing, one bracket at a time: the
// filters must give the same text for every input.
const std::string kOpenerChars = "([{", kCloserChars = ")]}";
// The index of each marker is its bracket kind in kOpenerChars and kCloserChars: "\k" is round,
// "\q" square and "\f" curly.
const char* const kMarkers[] = {"\\k", "\\q", "\\f"};

// Turns every two-character marker into the one bracket of its kind from Brackets, one kind after
// the other.
std::string ResolveBySearch(std::string t, const std::string& brackets) {
  for (int kind = 0; kind < 3; ++kind)
    for (std::size_t at; (at = t.find(kMarkers[kind])) != std::string::npos;) t.replace(at, 2, 1, brackets[kind]);
  return t;
}

// Visits openers from the rightmost leftwards; start = o keeps each search strictly left of the
// last opener. For each opener it takes the first closer after it. With none, a marker is
// appended. A closer of the same kind is swapped for a marker, and before a foreign one a marker
// is inserted, so "[a)" becomes "[a\q)" and then "[a])". Markers are not closer characters, so a
// closer already paired is never found by an opener further left.
std::string CloseBySearch(std::string t) {
  for (std::size_t start = t.size(); start > 0;) {
    const std::size_t o = t.find_last_of(kOpenerChars, start - 1);
    if (o == std::string::npos) break;
    const int kind = static_cast<int>(kOpenerChars.find(t[o]));
    start = o;
    const std::size_t c = t.find_first_of(kCloserChars, o);
    if (c == std::string::npos) {
      t += kMarkers[kind];
      continue;
    }
    if (t[c] == kCloserChars[kind]) t.erase(c, 1);
    t.insert(c, kMarkers[kind]);
  }
  return ResolveBySearch(t, kCloserChars);
}

// Visits closers left to right and looks for the nearest opener to the left of each. An opener of
// the same kind is swapped for a marker; one character becomes two, so the closer moves to c + 1
// and the search restarts at c + 2. Otherwise a marker goes before that opener, or at 0 if there
// is none, moving the closer two places. For "a)b]" this gives "\q\ka)b]", so "[(a)b]".
std::string OpenBySearch(std::string t) {
  for (std::size_t start = 0;;) {
    const std::size_t c = t.find_first_of(kCloserChars, start);
    if (c == std::string::npos) break;
    const int kind = static_cast<int>(kCloserChars.find(t[c]));
    const std::size_t o = c == 0 ? std::string::npos : t.find_last_of(kOpenerChars, c - 1);
    if (o != std::string::npos && t[o] == kOpenerChars[kind]) {
      t.replace(o, 1, kMarkers[kind]);
      start = c + 2;
    } else {
      t.insert(o == std::string::npos ? 0 : o, kMarkers[kind]);
      start = c + 3;
    }
  }
  return ResolveBySearch(t, kOpenerChars);
}

// 3000 formulas of 0 to 13 characters each. The letters k, q and f beside the backslash make typed
// markers turn up at random. The fixed seed makes every run draw the same formulas, and ASSERT_EQ
// stops at the first formula where the two repairs differ.
TEST(BracketRepair, MatchesBracketByBracketRepairOnRandomFormulas) {
  const std::string alphabet = "([{)]}x\\kqf";
  uint32_t seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 3000; ++round) {
    std::string source;
    const int length = static_cast<int>(next() % 14);
    for (int i = 0; i < length; ++i) source += alphabet[next() % alphabet.size()];
    ASSERT_EQ(CloseOpenBrackets(source), CloseBySearch(source)) << source;
    ASSERT_EQ(OpenClosedBrackets(source), OpenBySearch(source)) << source;
  }
}

}  // namespace
}  // namespace orbalin
