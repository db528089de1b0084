#pragma once
// Handlers of shaped lists laid out as grids: matrices, determinants and argument lists in
// parentheses, ruled tables, and lists of rows in braces or square brackets.

namespace orbalin {

void TypesetMatrix();  // a parenthesised shape, with a name, "Det" or none
void TypesetTable();   // "Tab" with a parenthesised shape
void TypesetList();    // a shape in braces or square brackets

}  // namespace orbalin
