// The editor control: an input line whose every change renders the document into the picture below.
#include <atomic>
#include <mutex>
#include <string>

#include "controls/editor/editor_interface.h"
#include "controls/frame/frame.h"
#include "engine/engine.h"

namespace orbalin::editor {

using namespace orbalin::frame;

namespace {

constexpr int32_t kDefaultWidth = 600;
constexpr int32_t kDefaultHeight = 400;

// One set per loaded library, shared by every editor in the process, whatever thread each runs on: a
// host with two apartments sets and reads them from two threads. A host that never sets the sizes gets
// the setter's defaults.
std::atomic<int32_t> EditorTextWidth{kDefaultWidth};
std::atomic<int32_t> EditorTextHeight{kDefaultHeight};

// The private copy buffer of Ctrl+A and Ctrl+S.
class CopyBuffer {
 public:
  void Set(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.swap(text);
  }
  std::string Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};
CopyBuffer ClipText;

constexpr uint16_t kKeyA = 65, kKeyS = 83;

class TEDITORX : public ActiveForm {
 public:
  TEDITORX() : edit1(AddChild<forms::Edit>("Edit1")), image1(AddChild<forms::Image>("Image1")) {
    name = "EDITORX";
    width = 812;
    height = 612;
    caption = "EDITORX";
    color = 0xF0FBFF;  // cream
    font.height = -11;
    edit1.left = 0;
    edit1.top = 0;
    edit1.width = 801;
    edit1.height = 28;
    edit1.color = 0x00FFFF;  // yellow
    edit1.font.height = -16;
    edit1.SetText(" $$ $$");
    edit1.onChange = [this] { Edit1Change(); };
    edit1.onKeyDown = [this](uint16_t& key, forms::ShiftState shift) { Edit1KeyDown(key, shift); };
    image1.left = 0;
    image1.top = 32;
    image1.width = 1200;
    image1.height = 1900;
    onCreate = [this] { ActiveFormCreate(); };
    onCreate();
  }

  forms::Image* PictureControl() override { return &image1; }

  int32_t TextWIDTH() const { return EditorTextWidth; }
  int32_t TextHEIGHT() const { return EditorTextHeight; }
  void SetTextWIDTH(int32_t v) {
    width = v == 0 ? kDefaultWidth : v;
    EditorTextWidth = width;
  }
  void SetTextHEIGHT(int32_t v) {
    height = v == 0 ? kDefaultHeight : v;
    EditorTextHeight = height;
  }

 private:
  void ActiveFormCreate() { visible = true; }

  void Edit1Change() {
    try {
      std::string document = edit1.Text();
      RenderRequest request;
      request.Width = EditorTextWidth;
      request.TextColor = 0xFF0000;
      request.EditorMinHeight = EditorTextHeight;
      const RenderScope render(engine_, document, request);
      ShowDrawing(image1, render.Outcome().Drawing, 0xFFFFFF);
    } catch (...) {
      // a failure of the control's own steps is not reported; the picture stays as it is
    }
  }

  // Ctrl+A copies the selection into the private buffer (the system clipboard is left alone);
  // Ctrl+S puts the buffer in place of the selection. Either consumes the key.
  void Edit1KeyDown(uint16_t& key, forms::ShiftState shift) {
    if (key == kKeyA && (shift & forms::kCtrl)) {
      ClipText.Set(edit1.SelText());
      key = 0;
    }
    if (key == kKeyS && (shift & forms::kCtrl)) {
      edit1.SetSelText(ClipText.Get());
      key = 0;
    }
  }

  forms::Edit& edit1;
  forms::Image& image1;
  Engine engine_;  // this control's own: two editors render side by side without touching each other
};

TEDITORX& Editor(ActiveForm& f) { return static_cast<TEDITORX&>(f); }

class EditorDispatch : public FormDispatch<IEDITORX> {
 public:
  using FormDispatch::FormDispatch;
  ORBALIN_IMPL_PROPERTY(BSTR, Caption, -518)
  ORBALIN_IMPL_PROPERTY(int32_t, TextWidth, 22)
  ORBALIN_IMPL_PROPERTY(int32_t, TextHeight, 18)
};

std::vector<Member<ActiveForm>> EditorMembers() {
  std::vector<Member<ActiveForm>> members = FormMembers(true);
  members.push_back({"TextWidth", 22, VT_I4, kGet | kPut, false,
                     [](ActiveForm& f, VARIANT& v) { SetVariant(v, Editor(f).TextWIDTH()); },
                     [](ActiveForm& f, const VARIANT& v) { Editor(f).SetTextWIDTH(v.lVal); }});
  members.push_back({"TextHeight", 18, VT_I4, kGet | kPut, false,
                     [](ActiveForm& f, VARIANT& v) { SetVariant(v, Editor(f).TextHEIGHT()); },
                     [](ActiveForm& f, const VARIANT& v) { Editor(f).SetTextHEIGHT(v.lVal); }});
  return members;
}

std::vector<TypeEntry> EditorTypes() {
  std::vector<TypeEntry> types =
      FormEnumerations("{A990AAA3-12D5-4B9E-A723-21E9F33997AE}", "{9A3489DF-63D8-49A9-A0D8-7626FFA0BBD8}",
                       "{8E9247CB-AE7D-4A8D-85EC-27D313A083EF}", "{505F06FB-4B81-47B4-8E08-370CE6D9126F}");
  types.push_back({"Alias1", "{6032C259-5CBF-47D0-8F6C-8A7A977FFDDD}", {}, true});
  types.push_back({"Enum1", "{CE4E9741-627A-4794-A63A-F5A897D49F8D}", {}, false});
  return types;
}

}  // namespace

}  // namespace orbalin::editor

namespace orbalin::frame {

const ControlClass& TheControlClass() {
  static const ControlClass cls{
      "EDITOR",
      "EDITOR Library",
      editor::kEditorLibid,
      "EDITORX",
      "EDITORX Control",
      editor::kEditorClsid,
      "IEDITORX",
      "Dispatch interface for EDITORX Control",
      editor::kEditorIid,
      "IEDITORXEvents",
      "Events interface for EDITORX Control",
      editor::kEditorEventsIid,
      editor::EditorTypes(),
      editor::EditorMembers(),
      []() -> std::unique_ptr<ActiveForm> { return std::make_unique<editor::TEDITORX>(); },
      [](ControlObject& owner) -> std::unique_ptr<DispatchHolder> {
        return std::make_unique<editor::EditorDispatch>(owner);
      },
  };
  return cls;
}

}  // namespace orbalin::frame
