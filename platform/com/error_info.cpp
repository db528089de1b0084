/*
 * Keeps one pending ErrorInfo per thread: SetErrorInfo overwrites it, and GetErrorInfo copies it
 * out once and empties it.
 */
#include "platform/com/error_info.h"

#include <optional>

namespace orbalin::com {

namespace {
thread_local std::optional<ErrorInfo> threadError;
}

void SetErrorInfo(const ErrorInfo& info) { threadError = info; }

bool GetErrorInfo(ErrorInfo& info) {
  if (!threadError) return false;
  info = *threadError;
  threadError.reset();
  return true;
}

void ClearErrorInfo() { threadError.reset(); }

}  // namespace orbalin::com
