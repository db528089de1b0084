#pragma once
// The plot evaluator: token classes of the plot slots and a postfix interpreter that computes one
// slot's formula at a point. Intermediate results pass between operators as text, so every one of
// them is rounded to 15 significant digits.
#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/engine_state.h"
#include "engine/state/figure_state.h"

namespace orbalin {

// A slot's tokens and their classes as the evaluator reads them, entries 1..the slot's token count.
struct EvalRecord {
  FixedString<25> Tokens[kPlotTokenCapacity + 1];
  char Kinds[kPlotTokenCapacity + 1] = {};
};

// The class of one plot token: kKindFunction, kKindSign, kKindOperator or kKindOperand.
char ClassifyPlotToken(const std::string& token);

// Classifies tokens 1..SlotTokenCount of every slot with SlotStatus 'y'.
void ClassifyPlotTokens(Engine& engine);

// Copies tokens 1..SlotTokenCount[Slot] of the slot and their classes into Table.
void CopySlotToEvalRecord(Engine& engine, int slot, EvalRecord& table);

// Evaluates tokens 1..SlotTokenCount[Slot] of Table at (X, Y). Table itself is not changed. Result
// receives the value of every operator computed, so it ends with the last one; it keeps its value
// when no operator is computed.
void EvalPostfix(Engine& engine, uint16_t slot, const EvalRecord& table, double& result, double x, double y);

// A slot's formula made ready for evaluation at many points: each operand token with its value (or
// the argument it stands for) and each operator the evaluator computes; other tokens are left out.
// A word that computes a formula of its argument runs the formula's own program; a function that the
// plots cannot compute makes the value undefined.
struct PlotProgramStep;
using PlotProgram = std::vector<PlotProgramStep>;
struct PlotProgramStep {
  enum Action { kPush, kPushX, kPushY, kPushArgument, kBinary, kUnary, kFormula, kUndefined } action = kPush;
  double value = 0;
  double (*binary)(double, double) = nullptr;
  double (*unary)(double) = nullptr;
  const PlotProgram* formula = nullptr;
};

// Tokens 1..Count of Table as a program; EvalPostfix is CompilePlotFormula and RunPlotProgram.
// RunPlotProgram returns false when an operator computed a value that is not finite: the text of
// such a value reads back as 0 for the operators after it, so the result is then not the formula's
// value at the point (outside a function's domain, for instance); and when the formula holds a
// function that the plots cannot compute, whose curve is then not drawn.
PlotProgram CompilePlotFormula(const EvalRecord& table, int count);
bool RunPlotProgram(const PlotProgram& program, double& result, double x, double y);

// What the text of a computed value reads back as: the value to 15 significant digits, 0 when it is
// not finite.
double ReadBackAsText(double value);

// The value of an operand token: "x", "y", pi and e by name, any other text as a number; a text that
// does not read whole gives the integer of the digits before the first character that cannot belong
// to a number (so a name reads 0).
double PlotOperandValue(const std::string& token, double x, double y);

// A number as text with "." as the decimal point: general format, 15 significant digits, whatever the
// locale. A non-finite value gives a text without digits.
std::string FloatToDotText(double value);

}  // namespace orbalin
