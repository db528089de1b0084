#pragma once
// Dispatch by member table: names to DISPIDs without regard to case, Invoke with the usual argument
// coercion, and errors of members turned into HRESULTs with the thread's error information.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/error_info.h"
#include "platform/com/interfaces.h"

namespace orbalin::frame {

using namespace orbalin::com;

// An error that carries its own result code (negative for a system error).
class OleSysError : public std::runtime_error {
 public:
  OleSysError(HRESULT code, const std::string& message) : std::runtime_error(message), code_(code) {}
  HRESULT Code() const { return code_; }

 private:
  HRESULT code_;
};

enum Access : uint8_t { kGet = 1, kPut = 2, kPutRef = 4 };

template <typename Target>
struct Member {
  const char* name;
  DISPID dispid;
  VARTYPE type;
  uint8_t access;
  bool hidden;
  void (*get)(Target& target, VARIANT& value);        // Value arrives empty
  void (*put)(Target& target, const VARIANT& value);  // Value arrives coerced to Type
  bool rendersOnPut = false;  // a put draws with the other properties: restored after them
};

// Who reports the errors of a member: the interface's IID and the object's ProgID.
struct ErrorSource {
  GUID iid;
  std::string progId;
};

// Runs Body; an exception becomes its HRESULT (the code of an OleSysError when it is negative, else
// E_UNEXPECTED) and the thread's error information.
template <typename Body>
HRESULT RunGuarded(const ErrorSource& source, Body body) {
  std::string message;
  HRESULT hr;
  try {
    ClearErrorInfo();
    body();
    return S_OK;
  } catch (const OleSysError& e) {
    hr = e.Code() < 0 ? e.Code() : E_UNEXPECTED;
    message = e.what();
  } catch (const std::exception& e) {
    hr = E_UNEXPECTED;
    message = e.what();
  } catch (...) {
    hr = E_UNEXPECTED;
    message = "Catastrophic failure";
  }
  ErrorInfo info;
  info.guid = source.iid;
  info.source = Utf16FromCp1251(source.progId);
  info.description = Utf16FromCp1251(message);
  SetErrorInfo(info);
  return hr;
}

bool SameNameIgnoringCase(const std::u16string& a, const char* b);

template <typename Target>
const Member<Target>* FindMember(const std::vector<Member<Target>>& table, DISPID id) {
  for (const auto& m : table)
    if (m.dispid == id) return &m;
  return nullptr;
}

// Names to DISPIDs: the first name is the member's; further names (of arguments) are unknown.
template <typename Target>
HRESULT GetIdsOfNames(const std::vector<Member<Target>>& table, LPOLESTR* names, uint32_t count, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::u16string name = names[0] ? std::u16string(names[0]) : std::u16string();
  const Member<Target>* found = nullptr;
  for (const auto& m : table)
    if (SameNameIgnoringCase(name, m.name)) {
      found = &m;
      break;
    }
  if (!found) return DISP_E_UNKNOWNNAME;
  ids[0] = found->dispid;
  if (count > 1) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

void FillException(EXCEPINFO* exception, HRESULT hr);

// Invoke over a member table. Property gets take no argument; puts take one (the named argument
// DISPID_PROPERTYPUT may be given), coerced to the member's type.
template <typename Target>
HRESULT InvokeMember(const std::vector<Member<Target>>& table, Target& target, const ErrorSource& source,
                     DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                     uint32_t* argError) {
  const Member<Target>* m = FindMember(table, id);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none;
  if (!params) params = &none;
  if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
  HRESULT hr;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    bool byRef = (flags & DISPATCH_PROPERTYPUT) == 0;
    if (!(m->access & (byRef ? kPutRef : kPut))) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs > 1 ||
        (params->cNamedArgs == 1 && (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
      return DISP_E_PARAMNOTFOUND;
    Variant value;
    hr = VariantChangeType(&value, &params->rgvarg[0], 0, m->type);
    if (Failed(hr)) {
      if (argError) *argError = 0;
      return hr;
    }
    hr = RunGuarded(source, [&] { m->put(target, value); });
  } else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
    if (!(m->access & kGet)) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    Variant value;
    hr = RunGuarded(source, [&] { m->get(target, value); });
    if (Succeeded(hr) && result) {
      *result = value;  // the caller's result variant holds nothing of its own
      VariantInit(&value);
    }
  } else {
    return E_INVALIDARG;
  }
  if (Failed(hr)) {
    FillException(exception, hr);
    return DISP_E_EXCEPTION;
  }
  return S_OK;
}

// Typed access for the function-table slots of a dual interface: the same member table as Invoke.
template <typename Target>
HRESULT GetSlot(const std::vector<Member<Target>>& table, Target& target, const ErrorSource& source, DISPID id,
                VARIANT& value) {
  const Member<Target>* m = FindMember(table, id);
  if (!m || !(m->access & kGet)) return E_NOTIMPL;
  return RunGuarded(source, [&] { m->get(target, value); });
}

template <typename Target>
HRESULT PutSlot(const std::vector<Member<Target>>& table, Target& target, const ErrorSource& source, DISPID id,
                const VARIANT& value) {
  const Member<Target>* m = FindMember(table, id);
  if (!m || !(m->access & (kPut | kPutRef))) return E_NOTIMPL;
  return RunGuarded(source, [&] { m->put(target, value); });
}

// Typed values into and out of variants (the value's ownership passes with it).
void SetVariant(VARIANT& v, bool value);
void SetVariant(VARIANT& v, int32_t value);
void SetVariant(VARIANT& v, const std::string& cp1251Text);
bool BoolOf(const VARIANT& v);

}  // namespace orbalin::frame
