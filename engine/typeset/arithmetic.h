#pragma once
// Handlers of the two-operand arithmetic operators.

namespace orbalin {

void TypesetSum();             // "+"
void TypesetSigns();           // "+-" and "-+"
void TypesetDifference();      // "-"
void TypesetProduct();         // "*", the factors side by side
void TypesetSignedProduct();   // "*.", "/." and ":", with their sign between the factors
void TypesetModDiv();          // "mod" and "div"

}  // namespace orbalin
