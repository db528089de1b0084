// The events interface through the host: one sink, OnCreate once, the key of OnKeyPress, OnDestroy.
#include <functional>

#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

class EventsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    library_ = LoadCopy(TEST_FORM_OCX);
    control_ = Create(*library_, kTestClsid);
    ASSERT_EQ(control_->QueryInterface(frame::IID_IFormWindow(), window_.OutVoid()), S_OK);
  }
  void TearDown() override {
    window_.Reset();
    if (control_) control_->Release();
    for (EventSink* sink : sinks_) sink->Release();
    HostTest::TearDown();
  }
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
  EXPECT_EQ(first->received, std::vector<DISPID>{frame::kOnCreate});
  EXPECT_EQ(ConnectEvents(control_, events_, second, &other), CONNECT_E_CANNOTCONNECT);
  EXPECT_TRUE(second->received.empty());

  EXPECT_EQ(DisconnectEvents(control_, events_, cookie), S_OK);
  EXPECT_EQ(DisconnectEvents(control_, events_, cookie), CONNECT_E_NOCONNECTION);
  window_->Click();
  EXPECT_EQ(first->received.size(), 1u) << "no events reach a disconnected sink";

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
  EXPECT_EQ(window_->Click(), S_OK);
  EXPECT_EQ(window_->KeyChar(u'x'), S_OK);
  EXPECT_EQ(PutProperty(control_, "Counter", 17), S_OK);
  EXPECT_EQ(GetLong(control_, "Counter"), 17);
  EXPECT_EQ(sink->received, (std::vector<DISPID>{frame::kOnCreate, frame::kOnClick, frame::kOnKeyPress}));
}

TEST_F(EventsTest, PaintingTheFormFiresOnPaintAndShowsItsColour) {
  EventSink* sink = NewSink();
  uint32_t cookie = 0;
  ASSERT_EQ(ConnectEvents(control_, events_, sink, &cookie), S_OK);
  ASSERT_EQ(PutProperty(control_, "Color", 0x00336699), S_OK);
  int32_t width = 0, height = 0;
  ASSERT_EQ(window_->GetSize(&width, &height), S_OK);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  ASSERT_EQ(window_->PaintForm(pixels.data(), width, height), S_OK);
  EXPECT_EQ(sink->received, (std::vector<DISPID>{frame::kOnCreate, frame::kOnPaint}));
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x336699u);
}

TEST_F(EventsTest, OnDestroyReachesASinkStillConnected) {
  EventSink* sink = NewSink();
  uint32_t cookie = 0;
  ASSERT_EQ(ConnectEvents(control_, events_, sink, &cookie), S_OK);
  window_.Reset();
  control_->Release();
  control_ = nullptr;
  EXPECT_EQ(sink->received, (std::vector<DISPID>{frame::kOnCreate, frame::kOnDestroy}));
  EXPECT_EQ(library_->CanUnloadNow(), S_OK);
}

// A sink that calls back into the control when it hears OnDestroy, as a host tidying up may.
class CallingBackSink final : public IDispatch {
 public:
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
  uint32_t Release() override { return --references_; }  // lives on the test's stack
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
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
    if (c.clsid == viewer::kViewerClsid) {
      ASSERT_EQ(PutText(control, "Data", u"ab $$x$$"), S_OK);
    }
    std::vector<HRESULT> results;
    CallingBackSink sink(GuidFromString(c.eventsIid), [&] { c.callBack(control, results); });
    uint32_t cookie = 0;
    ASSERT_EQ(ConnectEvents(control, GuidFromString(c.eventsIid), &sink, &cookie), S_OK);
    control->Release();
    EXPECT_FALSE(results.empty()) << c.clsid << ": OnDestroy fired";
    for (HRESULT hr : results) EXPECT_EQ(hr, S_OK) << c.clsid;
    EXPECT_EQ(c.library.CanUnloadNow(), S_OK);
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
  EXPECT_TRUE(sink->keysSeen.empty()) << "without KeyPreview the input line's keys are its own";

  ASSERT_EQ(PutProperty(editor.Get(), "KeyPreview", 1), S_OK);
  struct Case {
    int16_t replacement;
    const char16_t* typed;
    const char16_t* added;
  } cases[] = {{-1, u"c", u"c"}, {'z', u"d", u"z"}, {0, u"e", u""}, {0xE0, u"f", u"\u0430"}};
  std::u16string expected = start + u"a";
  for (const auto& c : cases) {
    sink->keyReplacement = c.replacement;
    ASSERT_EQ(TypeText(editor.Get(), c.typed), S_OK);
    expected += c.added;
    ASSERT_EQ(ReadText(editor.Get(), text), S_OK);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(sink->keysSeen.back(), static_cast<int16_t>(c.typed[0]));
  }
}

}  // namespace
}  // namespace orbalin::host
