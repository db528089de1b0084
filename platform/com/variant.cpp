/*
 * Implements the variant lifetime and coercion routines. VariantInit resets a variant,
 * VariantClear frees an owned string or interface reference before resetting, and VariantCopy
 * duplicates strings and adds references so each copy owns its value. VariantChangeType first
 * turns a by-reference source into a plain, borrowed view through Dereference, then routes by
 * target type: strings go through NumberText, interfaces through QueryInterface, and numeric or
 * boolean targets through a double produced by NumberOf.
 */
#include "platform/com/variant.h"

#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "platform/com/interfaces.h"

namespace orbalin::com {

// Assigning the record member writes the union's widest form, so no bytes of an earlier value
// survive in any member.
void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->record = {nullptr, nullptr};
}

// Only strings and interface pointers are owned here; numbers and by-reference variants hold
// nothing to free, so the default case just resets.
HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default: break;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
  if (!dest || !source) return E_INVALIDARG;
  // Copying onto itself returns early, because clearing Dest first would free the very value about
  // to be copied.
  if (dest == source) return S_OK;
  VariantClear(dest);
  *dest = *source;
  switch (source->vt) {
    case VT_BSTR:
      dest->bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
      // When the string cannot be duplicated, Dest is left empty rather than sharing Source's
      // string, which would then be freed twice.
      if (source->bstrVal && !dest->bstrVal) {
        VariantInit(dest);
        return E_OUTOFMEMORY;
      }
      break;
    case VT_DISPATCH:
      if (dest->pdispVal) dest->pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (dest->punkVal) dest->punkVal->AddRef();
      break;
    default: break;
  }
  return S_OK;
}

namespace {

// A plain (not by-reference) copy of a by-reference variant's target; strings and references are
// only borrowed, never freed through the copy.
bool Dereference(const VARIANT& source, VARIANT& plain) {
  // A plain variant stays as copied; only by-reference ones are rewritten from their target.
  plain = source;
  if (!(source.vt & VT_BYREF)) return true;
  if (!source.byref) return false;
  plain.vt = source.vt & ~VT_BYREF;
  switch (plain.vt) {
    case VT_I1: plain.cVal = *static_cast<int8_t*>(source.byref); break;
    case VT_UI1: plain.bVal = *source.pbVal; break;
    case VT_I2: plain.iVal = *source.piVal; break;
    case VT_UI2: plain.uiVal = *static_cast<uint16_t*>(source.byref); break;
    case VT_I4: case VT_INT: plain.lVal = *source.plVal; break;
    case VT_UI4: case VT_UINT: plain.ulVal = *static_cast<uint32_t*>(source.byref); break;
    case VT_R4: plain.fltVal = *static_cast<float*>(source.byref); break;
    case VT_R8: plain.dblVal = *source.pdblVal; break;
    case VT_BOOL: plain.boolVal = *source.pboolVal; break;
    case VT_BSTR: plain.bstrVal = *source.pbstrVal; break;
    case VT_ERROR: plain.scode = *static_cast<HRESULT*>(source.byref); break;
    case VT_DISPATCH: plain.pdispVal = *static_cast<IDispatch**>(source.byref); break;
    case VT_UNKNOWN: plain.punkVal = *static_cast<IUnknown**>(source.byref); break;
    case VT_VARIANT:
      // one level only: a variant that refers to another by-reference variant is refused
      if (!source.pvarVal || source.pvarVal->vt == (VT_VARIANT | VT_BYREF)) return false;
      // The inner variant may itself be by-reference to a non-variant type, which the recursive
      // call dereferences in turn.
      return Dereference(*source.pvarVal, plain);
    default: return false;
  }
  return true;
}

// Only A is folded to lower case, so B must already be lower case, and both must end together:
// "TRUE" matches "true" but "trueish" does not.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return i == a.size() && b[i] == 0;
}

// The numeric value of a plain variant.
HRESULT NumberOf(const VARIANT& v, double& number) {
  switch (v.vt) {
    case VT_EMPTY: number = 0; return S_OK;
    case VT_I1: number = v.cVal; return S_OK;
    case VT_UI1: number = v.bVal; return S_OK;
    case VT_I2: number = v.iVal; return S_OK;
    case VT_UI2: number = v.uiVal; return S_OK;
    case VT_I4: case VT_INT: number = v.lVal; return S_OK;
    case VT_UI4: case VT_UINT: number = v.ulVal; return S_OK;
    case VT_R4: number = v.fltVal; return S_OK;
    case VT_R8: number = v.dblVal; return S_OK;
    // Booleans read as -1 or 0, matching VARIANT_TRUE, so a true boolean converted to VT_I4 gives
    // -1.
    case VT_BOOL: number = v.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: {
      std::string text = Cp1251FromBstr(v.bstrVal);
      // Text is first tried as a boolean word in any case, then as a decimal; text that is neither
      // gives DISP_E_TYPEMISMATCH.
      if (EqualsIgnoringCase(text, "true")) {
        number = -1;
        return S_OK;
      }
      if (EqualsIgnoringCase(text, "false")) {
        number = 0;
        return S_OK;
      }
      return ReadDecimal(text, number) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

bool IsIntegerType(VARTYPE t) {
  switch (t) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
      return true;
    default: return false;
  }
}

// Rounds first and checks the range on the rounded value: 2.5 gives 2, 3.5 gives 4, and 127.6 as
// VT_I1 rounds to 128 and overflows. The default branches serve VT_UI4 and VT_UINT.
HRESULT StoreInteger(VARIANT& out, VARTYPE type, double number) {
  if (!std::isfinite(number)) return DISP_E_OVERFLOW;
  double whole = std::nearbyint(number);  // the default rounding mode: halves to the even neighbour
  double lo, hi;
  switch (type) {
    case VT_I1: lo = -128; hi = 127; break;
    case VT_UI1: lo = 0; hi = 255; break;
    case VT_I2: lo = -32768; hi = 32767; break;
    case VT_UI2: lo = 0; hi = 65535; break;
    case VT_I4: case VT_INT: lo = -2147483648.0; hi = 2147483647.0; break;
    default: lo = 0; hi = 4294967295.0; break;
  }
  // For VT_UI1, -0.5 rounds to negative zero, which is not below 0, so it is stored as 0.
  if (whole < lo || whole > hi) return DISP_E_OVERFLOW;
  out.vt = type;
  // Clearing the value first leaves no stray high bytes once a narrower member is written below.
  out.record = {nullptr, nullptr};
  switch (type) {
    case VT_I1: out.cVal = static_cast<int8_t>(whole); break;
    case VT_UI1: out.bVal = static_cast<uint8_t>(whole); break;
    case VT_I2: out.iVal = static_cast<int16_t>(whole); break;
    case VT_UI2: out.uiVal = static_cast<uint16_t>(whole); break;
    case VT_I4: case VT_INT: out.lVal = static_cast<int32_t>(whole); break;
    default: out.ulVal = static_cast<uint32_t>(whole); break;
  }
  return S_OK;
}

// Floating values print with up to 15 significant digits (0.1 gives "0.1"), booleans as True or
// False, and other numeric types through their value as a whole number.
std::string NumberText(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_R4: case VT_R8: {
      double d = v.vt == VT_R4 ? v.fltVal : v.dblVal;
      std::snprintf(buffer, sizeof buffer, "%.15g", d);
      return buffer;
    }
    case VT_BOOL: return v.boolVal ? "True" : "False";
    default: {
      double d = 0;
      NumberOf(v, d);
      return IntToText(static_cast<long long>(d));
    }
  }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, uint16_t flags, VARTYPE type) {
  if (!dest || !source) return E_INVALIDARG;
  VARIANT plain;
  if (!Dereference(*source, plain)) return DISP_E_BADVARTYPE;
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = S_OK;
  // VT_NULL converts only to itself, which falls to the plain copy below.
  if (plain.vt == VT_NULL && type != VT_NULL) return DISP_E_TYPEMISMATCH;
  if (type == plain.vt) {
    // Plain only borrows a by-reference target's string or interface, so VariantCopy is needed to
    // give Out its own.
    hr = VariantCopy(&out, &plain);
  } else if (type == VT_BSTR) {
    // An empty source becomes a null string.
    if (plain.vt == VT_EMPTY)
      out.bstrVal = nullptr;
    else if (plain.vt == VT_DISPATCH || plain.vt == VT_UNKNOWN || plain.vt == VT_ERROR)
      return DISP_E_TYPEMISMATCH;
    else
      out.bstrVal = BstrFromCp1251(NumberText(plain));
    out.vt = VT_BSTR;
  } else if (type == VT_DISPATCH || type == VT_UNKNOWN) {
    if (plain.vt != VT_DISPATCH && plain.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    IUnknown* object = plain.vt == VT_DISPATCH ? plain.pdispVal : plain.punkVal;
    void* wanted = nullptr;
    // A null interface converts to a null pointer of the wanted type; otherwise QueryInterface
    // supplies the reference that Out then owns.
    if (object) {
      hr = object->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &wanted);
      if (Failed(hr)) return DISP_E_TYPEMISMATCH;
    }
    out.vt = type;
    out.byref = wanted;
  } else {
    double number = 0;
    hr = NumberOf(plain, number);
    if (Failed(hr)) return hr;
    if (type == VT_BOOL) {
      out.vt = VT_BOOL;
      out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (type == VT_R8) {
      out.vt = VT_R8;
      out.dblVal = number;
    } else if (type == VT_R4) {
      // Only finite values beyond the float range overflow; infinities and NaN carry over into the
      // float.
      if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out.vt = VT_R4;
      out.fltVal = static_cast<float>(number);
    } else if (IsIntegerType(type)) {
      hr = StoreInteger(out, type, number);
    } else {
      // Once the source has read as a number, any other target type, such as VT_ERROR, gives
      // DISP_E_BADVARTYPE; on this and every other failure Dest is untouched.
      return DISP_E_BADVARTYPE;
    }
  }
  if (Failed(hr)) return hr;
  // Dest may be Source itself: clear it only now that the new value stands apart.
  VariantClear(dest);
  *dest = out;
  return S_OK;
}

}  // namespace orbalin::com
