/*
 * Implements the form behind an ActiveX control. It turns form events into calls on a connected
 * dispatch sink, exposes the form's properties and a font object through member tables of getter
 * and putter pairs, and describes the enumerations those properties use. The control object passes
 * the sink in through EventSinkChanged. Initialize must run first, since it binds each form
 * handler to FireEvent, and the first sink that connects raises the create event once. The font
 * object reads and writes the form's own font attributes in place, and a host's font is copied
 * into them through the same member table.
 */
#include <algorithm>
#include <cmath>

#include "controls/frame/frame.h"

namespace orbalin::frame {

// Scrolling starts on and the font starts from default attributes; a host can change both later
// through the member tables.
ActiveForm::ActiveForm() {
  autoScroll = true;
  font = forms::FontAttributes{};
}

ActiveForm::~ActiveForm() {
  // Destroy runs while events_ still holds its reference; the sink is released only after that.
  Destroy();  // OnDestroy still finds the sink
  if (events_) events_->Release();
}

void ActiveForm::DefinePropertyPages() {}

void ActiveForm::EventSinkChanged(IDispatch* sink) {
  // The new sink is referenced before the old one is released, so passing the sink that is already
  // held never drops it to zero in between.
  if (sink) sink->AddRef();
  if (events_) events_->Release();
  events_ = sink;
  // Only the first non-null sink fires the create event. Unadvising and advising again does not
  // repeat it, because sinkConnectedOnce_ is never reset.
  if (sink && !sinkConnectedOnce_) {
    sinkConnectedOnce_ = true;
    if (onCreate) onCreate();
  }
}

void ActiveForm::Initialize() {
  // Every form event is routed to the sink through the dispatch ids below. Before Initialize the
  // handlers are empty, and EventSinkChanged then skips the create call.
  onActivate = [this] { FireEvent(kOnActivate); };
  onClick = [this] { FireEvent(kOnClick); };
  onCreate = [this] { FireEvent(kOnCreate); };
  onDblClick = [this] { FireEvent(kOnDblClick); };
  onDeactivate = [this] { FireEvent(kOnDeactivate); };
  onDestroy = [this] { FireEvent(kOnDestroy); };
  onKeyPress = [this](char& key) { FireOnKeyPress(key); };
  onPaint = [this] { FireEvent(kOnPaint); };
}

// The sink's result is ignored: firing never fails inside the control. The call holds a reference of
// its own, so a sink that disconnects itself during the call (dropping the form's reference) lives
// until the call returns.
void ActiveForm::CallSink(DISPID id, DISPPARAMS& params) {
  if (!events_) return;
  // The ComPtr takes an extra reference and drops it when the call returns, whatever the sink does
  // to events_ in the meantime.
  ComPtr<IDispatch> sink;
  events_->AddRef();
  *sink.Out() = events_;
  Variant result;
  sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
}

void ActiveForm::FireEvent(DISPID id) {
  // Events other than the key press carry no arguments.
  DISPPARAMS params;
  CallSink(id, params);
}

// Only what the drawing leaves uncovered is filled: right of it and below it. A keystroke in the
// editor would otherwise fill its whole picture and then copy the drawing over most of it.
void ShowDrawing(forms::Image& image, const gfx::Bitmap* drawing, gfx::Color background) {
  gfx::Canvas& canvas = image.Picture().GetCanvas();
  canvas.brush = gfx::Brush{background, gfx::BrushStyle::Solid};
  // With no drawing, both sizes are zero. The first rectangle then has no height and the second
  // covers the whole image.
  const int drawnWidth = drawing != nullptr ? drawing->Width() : 0;
  const int drawnHeight = drawing != nullptr ? drawing->Height() : 0;
  // The strip to the right is clipped to the image height when the drawing is taller than the
  // image.
  canvas.FillRect(gfx::Rect{drawnWidth, 0, image.width, std::min(drawnHeight, image.height)});
  canvas.FillRect(gfx::Rect{0, drawnHeight, image.width, image.height});
  if (drawing != nullptr) canvas.Draw(0, 0, *drawing);
}

void ActiveForm::FireOnKeyPress(char& key) {
  // Going through unsigned char keeps bytes above 127 positive: byte 0xE9 is passed as 233, not
  // -23.
  int16_t value = static_cast<unsigned char>(key);
  VARIANT argument;
  VariantInit(&argument);
  // The argument is passed by reference so the sink can replace the key, as in a handler that
  // swallows or remaps it.
  argument.vt = VT_I2 | VT_BYREF;
  argument.piVal = &value;
  DISPPARAMS params;
  params.rgvarg = &argument;
  params.cArgs = 1;
  CallSink(kOnKeyPress, params);
  // Only the low byte of what the sink left is kept: 0x141 comes back as 0x41.
  key = static_cast<char>(value & 0xFF);
}

namespace {

// Each macro builds one member-table entry: name, dispatch id, variant type, access, the hidden
// flag, a getter that fills a variant from the form field and a putter that writes the field.
#define BOOL_MEMBER(Name, Id, field, access, hidden)                                   \
  Member<ActiveForm> {                                                                 \
    Name, Id, VT_BOOL, access, hidden, [](ActiveForm& f, VARIANT& v) { SetVariant(v, f.field); }, \
        [](ActiveForm& f, const VARIANT& v) { f.field = BoolOf(v); }                  \
  }
#define LONG_MEMBER(Name, Id, field, access, hidden)                                   \
  Member<ActiveForm> {                                                                 \
    Name, Id, VT_I4, access, hidden,                                                   \
        [](ActiveForm& f, VARIANT& v) { SetVariant(v, static_cast<int32_t>(f.field)); }, \
        [](ActiveForm& f, const VARIANT& v) { f.field = v.lVal; }                    \
  }
// Enumerated values run from 0 to last. Anything outside is rejected with E_INVALIDARG before the
// field changes, so AxBorderStyle with last 3 accepts 0 to 3 and rejects 4.
#define ENUM_MEMBER(Name, Id, field, last)                                              \
  Member<ActiveForm> {                                                                  \
    Name, Id, VT_I4, kGet | kPut, false,                                                \
        [](ActiveForm& f, VARIANT& v) { SetVariant(v, static_cast<int32_t>(f.field)); }, \
        [](ActiveForm& f, const VARIANT& v) {                                           \
          if (v.lVal < 0 || v.lVal > last) throw OleSysError(E_INVALIDARG, "Invalid property value"); \
          f.field = v.lVal;                                                          \
        }                                                                               \
  }
// Text goes in as a BSTR and is stored converted to code page 1251.
#define TEXT_MEMBER(Name, Id, field, hidden)                                            \
  Member<ActiveForm> {                                                                  \
    Name, Id, VT_BSTR, kGet | kPut, hidden, [](ActiveForm& f, VARIANT& v) { SetVariant(v, f.field); }, \
        [](ActiveForm& f, const VARIANT& v) { f.field = Cp1251FromBstr(v.bstrVal); } \
  }

// Putter for get-only members; they advertise no put access, so it should not be reached through a
// property put.
void NoPut(ActiveForm&, const VARIANT&) {}

}  // namespace

// The OLE font object that wraps a form's font.
class FontObject final : public IDispatch {
 public:
  // The font object keeps its owner referenced for as long as it lives, because font_ refers to
  // attributes that belong to the owner's form.
  FontObject(IUnknown* owner, forms::FontAttributes& font, ErrorSource source)
      : owner_(owner), font_(font), source_(std::move(source)) {
    owner_->AddRef();
  }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Answers as IUnknown, IDispatch and the standard font dispatch interface, always through the
    // same IDispatch pointer.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IFontDisp()) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1, and that reference belongs to whoever called new. At zero the owner
  // reference is dropped and the object deletes itself.
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override {
    uint32_t left = --references_;
    if (left == 0) {
      owner_->Release();
      delete this;
    }
    return left;
  }
  // No type information is offered, so callers must find members by name through GetIDsOfNames.
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, uint32_t count, LCID, DISPID* ids) override {
    return frame::GetIdsOfNames(Members(), names, count, ids);
  }
  // Property calls read and write the borrowed font attributes through the font member table.
  // Errors are reported under the control's error source.
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 uint32_t* argError) override {
    return InvokeMember(Members(), font_, source_, id, flags, params, result, exception, argError);
  }

  static const IID& IID_IFontDisp() {
    static const IID iid = GuidFromString("{BEF6E003-A874-101A-8BBA-00AA00300CAB}");
    return iid;
  }
  static const std::vector<Member<forms::FontAttributes>>& Members();

 private:
  std::atomic<uint32_t> references_{1};
  IUnknown* owner_;
  forms::FontAttributes& font_;
  ErrorSource source_;
};

namespace {

constexpr double kPointsPerInch = 72;

// The size in points that the font's height in pixels stands for at the form's 96 pixels per inch:
// heights -11 and -10 are 8.25 and 7.5 points.
double PointsOf(const forms::FontAttributes& font) {
  // The sign of the height is ignored, so positive and negative heights of the same size give the
  // same points.
  const double pixels = font.height < 0 ? -font.height : font.height;
  return pixels * kPointsPerInch / gfx::kScreenPixelsPerInch;
}

void SetPoints(forms::FontAttributes& font, double points) {
  // Written as a negated range check so that NaN is rejected as well as zero, negatives and sizes
  // above 10000.
  if (!(points > 0 && points <= 10000)) throw OleSysError(E_INVALIDARG, "Invalid font size");
  // Stored as a negative pixel height. For example, 9 points × 96 / 72 = 12 gives height -12, and
  // 8.25 points gives -11.
  font.height = -static_cast<int>(std::nearbyint(points * gfx::kScreenPixelsPerInch / kPointsPerInch));
}

}  // namespace

const std::vector<Member<forms::FontAttributes>>& FontObject::Members() {
  using FS = forms::FontAttributes;
  // One table serves both the font object's dispatch calls and SetOleFont, which reads a host font
  // through the same dispatch ids and types.
  static const std::vector<Member<FS>> members = {
      {"Name", 0, VT_BSTR, kGet | kPut, false, [](FS& f, VARIANT& v) { SetVariant(v, f.name); },
       [](FS& f, const VARIANT& v) { f.name = Cp1251FromBstr(v.bstrVal); }},
      {"Size", 2, VT_R8, kGet | kPut, false,
       [](FS& f, VARIANT& v) {
         v.vt = VT_R8;
         v.dblVal = PointsOf(f);
       },
       [](FS& f, const VARIANT& v) { SetPoints(f, v.dblVal); }},
      {"Bold", 3, VT_BOOL, kGet | kPut, false, [](FS& f, VARIANT& v) { SetVariant(v, f.bold); },
       [](FS& f, const VARIANT& v) { f.bold = BoolOf(v); }},
      {"Italic", 4, VT_BOOL, kGet | kPut, false, [](FS& f, VARIANT& v) { SetVariant(v, f.italic); },
       [](FS& f, const VARIANT& v) { f.italic = BoolOf(v); }},
      {"Underline", 5, VT_BOOL, kGet | kPut, false, [](FS& f, VARIANT& v) { SetVariant(v, f.underline); },
       [](FS& f, const VARIANT& v) { f.underline = BoolOf(v); }},
      {"Strikethrough", 6, VT_BOOL, kGet | kPut, false, [](FS& f, VARIANT& v) { SetVariant(v, f.strikeout); },
       [](FS& f, const VARIANT& v) { f.strikeout = BoolOf(v); }},
      {"Charset", 8, VT_I2, kGet | kPut, false,
       [](FS& f, VARIANT& v) {
         v.vt = VT_I2;
         v.iVal = static_cast<int16_t>(f.charset);
       },
       [](FS& f, const VARIANT& v) { f.charset = v.iVal; }},
  };
  return members;
}

namespace {

// Reads one property of a host's font object into Value, coerced to Type.
void ReadFontProperty(IDispatch* font, DISPID id, VARTYPE type, VARIANT& value) {
  DISPPARAMS none;
  Variant raw;
  // The property is read with no arguments; the raw result is then coerced to the member's type.
  HRESULT hr = font->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &raw, nullptr, nullptr);
  if (Succeeded(hr)) hr = VariantChangeType(&value, &raw, 0, type);
  if (Failed(hr)) throw OleSysError(hr, "The font object cannot be read");
}

// Copies the attributes of a host's font object into the form's font.
void SetOleFont(forms::FontAttributes& target, IDispatch* font) {
  if (!font) return;
  // Changes go to a copy. If any property cannot be read or put, the exception leaves target
  // untouched instead of half updated.
  forms::FontAttributes next = target;
  for (const auto& m : FontObject::Members()) {
    Variant value;
    ReadFontProperty(font, m.dispid, m.type, value);
    m.put(next, value);
  }
  // The copy is committed only after every member of the table has been read.
  target = next;
}

}  // namespace

std::vector<Member<ActiveForm>> FormMembers(bool withCaption) {
  // The table order is the slot order of the dual interface: the head members, then Caption when
  // the control has one, then the tail.
  std::vector<Member<ActiveForm>> members = {
      BOOL_MEMBER("Visible", 1, visible, kGet | kPut, true),
      BOOL_MEMBER("AutoScroll", 2, autoScroll, kGet | kPut, false),
      BOOL_MEMBER("AutoSize", 3, autoSize, kGet | kPut, false),
      ENUM_MEMBER("AxBorderStyle", 4, axBorderStyle, 3),
  };
  // Caption uses the standard caption dispatch id and is added only for classes that ask for it,
  // so the tail shifts by one slot.
  if (withCaption) members.push_back(TEXT_MEMBER("Caption", -518, caption, false));
  std::vector<Member<ActiveForm>> tail = {
      {"Color", -501, VT_UI4, kGet | kPut, false,
       [](ActiveForm& f, VARIANT& v) {
         v.vt = VT_UI4;
         v.ulVal = f.color;
       },
       [](ActiveForm& f, const VARIANT& v) { f.color = v.ulVal; }},
      {"Font", -512, VT_DISPATCH, kGet | kPut | kPutRef, false,
       [](ActiveForm& f, VARIANT& v) {
         v.vt = VT_DISPATCH;
         // Each get builds a new font object whose single reference belongs to the returned
         // variant. It wraps the form's live font, so changes made through it act on the form
         // directly.
         v.pdispVal = new FontObject(f.control, f.font, f.control->Source());
       },
       [](ActiveForm& f, const VARIANT& v) { SetOleFont(f.font, v.pdispVal); }},
      BOOL_MEMBER("KeyPreview", 5, keyPreview, kGet | kPut, false),
      LONG_MEMBER("PixelsPerInch", 6, pixelsPerInch, kGet | kPut, false),
      ENUM_MEMBER("PrintScale", 7, printScale, 2),
      BOOL_MEMBER("Scaled", 8, scaled, kGet | kPut, false),
      {"Active", 9, VT_BOOL, kGet, true, [](ActiveForm& f, VARIANT& v) { SetVariant(v, f.active); }, NoPut},
      BOOL_MEMBER("DropTarget", 10, dropTarget, kGet | kPut, true),
      TEXT_MEMBER("HelpFile", 11, helpFile, true),
      BOOL_MEMBER("DoubleBuffered", 12, doubleBuffered, kGet | kPut, true),
      {"AlignDisabled", 13, VT_BOOL, kGet, true, [](ActiveForm& f, VARIANT& v) { SetVariant(v, f.alignDisabled); },
       NoPut},
      {"VisibleDockClientCount", 14, VT_I4, kGet, true, [](ActiveForm&, VARIANT& v) { SetVariant(v, int32_t{0}); },
       NoPut},
      BOOL_MEMBER("Enabled", -514, enabled, kGet | kPut, true),
      {"Cursor", 15, VT_I2, kGet | kPut, false,
       [](ActiveForm& f, VARIANT& v) {
         v.vt = VT_I2;
         v.iVal = f.cursor;
       },
       [](ActiveForm& f, const VARIANT& v) { f.cursor = v.iVal; }},
      ENUM_MEMBER("HelpType", 16, helpType, 1),
      TEXT_MEMBER("HelpKeyword", 17, helpKeyword, false),
  };
  members.insert(members.end(), tail.begin(), tail.end());
  return members;
}

std::vector<TypeEntry> FormEnumerations(const char* borderGuid, const char* printGuid, const char* mouseGuid,
                                        const char* helpGuid) {
  // The value ranges here match the ENUM_MEMBER limits: border style 0 to 3, print scale 0 to 2,
  // help type 0 to 1. The mouse-button type has no member in the form table.
  return {
      {"TxActiveFormBorderStyle", borderGuid, {{"afbNone", 0}, {"afbSingle", 1}, {"afbSunken", 2}, {"afbRaised", 3}}},
      {"TxPrintScale", printGuid, {{"poNone", 0}, {"poProportional", 1}, {"poPrintToFit", 2}}},
      {"TxMouseButton", mouseGuid, {{"mbLeft", 0}, {"mbRight", 1}, {"mbMiddle", 2}}},
      {"TxHelpType", helpGuid, {{"htKeyword", 0}, {"htContext", 1}}},
  };
}

}  // namespace orbalin::frame
