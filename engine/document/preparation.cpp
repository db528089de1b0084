#include "engine/document/preparation.h"

#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"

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
  for (const BracketKind& kind : kBracketKinds)
    if (kind.opener == c) return &kind;
  return nullptr;
}

const BracketKind* KindOfCloser(char c) {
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

void RequireFormulaLength(int length) {
  Require(length <= kMaxFormulaLength, reason::kFormulaTooLong);
}

std::string StripBlanks(const std::string& source) {
  std::string result;
  result.reserve(source.size());
  for (char c : source)
    if (c != ' ') result += c;
  return result;
}

// Both bracket filters are single passes with a stack. They build the same intermediate text as
// handling the brackets one by one with text searches would (markers included, which are resolved
// at the end together with markers the formula already held), in linear time.

std::string CloseOpenBrackets(const std::string& source) {
  RequireFormulaLength(Length(source));
  const std::size_t n = source.size();
  std::vector<std::string> markersBefore(n);
  std::vector<bool> closerReplaced(n, false);
  std::string markersAtEnd;
  // Openers are handled from right to left, the innermost first; each takes the nearest closer to
  // its right that is still there. A closer of its own kind is replaced by the marker; in front of a
  // foreign closer the marker is inserted and the closer stays for an outer opener.
  std::vector<std::size_t> closers;
  for (std::size_t i = n; i-- > 0;) {
    if (KindOfCloser(source[i]) != nullptr) {
      closers.push_back(i);
      continue;
    }
    const BracketKind* kind = KindOfOpener(source[i]);
    if (kind == nullptr) continue;
    if (closers.empty()) {
      markersAtEnd += kind->marker;
      continue;
    }
    const std::size_t closer = closers.back();
    markersBefore[closer] += kind->marker;
    if (source[closer] == kind->closer) {
      closerReplaced[closer] = true;
      closers.pop_back();
    }
  }
  std::string t;
  for (std::size_t i = 0; i < n; ++i) {
    t += markersBefore[i];
    if (!closerReplaced[i]) t += source[i];
  }
  t += markersAtEnd;
  RequireFormulaLength(Length(t));
  return ResolveMarkers(t, false);
}

std::string OpenClosedBrackets(const std::string& source) {
  RequireFormulaLength(Length(source));
  const std::size_t n = source.size();
  std::vector<std::string> markersBefore(n);
  std::vector<bool> openerReplaced(n, false);
  std::vector<const char*> markersAtStart;  // in the order they were put in front
  // Closers are handled from left to right; each looks at the nearest opener to its left that is
  // still there. An opener of its own kind is replaced by the marker; in front of a foreign opener
  // the marker is inserted; with none, the marker goes in front of the whole text.
  std::vector<std::size_t> openers;
  for (std::size_t i = 0; i < n; ++i) {
    if (KindOfOpener(source[i]) != nullptr) {
      openers.push_back(i);
      continue;
    }
    const BracketKind* kind = KindOfCloser(source[i]);
    if (kind == nullptr) continue;
    if (openers.empty()) {
      markersAtStart.push_back(kind->marker);
      continue;
    }
    const std::size_t opener = openers.back();
    if (source[opener] == kind->opener) {
      openerReplaced[opener] = true;
      openers.pop_back();
    } else {
      markersBefore[opener] += kind->marker;
    }
  }
  std::string t;
  for (auto marker = markersAtStart.rbegin(); marker != markersAtStart.rend(); ++marker) t += *marker;
  for (std::size_t i = 0; i < n; ++i) {
    t += markersBefore[i];
    if (openerReplaced[i])
      t += KindOfOpener(source[i])->marker;
    else
      t += source[i];
  }
  RequireFormulaLength(Length(t));
  return ResolveMarkers(t, true);
}

}  // namespace orbalin
