// A keystroke in the editor control to its new picture, as a host drives it: EDITOR.ocx loaded through
// the host library, a document of 10 lines of text and formulas in its input line, and one character
// typed into the last formula (or taken back with Backspace) per iteration, taking turns with a
// one-formula render in this process.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "controls/editor/editor_interface.h"
#include "platform/com/bstr.h"
#include "tools/host/control_host.h"

namespace {

using namespace orbalin::host;

constexpr int kLines = 10;
constexpr char16_t kBackspace = 8;

// A registry of the benchmark's own, so that the user's is left alone.
std::string PrivateRegistry() {
  char folder[] = "/tmp/orbalin-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return "";
  setenv("ORBALIN_REGISTRY", (std::string(folder) + "/registry").c_str(), 1);
  return folder;
}

void BM_EditorKeystroke(benchmark::State& state) {
  const std::string folder = PrivateRegistry();
  std::string error;
  std::unique_ptr<ControlLibrary> library = ControlLibrary::Load(EDITOR_OCX, error);
  IDispatch* editor = nullptr;
  if (library == nullptr ||
      library->CreateControl(GuidFromString(orbalin::editor::kEditorClsid), &editor) != S_OK) {
    state.SkipWithError(("cannot create the editor: " + error).c_str());
    return;
  }
  const std::string document = bench::ManyLineDocument(kLines);
  const std::u16string text = orbalin::com::Utf16FromCp1251(document);
  // The caret goes before the closing mark of the last formula.
  const int32_t caret = static_cast<int32_t>(text.rfind(u"$$"));
  if (ReplaceText(editor, text) != S_OK || SelectText(editor, caret, 0) != S_OK) {
    state.SkipWithError("cannot put the document into the editor");
  } else {
    bool typed = false;
    bench::RunInTurns(state, bench::OneFormulaRender(), [&] {
      typed = !typed;
      if (TypeText(editor, typed ? u"x" : std::u16string(1, kBackspace)) != S_OK)
        state.SkipWithError("the keystroke failed");
    });
  }
  editor->Release();
  library.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
