// The notation's operators as the stages read them: the tokenizer's spellings, which it keeps in a
// list of its own, the parser's priorities, the typesetter's dispatch of function and derivative
// tokens. Every expectation comes from the lexicon's own columns.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/document/completion.h"
#include "engine/document/formula_tokenizer.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/dispatch.h"
#include "engine/typeset/typesetter.h"

namespace orbalin {
namespace {

TEST(Lexicon, NamesEveryOperatorOnce) {
  std::set<std::string> seen;
  for (const OperatorName& name : OperatorNames()) {
    EXPECT_TRUE(seen.insert(name.Token).second) << name.Token;
    EXPECT_EQ(FindOperator(name.Token), &name) << name.Token;
  }
  EXPECT_EQ(FindOperator("x"), nullptr);
  EXPECT_EQ(FindOperator("("), nullptr) << "brackets are matched by the parser's rules, not by name";
}

TEST(Lexicon, BigOperatorsAreNotSetAsFunctionApplications) {
  // Each big operator's word with its argument brackets, bare and with limits.
  for (const FunctionWord* big : WordsDrawnAs(WordDrawing::BigOperator)) {
    for (const char* brackets : {"()", "(1;2)", "(1;3)"}) {
      const std::string token = std::string(big->Name) + brackets;
      ASSERT_EQ(ClassifyToken(token), NodeKind::Function) << token;
      const DispatchRow* row = FindHandlerRow(NodeKind::Function, token);
      ASSERT_NE(row, nullptr) << token;
      EXPECT_STRNE(row->Describes, "function application") << token;
    }
  }
}

TEST(Lexicon, WordsTypedBareGetTheirDefaultArgument) {
  const std::string p(1, notation::kPlaceholder);
  const std::string lists[] = {"", "(" + p + ")", "(" + p + "," + p + ")", "(" + p + "->" + p + "," + p + ")"};
  for (const FunctionWord& word : FunctionWords()) {
    if (word.Completion == DefaultArgument::None) continue;
    // After a letter that guards none of them, and with "(" already typed, which asks for nothing.
    const std::string typed = std::string("x") + word.Name;
    EXPECT_EQ(CompleteFormula(typed), typed + lists[static_cast<int>(word.Completion)]) << word.Name;
    EXPECT_EQ(CompleteFormula(typed + "("), typed + "(") << word.Name;
  }
}

TEST(Lexicon, ParserRanksEveryOperatorTheAlgebraCounts) {
  for (const OperatorName& name : OperatorNames()) {
    if (name.Takes == Operands::None) continue;
    OperatorPriorities priorities{-1, -1};
    OperatorPriority(name.Token, priorities);
    EXPECT_GE(priorities.Incoming, 0) << name.Token;
    EXPECT_GE(priorities.Stack, priorities.Incoming) << name.Token << ": an operator yields to its equal";
  }
}

// Operators typed otherwise than the parser writes them (typed null where they are never typed), and
// what follows them. Every other operator is typed as it is written, before an operand.
struct Typed {
  const char* token;
  const char* typed;
  const char* after;
};
const Typed kTypedOtherwise[] = {
    {"<if", "<if-", "x"},                            // the condition arrow
    {"<-", "<-'", "x"},                              // "<-" alone is "<" before a negated operand
    {notation::kBracketOperatorText, "\x80", "(x)"},  // an operator only before a bracket
    {"\\()", nullptr, nullptr},                      // the parser writes the backslash operator so
    {"-?", nullptr, nullptr},                        // a mark of the formula pass
};

Typed TypedSpelling(const char* token) {
  for (const Typed& t : kTypedOtherwise)
    if (std::string(token) == t.token) return t;
  return {token, token, "x"};
}

TEST(Lexicon, TokenizerReadsEveryOperatorAsItIsTyped) {
  for (const OperatorName& name : OperatorNames()) {
    const Typed spelling = TypedSpelling(name.Token);
    if (spelling.typed == nullptr) continue;
    std::string text = std::string(spelling.typed) + spelling.after + notation::kFormulaEndMark;
    const FormulaToken token = ReadFormulaToken(text);
    EXPECT_EQ(token.text, name.Token);
    EXPECT_EQ(token.count, static_cast<int>(std::string(spelling.typed).size())) << name.Token;
    EXPECT_TRUE(token.isOperator) << name.Token;
  }
}

TEST(Lexicon, NamesStopWhereAWordOperatorBegins) {
  for (Spelling spelling : {Spelling::Word, Spelling::WordPrefix}) {
    for (const char* word : OperatorWords(spelling)) {
      EXPECT_EQ(FindOperator(word)->Spelt, spelling) << word;
      std::string text = std::string("b") + word + "c" + notation::kFormulaEndMark;
      EXPECT_EQ(ReadFormulaToken(text).text, "b") << word;
    }
  }
}

TEST(Lexicon, DerivativeTokensCountAfterAComma) {
  for (const std::string& token : DerivativeTokens()) {
    EXPECT_TRUE(HasDerivativeToken("x," + token + ",")) << token;
    EXPECT_FALSE(HasDerivativeToken("x" + token + ",")) << token << " inside a name";
  }
  EXPECT_FALSE(HasDerivativeToken("x,d(1;2),"));
}

TEST(Lexicon, DerivativeTokensAreSetAsDerivatives) {
  for (const std::string& token : DerivativeTokens()) {
    ASSERT_EQ(ClassifyToken(token), NodeKind::Function) << token;
    const DispatchRow* row = FindHandlerRow(NodeKind::Function, token);
    ASSERT_NE(row, nullptr) << token;
    EXPECT_NE(std::string(row->Describes).find("derivative"), std::string::npos) << token << ": " << row->Describes;
  }
}

}  // namespace
}  // namespace orbalin
