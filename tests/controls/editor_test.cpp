// The editor control through the host: sizes, rendering on every change, private copy and paste.
#include "platform/forms/system.h"
#include "platform/graphics/bitmap.h"
#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Key codes of the letters A and S. In the editor, Ctrl with A copies the selection into the
// library's private buffer, and Ctrl with S pastes that buffer over the selection.
constexpr uint16_t kKeyA = 65, kKeyS = 83;
// Modifier bits for PressKey, combined with | as in kCtrl | kShift.
constexpr uint32_t kCtrl = 4, kShift = 1;

class EditorTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The library is loaded in each test's SetUp, and the first test below relies on TextWidth
    // never having been assigned in it.
    library_ = LoadCopy(EDITOR_OCX);
  }
  // Returns a bare control pointer, so callers wrap it in ControlRef to have it released.
  IDispatch* NewEditor() { return Create(*library_, editor::kEditorClsid); }

  // Uses EXPECT rather than ASSERT so it can return a value: a failed read reports a failure and
  // yields an empty string, and the test goes on.
  static std::u16string Text(IDispatch* editor) {
    std::u16string text;
    EXPECT_EQ(ReadText(editor, text), S_OK);
    return text;
  }
  // Replaces the whole input line at once (one change, one render).
  static void TypeOver(IDispatch* editor, const std::u16string& text) { ASSERT_EQ(ReplaceText(editor, text), S_OK); }
  // A read before any render still succeeds and gives a picture of width 0, which the creation
  // check relies on.
  static Picture PictureOf(IDispatch* editor) {
    Picture picture;
    EXPECT_EQ(ReadPicture(editor, picture), S_OK);
    return picture;
  }

  std::unique_ptr<ControlLibrary> library_;
};

TEST_F(EditorTest, SizesStartAtTheDefaultsAndZeroMeansTheDefault) {
  ControlRef first(NewEditor());
  ControlRef second(NewEditor());
  // Both defaults are read before any put in this library.
  EXPECT_EQ(GetLong(first.Get(), "TextWidth"), 600) << "never assigned";
  EXPECT_EQ(GetLong(first.Get(), "TextHeight"), 400);
  // The member spellings differ only in letter case, so property lookup ignores case.
  struct Case {
    const char* member;
    int32_t put;
    int32_t reads;
    int32_t formWidth, formHeight;
  } cases[] = {
      {"TextWidth", 250, 250, 250, 612},   {"TextWidth", 0, 600, 600, 612},  {"TextHeight", 0, 400, 600, 400},
      {"TextHEIGHT", 300, 300, 600, 300},  {"TextWIDTH", 900, 900, 900, 300},
  };
  // The cases build on each other. After TextWidth 250 the form is 250 wide but keeps its height
  // of 612. After TextHeight 0 it takes the default height of 400, and it keeps the width of 600
  // set by the case before.
  for (const auto& c : cases) {
    ASSERT_EQ(PutProperty(first.Get(), c.member, c.put), S_OK);
    EXPECT_EQ(GetLong(first.Get(), c.member), c.reads) << c.member << " " << c.put;
    EXPECT_EQ(GetLong(second.Get(), c.member), c.reads) << "the value is shared by every editor of the library";
    int32_t width = 0, height = 0;
    ASSERT_EQ(ControlSize(first.Get(), width, height), S_OK);
    EXPECT_EQ(width, c.formWidth);
    EXPECT_EQ(height, c.formHeight);
  }
  int32_t width = 0, height = 0;
  // First was resized by every case, while second still has the form size it was created with.
  ASSERT_EQ(ControlSize(second.Get(), width, height), S_OK);
  EXPECT_EQ(width, 812) << "only the form that was set is resized";
  EXPECT_EQ(height, 612);
}

TEST_F(EditorTest, EveryChangeRendersAndAFailedRenderLeavesTheNextKeystrokeToRenderAgain) {
  ControlRef editor(NewEditor());
  EXPECT_EQ(PictureOf(editor.Get()).width, 0) << "creation does not render";
  // A new editor starts with this text, and its caret sits at the end, where TypeText appends.
  EXPECT_EQ(Text(editor.Get()), u" $$ $$");

  ASSERT_EQ(TypeText(editor.Get(), u"ab"), S_OK);
  EXPECT_EQ(Text(editor.Get()), u" $$ $$ab") << "typing goes in at the caret";
  Picture drawn = PictureOf(editor.Get());
  ASSERT_EQ(drawn.width, 1200);
  ASSERT_EQ(drawn.height, 1900);
  EXPECT_GT(CountOtherThan(drawn, kWhite), 0);
  // Every 7th pixel of the last row is sampled, with the top byte masked off before comparing with
  // white.
  for (int32_t x = 0; x < drawn.width; x += 7) EXPECT_EQ(drawn.At(x, 1899) & 0xFFFFFF, kWhite);

  // A drawing width beyond the bitmap budget abandons the render: the picture stays cleared.
  ASSERT_EQ(PutProperty(editor.Get(), "TextWidth", 100000), S_OK);
  // The put alone renders nothing, so a keystroke is needed as the change that triggers a render
  // at the oversized width.
  ASSERT_EQ(TypeText(editor.Get(), u"y"), S_OK);
  EXPECT_EQ(CountOtherThan(PictureOf(editor.Get()), kWhite), 0);

  // Once the width is back at its default, the next keystroke renders normally, so the abandoned
  // render left nothing behind to block it.
  ASSERT_EQ(PutProperty(editor.Get(), "TextWidth", 600), S_OK);
  ASSERT_EQ(TypeText(editor.Get(), u"z"), S_OK);
  EXPECT_GT(CountOtherThan(PictureOf(editor.Get()), kWhite), 0);

  // Emptying the line renders the empty document over a white picture.
  ASSERT_EQ(SelectText(editor.Get(), 0, 100), S_OK);
  ASSERT_EQ(PressKey(editor.Get(), 46, 0), S_OK);  // Delete
  EXPECT_EQ(Text(editor.Get()), u"");
  EXPECT_EQ(CountOtherThan(PictureOf(editor.Get()), kWhite), 0);
}

// A form with more pixels than a bitmap may have cannot be painted: the caller hears of it, with the
// reason in the error information, and its pixels are left as they were.
TEST_F(EditorTest, AFormTooLargeToPaintReportsTheFailure) {
  constexpr int64_t kBudget = gfx::kMaxBitmapPixels;
  const struct {
    int32_t width, height;
  } cases[] = {
      {static_cast<int32_t>(kBudget / 1200 + 1), 1200},
      {1200, static_cast<int32_t>(kBudget / 1200 + 1)},
      {1, static_cast<int32_t>(kBudget + 1)},
  };
  // A marker colour that shows whether PaintForm wrote anything into the buffer.
  constexpr uint32_t kUntouched = 0xABCDEF;
  for (const auto& c : cases) {
    ControlRef editor(NewEditor());
    ASSERT_EQ(PutProperty(editor.Get(), "TextWidth", c.width), S_OK);
    ASSERT_EQ(PutProperty(editor.Get(), "TextHeight", c.height), S_OK);
    ComPtr<frame::IFormWindow> window;
    ASSERT_EQ(editor->QueryInterface(frame::IID_IFormWindow(), window.OutVoid()), S_OK);
    std::vector<uint32_t> pixels(4, kUntouched);
    // Cleared first, so the error information read afterwards can only come from this PaintForm.
    ClearErrorInfo();
    // The target is only 2x2, so the failure comes from the form size put above, not from the
    // buffer.
    EXPECT_TRUE(Failed(window->PaintForm(pixels.data(), 2, 2))) << c.width << " x " << c.height;
    EXPECT_EQ(pixels, std::vector<uint32_t>(4, kUntouched));
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_NE(info.description.find(u"pixels"), std::u16string::npos);
  }
}

TEST_F(EditorTest, RendersOfTheSameTextAgreeWhateverWasTypedBefore) {
  ControlRef editor(NewEditor());
  // This text is rendered once, then different text, then this text again, and the first and last
  // pictures must match pixel for pixel.
  TypeOver(editor.Get(), u"$$a/b$$ and $$c$$");
  Picture first = PictureOf(editor.Get());
  TypeOver(editor.Get(), u"something else entirely $$q^2$$");
  TypeOver(editor.Get(), u"$$a/b$$ and $$c$$");
  EXPECT_EQ(PictureOf(editor.Get()).pixels, first.pixels) << "a render keeps nothing of the one before";
}

TEST_F(EditorTest, CtrlACopiesIntoThePrivateBufferAndCtrlSPastesIt) {
  ControlRef first(NewEditor());
  ControlRef second(NewEditor());
  ASSERT_TRUE(forms::ClipboardSetText(u"the user's own"));

  // Ctrl+S before any copy inserts nothing, but still takes the key.
  ASSERT_EQ(SelectText(second.Get(), 1, 2), S_OK);
  ASSERT_EQ(PressKey(second.Get(), kKeyS, kCtrl), S_OK);
  EXPECT_EQ(Text(second.Get()), u"  $$") << "the selection was replaced by the empty buffer";

  TypeOver(first.Get(), u"abc def");
  // Start 4 with length 3 selects "def" in "abc def", and Shift together with Ctrl still copies.
  ASSERT_EQ(SelectText(first.Get(), 4, 3), S_OK);
  ASSERT_EQ(PressKey(first.Get(), kKeyA, kCtrl | kShift), S_OK);
  EXPECT_EQ(Text(first.Get()), u"abc def") << "copying changes nothing";
  ASSERT_EQ(SelectText(first.Get(), 0, 0), S_OK);
  // With an empty selection at 0, the paste inserts the buffer in front: "def" + "abc def".
  ASSERT_EQ(PressKey(first.Get(), kKeyS, kCtrl), S_OK);
  EXPECT_EQ(Text(first.Get()), u"defabc def");
  EXPECT_GT(CountOtherThan(PictureOf(first.Get()), kWhite), 0) << "the paste is a change and renders";

  // The buffer is the library's: another editor pastes it too.
  ASSERT_EQ(SelectText(second.Get(), 0, 0), S_OK);
  ASSERT_EQ(PressKey(second.Get(), kKeyS, kCtrl), S_OK);
  // Second's text is "  $$" from the start of the test, so pasting "def" at 0 gives "def  $$".
  EXPECT_EQ(Text(second.Get()), u"def  $$");

  // Keys without Ctrl are the input line's.
  ASSERT_EQ(PressKey(first.Get(), kKeyS, kShift), S_OK);
  EXPECT_EQ(Text(first.Get()), u"defabc def");

  std::u16string clipboard;
  ASSERT_TRUE(forms::ClipboardGetText(clipboard));
  EXPECT_EQ(clipboard, u"the user's own") << "the system clipboard is left alone";
}

// Copy and paste use only the private buffer. "xy" is copied from "xyz" and pasted at the end,
// giving "xyzxy", while the system clipboard fails.
TEST_F(EditorTest, CopyWorksWhileTheSystemClipboardCannotBeOpened) {
  ControlRef editor(NewEditor());
  TypeOver(editor.Get(), u"xyz");
  forms::ClipboardSetFailing(true);
  ASSERT_EQ(SelectText(editor.Get(), 0, 2), S_OK);
  EXPECT_EQ(PressKey(editor.Get(), kKeyA, kCtrl), S_OK);
  ASSERT_EQ(SelectText(editor.Get(), 3, 0), S_OK);
  EXPECT_EQ(PressKey(editor.Get(), kKeyS, kCtrl), S_OK);
  // The clipboard is made to work again before the text is checked.
  forms::ClipboardSetFailing(false);
  EXPECT_EQ(Text(editor.Get()), u"xyzxy");
}

}  // namespace
}  // namespace orbalin::host
