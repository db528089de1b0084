/*
 * Gives operator tokens the two priorities the parser compares, by scanning a fixed table of rows
 * from first to last. The first row whose texts match the token sets the globals IncomingPriority
 * and StackPriority. An empty or unmatched token leaves both as the previous lookup set them. A
 * row matches by exact text, by the token holding both characters of a listed bracket pair, or by
 * the token being the notation's bracket-operator text. IsOperatorChar classifies single
 * characters on its own, apart from the table.
 */
#include "engine/document/lexicon.h"

#include <initializer_list>

#include "base/text.h"
#include "engine/state/notation.h"

namespace orbalin {

int32_t IncomingPriority = 0;
int32_t StackPriority = 0;

namespace {

enum class Match {
  Exact,           // the token equals one of the listed texts
  BracketPair,     // the token holds both characters of one of the listed pairs, anywhere, in any order
  BracketOperator  // the token is the single character with code 128
};

struct LexiconRow {
  int32_t incoming;
  int32_t stack;
  Match match;
  std::initializer_list<const char*> texts;
};

// Tried from the first row to the last; the first match decides. "xor" sits with "or".
const LexiconRow kLexicon[] = {
    {0, 0, Match::Exact, {"(", ")", "[", "]", "{", "}", "(.", ").", "[.", "].", "{.", "}.", "(_", "[_", "{_", "(^",
                          "[^", "{^", "]d", "]u"}},
    {5, 6, Match::Exact, {"|c", "cond"}},
    {15, 16, Match::Exact, {"|S", "ors", "-S", "\\", "ore", "|e", "&h", "&h.", "&hi", "&H", "&v", "+Mod", "*Mod",
                            "*Dec", "-Sym", "|-", "-|", "-|-"}},
    {25, 26, Match::Exact, {"&S", "ands", "ande", "&e"}},
    {30, 32, Match::Exact, {"<:", "IN", "<::", "<:/", "IN/", "<::/", "IIN", "<:=", "IIN/", "<:=/", ":>", "NI", ":>/",
                            "NI/", "NII"}},
    {15, 16, Match::Exact, {"|", "|l", "or", "xor", "|>", "|Sh"}},
    {25, 26, Match::Exact, {"&", "&l", "and"}},
    {42, 43, Match::Exact, {"\\Nfr", "\\Nfl"}},
    {50, 60, Match::Exact, {">", "<", "=", "==", "~.", "~=", "=~", "==/", ">=", "<=", "<>"}},
    {69, 70, Match::Exact, {"->", "<if", "<other", "<-", "<->"}},
    {80, 82, Match::Exact, {"+", "-", "+-", "-+"}},
    {90, 92, Match::Exact, {"*", "*."}},
    {100, 102, Match::Exact, {":", "/", "/.", "mod", "div"}},
    {120, 130, Match::Exact, {"^"}},
    {250, 260, Match::Exact, {"+.", "-.", "+-.", "-+.", "|-.", "-|.", "~"}},
    {300, 301, Match::BracketPair, {"()", "[]", "[)", "(]", "{}"}},
    {300, 301, Match::Exact, {"~S", "\\v", "\\-", "\\_", "\\~", "\\.", "\\..", "\\...", "\\'", "\\''", "\\'''", "\\gt",
                              "\\g", "\\spacL", "\\spacR", "\\spcno1", "\\spcno2", "\\spcno3"}},
    {342, 344, Match::BracketOperator, {}},
};

// Order and position don't matter: "[x)" holds both '[' and ')', so it matches the pair "[)", and
// "(]" matches too.
bool HoldsPair(const std::string& token, const char* pair) {
  return Contains(token, std::string(1, pair[0])) && Contains(token, std::string(1, pair[1]));
}

bool RowMatches(const LexiconRow& row, const std::string& token) {
  switch (row.match) {
    case Match::Exact:
      // Comparing first characters skips most full string compares; token[0] exists because
      // OperatorPriority returns early on an empty token.
      for (const char* text : row.texts)
        if (token[0] == text[0] && token == text) return true;
      return false;
    case Match::BracketPair:
      for (const char* pair : row.texts)
        if (HoldsPair(token, pair)) return true;
      return false;
    case Match::BracketOperator:
      return token == notation::kBracketOperatorText;
  }
  // Reached only for a Match value outside the three listed.
  return false;
}

}  // namespace

// The empty check must come first: RowMatches reads token[0] without checking the length.
void OperatorPriority(const std::string& token) {
  if (token.empty()) return;
  // Each row is tried in table order, so a token listed in two rows takes the earlier row's
  // priorities.
  for (const LexiconRow& row : kLexicon) {
    if (RowMatches(row, token)) {
      IncomingPriority = row.incoming;
      StackPriority = row.stack;
      return;
    }
  }
}

bool IsOperatorChar(char c) {
  switch (c) {
    case '+': case '-': case '*': case ':': case '/': case '^': case '\\': case '(': case ')': case '[':
    case ']': case '{': case '}': case '<': case '>': case '=': case '~': case '&': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace orbalin
