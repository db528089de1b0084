#include "engine/document/preparation.h"

#include "engine/base/abandon.h"
#include "engine/base/text.h"

namespace orbalin {

namespace {

struct BracketKind {
  char opener;
  char closer;
  const char* marker;  // stands for a bracket already dealt with; neither an opener nor a closer
};

const BracketKind kBracketKinds[] = {
    {'(', ')', "\\k"},
    {'[', ']', "\\q"},
    {'{', '}', "\\f"},
};

const char kOpeners[] = "([{";
const char kClosers[] = ")]}";

const BracketKind* KindOfOpener(char c) {
  for (const BracketKind& kind : kBracketKinds)
    if (kind.opener == c) return &kind;
  return nullptr;
}

const BracketKind* KindOfCloser(char c) {
  for (const BracketKind& kind : kBracketKinds)
    if (kind.closer == c) return &kind;
  return nullptr;
}

// 1-based position of the first character of Set at or after From, 0 when there is none.
int FirstOf(const std::string& t, const char* set, int from) {
  if (from < 1 || from > Length(t)) return 0;
  const std::size_t at = t.find_first_of(set, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// 1-based position of the last character of Set at or before From, 0 when there is none.
int LastOf(const std::string& t, const char* set, int from) {
  if (from < 1) return 0;
  if (from > Length(t)) from = Length(t);
  const std::size_t at = t.find_last_of(set, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Turns every marker into the opener or the closer of its kind, kind by kind.
std::string ResolveMarkers(std::string t, bool toOpeners) {
  for (const BracketKind& kind : kBracketKinds)
    t = ReplaceEvery(t, kind.marker, std::string(1, toOpeners ? kind.opener : kind.closer));
  return t;
}

// A closer further than this from its opener is not taken as its partner.
constexpr int kCloserReach = 6500;

}  // namespace

void RequireFormulaLength(int length) {
  Require(length <= kMaxFormulaLength, "formula longer than 65535 characters");
}

std::string StripBlanks(const std::string& source) {
  std::string result;
  result.reserve(source.size());
  for (char c : source)
    if (c != ' ') result += c;
  return result;
}

std::string CloseOpenBrackets(const std::string& source) {
  std::string t = source;
  RequireFormulaLength(Length(t));
  // Openers are handled from right to left, so the innermost is closed first; Start only decreases.
  for (int start = Length(t);;) {
    const int o = LastOf(t, kOpeners, start);
    if (o == 0) break;
    const BracketKind& kind = *KindOfOpener(CharAt(t, o));
    start = o - 1;
    int k = 0;  // offset of the nearest closer, the opener counted as 1
    for (const char* closer = kClosers; *closer != '\0'; ++closer) {
      const int at = PosFrom(std::string(1, *closer), t, o);
      if (at > 0 && (k == 0 || at - o + 1 < k)) k = at - o + 1;
    }
    if (k == 0) {
      t += kind.marker;
    } else {
      if (k > kCloserReach) k = kCloserReach;
      const int at = o + k - 1;
      if (CharAt(t, at) == kind.closer) Delete(t, at, 1);
      Insert(kind.marker, t, at);
    }
    RequireFormulaLength(Length(t));
  }
  return ResolveMarkers(t, false);
}

std::string OpenClosedBrackets(const std::string& source) {
  std::string t = source;
  RequireFormulaLength(Length(t));
  // Every round moves Start past the closer it handled, and no round makes a new closer.
  for (int start = 1;;) {
    const int c = FirstOf(t, kClosers, start);
    if (c == 0) break;
    const BracketKind& kind = *KindOfCloser(CharAt(t, c));
    const int o = LastOf(t, kOpeners, c - 1);
    if (o > 0 && CharAt(t, o) == kind.opener) {
      Delete(t, o, 1);
      Insert(kind.marker, t, o);
      start = c + 2;
    } else {
      Insert(kind.marker, t, o > 0 ? o : 1);
      start = c + 3;
    }
    RequireFormulaLength(Length(t));
  }
  return ResolveMarkers(t, true);
}

}  // namespace orbalin
