/*
 * Keeps one process-wide clipboard text and the error sink. A mutex guards the clipboard text and
 * its failing flag; while the flag is set, each clipboard call returns false and leaves the text
 * as it was. ShowError hands messages to the installed hook, or else writes them to standard error
 * as windows-1251 text.
 */
#include "platform/forms/system.h"

#include <cstdio>
#include <mutex>

#include "platform/com/bstr.h"

namespace orbalin::forms {

namespace {
std::mutex clipboardMutex;
std::u16string clipboardText;
bool clipboardFailing = false;
ShowErrorHook showErrorHook = nullptr;
}  // namespace

bool ClipboardClear() {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  if (clipboardFailing) return false;
  clipboardText.clear();
  return true;
}

bool ClipboardSetText(const std::u16string& text) {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  if (clipboardFailing) return false;
  clipboardText = text;
  return true;
}

bool ClipboardGetText(std::u16string& text) {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  if (clipboardFailing) return false;
  text = clipboardText;
  return true;
}

void ClipboardSetFailing(bool failing) {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  clipboardFailing = failing;
}

void SetShowErrorHook(ShowErrorHook hook) { showErrorHook = hook; }

void ShowError(const std::u16string& message) {
  if (showErrorHook) {
    showErrorHook(message);
    return;
  }
  std::fprintf(stderr, "%s\n", com::Cp1251FromUtf16(message).c_str());
}

}  // namespace orbalin::forms
