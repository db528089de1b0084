/*
 * Reads the document, processes its formulas in the engine and writes the text, passed through
 * ToDisplayText, to standard output; any failing step is printed to standard error and returns
 * kExitFailure.
 */
#include <iostream>

#include "engine/engine.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {

int PostfixCommand(Engine& engine, const Options& options) {
  std::string text, error;
  if (!ReadDocument(options, text, error)) {
    std::cerr << "orbalin: " << error << "\n";
    return kExitFailure;
  }
  if (const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, text)) {
    std::cerr << "orbalin: postfix abandoned: " << abandoned->Reason << "\n";
    return kExitFailure;
  }
  std::string shown = ToDisplayText(text);
  // An empty result still prints one line break.
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  if (!WriteStandardOutput(shown, error)) {
    std::cerr << "orbalin: " << error << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace orbalin::cli
