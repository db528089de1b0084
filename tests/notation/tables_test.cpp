// The painter's item code table, which names the codes it draws, has a code for every operator that
// is drawn as its own text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/paint/item_codes.h"
#include "engine/state/lexicon.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/dispatch.h"
#include "engine/typeset/typeset_core.h"
#include "engine/typeset/typesetter.h"

namespace orbalin {
namespace {

const DispatchRow* RowOf(const std::string& token) { return FindHandlerRow(ClassifyToken(token), token); }

// The postfix text of the operator between or before its operands, by its class; three letters
// wide, an operand leaves room for the narrowest negative space.
std::string FormulaWith(const OperatorName& name) {
  return (name.Class == TypesetClass::Infix ? "abc,abc," : "abc,") + std::string(name.Token) + ",";
}

// The operators whose handlers draw their own text, found by typesetting each with its operands.
std::set<std::string> OperatorsDrawnAsTheirText(orbalin::Engine& engine) {
  std::set<std::string> found;
  for (const OperatorName& name : OperatorNames()) {
    if (name.Class == TypesetClass::None || RowOf(name.Token) == nullptr) continue;
    StartStandaloneRun(engine);
    TypesetFormula(engine, FormulaWith(name));
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (item.Owner == engine.Typesetting.OperandA && item.Text.str() == name.Token) found.insert(name.Token);
    }
    ReleaseRender(engine);
  }
  return found;
}

// Each formula is typeset in a standalone run; the last is released also when it abandons.
class OperatorDrawing : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void TearDown() override { ReleaseRender(engine); }
};

// Operators drawn as they are typed, in the text font: the signs it has, the backslash of the set
// difference and the words.
const std::set<std::string> kDrawnAsTyped = {"+", ":", "=", "<", ">", "\\", "mod", "div"};

TEST_F(OperatorDrawing, PainterHasACodeForEveryOperatorDrawnAsItsOwnText) {
  const std::set<std::string> drawn = OperatorsDrawnAsTheirText(engine);
  for (const std::string& token : drawn) {
    if (kDrawnAsTyped.count(token) == 0) {
      EXPECT_TRUE(HasItemCode(token)) << token;
    }
  }
  // The list names only operators that are drawn as their text and that no code draws otherwise.
  for (const std::string& token : kDrawnAsTyped) {
    EXPECT_EQ(drawn.count(token), 1u) << token;
    EXPECT_FALSE(HasItemCode(token)) << token;
  }
}

}  // namespace
}  // namespace orbalin
