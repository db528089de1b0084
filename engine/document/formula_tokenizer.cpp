#include "engine/document/formula_tokenizer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"
#include "base/first_char_index.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"

namespace orbalin {

namespace {

// A fixed token: when the working text continues with Front, the token is Text (Front itself when Text is
// null) and takes Length(Front) characters.
struct FixedToken {
  std::string_view front;
  const char* text;
};

// Tried in order; the first front that matches gives the token, so a longer token always wins over a
// shorter one with the same beginning.
const FixedToken kFixedTokens[] = {
    {"+Mod", nullptr}, {"*Mod", nullptr}, {"*Dec", nullptr}, {"-Sym", nullptr},
    {"~S", nullptr}, {"~=", nullptr}, {"=~", nullptr}, {"~.", nullptr},
    {"~", nullptr},
    {"['", nullptr}, {"]'", nullptr},
    {notation::kBracketOperatorText, nullptr},
    {"...", nullptr},
    {"-S", nullptr},
    {"==/", nullptr},
    {"&h.", nullptr}, {"&hi", nullptr},
    {"&h", nullptr}, {"&H", nullptr}, {"&v", nullptr},
    {"==", nullptr}, {"<=", nullptr}, {">=", nullptr}, {"<>", nullptr}, {"/.", nullptr},
    {"<->", nullptr},
    {"->", nullptr},
    {"<if-", "<if"},
    {"<other", nullptr},
    {"<-'", "<-"},
    {"IIN/", nullptr},
    {"IIN", nullptr}, {"NII", nullptr},
    {"<:/", nullptr}, {"IN/", nullptr}, {":>/", nullptr}, {"NI/", nullptr},
    {"<::/", nullptr}, {"<:=/", nullptr},
    {"<::", nullptr}, {"<:=", nullptr},
    {"IN", nullptr}, {"<:", nullptr}, {":>", nullptr}, {"NI", nullptr},
    {"'_'", "._"}, {"'*'", ".*"}, {"'+'", ".+"}, {"'-'", ".-"}, {"'>='", ".>="}, {"'<='", ".<="}, {"'>'", ".>"},
    {"'<'", ".<"}, {"'='", ".="},
    {"mod", nullptr}, {"div", nullptr},
    {"+-.", nullptr},
    {"+-", nullptr},
    {"-+.", nullptr},
    {"-+", nullptr},
    {"\\Nfl", nullptr},
    {"\\gt", nullptr},
    {"\\g", nullptr}, {"\\v", nullptr}, {"\\-", nullptr}, {"\\_", nullptr}, {"\\~", nullptr},
    {"\\'''", nullptr}, {"\\''", nullptr}, {"\\'", nullptr},
    {"\\...", nullptr}, {"\\..", nullptr}, {"\\.", nullptr},
    {"\\Nfr", nullptr},
    {"\\spacL", nullptr}, {"\\spacR", nullptr},
    {"\\spcno1", nullptr}, {"\\spcno2", nullptr}, {"\\spcno3", nullptr},
    // Half-typed spacing commands.
    {"\\spcno", "\\spcno1"}, {"\\spcn", "\\spcno1"}, {"\\spc", "\\spcno1"}, {"\\sp", "\\spacR"}, {"\\s", "\\spacR"},
    {"\\", nullptr},
    {"cond", nullptr},
    {"|Sh", nullptr},
    {"ande", nullptr}, {"ands", nullptr},
    {"and", nullptr}, {"ore", nullptr}, {"orl", nullptr}, {"ors", nullptr}, {"xor", nullptr}, {"|-.", nullptr},
    {"-|.", nullptr}, {"-|-", nullptr},
    {"|e", nullptr}, {"&e", nullptr}, {"|l", nullptr}, {"|S", nullptr}, {"|-", nullptr}, {"-|", nullptr},
    {"|>", nullptr}, {"&l", nullptr}, {"&S", nullptr}, {"or", nullptr}, {"|c", nullptr},
    {"]d", nullptr}, {"]u", nullptr},
    {"OO", nullptr},
};

// Tokens that are operators by their letters alone: the word, or a token that begins with it.
std::vector<std::string_view> WordsSpelt(Spelling spelling) {
  const std::vector<const char*> words = OperatorWords(spelling);
  return std::vector<std::string_view>(words.begin(), words.end());
}
const std::vector<std::string_view> kWordOperatorTokens = WordsSpelt(Spelling::Word);
const std::vector<std::string_view> kWordOperatorPrefixes = WordsSpelt(Spelling::WordPrefix);

// The words at which a name stops, wherever they begin inside it.
std::vector<std::string_view> AllOperatorWords() {
  std::vector<std::string_view> words = kWordOperatorTokens;
  words.insert(words.end(), kWordOperatorPrefixes.begin(), kWordOperatorPrefixes.end());
  return words;
}
const std::vector<std::string_view> kWordOperators = AllOperatorWords();

// Whether a character begins one of the words, so that most characters of a name need no word compared.
std::array<bool, 256> WordStarts() {
  std::array<bool, 256> starts{};
  for (const std::string_view word : kWordOperators) starts[static_cast<unsigned char>(word[0])] = true;
  return starts;
}
const std::array<bool, 256> kStartsAWord = WordStarts();

bool ContinuesWith(const std::string& text, int at, std::string_view front) {
  if (at < 1 || static_cast<std::size_t>(at - 1) + front.size() > text.size()) return false;
  const char* here = text.data() + (at - 1);
  for (std::size_t i = 0; i < front.size(); ++i)
    if (here[i] != front[i]) return false;
  return true;
}

bool StartsWordOperator(const std::string& text, int at) {
  if (!kStartsAWord[static_cast<unsigned char>(CharAt(text, at))]) return false;
  for (const std::string_view word : kWordOperators)
    if (ContinuesWith(text, at, word)) return true;
  return false;
}

using notation::IsOpener;
using notation::kFormulaEndMark;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign or bracket that may carry a mark: "_" or "^" after a sign or an opener, "." unless an ellipsis
// starts there. Its length: 1 or 2. A closer takes no "_": that begins the name after it, as in any
// other name ("(a/b)_i" is the bracket followed by the name "_i").
int MarkedSignOrBracketLength(const std::string& text, int from) {
  const char first = CharAt(text, from);
  const char second = CharAt(text, from + 1);
  const bool closer = first == ')' || first == ']' || first == '}';
  const bool takesSecond = ((second == '_' || second == '^') && !closer) ||
                           (second == '.' && !ContinuesWith(text, from + 1, "..."));
  return takesSecond ? 2 : 1;
}

// The bracket pair a name takes from the bracket that follows it; may delete the apostrophe of a
// half-open square bracket from the working text.
const char* BracketSuffix(WorkingText& working, int bracketAt) {
  const std::string& text = working.Text();
  switch (CharAt(text, bracketAt)) {
    case '(':
      return "()";
    case '{':
      return "{}";
    case '[': {
      if (CharAt(text, bracketAt + 1) == '\'') {
        working.DeleteChar(bracketAt + 1);
        return "(]";
      }
      const int closer = working.MatchingSquare(bracketAt);
      if (closer > 0 && CharAt(text, closer + 1) == '\'') {
        working.DeleteChar(closer + 1);
        return "[)";
      }
      return "[]";
    }
    default:
      return "";
  }
}

// The token of the Count characters of Text from the 1-based position From.
FormulaToken TokenOf(const std::string& text, int from, int count) {
  return FormulaToken{std::string(text, static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)), count};
}

// A name that begins with a number is read as that number, and the rest as the next token, so that the
// parser sees a number written against a name ("2x", "2sin(x)") as the two operands it is.
FormulaToken ReadName(WorkingText& working, int from) {
  const int length = NameLength(working.Text(), from);
  const int number = IsDigit(CharAt(working.Text(), from)) ? LeadingNumberLength(working.Text(), from, length) : 0;
  FormulaToken token = TokenOf(working.Text(), from, number > 0 ? number : length);
  token.isName = true;
  token.isNumber = number > 0;
  if (!token.isNumber) token.text += BracketSuffix(working, from + token.count);
  return token;
}

bool IsOperatorToken(const FormulaToken& token, const std::string& text, int from) {
  if (IsOperatorChar(CharAt(token.text, 1))) return true;
  if (IsOpener(CharAt(text, from + token.count))) return true;
  if (!kStartsAWord[static_cast<unsigned char>(CharAt(token.text, 1))]) return false;
  for (const std::string_view word : kWordOperatorTokens)
    if (token.text == word) return true;
  for (const std::string_view prefix : kWordOperatorPrefixes)
    if (ContinuesWith(token.text, 1, prefix)) return true;
  return false;
}

FormulaToken ReadUnclassified(WorkingText& working, int from) {
  const std::string& text = working.Text();
  static const FirstCharIndex index(
      kFixedTokens, [](const FixedToken& fixed) { return std::array<std::string_view, 1>{fixed.front}; });
  for (const std::size_t row : index.RowsFor(CharAt(text, from))) {
    const FixedToken& fixed = kFixedTokens[row];
    if (ContinuesWith(text, from, fixed.front))
      return FormulaToken{std::string(fixed.text ? std::string_view(fixed.text) : fixed.front),
                          static_cast<int>(fixed.front.size())};
  }
  const char first = CharAt(text, from);
  switch (first) {
    case '+': case '*': case '-': case ')': case ']': case '}': case '(': case '[': case '{':
      return TokenOf(text, from, MarkedSignOrBracketLength(text, from));
    default:
      break;
  }
  if (IsOperatorChar(first)) return TokenOf(text, from, 1);
  return ReadName(working, from);
}

}  // namespace

bool IsNameLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

int LeadingNumberLength(const std::string& text, int from, int length) {
  if (from < 1 || length < 1 || static_cast<std::size_t>(from - 1 + length) > text.size()) return 0;
  const std::string_view name(text.data() + (from - 1), static_cast<std::size_t>(length));
  const auto at = [name](std::size_t i) { return i < name.size() ? name[i] : '\0'; };
  const auto digitsFrom = [name](std::size_t i) {
    while (i < name.size() && IsDigit(name[i])) ++i;
    return i;
  };
  std::size_t end = digitsFrom(0);
  if (end == 0) return 0;
  if (at(end) == '.' && IsDigit(at(end + 1)))
    end = digitsFrom(end + 1);
  else if (at(end) == '.' && end + 1 == name.size())
    ++end;  // "5." reads whole as a number
  const char exponent = at(end);
  if ((exponent == 'e' || exponent == 'E') && IsDigit(at(end + 1))) end = digitsFrom(end + 1);
  if (end == name.size()) return length;
  const char next = name[end];
  return IsNameLetter(next) || next == notation::kListMarker ? static_cast<int>(end) : 0;
}

int NameLength(const std::string& text, int from) {
  int end = from + 1;
  while (end <= Length(text)) {
    const char x = CharAt(text, end);
    if (IsOperatorChar(x) || x == kFormulaEndMark || StartsWordOperator(text, end)) break;
    ++end;
  }
  return end - from;
}

WorkingText::WorkingText(std::string text) : text_(std::move(text)) {
  if (text_.find('[') == std::string::npos) return;  // no square bracket to match
  squareMatch_.assign(text_.size() + 1, 0);
  std::vector<int> open;
  for (int at = 1; at <= Length(text_); ++at) {
    const char c = CharAt(text_, at);
    if (c == '[') open.push_back(at);
    if (c == ']' && !open.empty()) {
      squareMatch_[static_cast<std::size_t>(open.back())] = at;
      open.pop_back();
    }
  }
}

int WorkingText::OriginalPosition(int at) const {
  if (origin_.empty() || at < 1 || at > Length(text_)) return at;
  return origin_[static_cast<std::size_t>(at - 1)];
}

int WorkingText::MatchingSquare(int open) const {
  if (open < 1 || open > Length(text_) || squareMatch_.empty()) return 0;
  const int originalOpen = origin_.empty() ? open : origin_[static_cast<std::size_t>(open - 1)];
  const int originalCloser = squareMatch_[static_cast<std::size_t>(originalOpen)];
  if (originalCloser == 0 || origin_.empty()) return originalCloser;
  // Deleting keeps the original positions in order, and a bracket is never deleted.
  const auto closer = std::lower_bound(origin_.begin(), origin_.end(), originalCloser);
  return static_cast<int>(closer - origin_.begin()) + 1;
}

void WorkingText::DeleteChar(int at) {
  if (at < 1 || at > Length(text_)) return;
  if (origin_.empty()) {  // the first deletion: until now every character stood at its original position
    origin_.resize(text_.size());
    for (std::size_t i = 0; i < origin_.size(); ++i) origin_[i] = static_cast<int>(i) + 1;
  }
  Delete(text_, at, 1);
  origin_.erase(origin_.begin() + (at - 1));
}

FormulaToken ReadFormulaToken(WorkingText& workingText, int from) {
  const std::string& text = workingText.Text();
  Require(from >= 1 && from <= Length(text) && CharAt(text, from) != kFormulaEndMark,
          reason::kTokenReadPastEnd);
  FormulaToken token = ReadUnclassified(workingText, from);
  token.isOperator = !token.isNumber && IsOperatorToken(token, workingText.Text(), from);
  return token;
}

FormulaToken ReadFormulaToken(std::string& workingText, int from) {
  WorkingText working(workingText);
  const FormulaToken token = ReadFormulaToken(working, from);
  workingText = working.Text();
  return token;
}

}  // namespace orbalin
