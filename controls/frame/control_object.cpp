/*
 * Implements the COM object that hosts a form as a control. The connection points, the window
 * interface and the persistence interface all forward their reference counting, and most of them
 * their interface queries, to this object, so they share one count. QueryInterface routes each
 * identity to one of those parts or to the dispatch object the class builds. Property calls,
 * whether through Invoke or the typed Get and Put helpers, go through the class's member table
 * onto the form. The events point hands its single sink to the form, which fires events through
 * it, and the server counts objects from the end of construction to destruction.
 */
#include "base/cp1251.h"
#include "controls/frame/frame.h"
#include "platform/forms/system.h"

namespace orbalin::frame {

ServerCounts& Server() {
  // One counter set serves the whole server, created on first use.
  static ServerCounts counts;
  return counts;
}

namespace {
const IID& IID_IPropertyNotifySink() {
  static const IID iid = GuidFromString("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
  return iid;
}

// What both connection points share: they live inside the control, count its references and name it
// as their container; neither enumerates its connections.
class OwnedConnectionPoint : public IConnectionPoint {
 public:
  // The owner reference is never null and outlives the point, which is owned by the control.
  explicit OwnedConnectionPoint(ControlObject& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // No count of its own: each reference to a connection point keeps the whole control alive.
  uint32_t AddRef() override { return owner_.AddRef(); }
  uint32_t Release() override { return owner_.Release(); }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (!container) return E_POINTER;
    // The container handed out is the control itself, with a reference for the caller.
    owner_.AddRef();
    *container = &owner_;
    return S_OK;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

 protected:
  ControlObject& owner_;
};
}  // namespace

// The events connection point: one sink at a time, which must offer the events interface.
class ControlObject::EventsPoint : public OwnedConnectionPoint {
 public:
  explicit EventsPoint(ControlObject& owner) : OwnedConnectionPoint(owner) {}
  ~EventsPoint() {
    if (sink_) sink_->Release();
  }
  HRESULT GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = GuidFromString(owner_.Class().eventsIid);
    return S_OK;
  }
  HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    // A second Advise fails while a sink is connected; the cookie was already set to 0 above.
    if (sink_) return CONNECT_E_CANNOTCONNECT;
    void* events = nullptr;
    // The sink must answer for the class's events interface. The pointer that query returns, with
    // its reference, is what gets stored, not the IUnknown the caller passed in.
    if (Failed(sink->QueryInterface(GuidFromString(owner_.Class().eventsIid), &events)) || !events)
      return CONNECT_E_CANNOTCONNECT;
    sink_ = static_cast<IDispatch*>(events);
    *cookie = kCookie;
    // The form takes its own reference; sink_ keeps the one from the query.
    owner_.Form().EventSinkChanged(sink_);
    return S_OK;
  }
  HRESULT Unadvise(uint32_t cookie) override {
    // The cookie is always 1, so a stale or wrong cookie is refused.
    if (!sink_ || cookie != kCookie) return CONNECT_E_NOCONNECTION;
    IDispatch* old = sink_;
    // The point is cleared before the form hears about it, so a sink that reenters Unadvise during
    // the form's release finds no connection. The point's reference is dropped last.
    sink_ = nullptr;
    owner_.Form().EventSinkChanged(nullptr);
    old->Release();
    return S_OK;
  }

 private:
  static constexpr uint32_t kCookie = 1;
  IDispatch* sink_ = nullptr;
};

// Property-change notification sinks: any number; the controls send no notifications.
class ControlObject::NotifyPoint : public OwnedConnectionPoint {
 public:
  explicit NotifyPoint(ControlObject& owner) : OwnedConnectionPoint(owner) {}
  ~NotifyPoint() {
    for (auto& s : sinks_) s.second->Release();
  }
  HRESULT GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = IID_IPropertyNotifySink();
    return S_OK;
  }
  HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    void* notify = nullptr;
    if (Failed(sink->QueryInterface(IID_IPropertyNotifySink(), &notify)) || !notify) return CONNECT_E_CANNOTCONNECT;
    *cookie = ++lastCookie_;
    sinks_.emplace_back(*cookie, static_cast<IUnknown*>(notify));
    return S_OK;
  }
  HRESULT Unadvise(uint32_t cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
      if (it->first == cookie) {
        IUnknown* sink = it->second;
        // The entry is removed before Release, so anything the sink does while it is released sees
        // the list without it.
        sinks_.erase(it);
        sink->Release();
        return S_OK;
      }
    return CONNECT_E_NOCONNECTION;
  }

 private:
  std::vector<std::pair<uint32_t, IUnknown*>> sinks_;
  uint32_t lastCookie_ = 0;
};

class ControlObject::Window : public IFormWindow {
 public:
  explicit Window(ControlObject& owner) : owner_(owner) {}
  // Queries go to the control, so any interface reached from here has the control's identity.
  HRESULT QueryInterface(REFIID iid, void** object) override { return owner_.QueryInterface(iid, object); }
  uint32_t AddRef() override { return owner_.AddRef(); }
  uint32_t Release() override { return owner_.Release(); }

  HRESULT GetSize(int32_t* width, int32_t* height) override {
    if (!width || !height) return E_POINTER;
    *width = owner_.Form().width;
    *height = owner_.Form().height;
    return S_OK;
  }
  HRESULT KeyDown(uint16_t key, uint32_t shift) override {
    return Guarded([&] { owner_.Form().SendKeyDown(key, shift); });
  }
  HRESULT KeyChar(char16_t character) override {
    char byte;
    // Characters with no code page 1251 byte are refused before the form sees them.
    if (!UnicodeToCp1251(character, byte)) return E_INVALIDARG;
    return Guarded([&] { owner_.Form().SendChar(byte); });
  }
  HRESULT Click() override { return Guarded([&] { owner_.Form().Click(); }); }
  HRESULT DblClick() override { return Guarded([&] { owner_.Form().DblClick(); }); }
  HRESULT Activate() override { return Guarded([&] { owner_.Form().Activate(); }); }
  HRESULT Deactivate() override { return Guarded([&] { owner_.Form().Deactivate(); }); }
  HRESULT SelectText(int32_t start, int32_t length) override {
    forms::Edit* edit = owner_.Form().FocusedEdit();
    // Text operations act on the form's focused edit; without one they report E_NOTIMPL.
    if (!edit) return E_NOTIMPL;
    edit->Select(start, length);
    return S_OK;
  }
  HRESULT GetText(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    forms::Edit* edit = owner_.Form().FocusedEdit();
    if (!edit) return E_NOTIMPL;
    *text = BstrFromCp1251(edit->Text());
    return S_OK;
  }
  HRESULT SetText(BSTR text) override {
    forms::Edit* edit = owner_.Form().FocusedEdit();
    if (!edit) return E_NOTIMPL;
    return Guarded([&] { edit->SetText(Cp1251FromBstr(text)); });
  }
  HRESULT GetPictureSize(int32_t* width, int32_t* height) override {
    if (!width || !height) return E_POINTER;
    forms::Image* image = owner_.Form().PictureControl();
    // A missing image or empty picture reports 0 × 0.
    bool has = image && image->HasPicture();
    *width = has ? image->Picture().Width() : 0;
    *height = has ? image->Picture().Height() : 0;
    return S_OK;
  }
  HRESULT CopyPicture(uint32_t* pixels, int32_t width, int32_t height) override {
    forms::Image* image = owner_.Form().PictureControl();
    // With no picture, CopyPixels fills the buffer with zeros.
    return CopyPixels(image && image->HasPicture() ? &image->Picture() : nullptr, pixels, width, height);
  }
  // The caller asked for the pixels: a form that cannot be painted (one larger than a bitmap may be)
  // is its failure, with the reason in the error information, and its pixels stay as they were.
  HRESULT PaintForm(uint32_t* pixels, int32_t width, int32_t height) override {
    std::unique_ptr<gfx::Bitmap> painted;
    // Unlike the handlers, painting errors go back to the caller through RunGuarded; the buffer is
    // written only on success.
    const HRESULT hr = RunGuarded(owner_.Source(), [&] { painted = owner_.Form().Paint(); });
    return Succeeded(hr) ? CopyPixels(painted.get(), pixels, width, height) : hr;
  }

 private:
  // Errors of the window's own handlers would go to the user, not to the caller.
  template <typename Body>
  HRESULT Guarded(Body body) {
    // Always returns S_OK: a failure inside a handler is shown to the user and does not travel
    // back to the host.
    try {
      body();
    } catch (const std::exception& e) {
      forms::ShowError(Utf16FromCp1251(e.what()));
    } catch (...) {
      forms::ShowError(u"Unexpected error");
    }
    return S_OK;
  }
  static HRESULT CopyPixels(const gfx::Bitmap* source, uint32_t* pixels, int32_t width, int32_t height) {
    // A zero width or height copies nothing and needs no buffer.
    if (width < 0 || height < 0) return E_INVALIDARG;
    if (width > 0 && height > 0 && !pixels) return E_POINTER;
    // The buffer is filled row by row with a stride equal to the requested width: for width 3,
    // pixel (1, 2) goes to index 2 × 3 + 1 = 7. Indexing in size_t keeps large sizes from
    // overflowing int.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            source ? source->Pixel(x, y) : 0;
    return S_OK;
  }

  ControlObject& owner_;
};

// Saving into and restoring from a host's property bag: every read-write property of the dual
// interface but the font, in the order of the member table; restoring goes through the putters.
class ControlObject::Persistence : public IPersistPropertyBag {
 public:
  explicit Persistence(ControlObject& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID iid, void** object) override { return owner_.QueryInterface(iid, object); }
  uint32_t AddRef() override { return owner_.AddRef(); }
  uint32_t Release() override { return owner_.Release(); }

  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = GuidFromString(owner_.Class().clsid);
    return S_OK;
  }
  // Nothing to set up: a new control keeps the defaults from the form's constructor.
  HRESULT InitNew() override { return S_OK; }
  // A property whose put draws (the viewer's Data) comes after the others, so that it draws with them.
  HRESULT Load(IPropertyBag* bag, IErrorLog* log) override {
    if (!bag) return E_POINTER;
    // Two passes: members with rendersOnPut false first, then the ones that draw.
    for (bool drawing : {false, true}) {
      for (const auto& m : owner_.Class().members) {
        if (!Saved(m) || m.rendersOnPut != drawing) continue;
        const HRESULT hr = Restore(m, bag, log);
        // The first failure stops loading; members restored before it keep their new values.
        if (Failed(hr)) return hr;
      }
    }
    return S_OK;
  }
  HRESULT Save(IPropertyBag* bag, int32_t, int32_t) override {
    if (!bag) return E_POINTER;
    for (const auto& m : owner_.Class().members) {
      if (!Saved(m)) continue;
      Variant value;
      // A getter that throws stops the save with its error, recorded under the control's error
      // source.
      HRESULT hr = RunGuarded(owner_.Source(), [&] { m.get(owner_.Form(), value); });
      std::u16string name = Utf16FromCp1251(m.name);
      if (Succeeded(hr)) hr = bag->Write(name.c_str(), &value);
      if (Failed(hr)) return hr;
    }
    return S_OK;
  }

 private:
  HRESULT Restore(const Member<ActiveForm>& m, IPropertyBag* bag, IErrorLog* log) {
    std::u16string name = Utf16FromCp1251(m.name);
    Variant stored;
    // Any result other than S_OK, including failures and S_FALSE, counts as absent, and the form
    // keeps its current value.
    if (bag->Read(name.c_str(), &stored, log) != S_OK) return S_OK;  // not in the bag
    Variant value;
    // The stored value is coerced to the member's type first, so a bag that stored a string for a
    // number still loads if the text converts.
    HRESULT hr = VariantChangeType(&value, &stored, 0, m.type);
    if (Succeeded(hr)) hr = RunGuarded(owner_.Source(), [&] { m.put(owner_.Form(), value); });
    return hr;
  }
  static bool Saved(const Member<ActiveForm>& m) {
    // Get-only members such as Active are skipped, and so is the font, the one dispatch-typed
    // property.
    return (m.access & kGet) && (m.access & kPut) && m.type != VT_DISPATCH;
  }
  ControlObject& owner_;
};

ControlObject::ControlObject(const ControlClass& cls)
    : cls_(cls), source_{GuidFromString(cls.dispatchIid), cls.ProgId()} {
  // The parts that forward to the control exist before the form, so handlers bound by Initialize
  // can reach them.
  events_ = std::make_unique<EventsPoint>(*this);
  notify_ = std::make_unique<NotifyPoint>(*this);
  window_ = std::make_unique<Window>(*this);
  persistence_ = std::make_unique<Persistence>(*this);
  form_ = cls.createForm();
  // The form knows its control before the dispatch object is built and before Initialize binds its
  // handlers.
  form_->control = this;
  dispatch_ = cls.createDispatch(*this);
  form_->Initialize();
  ++Server().objects;  // counted once it stands: a failed creation leaves no count behind
}

ControlObject::~ControlObject() {
  // OnDestroy fires while the control is still whole: a sink may call back into any member.
  if (form_) form_->Destroy();
  form_.reset();
  events_.reset();
  notify_.reset();
  // Balances the increment at the end of the constructor.
  --Server().objects;
}

HRESULT ControlObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The connection-point container is the control's IUnknown identity.
  if (iid == IID_IUnknown || iid == IID_IConnectionPointContainer)
    *object = static_cast<IConnectionPointContainer*>(this);
  else if (iid == IID_IDispatch || iid == source_.iid)
    *object = dispatch_->Interface();
  else if (iid == IID_IFormWindow())
    *object = static_cast<IFormWindow*>(window_.get());
  else if (iid == IID_IPersistPropertyBag || iid == IID_IPersist)
    *object = static_cast<IPersistPropertyBag*>(persistence_.get());
  else
    return E_NOINTERFACE;
  // Each interface handed out, whatever part it lives in, counts on the control.
  AddRef();
  return S_OK;
}

uint32_t ControlObject::AddRef() { return ++references_; }

uint32_t ControlObject::Release() {
  uint32_t left = --references_;
  if (left == 0) {
    // A sink called while the object goes (OnDestroy) may take and drop references again.
    references_ = 1u << 30;
    delete this;
  }
  return left;
}

HRESULT ControlObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT ControlObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  // Only the events interface and property notification have points; any other interface is
  // CONNECT_E_NOCONNECTION.
  if (iid == GuidFromString(cls_.eventsIid))
    *point = events_.get();
  else if (iid == IID_IPropertyNotifySink())
    *point = notify_.get();
  else
    return CONNECT_E_NOCONNECTION;
  AddRef();
  return S_OK;
}

HRESULT ControlObject::GetIDsOfNames(LPOLESTR* names, uint32_t count, DISPID* ids) {
  return frame::GetIdsOfNames(cls_.members, names, count, ids);
}

HRESULT ControlObject::Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                              uint32_t* argError) {
  return InvokeMember(cls_.members, *form_, source_, id, flags, params, result, exception, argError);
}

HRESULT ControlObject::GetVariant(DISPID id, VARIANT& value) { return GetSlot(cls_.members, *form_, source_, id, value); }

HRESULT ControlObject::PutVariant(DISPID id, VARIANT& value) {
  const Member<ActiveForm>* m = FindMember(cls_.members, id);
  if (!m) return E_NOTIMPL;
  // The typed putters fill only the value and leave the type empty, so the type comes from the
  // member: an int32_t put to a VT_I4 member arrives as VT_I4. Ids with no member give E_NOTIMPL.
  value.vt = m->type;  // the slot's type is the member's type
  return PutSlot(cls_.members, *form_, source_, id, value);
}

HRESULT ControlObject::Get(DISPID id, int16_t* value) {
  Variant v;
  HRESULT hr = GetVariant(id, v);
  // The numeric getters read the matching union field without checking the variant's type.
  if (Succeeded(hr)) *value = v.iVal;
  return hr;
}

HRESULT ControlObject::Get(DISPID id, int32_t* value) {
  Variant v;
  HRESULT hr = GetVariant(id, v);
  if (Succeeded(hr)) *value = v.lVal;
  return hr;
}

HRESULT ControlObject::Get(DISPID id, uint32_t* value) {
  Variant v;
  HRESULT hr = GetVariant(id, v);
  if (Succeeded(hr)) *value = v.ulVal;
  return hr;
}

HRESULT ControlObject::Get(DISPID id, BSTR* value) {
  Variant v;
  *value = nullptr;
  HRESULT hr = GetVariant(id, v);
  // The string moves to the caller, and clearing the variant keeps its destructor from freeing it.
  // A value of another type leaves the output null while still returning success.
  if (Succeeded(hr) && v.vt == VT_BSTR) {
    *value = v.bstrVal;
    VariantInit(&v);
  }
  return hr;
}

HRESULT ControlObject::Get(DISPID id, IDispatch** value) {
  Variant v;
  *value = nullptr;
  HRESULT hr = GetVariant(id, v);
  // The object reference moves to the caller in the same way, so the caller owns the returned
  // reference.
  if (Succeeded(hr) && v.vt == VT_DISPATCH) {
    *value = v.pdispVal;
    VariantInit(&v);
  }
  return hr;
}

// The putters borrow the caller's value: the variant is never cleared here.
HRESULT ControlObject::Put(DISPID id, int16_t value) {
  VARIANT v;
  VariantInit(&v);
  v.iVal = value;
  return PutVariant(id, v);
}

HRESULT ControlObject::Put(DISPID id, int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.lVal = value;
  return PutVariant(id, v);
}

HRESULT ControlObject::Put(DISPID id, uint32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.ulVal = value;
  return PutVariant(id, v);
}

HRESULT ControlObject::Put(DISPID id, BSTR value) {
  VARIANT v;
  VariantInit(&v);
  v.bstrVal = value;
  return PutVariant(id, v);
}

HRESULT ControlObject::Put(DISPID id, IDispatch* value) {
  VARIANT v;
  VariantInit(&v);
  v.pdispVal = value;
  return PutVariant(id, v);
}

}  // namespace orbalin::frame
