#pragma once
// The VARIANT subset that dispatch calls and events use, with the usual coercions between them.
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/types.h"

namespace orbalin::com {

struct IUnknown;
struct IDispatch;

using VARTYPE = uint16_t;
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// The standard layout, which hosts are built on: the type and three reserved words, then the value,
// whose largest form (a record: its data and its type, two pointers) makes the variant 16 bytes on
// 32-bit hosts and 24 on 64-bit ones.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  uint16_t wReserved1 = 0, wReserved2 = 0, wReserved3 = 0;
  union {
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record = {nullptr, nullptr};
    int64_t llVal;
    int32_t lVal;
    uint8_t bVal;
    int16_t iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    int8_t cVal;
    uint16_t uiVal;
    uint32_t ulVal;
    int32_t intVal;
    uint32_t uintVal;
    void* byref;
    int16_t* piVal;
    int32_t* plVal;
    uint8_t* pbVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    double* pdblVal;
    VARIANT* pvarVal;
  };
};

struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;  // arguments in reverse order
  DISPID* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

struct EXCEPINFO {
  uint16_t wCode = 0;
  uint16_t wReserved = 0;
  BSTR bstrSource = nullptr;
  BSTR bstrDescription = nullptr;
  BSTR bstrHelpFile = nullptr;
  uint32_t dwHelpContext = 0;
  void* pvReserved = nullptr;
  void* pfnDeferredFillIn = nullptr;
  HRESULT scode = 0;
};

ORBALIN_COM_API void VariantInit(VARIANT* v);
// Frees what the variant owns (its string or its reference) and leaves it empty.
ORBALIN_COM_API HRESULT VariantClear(VARIANT* v);
ORBALIN_COM_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// Converts Source (by reference or not) into a variant of type Type in Dest. Numbers outside the
// target's range give DISP_E_OVERFLOW, texts that do not read as numbers DISP_E_TYPEMISMATCH,
// booleans come out as VARIANT_TRUE or VARIANT_FALSE (any non-zero number is true).
ORBALIN_COM_API HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, uint16_t flags, VARTYPE type);

// Owns a VARIANT and clears it when it goes.
struct Variant : VARIANT {
  Variant() = default;
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

}  // namespace orbalin::com
