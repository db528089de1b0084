#pragma once
// Length-prefixed UTF-16 strings. They are allocated and freed by the runtime library only, so a
// string made in one module may be freed in any other. A null BSTR is the empty string.
#include <cstdint>
#include <string>

#include "platform/com/types.h"

namespace orbalin::com {

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;

ORBALIN_COM_API BSTR SysAllocString(const OLECHAR* text);
ORBALIN_COM_API BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
ORBALIN_COM_API void SysFreeString(BSTR text);
ORBALIN_COM_API uint32_t SysStringLen(BSTR text);

ORBALIN_COM_API BSTR BstrFromUtf16(const std::u16string& text);
ORBALIN_COM_API std::u16string Utf16FromBstr(BSTR text);
// windows-1251 bytes to and from a BSTR; a character the code page cannot hold becomes "?".
ORBALIN_COM_API BSTR BstrFromCp1251(const std::string& text);
ORBALIN_COM_API std::string Cp1251FromBstr(BSTR text);
ORBALIN_COM_API std::u16string Utf16FromCp1251(const std::string& text);
ORBALIN_COM_API std::string Cp1251FromUtf16(const std::u16string& text);

// Owns one BSTR and frees it when it goes.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(BSTR owned) : text_(owned) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return text_; }
  BSTR* Out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  BSTR Release() {
    BSTR t = text_;
    text_ = nullptr;
    return t;
  }

 private:
  BSTR text_ = nullptr;
};

}  // namespace orbalin::com
