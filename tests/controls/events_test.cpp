// The events interface through the host: one sink, OnCreate once, the key of OnKeyPress, OnDestroy.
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
