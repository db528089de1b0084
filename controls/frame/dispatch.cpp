/*
 * Plain helpers behind the dispatch templates: a name match that folds only ASCII A to Z, copying
 * the thread's error information into an EXCEPINFO, and writing typed values into variants.
 */
#include "controls/frame/dispatch.h"

namespace orbalin::frame {

bool SameNameIgnoringCase(const std::u16string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != static_cast<unsigned char>(y)) return false;
  }
  // A prefix never matches: for "Visible" against "VIS" the loop stops at i = 3 on b's terminator,
  // and 3 differs from the size 7.
  return i == a.size() && b[i] == 0;
}

void FillException(EXCEPINFO* exception, HRESULT hr) {
  if (!exception) return;
  ErrorInfo info;
  bool have = GetErrorInfo(info);
  if (have) SetErrorInfo(info);  // leave it for the caller too
  *exception = EXCEPINFO{};
  exception->scode = hr;
  if (have) {
    exception->bstrSource = BstrFromUtf16(info.source);
    exception->bstrDescription = BstrFromUtf16(info.description);
    exception->dwHelpContext = info.helpContext;
  }
}

void SetVariant(VARIANT& v, bool value) {
  // VariantClear frees what v held before, so v must already be initialised.
  VariantClear(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetVariant(VARIANT& v, int32_t value) {
  VariantClear(&v);
  v.vt = VT_I4;
  v.lVal = value;
}

void SetVariant(VARIANT& v, const std::string& cp1251Text) {
  VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromCp1251(cp1251Text);
}

bool BoolOf(const VARIANT& v) { return v.boolVal != 0; }

}  // namespace orbalin::frame
