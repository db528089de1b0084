// The events interface through the host: one sink, OnCreate once, the key of OnKeyPress, OnDestroy.
#include <functional>

#include "tests/controls/child_process.h"
#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

// Each test gets one control of the test form, with its form window already queried. TearDown
// drops the window, then the control, then the sinks. The sinks go last so that a sink still
// connected is alive for the OnDestroy that the control's last release fires.
class EventsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    library_ = LoadCopy(TEST_FORM_OCX);
    control_ = Create(*library_, kTestClsid);
    // An ASSERT in SetUp stops the test before its body runs.
    ASSERT_EQ(control_->QueryInterface(frame::IID_IFormWindow(), window_.OutVoid()), S_OK);
  }
  void TearDown() override {
    window_.Reset();
    // The pointer is null when a test has released the control itself.
    if (control_) control_->Release();
    for (EventSink* sink : sinks_) sink->Release();
    HostTest::TearDown();
  }
  // The sink's reference is kept in sinks_ and dropped only in TearDown.
  EventSink* NewSink() {
    sinks_.push_back(new EventSink(events_));
    return sinks_.back();
  }

  const IID events_ = GuidFromString(kTestEventsIid);
  std::unique_ptr<ControlLibrary> library_;
  IDispatch* control_ = nullptr;
  ComPtr<frame::IFormWindow> window_;
  std::vector<EventSink*> sinks_;
};

TEST_F(EventsTest, OneSinkAtATimeAndOnCreateOnlyAtTheFirstConnection) {
  EventSink* first = NewSink();
  EventSink* second = NewSink();
  uint32_t cookie = 0, other = 0;
  ASSERT_EQ(ConnectEvents(control_, events_, first, &cookie), S_OK);
  // OnCreate reaches the sink during the connect call itself, before ConnectEvents returns.
  EXPECT_EQ(first->received, std::vector<DISPID>{frame::kOnCreate});
  // The control takes one sink at a time, so a second connection is refused while the first holds.
  EXPECT_EQ(ConnectEvents(control_, events_, second, &other), CONNECT_E_CANNOTCONNECT);
  EXPECT_TRUE(second->received.empty());

  EXPECT_EQ(DisconnectEvents(control_, events_, cookie), S_OK);
  // The cookie was used up by the first disconnect, so using it again finds no connection.
  EXPECT_EQ(DisconnectEvents(control_, events_, cookie), CONNECT_E_NOCONNECTION);
  window_->Click();
  EXPECT_EQ(first->received.size(), 1u) << "no events reach a disconnected sink";

  // The slot is free again after the disconnect, so the sink refused earlier now connects.
  ASSERT_EQ(ConnectEvents(control_, events_, second, &other), S_OK);
  window_->Click();
  window_->DblClick();
  window_->Activate();
  window_->Deactivate();
  EXPECT_EQ(second->received,
            (std::vector<DISPID>{frame::kOnClick, frame::kOnDblClick, frame::kOnActivate, frame::kOnDeactivate}))
      << "OnCreate is not repeated on a later connection";
}

TEST_F(EventsTest, ASinkWithoutTheEventsInterfaceIsRefused) {
  EventSink* sink = NewSink();
  sink->offersEvents = false;
  uint32_t cookie = 0;
  // A sink without the events interface is refused, and the refusal uses up nothing: the next
  // proper sink still receives OnCreate.
  EXPECT_EQ(ConnectEvents(control_, events_, sink, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_TRUE(sink->received.empty());
  EventSink* proper = NewSink();
  EXPECT_EQ(ConnectEvents(control_, events_, proper, &cookie), S_OK);
  EXPECT_EQ(proper->received, std::vector<DISPID>{frame::kOnCreate}) << "the refused sink did not use up OnCreate";
}

TEST_F(EventsTest, AFailingSinkDoesNotAffectTheControl) {
  EventSink* sink = NewSink();
  sink->failing = true;
  uint32_t cookie = 0;
  ASSERT_EQ(ConnectEvents(control_, events_, sink, &cookie), S_OK);
  // The sink fails its calls, yet the control still answers S_OK.
  EXPECT_EQ(window_->Click(), S_OK);
  EXPECT_EQ(window_->KeyChar(u'x'), S_OK);
  EXPECT_EQ(PutProperty(control_, "Counter", 17), S_OK);
  EXPECT_EQ(GetLong(control_, "Counter"), 17);
  // The events are still delivered in order. The property put adds no event to this list.
  EXPECT_EQ(sink->received, (std::vector<DISPID>{frame::kOnCreate, frame::kOnClick, frame::kOnKeyPress}));
}

TEST_F(EventsTest, PaintingTheFormFiresOnPaintAndShowsItsColour) {
  EventSink* sink = NewSink();
  uint32_t cookie = 0;
  ASSERT_EQ(ConnectEvents(control_, events_, sink, &cookie), S_OK);
  ASSERT_EQ(PutProperty(control_, "Color", 0x00336699), S_OK);
  int32_t width = 0, height = 0;
  ASSERT_EQ(window_->GetSize(&width, &height), S_OK);
  // The buffer is sized from GetSize, multiplied in size_t so that a large form cannot overflow
  // int.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  ASSERT_EQ(window_->PaintForm(pixels.data(), width, height), S_OK);
  EXPECT_EQ(sink->received, (std::vector<DISPID>{frame::kOnCreate, frame::kOnPaint}));
  // The first and last pixels are compared on their low 24 bits only.
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x336699u);
}

TEST_F(EventsTest, OnDestroyReachesASinkStillConnected) {
  EventSink* sink = NewSink();
  uint32_t cookie = 0;
  ASSERT_EQ(ConnectEvents(control_, events_, sink, &cookie), S_OK);
  // These are the last references to the control, so releasing them fires OnDestroy to the
  // connected sink.
  window_.Reset();
  control_->Release();
  control_ = nullptr;
  EXPECT_EQ(sink->received, (std::vector<DISPID>{frame::kOnCreate, frame::kOnDestroy}));
  // CanUnloadNow succeeds once no control of the library is left alive.
  EXPECT_EQ(library_->CanUnloadNow(), S_OK);
}

// A sink that calls back into the control when it hears OnDestroy, as a host tidying up may.
class CallingBackSink final : public IDispatch {
 public:
  // Reacts only to OnDestroy, running the given callback inside the control's own Invoke of the
  // sink.
  CallingBackSink(const IID& eventsIid, std::function<void()> onDestroy)
      : eventsIid_(eventsIid), onDestroy_(std::move(onDestroy)) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != eventsIid_) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return ++references_; }
  // The count starts at 1 for the stack owner, and Release never frees the sink.
  uint32_t Release() override { return --references_; }  // lives on the test's stack
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
    // Other events are answered with S_OK and ignored.
    if (id == frame::kOnDestroy) onDestroy_();
    return S_OK;
  }

 private:
  IID eventsIid_;
  std::function<void()> onDestroy_;
  uint32_t references_ = 1;
};

// Every member answers during OnDestroy: the control is still whole when it fires.
TEST_F(EventsTest, ASinkMayCallBackIntoTheControlDuringOnDestroy) {
  auto viewers = LoadCopy(VIEWER_OCX);
  auto editors = LoadCopy(EDITOR_OCX);
  struct Case {
    const ControlLibrary& library;
    const char* clsid;
    const char* eventsIid;
    std::function<void(IDispatch*, std::vector<HRESULT>&)> callBack;
  } cases[] = {
      {*viewers, viewer::kViewerClsid, viewer::kViewerEventsIid,
       [](IDispatch* control, std::vector<HRESULT>& results) {
         // The viewer case reads back the Data put before connecting, puts new Data and reads the
         // size, each step recorded as one result.
         Variant data;
         results.push_back(GetProperty(control, "Data", &data));
         results.push_back(data.vt == VT_BSTR && Utf16FromBstr(data.bstrVal) == u"ab $$x$$" ? S_OK : E_FAIL);
         results.push_back(PutText(control, "Data", u"$$y^2$$"));
         int32_t width = 0, height = 0;
         results.push_back(ControlSize(control, width, height));
         results.push_back(width > 0 && height > 0 ? S_OK : E_FAIL);
       }},
      {*editors, editor::kEditorClsid, editor::kEditorEventsIid,
       [](IDispatch* control, std::vector<HRESULT>& results) {
         // The editor case types, reads back the text, copies with Ctrl+A and reads the size.
         results.push_back(TypeText(control, u"z"));
         std::u16string text;
         results.push_back(ReadText(control, text));
         results.push_back(text.size() > 0 && text.back() == u'z' ? S_OK : E_FAIL);
         results.push_back(PressKey(control, 65, 4));  // Ctrl+A copies the selection
         int32_t width = 0, height = 0;
         results.push_back(ControlSize(control, width, height));
         results.push_back(width > 0 && height > 0 ? S_OK : E_FAIL);
       }},
  };
  for (const Case& c : cases) {
    IDispatch* control = Create(c.library, c.clsid);
    ASSERT_NE(control, nullptr);
    // This compares pointers, which works because the case holds the very constant it is compared
    // with.
    if (c.clsid == viewer::kViewerClsid) {
      ASSERT_EQ(PutText(control, "Data", u"ab $$x$$"), S_OK);
    }
    std::vector<HRESULT> results;
    // The callback captures control and results by reference, so what it records during OnDestroy
    // is checked after Release returns.
    CallingBackSink sink(GuidFromString(c.eventsIid), [&] { c.callBack(control, results); });
    uint32_t cookie = 0;
    ASSERT_EQ(ConnectEvents(control, GuidFromString(c.eventsIid), &sink, &cookie), S_OK);
    // This is the control's last release: OnDestroy, and so every callback, runs inside it.
    control->Release();
    // An empty results list would mean OnDestroy never reached the sink.
    EXPECT_FALSE(results.empty()) << c.clsid << ": OnDestroy fired";
    for (HRESULT hr : results) EXPECT_EQ(hr, S_OK) << c.clsid;
    EXPECT_EQ(c.library.CanUnloadNow(), S_OK);
  }
}

// A sink that disconnects itself when it hears its event and then goes on with its own work, as a host
// whose handler closes the connection does. The host keeps no reference of its own: only the control's
// keep the sink alive. What becomes of it is written to Seen, which outlives it.
class SelfDisconnectingSink final : public IDispatch {
 public:
  // Seen belongs to the caller and outlives the sink, so it can still record what happened after
  // the sink is deleted.
  struct Seen {
    bool destroyed = false;
    bool destroyedDuringItsCall = false;
    int heard = 0;
  };
  SelfDisconnectingSink(IDispatch* control, const IID& eventsIid, DISPID trigger, Seen& seen)
      : control_(control), eventsIid_(eventsIid), trigger_(trigger), seen_(seen) {}
  ~SelfDisconnectingSink() { seen_.destroyed = true; }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != eventsIid_) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return ++references_; }
  // The sink is deleted when the count reaches zero. Once the creator has released its reference,
  // only the control's references keep it alive.
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
    if (id != trigger_) return S_OK;
    // The reference is copied into a local before disconnecting. If the disconnect freed the sink,
    // this local still points at the outliving Seen, while seen_ would be a member of freed
    // memory.
    Seen& seen = seen_;
    // Disconnecting drops the control's reference to the sink. Unless the control holds another
    // reference for the length of this call, the sink is deleted here.
    DisconnectEvents(control_, eventsIid_, cookie);
    seen.destroyedDuringItsCall = seen.destroyed;
    ++heard_;  // the sink's own state, gone if the control let go of the sink too early
    seen.heard = heard_;
    return S_OK;
  }

  // Left public so that ConnectEvents can write the cookie straight into it.
  uint32_t cookie = 0;

 private:
  IDispatch* control_;
  IID eventsIid_;
  DISPID trigger_;
  Seen& seen_;
  uint32_t references_ = 1;
  int heard_ = 0;
};

// Each event, in both controls, holds the sink while it calls it. Run in a child process: a sink
// freed during its own call may bring the process down.
TEST_F(EventsTest, ASinkThatDisconnectsItselfDuringAnEventLivesToTheEndOfItsCall) {
  auto viewers = LoadCopy(VIEWER_OCX);
  auto editors = LoadCopy(EDITOR_OCX);
  const struct {
    const char* control;
    const ControlLibrary& library;
    const char* clsid;
    const char* eventsIid;
  } controls[] = {
      {"viewer", *viewers, viewer::kViewerClsid, viewer::kViewerEventsIid},
      {"editor", *editors, editor::kEditorClsid, editor::kEditorEventsIid},
  };
  const struct {
    const char* action;
    DISPID event;
    std::function<HRESULT(frame::IFormWindow*)> act;
  } actions[] = {
      {"a click", frame::kOnClick, [](frame::IFormWindow* window) { return window->Click(); }},
      {"a key", frame::kOnKeyPress, [](frame::IFormWindow* window) { return window->KeyChar(u'k'); }},
      {"painting", frame::kOnPaint,
       [](frame::IFormWindow* window) {
         uint32_t pixel = 0;
         return window->PaintForm(&pixel, 1, 1);
       }},
  };
  // These are the child's exit statuses. Only kLived is 0, and the failures start at 10 so that
  // each one can be told apart in the exit status.
  enum Outcome { kLived = 0, kNoControl = 10, kNotConnected, kActionFailed, kFreedDuringItsCall, kNotFreedAfter };
  for (const auto& c : controls) {
    for (const auto& a : actions) {
      const ChildEnd end = RunInChild([&] {
        IDispatch* control = nullptr;
        if (c.library.CreateControl(GuidFromString(c.clsid), &control) != S_OK) return kNoControl;
        ComPtr<frame::IFormWindow> window;
        if (control->QueryInterface(frame::IID_IFormWindow(), window.OutVoid()) != S_OK) return kNoControl;
        // The result is not checked. The put only makes the editor pass its input line's keys to
        // the form, where they fire OnKeyPress.
        PutProperty(control, "KeyPreview", 1);  // the editor's input line shows the form its keys
        SelfDisconnectingSink::Seen seen;
        auto* sink = new SelfDisconnectingSink(control, GuidFromString(c.eventsIid), a.event, seen);
        if (ConnectEvents(control, GuidFromString(c.eventsIid), sink, &sink->cookie) != S_OK) return kNotConnected;
        // The creator's reference goes here, so from now on only the control keeps the sink alive.
        sink->Release();
        // The action fires the trigger event, and the sink disconnects itself inside that call.
        if (a.act(window.Get()) != S_OK) return kActionFailed;
        window.Reset();
        // After this release, the sink must have been freed, but only after its call ended, and it
        // must have heard the event exactly once.
        control->Release();
        if (seen.destroyedDuringItsCall) return kFreedDuringItsCall;
        if (!seen.destroyed || seen.heard != 1) return kNotFreedAfter;
        return kLived;
      });
      // A crash or hang in the child shows up here as a signal or as running out of time, not as a
      // crash of the test program.
      EXPECT_TRUE(end.Succeeded()) << c.control << ", " << a.action << ": the child " << end.Describe();
    }
  }
}

TEST_F(EventsTest, TheHostCanReplaceOrSwallowAKeyTypedIntoTheEditor) {
  auto editorLibrary = LoadCopy(EDITOR_OCX);
  ControlRef editor(Create(*editorLibrary, editor::kEditorClsid));
  sinks_.push_back(new EventSink(GuidFromString(editor::kEditorEventsIid)));
  EventSink* sink = sinks_.back();
  uint32_t cookie = 0;
  ASSERT_EQ(ConnectEvents(editor.Get(), GuidFromString(editor::kEditorEventsIid), sink, &cookie), S_OK);
  std::u16string text;
  ASSERT_EQ(ReadText(editor.Get(), text), S_OK);
  const std::u16string start = text;

  ASSERT_EQ(TypeText(editor.Get(), u"a"), S_OK);
  // Without KeyPreview the sink sees no keys at all.
  EXPECT_TRUE(sink->keysSeen.empty()) << "without KeyPreview the input line's keys are its own";

  ASSERT_EQ(PutProperty(editor.Get(), "KeyPreview", 1), S_OK);
  struct Case {
    int16_t replacement;
    const char16_t* typed;
    const char16_t* added;
  } cases[] = {{-1, u"c", u"c"}, {'z', u"d", u"z"}, {0, u"e", u""}, {0xE0, u"f", u"\u0430"}};
  // The "a" typed before KeyPreview stays at the start of every expected text.
  std::u16string expected = start + u"a";
  for (const auto& c : cases) {
    sink->keyReplacement = c.replacement;
    ASSERT_EQ(TypeText(editor.Get(), c.typed), S_OK);
    expected += c.added;
    ASSERT_EQ(ReadText(editor.Get(), text), S_OK);
    EXPECT_EQ(text, expected);
    // The sink always sees the key as typed, whatever replaces it.
    EXPECT_EQ(sink->keysSeen.back(), static_cast<int16_t>(c.typed[0]));
  }
}

}  // namespace
}  // namespace orbalin::host
