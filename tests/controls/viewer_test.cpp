// The viewer control through the host: Data renders and sizes the control; widths and colours.
#include <limits>

#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

// Pixels hold red in the low byte, the reverse of the colour properties: bgCOLOR 0x00FFFF (cyan)
// shows as 0xFFFF00.
constexpr uint32_t kCyanPixel = 0xFFFF00;  // red in the low byte

// Each test loads its own copy of the viewer library, and every NewViewer control of the test
// comes from that copy. This matters because TextWIDTH is held per library.
class ViewerTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    library_ = LoadCopy(VIEWER_OCX);
  }
  IDispatch* NewViewer() { return Create(*library_, viewer::kViewerClsid); }

  struct Shown {
    int32_t width = 0, height = 0;
    Picture picture;
  };
  // Puts Data, then reads the control's size and picture. With a positive size, the picture must
  // match it; otherwise it must have no pixels. The checks are non-fatal, so the result is still
  // returned for further checks.
  static Shown Show(IDispatch* viewer, const std::u16string& document) {
    Shown shown;
    EXPECT_EQ(PutText(viewer, "Data", document), S_OK);
    EXPECT_EQ(ControlSize(viewer, shown.width, shown.height), S_OK);
    EXPECT_EQ(ReadPicture(viewer, shown.picture), S_OK);
    if (shown.width > 0 && shown.height > 0) {
      EXPECT_EQ(shown.picture.width, shown.width) << "the picture takes the control's size";
      EXPECT_EQ(shown.picture.height, shown.height);
    } else {
      EXPECT_TRUE(shown.picture.pixels.empty());
    }
    return shown;
  }

  std::unique_ptr<ControlLibrary> library_;
};

TEST_F(ViewerTest, DataRendersAndSizesTheControlToTheDrawing) {
  ControlRef viewer(NewViewer());
  Picture before;
  ASSERT_EQ(ReadPicture(viewer.Get(), before), S_OK);
  EXPECT_EQ(before.width, 0) << "nothing is rendered before Data";

  Shown one = Show(viewer.Get(), u"ab $$x+1$$");
  EXPECT_GT(one.width, 0);
  EXPECT_GT(one.height, 0);
  // Counting pixels other than the cyan background shows that something was actually drawn.
  EXPECT_GT(CountOtherThan(one.picture, kCyanPixel), 0);

  // A larger drawing grows the control and its picture; the whole new drawing shows.
  Shown three = Show(viewer.Get(), u"ab $$x+1$$\r\nsecond line\r\nthird line of the document");
  EXPECT_GT(three.height, one.height);
  EXPECT_GE(three.width, one.width);
  Variant data;
  ASSERT_EQ(GetProperty(viewer.Get(), "Data", &data), S_OK);
  EXPECT_EQ(Utf16FromBstr(data.bstrVal), u"ab $$x+1$$\r\nsecond line\r\nthird line of the document");
}

TEST_F(ViewerTest, AnEmptyDocumentHasNoHeight) {
  ControlRef viewer(NewViewer());
  // Each document empties after repeated deletion. In "\\nn", deleting the middle "\n" joins the
  // outer backslash and 'n' into a new "\n", which is deleted too. "\r\n\n" is three escapes. The
  // width stays positive while the height is 0.
  for (const char16_t* empty : {u"", u"\\\\nn", u"\\r\\n\\n"}) {
    Shown shown = Show(viewer.Get(), empty);
    EXPECT_EQ(shown.height, 0) << "escapes deleted until none is left leave nothing";
    EXPECT_GT(shown.width, 0);
  }
}

// However many escapes a document holds, and however each deletion forms the next, they all go.
TEST_F(ViewerTest, EveryLineBreakEscapeIsDeleted) {
  ControlRef viewer(NewViewer());
  std::u16string pairs;
  // 1000001 copies of "\n" are 2000002 characters. The nested form needs 300000 deletions, each
  // one forming the next escape.
  for (int i = 0; i < 1000001; ++i) pairs += u"\\n";
  const std::u16string nested = std::u16string(300000, u'\\') + std::u16string(300000, u'n');
  for (const std::u16string& escapes : {pairs, nested}) {
    ASSERT_EQ(PutText(viewer.Get(), "Data", escapes), S_OK);
    int32_t width = 0, height = 0;
    ASSERT_EQ(ControlSize(viewer.Get(), width, height), S_OK);
    EXPECT_EQ(height, 0) << "an empty document is left";
  }
}

// The width reads 0 until the first render sets it to 800. The width is one value per library, so
// a put on one viewer is read back on the other. A render through the second viewer after a put of
// 0 sets it back to 800 for both.
TEST_F(ViewerTest, WidthZeroOrNeverAssignedRendersAt800) {
  ControlRef first(NewViewer());
  ControlRef second(NewViewer());
  EXPECT_EQ(GetLong(first.Get(), "TextWIDTH"), 0);
  Show(first.Get(), u"a");
  EXPECT_EQ(GetLong(first.Get(), "TextWIDTH"), 800);
  ASSERT_EQ(PutProperty(first.Get(), "TextWIDTH", 0), S_OK);
  EXPECT_EQ(GetLong(second.Get(), "TextWIDTH"), 0) << "the width is shared by every viewer of the library";
  Show(second.Get(), u"a");
  EXPECT_EQ(GetLong(first.Get(), "TextWIDTH"), 800);
  ASSERT_EQ(PutProperty(second.Get(), "TextWIDTH", 300), S_OK);
  EXPECT_EQ(GetLong(first.Get(), "TextWIDTH"), 300);
}

TEST_F(ViewerTest, PutColoursAreHonouredByTheNextRender) {
  ControlRef viewer(NewViewer());
  EXPECT_EQ(GetLong(viewer.Get(), "bgCOLOR"), 0x00FFFF) << "cyan at load";
  EXPECT_EQ(GetLong(viewer.Get(), "fontCOLOR"), 0);
  Shown cyan = Show(viewer.Get(), u"ab");
  EXPECT_EQ(cyan.picture.At(0, 0) & 0xFFFFFF, kCyanPixel);

  ASSERT_EQ(PutProperty(viewer.Get(), "fontCOLOR", 0x0000FF), S_OK);
  // Putting the text colour must not touch the background.
  EXPECT_EQ(GetLong(viewer.Get(), "bgCOLOR"), 0x00FFFF) << "a text colour leaves the background";
  ASSERT_EQ(PutProperty(viewer.Get(), "bgCOLOR", 0xFF0000), S_OK);
  Shown red = Show(viewer.Get(), u"ab");
  // Putting Data must not reset colours the host has put.
  EXPECT_EQ(GetLong(viewer.Get(), "bgCOLOR"), 0xFF0000) << "Data keeps the host's colours";
  EXPECT_EQ(GetLong(viewer.Get(), "fontCOLOR"), 0x0000FF);
  EXPECT_EQ(red.picture.At(0, 0) & 0xFFFFFF, 0x0000FFu) << "red background, red in the low byte";
  // fontCOLOR 0x0000FF appears as pixel 0xFF0000, so it differs from the red background pixel
  // 0x0000FF. Equal counts therefore mean the same drawing on both backgrounds.
  EXPECT_EQ(CountOtherThan(red.picture, 0x0000FF), CountOtherThan(cyan.picture, kCyanPixel))
      << "the same drawing on another background";
}

TEST_F(ViewerTest, LineBreakEscapesAreDeletedButRealLineBreaksKept) {
  ControlRef viewer(NewViewer());
  Shown joined = Show(viewer.Get(), u"ab cd");
  // Both escaped forms must reduce to "ab cd" and give identical pixels, while a real CRLF adds a
  // second line.
  Shown escaped = Show(viewer.Get(), u"ab\\r\\n cd");
  Shown escapedN = Show(viewer.Get(), u"ab \\ncd");
  Shown real = Show(viewer.Get(), u"ab\r\ncd");
  EXPECT_EQ(escaped.picture.pixels, joined.picture.pixels);
  EXPECT_EQ(escapedN.picture.pixels, joined.picture.pixels);
  EXPECT_GT(real.height, joined.height);
}

TEST_F(ViewerTest, AnAbandonedRenderShowsOnlyTheBackground) {
  ControlRef viewer(NewViewer());
  Shown drawn = Show(viewer.Get(), u"ab $$x+1$$");
  ASSERT_GT(CountOtherThan(drawn.picture, kCyanPixel), 0);
  // This width is past the bitmap budget, so the render is abandoned. The picture must show only
  // background and nothing of the previous drawing.
  ASSERT_EQ(PutProperty(viewer.Get(), "TextWIDTH", 100000), S_OK);  // beyond the bitmap budget
  Shown abandoned = Show(viewer.Get(), u"ab $$x+1$$");
  EXPECT_EQ(CountOtherThan(abandoned.picture, kCyanPixel), 0) << "the previous drawing is not shown";
}

// A render abandoned part way (here at a line with one formula more than a line holds) sizes the control
// to what the drawing had reached, never below the 20 x 20 a render starts from, and draws nothing.
TEST_F(ViewerTest, AnAbandonedRenderKeepsTheSizeTheDrawingReached) {
  // Formula runs alone keep the 20 x 20 starting size. After the earlier lines, the size is that
  // drawing's width and at least its height.
  constexpr int32_t kStartExtent = 20;
  const std::u16string tooManyRuns = u"$$a$$ $$b$$ $$c$$ $$d$$ $$e$$";
  const std::u16string linesBefore = u"First\r\nSecond $$y+1$$ and a longer tail of plain text";
  ControlRef viewer(NewViewer());
  const Shown drawnAlone = Show(viewer.Get(), linesBefore);
  ASSERT_GT(drawnAlone.width, kStartExtent);
  const struct {
    std::u16string document;
    int32_t width, minHeight;
  } cases[] = {
      {tooManyRuns, kStartExtent, kStartExtent},
      {linesBefore + u"\r\n" + tooManyRuns, drawnAlone.width, drawnAlone.height},
  };
  for (const auto& c : cases) {
    const Shown abandoned = Show(viewer.Get(), c.document);
    EXPECT_EQ(abandoned.width, c.width);
    EXPECT_GE(abandoned.height, c.minHeight);
    EXPECT_EQ(abandoned.picture.width, abandoned.width);
    EXPECT_EQ(abandoned.picture.height, abandoned.height);
    EXPECT_EQ(CountOtherThan(abandoned.picture, kCyanPixel), 0) << "nothing is drawn";
  }
}

// A host may put any width; one below 0 draws nothing, and the control never takes a negative size.
TEST_F(ViewerTest, AWidthBelowZeroDrawsNothing) {
  ControlRef viewer(NewViewer());
  // Includes INT32_MIN, so a negative width must never turn into a negative or wrapped size.
  for (const int32_t width : {-50, -1, std::numeric_limits<int32_t>::min()}) {
    ASSERT_EQ(PutProperty(viewer.Get(), "TextWIDTH", width), S_OK);
    Shown shown = Show(viewer.Get(), u"$$[\u040C\u0001!<:!!!!r!!!!-+-^b^c$$]$$");
    EXPECT_GE(shown.width, 0) << width;
    EXPECT_GE(shown.height, 0) << width;
    EXPECT_EQ(CountOtherThan(shown.picture, kCyanPixel), 0) << width;
  }
}

// Two viewer copies and one editor share the process, and each library must keep its own engine
// state and module variables.
TEST_F(ViewerTest, TwoLibrariesInOneProcessKeepTheirOwnEngineAndModuleState) {
  auto editorLibrary = LoadCopy(EDITOR_OCX);
  auto otherViewers = LoadCopy(VIEWER_OCX);
  ControlRef viewer(NewViewer());
  ControlRef other(Create(*otherViewers, viewer::kViewerClsid));
  ControlRef editor(Create(*editorLibrary, editor::kEditorClsid));

  Shown alone = Show(viewer.Get(), u"ab");
  // The editor's renders set the editor mode and a minimum height in its own engine only.
  ASSERT_EQ(PutProperty(editor.Get(), "TextHeight", 700), S_OK);
  ASSERT_EQ(TypeText(editor.Get(), u"q"), S_OK);
  Shown after = Show(viewer.Get(), u"ab");
  EXPECT_EQ(after.width, alone.width);
  EXPECT_EQ(after.height, alone.height);
  // Staying below 700 shows that the editor's minimum height did not reach the viewer's engine.
  EXPECT_LT(after.height, 700);

  // Module variables are the library's: another copy of the viewer keeps its own width and colours.
  ASSERT_EQ(PutProperty(viewer.Get(), "TextWIDTH", 333), S_OK);
  ASSERT_EQ(PutProperty(viewer.Get(), "bgCOLOR", 0x123456), S_OK);
  EXPECT_EQ(GetLong(other.Get(), "TextWIDTH"), 0);
  EXPECT_EQ(GetLong(other.Get(), "bgCOLOR"), 0x00FFFF);
  // Both libraries still have a live control, so neither may unload.
  EXPECT_EQ(otherViewers->CanUnloadNow(), S_FALSE);
  EXPECT_EQ(editorLibrary->CanUnloadNow(), S_FALSE);
}

}  // namespace
}  // namespace orbalin::host
