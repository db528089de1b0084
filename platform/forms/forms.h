#pragma once
// Headless forms: a form with child controls, a one-line edit box and an image. Nothing is shown on
// a screen; a host drives them through key and mouse calls and reads their picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace orbalin::forms {

// An error of the platform, with the message it would show (windows-1251 text).
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

// Modifier keys held with a key.
using ShiftState = uint32_t;
constexpr ShiftState kShift = 1, kAlt = 2, kCtrl = 4;

// Virtual-key codes the edit box handles itself.
constexpr uint16_t kKeyBack = 8, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39, kKeyDelete = 46;

struct FontAttributes {
  std::string name = "MS Sans Serif";
  int height = -11;
  int charset = 1;  // the default character set
  gfx::Color color = 0x80000008;  // the window-text system colour
  bool bold = false, italic = false, underline = false, strikeout = false;
};

class Control {
 public:
  virtual ~Control() = default;
  std::string name;
  int left = 0, top = 0;
  int width = 0, height = 0;
  bool visible = true;
  bool enabled = true;
  gfx::Color color = 0xFFFFFF;
  FontAttributes font;
  // Paints the control onto Canvas with its top-left corner at (x, y).
  virtual void PaintAt(gfx::Bitmap& target, int x, int y);
};

// A one-line edit box. Positions are 0-based character offsets.
class Edit : public Control {
 public:
  std::function<void()> onChange;
  // Runs before the box handles the key; setting Key to 0 consumes it.
  std::function<void(uint16_t& key, ShiftState shift)> onKeyDown;
  std::function<void(char& key)> onKeyPress;

  const std::string& Text() const { return text_; }
  // Replaces the whole text; the change event runs when it differs.
  void SetText(const std::string& text);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void Select(int start, int length);
  std::string SelText() const;
  // Replaces the selection (or inserts at the caret) and puts the caret after the new text.
  void SetSelText(const std::string& text);

  // A key pressed in the box: the key-down handler first, then the box's own handling.
  void KeyDown(uint16_t key, ShiftState shift);
  // A character typed into the box: the key-press handler first, then insertion (8 deletes back).
  void KeyPress(char key);

 private:
  void Change(const std::string& text, int caret);
  std::string text_;
  int selStart_ = 0, selLength_ = 0;
};

// A picture control: the bitmap is created at the control's size when it is first used.
class Image : public Control {
 public:
  gfx::Bitmap& Picture();
  bool HasPicture() const { return picture_ != nullptr; }
  // Gives the picture the control's size, keeping its pixels at the top left.
  void FitPicture();
  void PaintAt(gfx::Bitmap& target, int x, int y) override;

 private:
  std::unique_ptr<gfx::Bitmap> picture_;
};

class Form : public Control {
 public:
  Form();
  ~Form() override;

  std::string caption;
  bool autoScroll = true, autoSize = false, keyPreview = false, scaled = true, doubleBuffered = false;
  bool active = false, dropTarget = false, alignDisabled = false;
  int pixelsPerInch = 96;
  int printScale = 1;
  int16_t cursor = 0;
  int helpType = 1;
  std::string helpFile, helpKeyword;

  // The form's events.
  std::function<void()> onActivate, onClick, onCreate, onDblClick, onDeactivate, onDestroy, onPaint;
  std::function<void(char& key)> onKeyPress;

  // Child controls, owned by the form; the first that can take keys has the focus.
  template <typename T>
  T& AddChild(const std::string& childName) {
    auto child = std::make_unique<T>();
    child->name = childName;
    T& ref = *child;
    children_.push_back(std::move(child));
    return ref;
  }
  Edit* FocusedEdit();

  // Input as the window would receive it: keys go to the focused edit box (through the form's
  // key-press event first when KeyPreview is on), or to the form itself.
  void SendKeyDown(uint16_t key, ShiftState shift);
  void SendChar(char key);
  void Click();
  void DblClick();
  void Activate();
  void Deactivate();
  // Paints the form and its children at the form's size and runs the paint event.
  std::unique_ptr<gfx::Bitmap> Paint();
  // Runs the destroy event once.
  void Destroy();

 private:
  std::vector<std::unique_ptr<Control>> children_;
  bool destroyed_ = false;
};

}  // namespace orbalin::forms
