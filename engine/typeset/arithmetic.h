#pragma once
// Handlers of the two-operand arithmetic operators.

namespace orbalin {

void TypesetSum();             // "+"
void TypesetSigns();           // "+-" and "-+"
void TypesetDifference();      // "-"
void TypesetProduct();         // "*", the factors side by side
void TypesetSignedProduct();   // "*.", "/." and ":", with their sign between the factors
void TypesetModDiv();          // "mod" and "div"

// Boxes that the scan left standing apart (operands written side by side with no operator between
// them, as in (a+b)(a-b)) are joined left to right as a product without a sign, so that the whole
// formula is drawn. OperandA is then the one box that remains.
void JoinJuxtaposedBoxes();

}  // namespace orbalin
