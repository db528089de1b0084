#pragma once
// How a host embeds a control library: load it, register it, create the control through its class
// factory, set and read properties by name, listen to its events, type into it and read its picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/frame/exports.h"
#include "controls/frame/form_interface.h"
#include "platform/com/interfaces.h"

namespace orbalin::host {

using namespace orbalin::com;

class ControlLibrary {
 public:
  // Loads the library with its own symbols kept to itself; null with Error when it cannot.
  static std::unique_ptr<ControlLibrary> Load(const std::string& path, std::string& error);
  // Unloads the library when DllCanUnloadNow allows it (no control, factory reference or lock left).
  ~ControlLibrary();
  ControlLibrary(const ControlLibrary&) = delete;
  ControlLibrary& operator=(const ControlLibrary&) = delete;

  HRESULT Register() const { return register_(); }
  HRESULT Unregister() const { return unregister_(); }
  HRESULT CanUnloadNow() const { return canUnloadNow_(); }
  HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object) const {
    return getClassObject_(&clsid, &iid, object);
  }
  // A new control through the class factory of Clsid.
  HRESULT CreateControl(const CLSID& clsid, IDispatch** control) const;

 private:
  ControlLibrary() = default;
  void* handle_ = nullptr;
  frame::DllGetClassObjectFunction getClassObject_ = nullptr;
  frame::DllCanUnloadNowFunction canUnloadNow_ = nullptr;
  frame::DllRegisterServerFunction register_ = nullptr;
  frame::DllUnregisterServerFunction unregister_ = nullptr;
};

// The CLSID the registry holds for ProgId; false when it holds none.
bool ClsidFromProgId(const std::string& progId, CLSID& clsid);

// Properties by name (names are matched by the control without regard to case).
HRESULT PutProperty(IDispatch* control, const std::string& name, const VARIANT& value);
HRESULT PutProperty(IDispatch* control, const std::string& name, int32_t value);
HRESULT PutText(IDispatch* control, const std::string& name, const std::u16string& value);
HRESULT GetProperty(IDispatch* control, const std::string& name, VARIANT* value);

// Input through the control's window.
HRESULT TypeText(IDispatch* control, const std::u16string& text);
HRESULT PressKey(IDispatch* control, uint16_t key, uint32_t shift);
HRESULT SelectText(IDispatch* control, int32_t start, int32_t length);
HRESULT ReadText(IDispatch* control, std::u16string& text);
HRESULT ReplaceText(IDispatch* control, const std::u16string& text);
HRESULT ControlSize(IDispatch* control, int32_t& width, int32_t& height);

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00BBGGRR, rows top-down
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
HRESULT ReadPicture(IDispatch* control, Picture& picture);
// Writes the control's picture as PNG; false with Error when there is none or it cannot be written.
bool WritePicturePng(IDispatch* control, const std::string& path, std::string& error);

// An event sink that records the DISPIDs it receives. It offers the events interface EventsIid;
// in failing mode every call fails; KeyReplacement, when set, is written back into OnKeyPress's key.
class EventSink final : public IDispatch {
 public:
  explicit EventSink(const IID& eventsIid) : eventsIid_(eventsIid) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override;
  HRESULT GetTypeInfoCount(uint32_t* count) override;
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 uint32_t*) override;

  std::vector<DISPID> received;
  std::vector<int16_t> keysSeen;
  bool failing = false;
  bool offersEvents = true;
  int16_t keyReplacement = -1;

 private:
  IID eventsIid_;
  uint32_t references_ = 1;
};

// A property bag kept by the host: the control's saved state, by property name.
class PropertyBag final : public IPropertyBag {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override;
  HRESULT Read(const OLECHAR* name, VARIANT* value, IErrorLog* log) override;
  HRESULT Write(const OLECHAR* name, VARIANT* value) override;

  std::vector<std::pair<std::u16string, Variant*>> values;  // in the order written
  ~PropertyBag();

 private:
  uint32_t references_ = 1;
};

// Saves the control's properties into Bag, or restores them from it.
HRESULT SaveControl(IDispatch* control, PropertyBag* bag);
HRESULT LoadControl(IDispatch* control, PropertyBag* bag);

HRESULT ConnectEvents(IDispatch* control, const IID& eventsIid, IUnknown* sink, uint32_t* cookie);
HRESULT DisconnectEvents(IDispatch* control, const IID& eventsIid, uint32_t cookie);

}  // namespace orbalin::host
