#pragma once
// The control frame that makes a form into a control: the form's base with its events, the
// description of a control class (identities, type library tables, member table), the control
// object that host and form share, and the typed slots of the dual interface.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/frame/dispatch.h"
#include "controls/frame/form_interface.h"
#include "platform/forms/forms.h"

namespace orbalin::frame {

class ControlObject;


class ActiveForm : public forms::Form {
 public:
  ActiveForm();
  ~ActiveForm() override;

  int32_t axBorderStyle = 1;  // afbSingle
  ControlObject* control = nullptr;

  virtual void DefinePropertyPages();
  // Keeps Sink as the events interface (none when null); the first non-null sink runs the form's
  // creation event.
  virtual void EventSinkChanged(IDispatch* sink);
  // Runs once after the form exists and is linked to its control object: points the form's events
  // at the firing operations.
  virtual void Initialize();

  // The picture a host window shows of this form, if it has one.
  virtual forms::Image* PictureControl() { return nullptr; }

  void FireEvent(DISPID id);
  void FireOnKeyPress(char& key);

 private:
  void CallSink(DISPID id, DISPPARAMS& params);

  IDispatch* events_ = nullptr;  // holds a reference
  bool sinkConnectedOnce_ = false;
};

struct EnumConstant {
  const char* name;
  int32_t value;
};
struct TypeEntry {
  const char* name;
  const char* guid;
  std::vector<EnumConstant> constants;  // an enumeration's constants
  bool alias = false;                   // an alias of long in place of an enumeration
};

class DispatchHolder;

// Everything one control library says about its control class.
struct ControlClass {
  const char* library;
  const char* libraryHelp;
  const char* libid;
  const char* coclass;
  const char* description;
  const char* clsid;
  const char* dispatchName;
  const char* dispatchDoc;
  const char* dispatchIid;
  const char* eventsName;
  const char* eventsDoc;
  const char* eventsIid;
  std::vector<TypeEntry> types;
  std::vector<Member<ActiveForm>> members;
  std::unique_ptr<ActiveForm> (*createForm)();
  std::unique_ptr<DispatchHolder> (*createDispatch)(ControlObject& owner);

  std::string ProgId() const { return std::string(library) + "." + coclass; }
};

// Shows Drawing (none after an abandoned render) at the top left of Image's picture, and Background over
// the rest of the picture's Image.width x Image.height.
void ShowDrawing(forms::Image& image, const gfx::Bitmap* drawing, gfx::Color background);

// Defined by each control library: its one control class.
const ControlClass& TheControlClass();

// The members every form shares; the editor's table also holds Caption.
std::vector<Member<ActiveForm>> FormMembers(bool withCaption);
std::vector<TypeEntry> FormEnumerations(const char* borderGuid, const char* printGuid, const char* mouseGuid,
                                        const char* helpGuid);

// Objects and locks alive in this library.
struct ServerCounts {
  std::atomic<int> objects{0};
  std::atomic<int> locks{0};
  std::atomic<int> factoryReferences{0};
};
ServerCounts& Server();

class DispatchHolder {
 public:
  virtual ~DispatchHolder() = default;
  virtual IDispatch* Interface() = 0;
};

class ControlObject final : public IConnectionPointContainer {
 public:
  explicit ControlObject(const ControlClass& cls);
  ~ControlObject();
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  ActiveForm& Form() { return *form_; }
  const ControlClass& Class() const { return cls_; }
  const ErrorSource& Source() const { return source_; }

  HRESULT GetIDsOfNames(LPOLESTR* names, uint32_t count, DISPID* ids);
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 uint32_t* argError);

  // The typed slots: the same members as Invoke, the value crossing in its slot type.
  HRESULT Get(DISPID id, int16_t* value);
  HRESULT Get(DISPID id, int32_t* value);
  HRESULT Get(DISPID id, uint32_t* value);
  HRESULT Get(DISPID id, BSTR* value);
  HRESULT Get(DISPID id, IDispatch** value);
  HRESULT Put(DISPID id, int16_t value);
  HRESULT Put(DISPID id, int32_t value);
  HRESULT Put(DISPID id, uint32_t value);
  HRESULT Put(DISPID id, BSTR value);
  HRESULT Put(DISPID id, IDispatch* value);

 private:
  class EventsPoint;
  class NotifyPoint;
  class Window;
  class Persistence;
  HRESULT GetVariant(DISPID id, VARIANT& value);
  HRESULT PutVariant(DISPID id, VARIANT& value);

  std::atomic<uint32_t> references_{1};
  const ControlClass& cls_;
  ErrorSource source_;
  std::unique_ptr<ActiveForm> form_;
  std::unique_ptr<DispatchHolder> dispatch_;
  std::unique_ptr<EventsPoint> events_;
  std::unique_ptr<NotifyPoint> notify_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Persistence> persistence_;
};

#define ORBALIN_IMPL_PROPERTY(T, Name, Id)                                                  \
  orbalin::com::HRESULT get_##Name(T* Value) override {                                     \
    if (!Value) return orbalin::com::E_POINTER;                                             \
    return owner_.Get(Id, Value);                                                           \
  }                                                                                         \
  orbalin::com::HRESULT put_##Name(T Value) override { return owner_.Put(Id, Value); }
#define ORBALIN_IMPL_READONLY(T, Name, Id)                \
  orbalin::com::HRESULT get_##Name(T* Value) override {   \
    if (!Value) return orbalin::com::E_POINTER;           \
    return owner_.Get(Id, Value);                         \
  }

// The dual interface I implemented over the control object: IUnknown and IDispatch pass to it, the
// shared form slots through the member table. A control adds its own slots in a class derived from it.
template <typename I>
class FormDispatch : public I, public DispatchHolder {
 public:
  explicit FormDispatch(ControlObject& owner) : owner_(owner) {}
  IDispatch* Interface() override { return this; }

  HRESULT QueryInterface(REFIID iid, void** object) override { return owner_.QueryInterface(iid, object); }
  uint32_t AddRef() override { return owner_.AddRef(); }
  uint32_t Release() override { return owner_.Release(); }
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;  // the type library lives in the code's tables; no type information objects
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, uint32_t count, LCID, DISPID* ids) override {
    return owner_.GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, uint32_t* argError) override {
    return owner_.Invoke(id, flags, params, result, exception, argError);
  }

  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, Visible, 1)
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, AutoScroll, 2)
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, AutoSize, 3)
  ORBALIN_IMPL_PROPERTY(int32_t, AxBorderStyle, 4)
  ORBALIN_IMPL_PROPERTY(uint32_t, Color, -501)
  HRESULT get_Font(IDispatch** Value) override {
    if (!Value) return E_POINTER;
    return owner_.Get(-512, Value);
  }
  HRESULT put_Font(IDispatch* Value) override { return owner_.Put(-512, Value); }
  HRESULT putref_Font(IDispatch* Value) override { return owner_.Put(-512, Value); }
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, KeyPreview, 5)
  ORBALIN_IMPL_PROPERTY(int32_t, PixelsPerInch, 6)
  ORBALIN_IMPL_PROPERTY(int32_t, PrintScale, 7)
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, Scaled, 8)
  ORBALIN_IMPL_READONLY(VARIANT_BOOL, Active, 9)
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, DropTarget, 10)
  ORBALIN_IMPL_PROPERTY(BSTR, HelpFile, 11)
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, DoubleBuffered, 12)
  ORBALIN_IMPL_READONLY(VARIANT_BOOL, AlignDisabled, 13)
  ORBALIN_IMPL_READONLY(int32_t, VisibleDockClientCount, 14)
  ORBALIN_IMPL_PROPERTY(VARIANT_BOOL, Enabled, -514)
  ORBALIN_IMPL_PROPERTY(int16_t, Cursor, 15)
  ORBALIN_IMPL_PROPERTY(int32_t, HelpType, 16)
  ORBALIN_IMPL_PROPERTY(BSTR, HelpKeyword, 17)

 protected:
  ControlObject& owner_;
};

}  // namespace orbalin::frame
