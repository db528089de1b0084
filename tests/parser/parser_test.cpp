#include "engine/document/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/abandon.h"
#include "base/text.h"
#include "engine/engine.h"
#include "engine/state/document_state.h"

namespace orbalin {
namespace {

std::string Parse(orbalin::Engine& engine, const std::string& source, const std::vector<std::string>& variables = {}) {
  ParseFormula(engine, source, variables);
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
      {"x<-'y", "x,y,<-,"},      {"x<->y", "x,y,<->,"},        {"x^-2", "x,2,-.,^,"},
      {"{+x}", "x,+,"},          {"{+-x}", "x,+-.,"},          {"1e-3", "1,e,*,3,-,"},
      {"a+b*[x]d", "a,b,x,[]d,*,+,"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// Two operands written side by side multiply when the left one ends in a number, a name or a closing
// bracket and the right one begins with a number, a name, an opening bracket or a function's name. The
// product binds tighter than "*" and "/" and looser than "^": a power is one factor (2x^2 is 2*x^2), and
// what a quotient's slash is followed by is one factor (x/2(x+4) is x over 2(x+4)).
TEST(ParseFormula, OperandsSideBySideMultiply) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"2x", "2,x,*,"},
      {"2.5x", "2.5,x,*,"},
      {"2x^2", "2,x,2,^,*,"},
      {"(2x)^2", "2,x,*,2,^,"},
      {"-(2x)^2", "2,x,*,-.,2,^,"},
      {"a^2b", "a,2,^,b,*,"},
      {"3(x+1)", "3,x,1,+,*,"},
      {"3(x+1)^2", "3,x,1,+,2,^,*,"},
      {"x^3(x+1)", "x,3,^,x,1,+,*,"},
      {"3(x+1)/2", "3,x,1,+,*,2,/,"},
      {"x/2(x+4)", "x,2,x,4,+,*,/,"},
      {"a*3(x)", "a,3,x,*,*,"},
      {"-3(x)", "3,-.,x,*,"},
      {"12(3)", "12,3,*,"},
      {"2(3/4)", "2,3,4,/,*,"},
      {"2sin(x)", "2,x,sin(),*,"},
      {"2sin(x)^2", "2,x,sin(),2,^,*,"},
      {"2log(2,x)", "2,2,x,log(1;2),*,"},  // a list's marker stands between the name and its bracket
      {"3(a,b)", "3,a,b,(1;2),*,"},
      {"(x+1)(x-1)", "x,1,+,x,1,-,*,"},
      {"sin(x)cos(x)", "x,sin(),x,cos(),*,"},
      {"(x-2)sin(x)", "x,2,-,x,sin(),*,"},
      {"sin(x)(x+1)", "x,sin(),x,1,+,*,"},
      {"3(x+1)x", "3,x,1,+,*,x,*,"},
      {"2sin(x)cos(x)", "2,x,sin(),*,x,cos(),*,"},
      {"f(a,b)c", "a,b,f(1;2),c,*,"},
      {"[x]dy", "x,[]d,y,*,"},
      {"(.2x).^2", "2,x,*,(),2,^,"},
      // A token that reads whole as a number is one; "1e" does not, and a sign ends a token.
      {"1.5E2x", "1.5E2,x,*,"},
      {"1e5(x)", "1e5,x,*,"},
      {"1e-3", "1,e,*,3,-,"},
      // A run of letters is one name, and so is a name with digits after its first letter; a name
      // against "(" is a function.
      {"xy", "xy,"},
      {"x2", "x2,"},
      {"f(x)", "x,f(),"},
      {"x2(y)", "y,x2(),"},
      {"2f(x)", "2,x,f(),*,"},
      // An item of a list is no factor of the item before it.
      {"f(2x,y)", "2,x,*,y,f(1;2),"},
      {"(a,b)(c,d)", "a,b,(1;2),c,d,(1;2),*,"},
      {"[c,d]", "c,d,[1;2],"},
      // Marked brackets attach to what stands before them.
      {"f(a,_b)", "a,b,(_),f(1;2),"},
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// The variable of a derivative or of a plot multiplies a bracket written against it; another name
// against a bracket stays a function.
TEST(ParseFormula, AVariableAgainstABracketMultipliesIt) {
  orbalin::Engine engine;
  const std::vector<std::string> x = {"x"};
  EXPECT_EQ(Parse(engine, "x(x+1)", x), "x,x,1,+,*,");
  EXPECT_EQ(Parse(engine, "2x(x+1)", x), "2,x,*,x,1,+,*,");
  EXPECT_EQ(Parse(engine, "f(x)x(2)", x), "x,f(),x,*,2,*,");
  EXPECT_EQ(Parse(engine, "x(x+1)"), "x,1,+,x(),");
  EXPECT_EQ(Parse(engine, "y(x)", x), "x,y(),");
}

// A minus right after an arithmetic operator belongs to the operand after it.
TEST(ParseFormula, AMinusAfterAnOperatorSignsTheOperandAfterIt) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {"x^-1", "x,1,-.,^,"},   {"e^-x", "e,x,-.,^,"},    {"2x^-2", "2,x,2,-.,^,*,"}, {"x*-x", "x,x,-.,*,"},
      {"x/-2", "x,2,-.,/,"},   {"x:-2", "x,2,-.,:,"},    {"a*.-b", "a,b,-.,*.,"},    {"a/.-b", "a,b,-.,/.,"},
      {"x^-y^2", "x,y,-.,^,2,^,"},  // powers group to the left, a^b^c as (a^b)^c
      {"a-b", "a,b,-,"},       // a minus after an operand is the difference
  };
  for (const ParseCase& c : cases) ExpectParses(engine, c);
}

// A decimal point followed by a digit where no operand stands before it begins a number; the notation's
// own tokens that end in a point keep it.
TEST(ParseFormula, ADecimalWithoutItsLeadingZeroIsANumber) {
  orbalin::Engine engine;
  const ParseCase cases[] = {
      {".5x", "0.5,x,*,"},          {"x+.5x^2", "x,0.5,x,2,^,*,+,"}, {"(.5)", "0.5,"},
      {"y=.5", "y,0.5,=,"},         {"f(a,.5)", "a,0.5,f(1;2),"},     {"x-.5", "x,0.5,-,"},
      {"-.5", "0.5,-.,"},           {"x^.5", "x,0.5,^,"},             {"(.5x+1)", "0.5,x,*,1,+,"},
      // The dot product, the slash and the drawn brackets keep their point.
      {"a*.5", "a,5,*.,"},          {"a/.5", "a,5,/.,"},             {"[.1/x].", "1,x,/,[],"},
      {"(.5x).", "5,x,*,(),"},      {"x.5", "x.5,"},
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
  // Decimals after openers: each opener's closer is looked up, not searched for afresh.
  std::string decimals;
  for (int i = 0; i < 10000; ++i) decimals += "(.5";
  decimals += std::string(10000, ')');
  EXPECT_EQ(Length(Parse(engine, decimals)), 4 * 10000 + 2 * 9999);  // "0.5," each, "*," between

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
