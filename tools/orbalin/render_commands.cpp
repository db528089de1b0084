#include <iostream>

#include "tools/orbalin/commands.h"

namespace orbalin::cli {

int RenderCommand(const Options&) {
  std::cerr << "orbalin: render: not built yet\n";
  return kExitFailure;
}

int ItemsCommand(const Options&) {
  std::cerr << "orbalin: items: not built yet\n";
  return kExitFailure;
}

}  // namespace orbalin::cli
