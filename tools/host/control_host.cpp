/*
 * Loads a control library with dlopen, keeps its four exported entry points, and drives a control
 * created through the library's class factory. Properties go by name through IDispatch:
 * GetIDsOfNames finds the DISPID, then Invoke gets or puts the value. Typing, keys, selection,
 * text, size and picture go through the control's IFormWindow interface, obtained by
 * QueryInterface on each call. EventSink and PropertyBag are host-side COM objects that start with
 * one reference and delete themselves when Release brings the count to zero. A sink is attached to
 * a control's connection point by ConnectEvents and detached with the cookie that Advise returned.
 */
#include "tools/host/control_host.h"

#include <dlfcn.h>

#include "platform/com/registry.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/png_writer.h"

namespace orbalin::host {

std::unique_ptr<ControlLibrary> ControlLibrary::Load(const std::string& path, std::string& error) {
  std::unique_ptr<ControlLibrary> library(new ControlLibrary);
  // RTLD_NOW resolves every symbol during the load, so a missing dependency fails here rather than
  // at a later call, and RTLD_LOCAL keeps the library's symbols from resolving libraries loaded
  // after it.
  library->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library->handle_) {
    const char* reason = dlerror();
    // dlerror can return null, so a message of our own stands in for the missing reason.
    error = reason ? reason : "cannot load " + path;
    return nullptr;
  }
  auto find = [&](const char* name) { return dlsym(library->handle_, name); };
  library->getClassObject_ = reinterpret_cast<frame::DllGetClassObjectFunction>(find("DllGetClassObject"));
  library->canUnloadNow_ = reinterpret_cast<frame::DllCanUnloadNowFunction>(find("DllCanUnloadNow"));
  library->register_ = reinterpret_cast<frame::DllRegisterServerFunction>(find("DllRegisterServer"));
  library->unregister_ = reinterpret_cast<frame::DllUnregisterServerFunction>(find("DllUnregisterServer"));
  // All four exports are required. Returning null destroys the partly filled library. Its
  // destructor then closes the handle at once when DllCanUnloadNow was not found, or asks that
  // function first when it was.
  if (!library->getClassObject_ || !library->canUnloadNow_ || !library->register_ || !library->unregister_) {
    error = path + " is not a control library";
    return nullptr;
  }
  return library;
}

// Unloaded when it says it can be, as a host frees the libraries it no longer uses.
ControlLibrary::~ControlLibrary() {
  if (handle_ && (!canUnloadNow_ || canUnloadNow_() == S_OK)) dlclose(handle_);
}

HRESULT ControlLibrary::CreateControl(const CLSID& clsid, IDispatch** control) const {
  // The out pointer is cleared first, so any failure before CreateInstance leaves the caller
  // holding null.
  if (!control) return E_POINTER;
  *control = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT hr = GetClassObject(clsid, IID_IClassFactory, factory.OutVoid());
  if (Failed(hr)) return hr;
  return factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(control));
}

bool ClsidFromProgId(const std::string& progId, CLSID& clsid) {
  RegistryTree tree;
  std::string text;
  // Reads the whole registry into a tree and takes the unnamed value of the key
  // kClassesRoot\ProgId\Clsid. For "A.B" that key is kClassesRoot\A.B\Clsid. Any step that fails,
  // including text that is not a GUID, gives false.
  return Succeeded(ReadRegistry(tree)) &&
         tree.QueryValue(std::string(kClassesRoot) + "\\" + progId + "\\Clsid", "", text) && ParseGuid(text, clsid);
}

namespace {

HRESULT IdOf(IDispatch* control, const std::string& name, DISPID& id) {
  if (!control) return E_POINTER;
  // Each byte becomes one UTF-16 unit, which gives the right name for ASCII names.
  std::u16string wide(name.begin(), name.end());
  LPOLESTR names[1] = {wide.data()};
  return control->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id);
}

// Invokes the named member; an exception the control raises comes back as its code, its texts freed.
HRESULT CallMember(IDispatch* control, const std::string& name, uint16_t flags, DISPPARAMS* params, VARIANT* result) {
  DISPID id;
  HRESULT hr = IdOf(control, name, id);
  if (Failed(hr)) return hr;
  EXCEPINFO exception;
  hr = control->Invoke(id, IID_NULL, 0x409, flags, params, result, &exception, nullptr);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr == DISP_E_EXCEPTION ? exception.scode : hr;
}

template <typename I>
HRESULT WindowOf(IDispatch* control, ComPtr<I>& window) {
  if (!control) return E_POINTER;
  return control->QueryInterface(frame::IID_IFormWindow(), window.OutVoid());
}

}  // namespace

HRESULT PutProperty(IDispatch* control, const std::string& name, const VARIANT& value) {
  // The copy shares any string or interface that Value holds and is not freed here, so Value keeps
  // ownership.
  VARIANT argument = value;
  // A property put needs DISPID_PROPERTYPUT as the name of its single argument; Invoke treats the
  // call as a put only with it.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = &argument;
  params.cArgs = 1;
  params.rgdispidNamedArgs = &named;
  params.cNamedArgs = 1;
  return CallMember(control, name, DISPATCH_PROPERTYPUT, &params, nullptr);
}

HRESULT PutProperty(IDispatch* control, const std::string& name, int32_t value) {
  VARIANT v;
  // VariantInit clears the rest of the VARIANT before only the type and the integer are set.
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return PutProperty(control, name, v);
}

HRESULT PutText(IDispatch* control, const std::string& name, const std::u16string& value) {
  Variant v;
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromUtf16(value);
  return PutProperty(control, name, v);
}

HRESULT GetProperty(IDispatch* control, const std::string& name, VARIANT* value) {
  DISPPARAMS none;
  // No arguments are passed; the property's value comes back in Value.
  return CallMember(control, name, DISPATCH_PROPERTYGET, &none, value);
}

HRESULT TypeText(IDispatch* control, const std::u16string& text) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  // Sends one KeyChar per UTF-16 unit and stops at the first failure, returning it with the
  // earlier characters already typed. Empty text returns the result of finding the window.
  for (size_t i = 0; Succeeded(hr) && i < text.size(); ++i) hr = window->KeyChar(text[i]);
  return hr;
}

HRESULT PressKey(IDispatch* control, uint16_t key, uint32_t shift) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  // Shift is the bit set the command line builds: 1 shift, 2 alt, 4 ctrl.
  return Succeeded(hr) ? window->KeyDown(key, shift) : hr;
}

HRESULT SelectText(IDispatch* control, int32_t start, int32_t length) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  return Succeeded(hr) ? window->SelectText(start, length) : hr;
}

HRESULT ReadText(IDispatch* control, std::u16string& text) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  if (Failed(hr)) return hr;
  Bstr value;
  hr = window->GetText(value.Out());
  // Text is overwritten only when GetText succeeds.
  if (Succeeded(hr)) text = Utf16FromBstr(value.Get());
  return hr;
}

HRESULT ReplaceText(IDispatch* control, const std::u16string& text) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  if (Failed(hr)) return hr;
  Bstr value(BstrFromUtf16(text));
  return window->SetText(value.Get());
}

HRESULT ControlSize(IDispatch* control, int32_t& width, int32_t& height) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  return Succeeded(hr) ? window->GetSize(&width, &height) : hr;
}

HRESULT ReadPicture(IDispatch* control, Picture& picture) {
  ComPtr<frame::IFormWindow> window;
  HRESULT hr = WindowOf(control, window);
  // The size comes first so that the buffer can be allocated to fit it.
  if (Succeeded(hr)) hr = window->GetPictureSize(&picture.width, &picture.height);
  if (Failed(hr)) return hr;
  // The product is taken in size_t, because a size such as 50000 by 50000 would pass the range of
  // int32_t. Every pixel starts at zero.
  picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
  return window->CopyPicture(picture.pixels.data(), picture.width, picture.height);
}

bool WritePicturePng(IDispatch* control, const std::string& path, std::string& error) {
  Picture picture;
  HRESULT hr = ReadPicture(control, picture);
  // A picture with no width or no height counts as none, with the same message as a failed read.
  if (Failed(hr) || picture.width <= 0 || picture.height <= 0) {
    error = "the control has no picture";
    return false;
  }
  gfx::Bitmap bitmap(picture.width, picture.height);
  bitmap.Pixels() = picture.pixels;
  return gfx::WritePng(bitmap, picture.width, picture.height, path, error);
}

HRESULT EventSink::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // With offersEvents cleared, the sink answers only IUnknown and IDispatch. The same pointer
  // serves every accepted interface.
  if (iid == IID_IUnknown || iid == IID_IDispatch || (offersEvents && iid == eventsIid_)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

uint32_t EventSink::Release() {
  // The count starts at 1 for the creator, so the creator's own Release is the one that can delete
  // the sink.
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT EventSink::GetTypeInfoCount(uint32_t* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(uint32_t, LCID, ITypeInfo** info) {
  // The sink has no type information: it reports a count of zero and a bad index for any request.
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS* params, VARIANT*, EXCEPINFO*, uint32_t*) {
  // Every call is recorded, in failing mode too.
  received.push_back(id);
  // A single by-reference 16-bit argument is taken as the key of a key press. It is recorded, and
  // when keyReplacement is zero or more it is written back, so the control sees that key in its
  // place.
  if (params && params->cArgs == 1 && params->rgvarg[0].vt == (VT_I2 | VT_BYREF)) {
    keysSeen.push_back(*params->rgvarg[0].piVal);
    if (keyReplacement >= 0) *params->rgvarg[0].piVal = keyReplacement;
  }
  return failing ? E_FAIL : S_OK;
}

HRESULT PropertyBag::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Only IUnknown and IPropertyBag are answered.
  if (iid != IID_IUnknown && iid != IID_IPropertyBag) return E_NOINTERFACE;
  *object = static_cast<IPropertyBag*>(this);
  AddRef();
  return S_OK;
}

uint32_t PropertyBag::Release() {
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

PropertyBag::~PropertyBag() {
  // The bag owns every Variant that Write allocated.
  for (auto& v : values) delete v.second;
}

HRESULT PropertyBag::Read(const OLECHAR* name, VARIANT* value, IErrorLog*) {
  if (!name || !value) return E_POINTER;
  // Searches by exact name in the order written. Read hands the caller a copy and returns
  // E_INVALIDARG for a name never written.
  for (auto& v : values)
    if (v.first == name) return VariantCopy(value, v.second);
  return E_INVALIDARG;
}

HRESULT PropertyBag::Write(const OLECHAR* name, VARIANT* value) {
  if (!name || !value) return E_POINTER;
  // A name written again is overwritten in place and keeps its position. A new name is appended,
  // so values stays in the order of first writes.
  for (auto& v : values)
    if (v.first == name) return VariantCopy(v.second, value);
  values.emplace_back(name, new Variant);
  return VariantCopy(values.back().second, value);
}

namespace {

HRESULT PersistenceOf(IDispatch* control, ComPtr<IPersistPropertyBag>& persistence) {
  if (!control) return E_POINTER;
  return control->QueryInterface(IID_IPersistPropertyBag, persistence.OutVoid());
}

}  // namespace

HRESULT SaveControl(IDispatch* control, PropertyBag* bag) {
  ComPtr<IPersistPropertyBag> persistence;
  HRESULT hr = PersistenceOf(control, persistence);
  // The two flags clear the control's dirty state and ask it to save every property.
  return Succeeded(hr) ? persistence->Save(bag, 1, 1) : hr;
}

HRESULT LoadControl(IDispatch* control, PropertyBag* bag) {
  ComPtr<IPersistPropertyBag> persistence;
  HRESULT hr = PersistenceOf(control, persistence);
  // No error log is passed for the load.
  return Succeeded(hr) ? persistence->Load(bag, nullptr) : hr;
}

namespace {

HRESULT PointOf(IDispatch* control, const IID& eventsIid, ComPtr<IConnectionPoint>& point) {
  if (!control) return E_POINTER;
  ComPtr<IConnectionPointContainer> container;
  HRESULT hr = control->QueryInterface(IID_IConnectionPointContainer, container.OutVoid());
  return Succeeded(hr) ? container->FindConnectionPoint(eventsIid, point.Out()) : hr;
}

}  // namespace

HRESULT ConnectEvents(IDispatch* control, const IID& eventsIid, IUnknown* sink, uint32_t* cookie) {
  ComPtr<IConnectionPoint> point;
  HRESULT hr = PointOf(control, eventsIid, point);
  // The cookie identifies this connection for DisconnectEvents.
  return Succeeded(hr) ? point->Advise(sink, cookie) : hr;
}

HRESULT DisconnectEvents(IDispatch* control, const IID& eventsIid, uint32_t cookie) {
  ComPtr<IConnectionPoint> point;
  HRESULT hr = PointOf(control, eventsIid, point);
  return Succeeded(hr) ? point->Unadvise(cookie) : hr;
}

}  // namespace orbalin::host
