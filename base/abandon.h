#pragma once
#include <stdexcept>
#include <string>

namespace orbalin {

// Thrown wherever a render cannot go on (a limit passed, a value out of range, a file that cannot be
// read). RenderDocument catches it, releases what the render made and hands over no bitmap.
class RenderAbandoned : public std::runtime_error {
 public:
  explicit RenderAbandoned(const std::string& reason) : std::runtime_error(reason) {}
};

[[noreturn]] inline void Abandon(const std::string& reason) { throw RenderAbandoned(reason); }

// An explicit limit: abandons the render with the reason when the condition fails.
inline void Require(bool condition, const char* reason) {
  if (!condition) Abandon(reason);
}

}  // namespace orbalin
