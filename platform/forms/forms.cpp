/*
 * Implements the headless controls. Each control paints itself as a solid rectangle in its colour,
 * and the edit box routes every edit through Change with a clamped selection. The form hands keys
 * to its first visible, enabled edit box and paints its children over its own background.
 */
#include "platform/forms/forms.h"

#include <algorithm>

namespace orbalin::forms {

namespace {
// The system colours of the form resources, as plain colours.
gfx::Color Plain(gfx::Color c) { return (c & 0xFF000000u) ? 0xFFFFFF : c; }
}  // namespace

// Any colour with bits in the top byte, such as the font's default system colour, paints as white;
// the brush is restored so callers see it unchanged.
void Control::PaintAt(gfx::Bitmap& target, int x, int y) {
  gfx::Canvas& canvas = target.GetCanvas();
  gfx::Brush saved = canvas.brush;
  canvas.brush = gfx::Brush{Plain(color), gfx::BrushStyle::Solid};
  canvas.FillRect(gfx::Rect{x, y, x + width, y + height});
  canvas.brush = saved;
}

// For "abc", Select(5, 2) gives start 3 and length 0, and Select(1, 10) gives start 1 and length
// 2.
void Edit::Select(int start, int length) {
  int size = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, size);
  selLength_ = std::clamp(length, 0, size - selStart_);
}

std::string Edit::SelText() const { return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)); }

// The caret is clamped and the selection collapsed even when the text is unchanged; onChange runs
// only on a real difference.
void Edit::Change(const std::string& text, int caret) {
  bool changed = text != text_;
  text_ = text;
  selStart_ = std::clamp(caret, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  if (changed && onChange) onChange();
}

void Edit::SetText(const std::string& text) { Change(text, static_cast<int>(text.size())); }

void Edit::SetSelText(const std::string& text) {
  std::string next = text_;
  next.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), text);
  Change(next, selStart_ + static_cast<int>(text.size()));
}

void Edit::KeyDown(uint16_t key, ShiftState shift) {
  // The handler changes this call's copy of Key, so the switch sees what it leaves; 0 falls to the
  // default case.
  if (onKeyDown) onKeyDown(key, shift);
  int size = static_cast<int>(text_.size());
  switch (key) {
    case kKeyLeft: Select(selStart_ - 1, 0); break;
    case kKeyRight: Select(selStart_ + selLength_ + 1, 0); break;
    case kKeyHome: Select(0, 0); break;
    case kKeyEnd: Select(size, 0); break;
    case kKeyDelete:
      // With no selection, Delete takes the character after the caret; at the end nothing is
      // selected and no change event runs.
      if (selLength_ == 0 && selStart_ < size) Select(selStart_, 1);
      SetSelText("");
      break;
    default: break;
  }
}

void Edit::KeyPress(char key) {
  if (onKeyPress) onKeyPress(key);
  if (key == static_cast<char>(kKeyBack)) {
    if (selLength_ == 0 && selStart_ > 0) Select(selStart_ - 1, 1);
    SetSelText("");
    return;
  }
  // A one-line box takes no other control characters.
  if (static_cast<unsigned char>(key) >= 32) SetSelText(std::string(1, key));
}

gfx::Bitmap& Image::Picture() {
  // Later size changes reach the picture only through FitPicture.
  if (!picture_) picture_ = std::make_unique<gfx::Bitmap>(width, height);
  return *picture_;
}

void Image::FitPicture() {
  if (!picture_)
    Picture();
  else
    picture_->SetSize(width, height);
}

void Image::PaintAt(gfx::Bitmap& target, int x, int y) {
  // Without a picture nothing is painted, not even the control's colour.
  if (picture_) target.GetCanvas().Draw(x, y, *picture_);
}

Form::Form() { color = 0xF0F0F0; }

Form::~Form() { Destroy(); }

Edit* Form::FocusedEdit() {
  for (auto& child : children_)
    if (auto* edit = dynamic_cast<Edit*>(child.get()); edit && edit->visible && edit->enabled) return edit;
  return nullptr;
}

void Form::SendKeyDown(uint16_t key, ShiftState shift) {
  if (Edit* edit = FocusedEdit()) edit->KeyDown(key, shift);
}

void Form::SendChar(char key) {
  Edit* edit = FocusedEdit();
  // The handler may set Key to 0, which keeps it from the edit box.
  if ((!edit || keyPreview) && onKeyPress) onKeyPress(key);
  if (edit && key != 0) edit->KeyPress(key);
}

void Form::Click() {
  if (onClick) onClick();
}

void Form::DblClick() {
  if (onDblClick) onDblClick();
}

void Form::Activate() {
  active = true;
  if (onActivate) onActivate();
}

void Form::Deactivate() {
  active = false;
  if (onDeactivate) onDeactivate();
}

std::unique_ptr<gfx::Bitmap> Form::Paint() {
  auto bitmap = std::make_unique<gfx::Bitmap>(width, height);
  Control::PaintAt(*bitmap, 0, 0);
  // Later children cover earlier ones; onPaint runs afterwards and does not receive the bitmap.
  for (auto& child : children_)
    if (child->visible) child->PaintAt(*bitmap, child->left, child->top);
  if (onPaint) onPaint();
  return bitmap;
}

void Form::Destroy() {
  // The flag keeps an explicit Destroy and the destructor from running onDestroy twice.
  if (destroyed_) return;
  destroyed_ = true;
  if (onDestroy) onDestroy();
}

}  // namespace orbalin::forms
