// orbalin-host: loads a control library and drives one control, command by command.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/numbers.h"
#include "platform/com/error_info.h"
#include "tools/common/document_reader.h"
#include "tools/host/control_host.h"

using namespace orbalin;
using namespace orbalin::host;

namespace {

// Printed with exit status 2 on a usage error; a failing command ends with status 1.
const char* kUsage =
    "usage: orbalin-host LIBRARY COMMAND...\n"
    "  register | unregister      DllRegisterServer / DllUnregisterServer\n"
    "  can-unload                 prints S_OK or S_FALSE from DllCanUnloadNow\n"
    "  create PROGID|{CLSID}      creates the control (a ProgID is looked up in the registry)\n"
    "  set NAME VALUE             puts a property (VALUE is passed as text and coerced)\n"
    "  get NAME                   prints a property\n"
    "  type TEXT                  types TEXT (UTF-8) into the control's input line\n"
    "  text TEXT                  replaces the input line's text at once\n"
    "  key CODE [ctrl|shift|alt]  presses a key (virtual-key code)\n"
    "  select START LENGTH        selects part of the input line\n"
    "  data FILE                  assigns the document in FILE (UTF-8 or windows-1251) to Data;\n"
    "                             a line end LF alone becomes CR LF, as the engine ends lines with CR;\n"
    "                             FILE is a regular file or a pipe of at most 4 MiB\n"
    "  size                       prints the control's size WIDTHxHEIGHT\n"
    "  png FILE                   writes the control's picture\n";

std::u16string FromUtf8(const std::string& text) {
  std::string bytes;
  std::size_t bad = 0;
  // Valid UTF-8 is converted to windows-1251, so the two UTF-8 bytes of "д" become one byte. Text
  // that is not UTF-8, or that holds a character windows-1251 lacks, is taken byte for byte as
  // windows-1251. Either result is then widened to UTF-16.
  if (!IsValidUtf8(text) || !Utf8ToCp1251(text, bytes, bad)) bytes = text;  // taken as windows-1251
  return Utf16FromCp1251(bytes);
}

std::string WithCrLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR is added only before an LF that has none: "a\nb" becomes "a\r\nb", while "a\r\nb" and a
    // lone CR stay as they are.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string ToUtf8(const std::u16string& text) { return Cp1251ToUtf8(Cp1251FromUtf16(text)); }

int Fail(const std::string& what, HRESULT hr) {
  // The HRESULT is printed as eight hex digits, followed by the source and description when error
  // information is available.
  std::fprintf(stderr, "orbalin-host: %s failed: 0x%08X", what.c_str(), static_cast<uint32_t>(hr));
  ErrorInfo info;
  if (GetErrorInfo(info)) std::fprintf(stderr, " (%s: %s)", ToUtf8(info.source).c_str(), ToUtf8(info.description).c_str());
  std::fprintf(stderr, "\n");
  return 1;
}

std::string Describe(const VARIANT& v) {
  Variant text;
  // Any VARIANT is coerced to a string for printing; one that cannot be coerced prints a
  // placeholder.
  if (Succeeded(VariantChangeType(&text, &v, 0, VT_BSTR))) return ToUtf8(Utf16FromBstr(text.bstrVal));
  return "(no text form)";
}

int Run(const std::vector<std::string>& args) {
  // At least a library and one command are needed.
  if (args.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  auto library = ControlLibrary::Load(args[0], error);
  if (!library) {
    std::fprintf(stderr, "orbalin-host: %s\n", error.c_str());
    return 1;
  }
  ComPtr<IDispatch> control;
  // Exits with status 2 unless Count arguments follow index I. For "set NAME" as the last two
  // arguments, i + 2 reaches the size, so the command is refused.
  auto need = [&](size_t i, size_t count) {
    if (i + count >= args.size()) {
      std::fprintf(stderr, "orbalin-host: %s needs %zu argument(s)\n%s", args[i].c_str(), count, kUsage);
      std::exit(2);
    }
  };
  auto needControl = [&](const std::string& command) {
    if (!control) {
      std::fprintf(stderr, "orbalin-host: %s needs a control: use create first\n", command.c_str());
      std::exit(2);
    }
  };
  // Commands run left to right, each taking its arguments. The first failure ends the run, and
  // later commands never run.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& command = args[i];
    HRESULT hr = S_OK;
    if (command == "register") {
      hr = library->Register();
    } else if (command == "unregister") {
      hr = library->Unregister();
    } else if (command == "can-unload") {
      hr = library->CanUnloadNow();
      // Any result other than S_OK prints S_FALSE, and a failed HRESULT still ends the run through
      // Fail below.
      std::printf("%s\n", hr == S_OK ? "S_OK" : "S_FALSE");
    } else if (command == "create") {
      need(i, 1);
      const std::string& name = args[++i];
      CLSID clsid;
      // A braced GUID is parsed directly; anything else is looked up as a ProgID.
      if (!ParseGuid(name, clsid) && !ClsidFromProgId(name, clsid)) {
        std::fprintf(stderr, "orbalin-host: %s is not registered\n", name.c_str());
        return 1;
      }
      hr = library->CreateControl(clsid, control.Out());
    } else if (command == "set") {
      need(i, 2);
      needControl(command);
      const std::string& name = args[i + 1];
      // The value goes as a string, and the control coerces it to the property's type.
      hr = PutText(control.Get(), name, FromUtf8(args[i + 2]));
      i += 2;
    } else if (command == "get") {
      need(i, 1);
      needControl(command);
      Variant value;
      hr = GetProperty(control.Get(), args[++i], &value);
      if (Succeeded(hr)) std::printf("%s\n", Describe(value).c_str());
    } else if (command == "type") {
      need(i, 1);
      needControl(command);
      hr = TypeText(control.Get(), FromUtf8(args[++i]));
    } else if (command == "text") {
      need(i, 1);
      needControl(command);
      hr = ReplaceText(control.Get(), FromUtf8(args[++i]));
    } else if (command == "key") {
      need(i, 1);
      needControl(command);
      int32_t code = 0;
      // The code must fit the 16-bit virtual-key argument.
      if (!ReadInteger(args[++i], code) || code < 0 || code > 0xFFFF) {
        std::fprintf(stderr, "orbalin-host: bad key code %s\n", args[i].c_str());
        return 2;
      }
      uint32_t shift = 0;
      // Any number of modifiers may follow, in any order; they are OR'ed, so repeating one changes
      // nothing.
      while (i + 1 < args.size() && (args[i + 1] == "ctrl" || args[i + 1] == "shift" || args[i + 1] == "alt")) {
        const std::string& m = args[++i];
        shift |= m == "shift" ? 1u : m == "alt" ? 2u : 4u;
      }
      hr = PressKey(control.Get(), static_cast<uint16_t>(code), shift);
    } else if (command == "select") {
      need(i, 2);
      needControl(command);
      int32_t start = 0, length = 0;
      // A number that cannot be read ends the run with status 2 and no message.
      if (!ReadInteger(args[i + 1], start) || !ReadInteger(args[i + 2], length)) return 2;
      hr = SelectText(control.Get(), start, length);
      i += 2;
    } else if (command == "data") {
      need(i, 1);
      needControl(command);
      std::string bytes;
      if (!ReadDocumentFile(args[++i], bytes, error)) {
        std::fprintf(stderr, "orbalin-host: %s\n", error.c_str());
        return 1;
      }
      // CR LF is made before decoding, so the file's bytes are decoded the same way as text given
      // on the command line.
      hr = PutText(control.Get(), "Data", FromUtf8(WithCrLineEnds(bytes)));
    } else if (command == "size") {
      needControl(command);
      int32_t width = 0, height = 0;
      hr = ControlSize(control.Get(), width, height);
      if (Succeeded(hr)) std::printf("%dx%d\n", width, height);
    } else if (command == "png") {
      need(i, 1);
      needControl(command);
      if (!WritePicturePng(control.Get(), args[++i], error)) {
        std::fprintf(stderr, "orbalin-host: %s\n", error.c_str());
        return 1;
      }
    } else {
      std::fprintf(stderr, "orbalin-host: unknown command %s\n%s", command.c_str(), kUsage);
      return 2;
    }
    if (Failed(hr)) return Fail(command, hr);
  }
  return 0;
}

}  // namespace

// Only the arguments after the program name are passed on.
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
