#pragma once
// The slots that every control's dual interface shares, in their order. A control's interface
// derives from IDispatch and lists ORBALIN_FORM_SLOTS_HEAD, its own form members, then
// ORBALIN_FORM_SLOTS_TAIL and its own members; each property's getter comes before its putter.
#include <cstdint>

#include "platform/com/interfaces.h"

#define ORBALIN_PROPERTY(T, Name)                           \
  virtual orbalin::com::HRESULT get_##Name(T* Value) = 0; \
  virtual orbalin::com::HRESULT put_##Name(T Value) = 0;
#define ORBALIN_READONLY(T, Name) virtual orbalin::com::HRESULT get_##Name(T* Value) = 0;

#define ORBALIN_FORM_SLOTS_HEAD                           \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, Visible)    \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, AutoScroll) \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, AutoSize)   \
  ORBALIN_PROPERTY(int32_t, AxBorderStyle)

#define ORBALIN_FORM_SLOTS_TAIL                                                         \
  ORBALIN_PROPERTY(uint32_t, Color)                                                     \
  virtual orbalin::com::HRESULT get_Font(orbalin::com::IDispatch** Value) = 0;          \
  virtual orbalin::com::HRESULT put_Font(orbalin::com::IDispatch* Value) = 0;           \
  virtual orbalin::com::HRESULT putref_Font(orbalin::com::IDispatch* Value) = 0;        \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, KeyPreview)                              \
  ORBALIN_PROPERTY(int32_t, PixelsPerInch)                                              \
  ORBALIN_PROPERTY(int32_t, PrintScale)                                                 \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, Scaled)                                  \
  ORBALIN_READONLY(orbalin::com::VARIANT_BOOL, Active)                                  \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, DropTarget)                              \
  ORBALIN_PROPERTY(orbalin::com::BSTR, HelpFile)                                        \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, DoubleBuffered)                          \
  ORBALIN_READONLY(orbalin::com::VARIANT_BOOL, AlignDisabled)                           \
  ORBALIN_READONLY(int32_t, VisibleDockClientCount)                                     \
  ORBALIN_PROPERTY(orbalin::com::VARIANT_BOOL, Enabled)                                 \
  ORBALIN_PROPERTY(int16_t, Cursor)                                                     \
  ORBALIN_PROPERTY(int32_t, HelpType)                                                   \
  ORBALIN_PROPERTY(orbalin::com::BSTR, HelpKeyword)

// The host's view of the control's window. A real window receives keys and mouse clicks and is
// painted on the screen; this interface stands in for that, so that a host can type into a
// control, click it and read its picture.
namespace orbalin::frame {

// The DISPIDs of the events interface (methods without arguments, but OnKeyPress, whose one
// argument is the key as a 16-bit integer by reference).
enum EventId : orbalin::com::DISPID {
  kOnActivate = 1,
  kOnClick = 2,
  kOnCreate = 3,
  kOnDblClick = 5,
  kOnDestroy = 6,
  kOnDeactivate = 7,
  kOnKeyPress = 11,
  kOnPaint = 16,
};

// {5E2B8F14-7C3A-4D21-9B6E-0A4C7D19E3F2}
inline const orbalin::com::IID& IID_IFormWindow() {
  static const orbalin::com::IID iid = {0x5E2B8F14, 0x7C3A, 0x4D21, {0x9B, 0x6E, 0x0A, 0x4C, 0x7D, 0x19, 0xE3, 0xF2}};
  return iid;
}

struct IFormWindow : orbalin::com::IUnknown {
  virtual orbalin::com::HRESULT GetSize(int32_t* width, int32_t* height) = 0;
  // A key pressed (virtual-key code and shift bits 1 Shift, 2 Alt, 4 Ctrl) and a character typed
  // (a Unicode character the code page can hold).
  virtual orbalin::com::HRESULT KeyDown(uint16_t key, uint32_t shift) = 0;
  virtual orbalin::com::HRESULT KeyChar(char16_t character) = 0;
  virtual orbalin::com::HRESULT Click() = 0;
  virtual orbalin::com::HRESULT DblClick() = 0;
  virtual orbalin::com::HRESULT Activate() = 0;
  virtual orbalin::com::HRESULT Deactivate() = 0;
  // The focused input line: select a range (0-based) and read its text. E_NOTIMPL without one.
  virtual orbalin::com::HRESULT SelectText(int32_t start, int32_t length) = 0;
  virtual orbalin::com::HRESULT GetText(orbalin::com::BSTR* text) = 0;
  // Replaces the input line's whole text at once, as a paste from the host would.
  virtual orbalin::com::HRESULT SetText(orbalin::com::BSTR text) = 0;
  // The control's picture (0 x 0 before anything was drawn) and a copy of its top-left
  // Width x Height pixels (0x00BBGGRR, rows top-down; pixels beyond the picture are 0).
  virtual orbalin::com::HRESULT GetPictureSize(int32_t* width, int32_t* height) = 0;
  virtual orbalin::com::HRESULT CopyPicture(uint32_t* pixels, int32_t width, int32_t height) = 0;
  // Paints the whole form as the screen would show it (running its paint event) and copies its
  // top-left Width x Height pixels as CopyPicture does. A form that cannot be painted (more pixels than
  // a bitmap may have) is a failure with error information, and Pixels are left as they were.
  virtual orbalin::com::HRESULT PaintForm(uint32_t* pixels, int32_t width, int32_t height) = 0;
};

}  // namespace orbalin::frame
