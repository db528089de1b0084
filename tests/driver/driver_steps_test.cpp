#include <gtest/gtest.h>

#include <string>

#include "engine/document/driver.h"

namespace orbalin {
namespace {

struct TextCase {
  std::string source;
  std::string expected;
};

// Runs a step that rewrites its text in place on the case's source.
void ExpectStep(void (*step)(std::string&), const TextCase& c) {
  std::string text = c.source;
  step(text);
  EXPECT_EQ(text, c.expected) << c.source;
}

TEST(ToPlatformColor, SwapsRedAndBlue) {
  const struct {
    int32_t rrggbb;
    int32_t platform;
  } cases[] = {
      {0x123456, 0x563412}, {0, 0}, {0xFFFFFF, 0xFFFFFF}, {0xFF0000, 0x0000FF},
      {0x1000000, 0},       // bits above the colour fall away
      {-1, 0xFF0000},       // truncating division: the blue byte is the low byte of -1
      {INT32_MIN, 0},       {INT32_MAX, 0xFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ToPlatformColor(c.rrggbb), c.platform) << std::hex << c.rrggbb;
}

TEST(ApplyPrefixForms, HandlesTheLeadingMarkAndTheWrapper) {
  const TextCase cases[] = {
      {"$$x$$", " $$x$$"},
      {"a$$x$$", "a$$x$$"},
      {"<ff class=a>x+y</ff>tail", " $$x+y$$"},
      {"<ff>$$a$$\r\n$$b$$</ff>", "$$a$$$$b$$"},
      {"<ff>a\r\r\n\nb", " $$ab$$"},  // CR LF pairs go until none is left
      {"<ff", " $$<ff$$"},  // no ">": nothing of the tag is deleted
      {"<ff</ff>", " $$$$"},
      {"", ""},
  };
  for (const TextCase& c : cases) ExpectStep(ApplyPrefixForms, c);
}

TEST(ApplyCleanUps, DeletesLineBreakTagsAndCollapsesBackslashes) {
  const TextCase cases[] = {
      {"a<br />b", "ab"},
      {"<br <br />/>", ""},
      {"a\\\\\\\\b", "a\\b"},
      {"\\<br />\\", "\\"},
      {"a\\b\\\\c", "a\\b\\c"},
      {"<br/>", "<br/>"},
  };
  for (const TextCase& c : cases) ExpectStep(ApplyCleanUps, c);
}

TEST(StripFormulaBlanks, NeverJoinsTwoDollarSigns) {
  const TextCase cases[] = {
      {" a + b ", "a+b"},
      {"a$ $b", "a$ $b"},
      {"$   $", "$ $"},
      {"$ x $", "$x$"},
      {"$ ", "$"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(StripFormulaBlanks(c.source), c.expected) << c.source;
}

TEST(MarkPartialProducts, PutsThePartialSignBetweenTheVariablesOfEveryPartialDerivative) {
  const std::string d = "*\xB6*";
  const TextCase cases[] = {
      {"dp(f,x*y)", "dp(f,x" + d + "y)"},
      {"dp(f,x*y*z)", "dp(f,x" + d + "y" + d + "z)"},
      // The order or an answer slot after the variables leaves them the second argument.
      {"dp(f,x*y,2)", "dp(f,x" + d + "y,2)"},
      {"dp(f,x*y,2)=d,", "dp(f,x" + d + "y,2)=d,"},
      {"dp(f,x*y)=d,", "dp(f,x" + d + "y)=d,"},
      // Only the variables: a product in the expression, or outside the call, stays a product.
      {"dp(x*y,x)", "dp(x*y,x)"},
      {"a*b,dp(x,y),c*d", "a*b,dp(x,y),c*d"},
      {"dp(g(a,b),x*y)", "dp(g(a,b),x" + d + "y)"},
      {"dp(dp(f,x*y),z*w)", "dp(dp(f,x" + d + "y),z" + d + "w)"},
      {"\xE4\xE5(f,x*y)", "\xE4\xE5(f,x" + d + "y)"},
      {"x*y", "x*y"},         // no partial derivative
      {"dp(x*y", "dp(x*y"},   // no second argument
      {"dp(f,x*y", "dp(f,x" + d + "y"},  // the variables run to the end of an unclosed call
  };
  for (const TextCase& c : cases) ExpectStep(MarkPartialProducts, c);
}

TEST(FormulaShorthands, DerivativeCommandsAndNumberSets) {
  const TextCase shorthands[] = {
      {"@dx", "ddx"}, {"@@d", "ddd"}, {"@f+@p", "df+dp"}, {"@\xE5", "\xE4\xE5"}, {"a@1x", "a@1x"},
  };
  for (const TextCase& c : shorthands) {
    std::string text = c.source;
    ExpandDerivativeShorthands(text);
    EXPECT_EQ(text, c.expected) << c.source;
  }
  const TextCase sets[] = {
      {"RS.", "\x07"},
      {"xIN+NS.", "xIN+\x04"},
      {"CS.ES.OS.PS.QS.ZS.", std::string("\x02\x03\x03\x05\x06\x08")},
      {"xS.+RS.", "xS.+RS."},  // the first "S." after another letter stops the rewriting
      {"RS.+xS.+NS.", "\x07+xS.+NS."},
      {"S.R", "S.R"},
  };
  for (const TextCase& c : sets) {
    std::string text = c.source;
    ReplaceSetLetters(text);
    EXPECT_EQ(text, c.expected) << c.source;
  }
}

TEST(AnswerDerivativeRequests, WithoutADerivativeTheSlotShowsTheLeftSide) {
  const TextCase cases[] = {
      {"f,d?,=,", "f,f,=,"},
      {"x,y,+,d?,=,", "x,y,+,x,y,+,=,"},
      {"d?,=,", "=,"},  // no left side: nothing is copied
      {"x,rund(),y,", "x,"},
      {"rund(),x,", "rund(),x,"},
      {"x,y,=,", "x,y,=,"},
  };
  const auto answer = [](std::string& postfix) {
    WorkBudget algebraWork(kDocumentAlgebraWork);
    AnswerDerivativeRequests(postfix, algebraWork);
  };
  for (const TextCase& c : cases) ExpectStep(answer, c);
}

}  // namespace
}  // namespace orbalin
