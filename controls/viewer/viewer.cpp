// The viewer control: renders the document assigned to Data once and takes the size of the drawing.
#include <atomic>

#include "base/text.h"
#include "controls/frame/frame.h"
#include "controls/frame/resources.h"
#include "controls/viewer/viewer_interface.h"
#include "engine/engine.h"

namespace orbalin::viewer {

using namespace orbalin::frame;

namespace {

constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kCyan = 0x00FFFF;  // 0xRRGGBB

// One set per loaded library, shared by every viewer in the process, whatever thread each runs on: a
// host with two apartments sets and reads them from two threads. The colours start as cyan and black
// and keep what a host puts.
std::atomic<int32_t> ViewerTextWidth{0};
std::atomic<int32_t> ViewerBackColor{kCyan};
std::atomic<int32_t> ViewerFontColor{0};

class TKesh_02X : public ActiveForm {
 public:
  TKesh_02X() : image1(AddChild<forms::Image>("Image1")) {
    name = "Kesh_02X";
    width = 812;
    height = 591;
    caption = "Kesh_02X";
    color = 0xF0F0E9;  // light grey-cyan
    font.height = -10;
    image1.left = 0;
    image1.top = 0;
    image1.width = 801;
    image1.height = 561;
  }

  forms::Image* PictureControl() override { return &image1; }

  const std::string& Data() const { return lastData_; }

  void SetData(const std::string& text) {
    lastData_ = text;
    // An unset width (0) becomes the default; DrawingWidth is the width in force either way.
    int32_t drawingWidth = 0;
    if (ViewerTextWidth.compare_exchange_strong(drawingWidth, kDefaultWidth)) drawingWidth = kDefaultWidth;
    // The escapes "\r\n" and then "\n" are deleted until none is left, as many as there are.
    std::string document = DeleteUntilGone(DeleteUntilGone(text, "\\r\\n"), "\\n");
    RenderRequest request;
    request.Width = drawingWidth;
    const int32_t background = ViewerBackColor;  // read once: another thread may put another
    request.BackgroundColor = background;
    request.TextColor = ViewerFontColor;
    const RenderScope render(engine_, document, request);
    const RenderOutcome& outcome = render.Outcome();
    width = outcome.ContentWidth;
    height = outcome.DocumentNotEmpty ? outcome.ContentHeight : 0;
    image1.width = width;
    image1.height = height;
    image1.FitPicture();
    // Outside the drawing, and wholly after an abandoned render, the picture shows the background.
    ShowDrawing(image1, outcome.Drawing, static_cast<gfx::Color>(ToPlatformColor(background)));
  }

 private:
  forms::Image& image1;
  std::string lastData_;
  Engine engine_;  // this control's own: two viewers render side by side without touching each other
};

TKesh_02X& Viewer(ActiveForm& f) { return static_cast<TKesh_02X&>(f); }

class ViewerDispatch : public FormDispatch<IKesh_02X> {
 public:
  using FormDispatch::FormDispatch;
  ORBALIN_IMPL_PROPERTY(BSTR, Data, 18)
  ORBALIN_IMPL_PROPERTY(int32_t, TextWIDTH, 20)
  ORBALIN_IMPL_PROPERTY(int32_t, bgCOLOR, 22)
  ORBALIN_IMPL_PROPERTY(int32_t, fontCOLOR, 23)
};

#define MODULE_LONG_MEMBER(Name, Id, variable)                                         \
  Member<ActiveForm> {                                                                 \
    Name, Id, VT_I4, kGet | kPut, false, [](ActiveForm&, VARIANT& v) { SetVariant(v, variable.load()); }, \
        [](ActiveForm&, const VARIANT& v) { variable = v.lVal; }                       \
  }

std::vector<Member<ActiveForm>> ViewerMembers() {
  std::vector<Member<ActiveForm>> members = FormMembers(false);
  members.push_back({"Data", 18, VT_BSTR, kGet | kPut, false,
                     [](ActiveForm& f, VARIANT& v) { SetVariant(v, Viewer(f).Data()); },
                     [](ActiveForm& f, const VARIANT& v) { Viewer(f).SetData(Cp1251FromBstr(v.bstrVal)); },
                     true});
  members.push_back(MODULE_LONG_MEMBER("TextWIDTH", 20, ViewerTextWidth));
  members.push_back(MODULE_LONG_MEMBER("bgCOLOR", 22, ViewerBackColor));
  members.push_back(MODULE_LONG_MEMBER("fontCOLOR", 23, ViewerFontColor));
  return members;
}

}  // namespace

extern const frame::VersionInfo kVersionInfo;
ORBALIN_RESOURCE(".orbalin_version")
const frame::VersionInfo kVersionInfo = {
    {'V', 'E', 'R', '1'}, {1, 0, 1, 0}, {1, 0, 1, 0}, 0x0422, 1251, "1.0.1.0", "1.0.0.0", "1"};

}  // namespace orbalin::viewer

namespace orbalin::frame {

const ControlClass& TheControlClass() {
  static const ControlClass cls{
      "Orbalin",
      "Orbalin Library",
      viewer::kViewerLibid,
      "Kesh_02X",
      "Kesh_02X Control",
      viewer::kViewerClsid,
      "IKesh_02X",
      "Dispatch interface for Kesh_02X Control",
      viewer::kViewerIid,
      "IKesh_02XEvents",
      "Events interface for Kesh_02X Control",
      viewer::kViewerEventsIid,
      FormEnumerations("{77BCDCC6-4D66-4303-AB7B-EA447194A40F}", "{445E7993-E215-426F-9186-5BE16BA7BA08}",
                       "{A0184F67-096B-483B-A6B3-ECE9BB5A456E}", "{EC8B400F-42C1-4BD1-9E13-63BC7837D8DA}"),
      viewer::ViewerMembers(),
      []() -> std::unique_ptr<ActiveForm> { return std::make_unique<viewer::TKesh_02X>(); },
      [](ControlObject& owner) -> std::unique_ptr<DispatchHolder> {
        return std::make_unique<viewer::ViewerDispatch>(owner);
      },
  };
  return cls;
}

}  // namespace orbalin::frame
