#include <iostream>

#include "engine/document/driver.h"
#include "engine/state/document_state.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {

int PostfixCommand(const Options& options) {
  std::string text, error;
  if (!ReadDocument(options, text, error)) {
    std::cerr << "orbalin: " << error << "\n";
    return kExitFailure;
  }
  if (!ProcessDocumentFormulas(text)) {
    std::cerr << "orbalin: postfix abandoned: " << Document.LastAbandonReason << "\n";
    return kExitFailure;
  }
  std::string shown = ToDisplayText(text);
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  if (!WriteStandardOutput(shown, error)) {
    std::cerr << "orbalin: " << error << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace orbalin::cli
