#pragma once
// Error information of the calling thread, set by a failing member and read by its caller.
#include <cstdint>
#include <string>

#include "platform/com/types.h"

namespace orbalin::com {

struct ErrorInfo {
  GUID guid;                 // the interface that raised it
  std::u16string source;     // the ProgID of the object
  std::u16string description;
  std::u16string helpFile;
  uint32_t helpContext = 0;
};

ORBALIN_COM_API void SetErrorInfo(const ErrorInfo& info);
// Hands over the thread's error information and clears it; false when there is none.
ORBALIN_COM_API bool GetErrorInfo(ErrorInfo& info);
ORBALIN_COM_API void ClearErrorInfo();

}  // namespace orbalin::com
