#pragma once
// The notation's lexicon: which texts are operators and the two priorities the parser compares for
// each of them.
#include <cstdint>
#include <string>

namespace orbalin {

// The results of OperatorPriority. They keep their values between calls: a token that no lexicon row
// names leaves both as the previous lookup set them (the parser resets both to 0 before its loop).
extern int32_t IncomingPriority;
extern int32_t StackPriority;

// Looks Token (without its comma) up in the lexicon and sets IncomingPriority and StackPriority.
void OperatorPriority(const std::string& token);

// The 19 characters that always start an operator token and end a name.
bool IsOperatorChar(char c);

}  // namespace orbalin
