/*
 * Tests the text and number helpers. Positions count from 1 and read 0 when nothing is found,
 * Copy, Delete and Insert clamp indices out of range, and fixed strings cut silently. Replacements
 * run either in one pass or until gone, and the readers and rounding throw RenderAbandoned where a
 * value cannot be held. Deleting and replacing until gone are checked against plain reference
 * loops over every short string of a few letters.
 */
#include <gtest/gtest.h>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"

namespace orbalin {
namespace {

// Pos takes the text to find first. PosFrom starts at a 1-based index: from 3 it finds the second
// "$$" at 5, and from 7, past the six characters, it finds nothing.
TEST(Text, PositionsAreOneBasedAndZeroWhenMissing) {
  EXPECT_EQ(Pos("$$", "a$$b$$"), 2);
  EXPECT_EQ(PosFrom("$$", "a$$b$$", 3), 5);
  EXPECT_EQ(PosFrom("$$", "a$$b$$", 7), 0);
  EXPECT_EQ(Pos("x", ""), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(LastPos(",", "a,b,c"), 4);
}

// Copy reads index 0 as 1 and clamps an overlong count, while Delete at index 0 or past the end
// removes nothing. Insert puts its text before the indexed character, appends past the end and
// prepends for a negative index. CharAt reads position 0 as '\0'.
TEST(Text, CopyDeleteInsertClamp) {
  struct CopyCase { const char* s; int index, count; const char* expected; };
  for (const CopyCase& c : {CopyCase{"abcdef", 2, 3, "bcd"}, CopyCase{"abcdef", 5, 10, "ef"},
                            CopyCase{"abcdef", 0, 2, "ab"}, CopyCase{"abcdef", 7, 1, ""},
                            CopyCase{"abcdef", 2, 0, ""}, CopyCase{"abcdef", 2, -4, ""}}) {
    EXPECT_EQ(Copy(c.s, c.index, c.count), c.expected) << c.s << " " << c.index << " " << c.count;
  }
  std::string s = "abcdef";
  Delete(s, 5, 100);
  EXPECT_EQ(s, "abcd");
  Delete(s, 0, 2);
  Delete(s, 9, 2);
  Delete(s, 2, 0);
  EXPECT_EQ(s, "abcd");
  Insert("XY", s, 3);
  EXPECT_EQ(s, "abXYcd");
  Insert("!", s, 100);
  EXPECT_EQ(s, "abXYcd!");
  Insert("<", s, -5);
  EXPECT_EQ(s, "<abXYcd!");
  EXPECT_EQ(CharAt(s, 0), '\0');
  EXPECT_EQ(CharAt(s, 1), '<');
}

TEST(Text, FixedStringsCutSilently) {
  FixedString<3> tag = "abcdef";
  EXPECT_EQ(tag.str(), "abc");
  tag = std::string("x");
  EXPECT_TRUE(tag == "x");
}

TEST(Text, ReplacementsEndAndDoNotRescanTheirOutput) {
  EXPECT_EQ(ReplaceEvery("aaa", "a", "aa"), "aaaaaa");
  std::string s = "xx@dyy@d";
  ReplaceUntilGone(s, "@d", "dd");
  EXPECT_EQ(s, "xxddyydd");
  std::string grows = "a";
  EXPECT_THROW(ReplaceUntilGone(grows, "a", "aa", 50), RenderAbandoned);
}

TEST(Text, ReplacementInPlaceReplacesLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* old;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},           // the leftmost occurrence wins, the rest is not searched again
      {"x\\,y\\,", "\\,", "\\(),", "x\\(),y\\(),"},
      {"abc", "x", "y", "abc"},           // nothing to replace
      {"", "a", "b", ""},
      {"abc", "", "y", "abc"},            // an empty text is never replaced
  };
  // Each case also checks that the in-place form agrees with the copying ReplaceEvery.
  for (const Case& c : cases) {
    std::string s = c.text;
    ReplaceEveryIn(s, c.old, c.replacement);
    EXPECT_EQ(s, c.expected) << c.text << " " << c.old;
    EXPECT_EQ(s, ReplaceEvery(c.text, c.old, c.replacement)) << c.text << " " << c.old;
  }
}

// The rule as it is stated: delete the leftmost occurrence, search again from the start.
std::string DeleteLeftmostUntilGone(std::string s, const std::string& part) {
  // Every search restarts at the start, so an occurrence formed when two pieces join after a
  // deletion is found and deleted too.
  for (std::size_t at; (at = s.find(part)) != std::string::npos;) s.erase(at, part.size());
  return s;
}

TEST(Text, DeletionUntilGoneMatchesDeletingTheLeftmostAgainAndAgain) {
  // Every string over the letters of the part, up to eight characters long.
  for (const std::string part : {"\\n", "\\r\\n"}) {
    for (int length = 0; length <= 8; ++length) {
      for (int code = 0; code < (1 << (2 * length)); ++code) {
        std::string text;
        // Each pair of bits of code picks backslash, r, n or x, so each length gets all 4^length
        // strings of these characters.
        for (int i = 0; i < length; ++i) text += "\\rnx"[(code >> (2 * i)) & 3];
        ASSERT_EQ(DeleteUntilGone(text, part), DeleteLeftmostUntilGone(text, part)) << text << " less " << part;
      }
    }
  }
  // Each deletion brings the next backslash beside the next n, so all 600000 characters go. The
  // reference loop, which restarts every search, is not run on this text.
  const std::string nested = std::string(300000, '\\') + std::string(300000, 'n');
  EXPECT_EQ(DeleteUntilGone(nested, "\\n"), "") << "each deletion forms the next";
}

// The rule as it is stated: replace the leftmost occurrence, search again from the start.
std::string ReplaceLeftmostUntilGone(std::string s, const std::string& old, const std::string& replacement) {
  for (std::size_t at; (at = s.find(old)) != std::string::npos;) s.replace(at, old.size(), replacement);
  return s;
}

TEST(Text, ReplacementUntilGoneMatchesReplacingTheLeftmostAgainAndAgain) {
  // Replacements that form new occurrences before, inside and after themselves, over every string of
  // their letters up to eight characters long.
  struct Rewrite { const char* old; const char* replacement; };
  for (const Rewrite& r : {Rewrite{"ab", "b"}, Rewrite{"ab", "ba"}, Rewrite{"aab", "b"}, Rewrite{"abc", "c"},
                           Rewrite{"ba", "aab"}, Rewrite{"@d", "dd"}}) {
    const std::string letters = std::string(r.old) + r.replacement;
    for (int length = 0; length <= 8; ++length) {
      for (int code = 0; code < (1 << (2 * length)); ++code) {
        std::string text;
        // letters is old followed by replacement and can repeat characters. The bits are taken
        // modulo its size, so for "ab" to "b" the letters are "abb" and the bit pair 3 picks 'a'.
        for (int i = 0; i < length; ++i) text += letters[((code >> (2 * i)) & 3) % letters.size()];
        std::string replaced = text;
        ReplaceUntilGone(replaced, r.old, r.replacement);
        ASSERT_EQ(replaced, ReplaceLeftmostUntilGone(text, r.old, r.replacement)) << text << ": " << r.old;
      }
    }
  }
}

// Leading blanks and a sign are accepted, but a trailing blank, a decimal comma or a lone point
// are not. On failure the value becomes 0, replacing the -1 seed.
TEST(Numbers, DecimalReaderNeedsTheWholeText) {
  struct Case { const char* text; bool reads; double value; };
  for (const Case& c : {Case{"1.5", true, 1.5}, Case{"  -2", true, -2}, Case{"+.25", true, 0.25},
                        Case{"3e2", true, 300}, Case{"1E-1", true, 0.1}, Case{"", false, 0},
                        Case{"1,5", false, 0}, Case{"x1", false, 0}, Case{"1.", true, 1},
                        Case{".", false, 0}, Case{"1e", false, 0}, Case{"2 ", false, 0}}) {
    double v = -1;
    EXPECT_EQ(ReadDecimal(c.text, v), c.reads) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    EXPECT_DOUBLE_EQ(DecimalOrZero(c.text), c.value) << c.text;
  }
}

// ReadLeadingInteger stops at the first non-digit, so "12ab" gives 12 and "1.5" gives 1. Both
// readers refuse 2147483648, one past the int32_t range, and set 0 on failure.
TEST(Numbers, IntegerReaders) {
  struct Case { const char* text; bool whole; int32_t wholeValue; bool leading; int32_t leadingValue; };
  for (const Case& c : {Case{"12", true, 12, true, 12}, Case{" -7", true, -7, true, -7},
                        Case{"x1", false, 0, false, 0}, Case{"12ab", false, 0, true, 12},
                        Case{"", false, 0, false, 0}, Case{"2147483647", true, 2147483647, true, 2147483647},
                        Case{"2147483648", false, 0, false, 0}, Case{"-2147483648", true, INT32_MIN, true, INT32_MIN},
                        Case{"1.5", false, 0, true, 1}}) {
    int32_t v = -1;
    EXPECT_EQ(ReadInteger(c.text, v), c.whole) << c.text;
    EXPECT_EQ(v, c.wholeValue) << c.text;
    EXPECT_EQ(ReadLeadingInteger(c.text, v), c.leading) << c.text;
    EXPECT_EQ(v, c.leadingValue) << c.text;
  }
}

// Trunc cuts toward zero and Round takes the even neighbour on a half: 2.5 gives 2 and 3.5 gives
// 4. 1.8 has no exact binary form, yet both give 18 for 1.8L * 10.
TEST(Numbers, RoundingIsHalfToEvenAndChecked) {
  struct Case { long double value; int32_t trunc, round; };
  for (const Case& c : {Case{2.5L, 2, 2}, Case{3.5L, 3, 4}, Case{-4.5L, -4, -4}, Case{13.5L, 13, 14},
                        Case{-2.7L, -2, -3}, Case{0.49L, 0, 0}, Case{1.8L * 10, 18, 18}}) {
    EXPECT_EQ(Trunc(c.value), c.trunc) << static_cast<double>(c.value);
    EXPECT_EQ(Round(c.value), c.round) << static_cast<double>(c.value);
  }
  EXPECT_THROW(Trunc(1.0L / 0.0L), RenderAbandoned);
  EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), RenderAbandoned);
  EXPECT_THROW(Round(3e9L), RenderAbandoned);
  EXPECT_THROW(CheckedU16(65536, reason::kFormulaPartTooLarge), RenderAbandoned);
}

}  // namespace
}  // namespace orbalin
