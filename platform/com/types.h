#pragma once
// Basic component types: GUIDs, result codes, the dispatch identifiers and the export macro of the
// runtime library. The names are those the component model uses, so that host code reads familiarly.
#include <cstdint>
#include <string>

#define ORBALIN_COM_API __attribute__((visibility("default")))

namespace orbalin::com {

using HRESULT = int32_t;
using DISPID = int32_t;
using LCID = uint32_t;
using VARIANT_BOOL = int16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT MakeError(uint32_t code) { return static_cast<HRESULT>(code); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeError(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeError(0x80004002);
constexpr HRESULT E_POINTER = MakeError(0x80004003);
constexpr HRESULT E_FAIL = MakeError(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeError(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = MakeError(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeError(0x80070057);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeError(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeError(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeError(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeError(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeError(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeError(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = MakeError(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = MakeError(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = MakeError(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = MakeError(0x8002000B);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeError(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeError(0x8002000F);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeError(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeError(0x80040111);
constexpr HRESULT CONNECT_E_NOCONNECTION = MakeError(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeError(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeError(0x80040202);
constexpr HRESULT OLEOBJ_E_NOVERBS = MakeError(0x80040180);

constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// Invoke flags and the special dispatch identifiers.
constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;

struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

ORBALIN_COM_API bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case); false on any other text.
ORBALIN_COM_API bool ParseGuid(const std::string& text, GUID& guid);
// The same form in upper case with braces.
ORBALIN_COM_API std::string GuidToString(const GUID& guid);
// For constants written in the code; a malformed text gives the null GUID.
ORBALIN_COM_API GUID GuidFromString(const std::string& text);

// The interface identifiers of the standard interfaces.
ORBALIN_COM_API extern const IID IID_IUnknown;
ORBALIN_COM_API extern const IID IID_IClassFactory;
ORBALIN_COM_API extern const IID IID_IDispatch;
ORBALIN_COM_API extern const IID IID_IConnectionPointContainer;
ORBALIN_COM_API extern const IID IID_IConnectionPoint;
ORBALIN_COM_API extern const IID IID_IPersist;
ORBALIN_COM_API extern const IID IID_IPersistPropertyBag;
ORBALIN_COM_API extern const IID IID_IPropertyBag;
ORBALIN_COM_API extern const IID IID_NULL;

}  // namespace orbalin::com
