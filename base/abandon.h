#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace orbalin {

// How a render came to be abandoned: a limit of the engine that the document passed, memory that ran
// out, or a fault of the engine itself (a guard that no document should reach, or a failure of the
// standard library). Callers and fuzz targets tell a limit from a bug by the kind alone.
enum class AbandonKind { EngineLimit, OutOfMemory, InternalFault };

// An entry of the reason catalogue (base/abandon_reasons.h): its kind and the text a user reads. Each
// "{}" in the text stands for a detail given where the render is abandoned.
struct AbandonReason {
  AbandonKind Kind;
  const char* Text;
};

// The reason's text with its "{}" filled by the details in order.
std::string ReasonText(const AbandonReason& reason, std::initializer_list<std::string> details = {});

// Thrown wherever a render cannot go on (a limit passed, a value out of range, a file that cannot be
// read). RenderDocument catches it, releases what the render made and hands over no bitmap.
class RenderAbandoned : public std::runtime_error {
 public:
  explicit RenderAbandoned(const AbandonReason& reason, std::initializer_list<std::string> details = {})
      : std::runtime_error(ReasonText(reason, details)), kind_(reason.Kind) {}
  AbandonKind Kind() const { return kind_; }

 private:
  AbandonKind kind_;
};

[[noreturn]] inline void Abandon(const AbandonReason& reason, std::initializer_list<std::string> details = {}) {
  throw RenderAbandoned(reason, details);
}

// An explicit limit: abandons the render with the reason when the condition fails.
inline void Require(bool condition, const AbandonReason& reason) {
  if (!condition) Abandon(reason);
}

}  // namespace orbalin
