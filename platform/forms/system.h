#pragma once
// Services of the process that every form shares, kept in the shared runtime so that both controls
// and the host see one of each: the clipboard and the place where errors meant for the user go.
#include <string>

#include "platform/com/types.h"

namespace orbalin::forms {

// The process clipboard, text only. Each call fails (false) while the clipboard is made to fail.
ORBALIN_COM_API bool ClipboardClear();
ORBALIN_COM_API bool ClipboardSetText(const std::u16string& text);
// False when it cannot be opened; an empty text when it holds none.
ORBALIN_COM_API bool ClipboardGetText(std::u16string& text);
// For tests: makes every clipboard call fail as if another program held it open.
ORBALIN_COM_API void ClipboardSetFailing(bool failing);

// Errors that the platform would show the user in a message box. The default hook writes them to
// standard error; a host may install its own (null restores the default).
using ShowErrorHook = void (*)(const std::u16string& message);
ORBALIN_COM_API void SetShowErrorHook(ShowErrorHook hook);
ORBALIN_COM_API void ShowError(const std::u16string& message);

}  // namespace orbalin::forms
