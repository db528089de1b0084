/*
 * Fills the reason's "{}" slots left to right with the details; extra details are dropped and
 * slots without a detail stay as "{}".
 */
#include "base/abandon.h"

namespace orbalin {

std::string ReasonText(const AbandonReason& reason, std::initializer_list<std::string> details) {
  std::string text = reason.Text;
  std::size_t from = 0;
  for (const std::string& detail : details) {
    const std::size_t at = text.find("{}", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, detail);
    // The next search starts after the inserted detail, so a detail that itself holds "{}" is
    // never filled again.
    from = at + detail.size();
  }
  return text;
}

}  // namespace orbalin
