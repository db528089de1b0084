// A host built on the standard layout of VARIANT writes whole variants of its own size into what a
// control hands it: the control's variants must be as large.
#include <cstring>

#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

// A variant as such a host lays it out: the type and three reserved words, then a value as large as a
// record (two pointers).
struct HostVariant {
  uint16_t vt = VT_EMPTY;
  uint16_t reserved[3] = {};
  union {
    int32_t lVal;
    int16_t iVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    void* record[2] = {nullptr, nullptr};
  };
};

void WriteHostVariant(const HostVariant& value, VARIANT* target) { std::memcpy(static_cast<void*>(target), &value, sizeof value); }

// A property bag that holds one width, written as a whole host variant.
class HostBag final : public IPropertyBag {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }  // lives on the test's stack
  HRESULT Read(const OLECHAR* name, VARIANT* value, IErrorLog*) override {
    if (std::u16string(name) != u"TextWIDTH") return E_INVALIDARG;
    HostVariant width;
    width.vt = VT_I4;
    width.lVal = 640;
    WriteHostVariant(width, value);
    return S_OK;
  }
  HRESULT Write(const OLECHAR*, VARIANT*) override { return S_OK; }
};

// A font object that answers every property get with a whole host variant.
class HostFont final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }  // lives on the test's stack
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT* result, EXCEPINFO*, uint32_t*) override {
    HostVariant value;
    switch (id) {
      case 0:  // Name
        value.vt = VT_BSTR;
        value.bstrVal = BstrFromUtf16(u"Courier New");
        break;
      case 2:  // Size
        value.vt = VT_R8;
        value.dblVal = 12;
        break;
      case 8:  // Charset
        value.vt = VT_I2;
        value.iVal = 204;
        break;
      default:  // the styles
        value.vt = VT_BOOL;
        value.boolVal = id == 3 ? VARIANT_TRUE : VARIANT_FALSE;
    }
    WriteHostVariant(value, result);
    return S_OK;
  }
};

using StandardLayoutTest = HostTest;

TEST_F(StandardLayoutTest, ARestoreFromAHostsPropertyBag) {
  auto library = LoadCopy(VIEWER_OCX);
  ControlRef viewer(Create(*library, viewer::kViewerClsid));
  ComPtr<IPersistPropertyBag> persistence;
  ASSERT_EQ(viewer->QueryInterface(IID_IPersistPropertyBag, persistence.OutVoid()), S_OK);
  HostBag bag;
  ASSERT_EQ(persistence->Load(&bag, nullptr), S_OK);
  EXPECT_EQ(GetLong(viewer.Get(), "TextWIDTH"), 640);
}

TEST_F(StandardLayoutTest, AFontPutFromAHostsFontObject) {
  auto library = LoadCopy(EDITOR_OCX);
  ControlRef editor(Create(*library, editor::kEditorClsid));
  HostFont font;
  Variant value;
  value.vt = VT_DISPATCH;
  value.pdispVal = &font;
  ASSERT_EQ(PutProperty(editor.Get(), "Font", value), S_OK);
  VariantInit(&value);  // the host's font is not the variant's to release
  Variant copied, name;
  ASSERT_EQ(GetProperty(editor.Get(), "Font", &copied), S_OK);
  EXPECT_EQ(GetLong(copied.pdispVal, "Size"), 12);
  EXPECT_EQ(GetLong(copied.pdispVal, "Charset"), 204);
  EXPECT_EQ(GetLong(copied.pdispVal, "Bold"), VARIANT_TRUE);
  ASSERT_EQ(GetProperty(copied.pdispVal, "Name", &name), S_OK);
  EXPECT_EQ(Utf16FromBstr(name.bstrVal), u"Courier New");
}

}  // namespace
}  // namespace orbalin::host
