#include "engine/document/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "base/abandon.h"
#include "engine/engine.h"
#include "engine/state/document_state.h"

namespace orbalin {
namespace {

std::string Parse(orbalin::Engine& engine, const std::string& source) {
  ParseFormula(engine, source);
  return engine.Document.PostfixFormula;
}

struct ParseCase {
  const char* source;
  const char* postfix;
};

void ExpectParses(orbalin::Engine& engine, const ParseCase& c) {
  EXPECT_EQ(Parse(engine, c.source), c.postfix) << "source: " << c.source;
}

TEST(ParseFormula, OperatorsGroupLeftAndUnarySignsBindTightest) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"a-b*c", "a,b,c,*,-,"},   {"a-b-c", "a,b,-,c,-,"},     {"a^b^c", "a,b,^,c,^,"},
      {"-x^2", "x,-.,2,^,"},     {"sin(x)^2", "x,sin(),2,^,"},
      {"x=-y", "x,y,-.,=,"},     {"x<=-1", "x,1,-.,<=,"},      {"x<-y", "x,y,-.,<,"},
      {"x<-'y", "x,y,<-,"},      {"x<->y", "x,y,<->,"},        {"x^-2", "x,^,2,-,"},
      {"{+x}", "x,+,"},          {"{+-x}", "x,+-.,"},          {"1e-3", "1e,3,-,"},
      {"a+b*[x]d", "a,b,x,[]d,*,+,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// A number written against "(" or against a function's name multiplies what follows it. The product
// binds as the number written against a name does: a power binds tighter (the number multiplies it, as in
// 2x^2), a quotient or a product written with a sign looser (as in 2x/2).
TEST(ParseFormula, ANumberAgainstABracketOrAFunctionIsAProduct) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"3(x+1)", "3,x,1,+,*,"},
      {"2sin(x)", "2,x,sin(),*,"},
      {"2sin(x)^2", "2,x,sin(),2,^,*,"},
      {"3(x+1)^2", "3,x,1,+,2,^,*,"},
      {"x^3(x+1)", "x,3,^,x,1,+,*,"},
      {"3(x+1)/2", "3,x,1,+,*,2,/,"},
      {"a/3(x+1)", "a,3,x,1,+,*,/,"},
      {"2sin(x)/3", "2,x,sin(),*,3,/,"},
      {"a*3(x)", "a,3,x,*,*,"},
      {"-3(x)", "3,-.,x,*,"},
      {"2.5(x)", "2.5,x,*,"},
      {"1e5(x)", "1e5,x,*,"},                   // the whole name reads as a number
      {"2log(2,x)", "2,2,x,log(1;2),*,"},       // a list's marker stands between the name and its bracket
      {"3(a,b)", "3,a,b,(1;2),*,"},
      {"y=2sin(x)", "y,2,x,sin(),*,=,"},
      // Names that do not begin with a number stay functions.
      {"f(x)", "x,f(),"},
      {"x2(y)", "y,x2(),"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// Brackets around a number written against a name keep the product whole; without them the number
// multiplies the power alone (the algebra reads 2x^2 so), and a function's own bracket is left alone.
TEST(ParseFormula, BracketsAroundANumberAgainstANameKeepTheProduct) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"(2x)^2", "2,x,*,2,^,"},
      {"(0.5t)^3", "0.5,t,*,3,^,"},
      {"(2x)", "2,x,*,"},
      {"((2x))^2", "2,x,*,2,^,"},
      {"-(2x)^2", "2,x,*,-.,2,^,"},
      {"3(2x)^2", "3,2,x,*,2,^,*,"},
      {"a/(2x)", "a,2,x,*,/,"},
      {"2x^2", "2x,2,^,"},
      {"sin(2x)", "2x,sin(),"},
      {"f(2x,y)", "2x,y,f(1;2),"},
      {"(x2)^2", "x2,2,^,"},
      {"(1.5E2)^2", "1.5E2,2,^,"},
      {"(.2x).^2", "2x,(),2,^,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, SignsAtTheStartOfTheFormula) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"-|x", "x,-|.,"}, {"+-x", "x,+-.,"}, {"|-x", "x,|-.,"}, {"-+x", "x,-+.,"},
      {"+x", "x,+,"},  // a single plus at the start stays unmarked
      {"(-x)", "x,-.,"}, {"[.-x].", "x,-.,[],"}, {"a;-b", "a?,b,-.,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, ListsCountTheirGroupsAndItems) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"f(a,b)", "a,b,f(1;2),"},
      {"f(a,b,c)", "a,b,c,f(1;3),"},
      {"Int(f,a,b)", "f,a,b,Int(1;3),"},
      {"f(g(a,b),c)", "a,b,g(1;2),c,f(1;2),"},
      {"(a,b;c,d)", "a,b,c,d,(2;2),"},
      {"(a,b;c)", "a,b,c,(2;1),"},
      {"[a,b]", "a,b,[1;2],"},
      {"['a,b]", "a,b,(1;2],"},
      {"[a,b]'", "a,b,[1;2),"},
      {"x['a,b]", "a,b,x(1;2],"},
      {"{a;b}", "a,b,{2;1},"},
      {"(.a,b).", "a,(),b,(),(1;2),"},
      {"f(a,_b)", "a,b,(_),f(1;2),"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// An item that begins with d or u after a separator in square brackets stays an item: it must not
// join the closer before it into the marked closers "]d" and "]u".
TEST(ParseFormula, SquareListItemsBeginningWithDOrU) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"[c,d]", "c,d,[1;2],"},           {"[a,b;c,d]", "a,b,c,d,[2;2],"}, {"[a,u]", "a,u,[1;2],"},
      {"[c,dx]", "c,dx,[1;2],"},         {"['c,d]", "c,d,(1;2],"},        {"f[d,u]", "d,u,f[1;2],"},
      {"[a,[x]d]", "a,x,[]d,[1;2],"},    {"(c,d)", "c,d,(1;2),"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, CommandSeparator) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"y=d,", "y,d?,=,"},
      {"x=s,", "x,s?,=,"},
      {"(a+b),x", "a,b,+,?x,<-,"},
      {"y=d,\x01", "y,d?,=,"},  // a placeholder right after it is dropped
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, DrawnBrackets) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"(.a+b).", "a,b,+,(),"}, {"(_a+b)", "a,b,+,(_),"}, {"[^a]", "a,[^],"},
      {"[x]d", "x,[]d,"},       {"[x]u", "x,[]u,"},       {"[a]'", "a,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// A closing bracket followed by "_" closes its bracket; the "_" begins the name after it, as it does in
// any name. The formula keeps its order.
TEST(ParseFormula, AnUnderscoreAfterAClosingBracketBeginsAName) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"(a/b)_i", "a,b,/,_i,"},
      {"(a+b)_i", "a,b,+,_i,"},
      {"[a]_i", "a,_i,"},
      {"x_i", "x_i,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, RewritesAndSpecialCharacters) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"", ""},
      {"dp*x", "\x09,x,*,"},
      {"a\\b", "a,b,\\(),"},
      {"\\!x", "x,\\spcno1,"},
      {"\x80(x)", "x,\x80,"},
      {"\x80+x", "\x80,x,+,"},
      {"\xEF\xE8+1", "\xEF\xE8,1,+,"},       // a Cyrillic name passes unchanged
      {"a+b\x81" "c+d", "a,b,+,"},           // the end mark ends reading; the stack is written out
      {"MINI", "M,I,IN,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, StrayBracketsStopTheParseOrSkipThePostPass) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"f(x))", "x,f(),"},            // the loop stops; nothing else is written
      {"(x", "x,(,"},                 // the post-pass is skipped
      {"f(a,b", "a,b,(,f@1@2@(),"},     // markers stay unconverted when the post-pass is skipped
      {")a", ""},
      {"[a,b]'))", "a,b,@1@2@[),"},
      // The remainder ")" of a function entry cut by the pop slot stops the parse like a stray closer.
      {"abcdefghijklmn(x)+y", "x,abcdefghijklmn("},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, LongFunctionTokensLeaveThePopSlotInPiecesAndAreGluedBack) {
  orbalin::Engine engine;
  // "abcdefghijklmnopqrst()," is 23 characters: the pop slot takes 15, the rest, still a function entry,
  // follows with the next pop.
  EXPECT_EQ(Parse(engine, "abcdefghijklmnopqrst(x)+y"), "x,abcdefghijklmnopqrst(),y,+,");
}

// A second separator outside every bracket: the items after the command separator form a list of their
// own, and separators with an empty item beside them are dropped.
TEST(ParseFormula, LooseSeparatorsGatherTheirItemsIntoAList) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"1,2,3", "2,3,1?(1;2),"},
      {"a,b;c", "b,c,a?(2;1),"},
      {"y=d,,", "y,d?,=,"},
      {"a,,b", "a?b,"},
      {"(a+b),x,y", "a,b,+,x,y,?(1;2),<-,"},
      {"a,f(b,c),d", "b,c,f(1;2),d,a?(1;2),"},
      {"a,b,c,", "b,c,a?(1;2),"},
      {"a,b),c", "a?b,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// An "@" the user typed is an ordinary name character; only the parser's own list markers are converted.
TEST(ParseFormula, TypedAtSignsStayVisible) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"@", "@,"},
      {"e@mail", "e@mail,"},
      {"a@1x", "a@1x,"},
      {"x@(a,b)", "a,b,x@(1;2),"},
      {"@1@2@(a)", "a,@1@2@(),"},
      {"\x02\x03@+f(a,b)", "\x02\x03@,a,b,f(1;2),+,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

TEST(ParseFormula, HostileFormulasEndCleanly) {
  orbalin::Engine engine;
  const std::string deep = std::string(10000, '(') + "x" + std::string(10000, ')');
  EXPECT_EQ(Parse(engine, deep), "x,");

  std::string calls;
  std::string expected = "x,";
  for (int i = 0; i < 3000; ++i) {
    calls += "f(";
    expected += "f(),";
  }
  calls += "x" + std::string(3000, ')');
  EXPECT_EQ(Parse(engine, calls), expected);

  std::string nestedLists = "a";
  std::string nestedExpected = "a,";
  for (int i = 0; i < 2000; ++i) {
    nestedLists = "(" + nestedLists + ",b)";
    nestedExpected += "b,(1;2),";
  }
  EXPECT_EQ(Parse(engine, nestedLists), nestedExpected);

  std::string longList = "f(x";
  for (int i = 0; i < 15000; ++i) longList += ",x";
  const std::string parsed = Parse(engine, longList + ")");
  EXPECT_EQ(parsed.size(), 15001u * 2 + std::string("f(1;15001),").size());
  EXPECT_EQ(parsed.substr(parsed.size() - 11), "f(1;15001),");

  EXPECT_THROW(ParseFormula(engine, std::string(70000, 'x')), RenderAbandoned);
  // With its end mark the working text may just reach position 65535.
  EXPECT_EQ(Parse(engine, std::string(65534, 'x')).size(), 65535u);
  EXPECT_THROW(ParseFormula(engine, std::string(65535, 'x')), RenderAbandoned);
  // The list markers would carry the text past position 65535.
  EXPECT_THROW(ParseFormula(engine, "f(" + std::string(33000, ',') + ")"), RenderAbandoned);

  // A typed "@" needs a character the formula does not hold to stand in for it; with every candidate
  // present the parse gives up cleanly.
  std::string crowded;
  for (int code = 1; code < 256; ++code)
    if (code < 32 || code > 126) crowded += static_cast<char>(code);
  EXPECT_NO_THROW(ParseFormula(engine, crowded));
  EXPECT_THROW(ParseFormula(engine, crowded + "@"), RenderAbandoned);
  EXPECT_EQ(Parse(engine, crowded.substr(0, 31) + "@"), crowded.substr(0, 31) + "@,");  // codes 1 to 31
}

}  // namespace
}  // namespace orbalin
