// Controls of one host on two threads, as a host with two apartments has them: each thread makes its
// own control and shows documents in it again and again, and every picture is the one the control
// shows when it is alone.
#include <string>
#include <thread>
#include <vector>

#include "tests/controls/host_fixture.h"
#include "tests/support/document_text.h"

namespace orbalin::host {
namespace {

const std::string kDocuments = std::string(ORBALIN_TEST_DIR) + "/../pictures/documents/";

constexpr int kRounds = 10;

// A document of the picture tests as a host hands it over: its characters (all ASCII) widened, its
// lines ending in CR LF.
std::u16string Document(const std::string& name) {
  std::u16string document;
  for (char c : ReadWholeFile(kDocuments + name)) {
    if (c == '\n') document += u'\r';
    document += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  while (!document.empty() && (document.back() == u'\n' || document.back() == u'\r')) document.pop_back();
  return document;
}

enum class Kind { Viewer, Editor };

struct Shown {
  int32_t width = 0, height = 0;
  Picture picture;
};

// Where Shown differs from Alone, or empty when it does not.
std::string Difference(const Shown& shown, const Shown& alone) {
  if (shown.width != alone.width || shown.height != alone.height)
    return "size " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", alone " +
           std::to_string(alone.width) + "x" + std::to_string(alone.height);
  if (shown.picture.width != alone.picture.width || shown.picture.height != alone.picture.height)
    return "picture " + std::to_string(shown.picture.width) + "x" + std::to_string(shown.picture.height) +
           ", alone " + std::to_string(alone.picture.width) + "x" + std::to_string(alone.picture.height);
  for (std::size_t i = 0; i < shown.picture.pixels.size(); ++i)
    if ((shown.picture.pixels[i] & 0xFFFFFF) != (alone.picture.pixels[i] & 0xFFFFFF))
      return "first different pixel at " + std::to_string(i % shown.picture.width) + "," +
             std::to_string(i / shown.picture.width);
  return "";
}

// What a thread does: a control of Kind shows each of Documents in turn.
struct Work {
  Kind kind;
  std::vector<std::u16string> documents;
};

class ControlsOnThreads : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    viewers_ = LoadCopy(VIEWER_OCX);
    editors_ = LoadCopy(EDITOR_OCX);
  }

  IDispatch* NewControl(Kind kind) const {
    return kind == Kind::Viewer ? Create(*viewers_, viewer::kViewerClsid) : Create(*editors_, editor::kEditorClsid);
  }

  static Shown Show(IDispatch* control, Kind kind, const std::u16string& document) {
    Shown shown;
    EXPECT_EQ(kind == Kind::Viewer ? PutText(control, "Data", document) : ReplaceText(control, document), S_OK);
    EXPECT_EQ(ControlSize(control, shown.width, shown.height), S_OK);
    EXPECT_EQ(ReadPicture(control, shown.picture), S_OK);
    return shown;
  }

  // Each work's documents shown by one control on this thread first; then each work on a thread of
  // its own at the same time, with a control made there, kRounds times over. Every difference from
  // the pictures shown alone fails the test.
  void RunSideBySide(const std::vector<Work>& works) {
    std::vector<std::vector<Shown>> alone(works.size());
    for (std::size_t w = 0; w < works.size(); ++w) {
      ControlRef control(NewControl(works[w].kind));
      for (const std::u16string& document : works[w].documents) {
        alone[w].push_back(Show(control.Get(), works[w].kind, document));
        ASSERT_GT(alone[w].back().height, 0) << "every document draws";
      }
    }
    std::vector<std::vector<std::string>> differences(works.size());
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < works.size(); ++w)
      threads.emplace_back([this, w, &works, &alone, &differences] {
        ControlRef control(NewControl(works[w].kind));
        for (int round = 0; round < kRounds; ++round)
          for (std::size_t d = 0; d < works[w].documents.size(); ++d) {
            const std::string difference = Difference(Show(control.Get(), works[w].kind, works[w].documents[d]), alone[w][d]);
            if (!difference.empty())
              differences[w].push_back("thread " + std::to_string(w) + ", round " + std::to_string(round) +
                                       ", document " + std::to_string(d) + ": " + difference);
          }
      });
    for (std::thread& thread : threads) thread.join();
    for (const auto& found : differences)
      for (const std::string& difference : found) ADD_FAILURE() << difference;
  }

  std::unique_ptr<ControlLibrary> viewers_;
  std::unique_ptr<ControlLibrary> editors_;
};

// The values a library keeps for all its controls (sizes, colours, the editor's copy buffer), put and
// read from two threads at once, each through a control of its own: every value read is one that a
// thread put, whole (and ThreadSanitizer finds no race).
TEST_F(ControlsOnThreads, ValuesSharedByAllControlsAreSetFromTwoThreadsAtOnce) {
  constexpr int kPuts = 200, kPastes = 10;
  constexpr uint16_t kKeyA = 65, kKeyS = 83;
  constexpr uint32_t kCtrl = 4;
  const struct {
    Kind kind;
    const char* property;
  } shared[] = {{Kind::Editor, "TextWidth"}, {Kind::Editor, "TextHeight"}, {Kind::Viewer, "TextWIDTH"},
                {Kind::Viewer, "bgCOLOR"},   {Kind::Viewer, "fontCOLOR"}};
  const std::u16string texts[2] = {u"$$a+b$$ first", u"$$c/d$$ the second"};
  std::vector<std::string> wrong[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      const ControlRef editor(NewControl(Kind::Editor)), viewer(NewControl(Kind::Viewer));
      for (const auto& value : shared) {
        IDispatch* control = value.kind == Kind::Editor ? editor.Get() : viewer.Get();
        for (int i = 0; i < kPuts; ++i) {
          const int32_t put = 1000 * (t + 1) + i;  // each thread its own values, never the default
          if (PutProperty(control, value.property, put) != S_OK) wrong[t].push_back("a put failed");
          const int32_t read = GetLong(control, value.property);
          if (read < 1000 || read >= 3000 || read % 1000 >= kPuts)
            wrong[t].push_back(std::string(value.property) + " read " + std::to_string(read));
        }
      }
      // Each pastes over its whole text what one of the two copied last: one of the two texts, whole.
      for (int i = 0; i < kPastes; ++i) {
        const std::u16string& text = texts[t];
        const int32_t length = static_cast<int32_t>(text.size());
        std::u16string after;
        if (ReplaceText(editor.Get(), text) != S_OK || SelectText(editor.Get(), 0, length) != S_OK ||
            PressKey(editor.Get(), kKeyA, kCtrl) != S_OK || SelectText(editor.Get(), 0, length) != S_OK ||
            PressKey(editor.Get(), kKeyS, kCtrl) != S_OK || ReadText(editor.Get(), after) != S_OK)
          wrong[t].push_back("a copy or paste failed");
        else if (after != texts[0] && after != texts[1])
          wrong[t].push_back("pasted a text no thread copied");
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (const auto& found : wrong)
    for (const std::string& what : found) ADD_FAILURE() << what;
}

TEST_F(ControlsOnThreads, TwoViewersOfOneLibraryDrawAsAlone) {
  RunSideBySide({{Kind::Viewer, {Document("fractions_roots.txt"), Document("figures.txt")}},
                 {Kind::Viewer, {Document("plots.txt"), Document("matrices_systems.txt")}}});
}

TEST_F(ControlsOnThreads, TwoEditorsOfOneLibraryDrawAsAlone) {
  RunSideBySide({{Kind::Editor, {Document("editor_line.txt"), Document("relations_logic.txt")}},
                 {Kind::Editor, {Document("derivatives.txt"), Document("brackets.txt")}}});
}

TEST_F(ControlsOnThreads, AnEditorAndAViewerDrawAsAlone) {
  RunSideBySide({{Kind::Editor, {Document("editor_line.txt"), Document("fractions_roots.txt")}},
                 {Kind::Viewer, {Document("diagrams.txt"), Document("big_operators.txt")}}});
}

}  // namespace
}  // namespace orbalin::host
