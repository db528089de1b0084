#include "engine/document/preparation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"
#include "engine/state/notation.h"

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

const BracketKind* KindOfOpener(char c) {
  if (!notation::IsOpener(c)) return nullptr;
  for (const BracketKind& kind : kBracketKinds)
    if (kind.opener == c) return &kind;
  return nullptr;
}

const BracketKind* KindOfCloser(char c) {
  if (!notation::IsCloser(c)) return nullptr;
  for (const BracketKind& kind : kBracketKinds)
    if (kind.closer == c) return &kind;
  return nullptr;
}

// Turns every marker into the opener or the closer of its kind, kind by kind.
std::string ResolveMarkers(std::string t, bool toOpeners) {
  for (const BracketKind& kind : kBracketKinds)
    t = ReplaceEvery(t, kind.marker, std::string(1, toOpeners ? kind.opener : kind.closer));
  return t;
}

}  // namespace

std::string StripBlanks(const std::string& source) {
  std::string result;
  result.reserve(source.size());
  for (char c : source)
    if (c != ' ') result += c;
  return result;
}

// Both bracket filters are single passes with a stack. They give the text that handling the brackets
// one by one with text searches gives: that puts a marker where a bracket is added or dealt with and
// turns the markers, together with any the formula already held, into brackets at the end. A marker
// of a bracket dealt with turns back into that bracket, and an added one into the added bracket, so
// the filters add the brackets at once and turn only the formula's own markers. The length limit
// still counts each added or dealt-with bracket as the marker it stands for.

namespace {

constexpr int kMarkerLength = 2;
constexpr std::size_t kUsualBracketDepth = 8;  // room made at once for the brackets waiting for a partner

// A bracket added in front of the source character at Before (the source's length: at the end).
struct AddedBracket {
  std::size_t before;
  char bracket;
};

// The source with the added brackets, those in front of one character in the order they were added,
// after Front.
std::string WithAddedBrackets(const std::string& source, std::vector<AddedBracket>& added, std::string front) {
  if (added.empty()) return front.empty() ? source : front + source;
  std::stable_sort(added.begin(), added.end(),
                   [](const AddedBracket& a, const AddedBracket& b) { return a.before < b.before; });
  std::string t = std::move(front);
  t.reserve(t.size() + source.size() + added.size());
  auto next = added.begin();
  for (std::size_t i = 0; i <= source.size(); ++i) {
    for (; next != added.end() && next->before == i; ++next) t += next->bracket;
    if (i < source.size()) t += source[i];
  }
  return t;
}

// Within 32 bits: the source is within the limit, and each added or dealt-with bracket answers one of its own.
void RequireMarkedLength(const std::string& source, std::size_t added, std::size_t dealtWith) {
  RequireFormulaLength(static_cast<int>(source.size() + kMarkerLength * added + (kMarkerLength - 1) * dealtWith));
}

// The formula's own markers turned into brackets; every marker begins with a backslash.
std::string ResolveOwnMarkers(std::string t, bool toOpeners) {
  if (t.find('\\') == std::string::npos) return t;
  return ResolveMarkers(std::move(t), toOpeners);
}

}  // namespace

std::string CloseOpenBrackets(const std::string& source) {
  RequireFormulaLength(Length(source));
  const std::size_t n = source.size();
  std::vector<AddedBracket> added;
  std::size_t dealtWith = 0;
  // Openers are handled from right to left, the innermost first; each takes the nearest closer to
  // its right that is still there. A closer of its own kind is dealt with; in front of a foreign
  // closer its closer is added and that closer stays for an outer opener.
  std::vector<std::size_t> closers;
  closers.reserve(kUsualBracketDepth);
  for (std::size_t i = n; i-- > 0;) {
    if (KindOfCloser(source[i]) != nullptr) {
      closers.push_back(i);
      continue;
    }
    const BracketKind* kind = KindOfOpener(source[i]);
    if (kind == nullptr) continue;
    if (closers.empty()) {
      added.push_back({n, kind->closer});
      continue;
    }
    const std::size_t closer = closers.back();
    if (source[closer] == kind->closer) {
      ++dealtWith;
      closers.pop_back();
    } else {
      added.push_back({closer, kind->closer});
    }
  }
  RequireMarkedLength(source, added.size(), dealtWith);
  return ResolveOwnMarkers(WithAddedBrackets(source, added, ""), false);
}

std::string OpenClosedBrackets(const std::string& source) {
  RequireFormulaLength(Length(source));
  const std::size_t n = source.size();
  std::vector<AddedBracket> added;
  std::string atStart;  // in the order they were put in front
  std::size_t dealtWith = 0;
  // Closers are handled from left to right; each looks at the nearest opener to its left that is
  // still there. An opener of its own kind is dealt with; in front of a foreign opener its opener is
  // added; with none, its opener goes in front of the whole text.
  std::vector<std::size_t> openers;
  openers.reserve(kUsualBracketDepth);
  for (std::size_t i = 0; i < n; ++i) {
    if (KindOfOpener(source[i]) != nullptr) {
      openers.push_back(i);
      continue;
    }
    const BracketKind* kind = KindOfCloser(source[i]);
    if (kind == nullptr) continue;
    if (openers.empty()) {
      atStart += kind->opener;
      continue;
    }
    const std::size_t opener = openers.back();
    if (source[opener] == kind->opener) {
      ++dealtWith;
      openers.pop_back();
    } else {
      added.push_back({opener, kind->opener});
    }
  }
  RequireMarkedLength(source, added.size() + atStart.size(), dealtWith);
  return ResolveOwnMarkers(WithAddedBrackets(source, added, std::string(atStart.rbegin(), atStart.rend())), true);
}

}  // namespace orbalin
