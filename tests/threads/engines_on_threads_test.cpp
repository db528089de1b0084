// Engines side by side: several threads render at once, each with an engine of its own, and every
// picture is the one an engine draws when it is alone in the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/document_text.h"

namespace orbalin {
namespace {

const std::string kDocuments = std::string(ORBALIN_TEST_DIR) + "/../pictures/documents/";
const std::string kExamples = std::string(ORBALIN_TEST_DIR) + "/../../examples/";

constexpr int kThreads = 4;
constexpr int kRounds = 2;  // each thread renders every case this many times with one engine

struct Case {
  std::string name;
  std::string text;
  RenderRequest request;
};

// Every document of the examples and of the picture tests, wide in black on white, narrow in
// colours, and as the editor renders it.
std::vector<Case> Cases() {
  std::vector<std::filesystem::path> documents;
  for (const std::string& folder : {kExamples, kDocuments})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".txt") documents.push_back(entry.path());
  std::sort(documents.begin(), documents.end());

  RenderRequest wide;
  RenderRequest narrow;
  narrow.Width = 300;
  narrow.BackgroundColor = 0x203040;
  narrow.TextColor = 0xF0E060;
  RenderRequest editor;
  editor.Width = 500;
  editor.TextColor = 0xFF0000;
  editor.EditorMinHeight = 400;
  const std::pair<const char*, RenderRequest> requests[] = {{"wide", wide}, {"narrow", narrow}, {"editor", editor}};

  std::vector<Case> cases;
  for (const std::filesystem::path& document : documents) {
    const std::string text = EngineText(ReadWholeFile(document.string()));
    for (auto [name, request] : requests) {
      request.KeepRunRecords = true;
      cases.push_back({document.parent_path().filename().string() + "/" + document.filename().string() + " " + name,
                       text, request});
    }
  }
  return cases;
}

// What a render shows: the processed text, why it was abandoned, the extent of the drawing, its runs
// and the pixels of the drawn area.
struct Picture {
  std::string processed;
  std::string abandoned;
  int32_t width = 0;
  int32_t height = 0;
  std::string runs;
  std::vector<uint32_t> pixels;  // 0x00BBGGRR, rows of the drawn area top-down; empty without a drawing
};

Picture Render(Engine& engine, const Case& c) {
  Picture picture;
  std::string text = c.text;
  RenderScope scope(engine, text, c.request);
  const RenderOutcome& outcome = scope.Outcome();
  picture.processed = text;
  if (outcome.Abandoned) picture.abandoned = outcome.Abandoned->Reason;
  picture.width = outcome.ContentWidth;
  picture.height = outcome.ContentHeight;
  if (outcome.Runs != nullptr) {
    std::ostringstream runs;
    for (const RunRecord& run : *outcome.Runs)
      runs << run.Line << "." << run.Run << " " << run.Width << "x" << run.Height << " at " << run.X << ","
           << run.Top << " items " << run.Items.size() << "\n";
    picture.runs = runs.str();
  }
  if (outcome.Drawing != nullptr)
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x) picture.pixels.push_back(outcome.Drawing->Pixel(x, y) & 0xFFFFFF);
  return picture;
}

// How Drawn differs from Alone, or empty when it does not.
std::string Difference(const Picture& drawn, const Picture& alone) {
  if (drawn.abandoned != alone.abandoned)
    return "abandoned \"" + drawn.abandoned + "\", alone \"" + alone.abandoned + "\"";
  if (drawn.width != alone.width || drawn.height != alone.height)
    return "extent " + std::to_string(drawn.width) + "x" + std::to_string(drawn.height) + ", alone " +
           std::to_string(alone.width) + "x" + std::to_string(alone.height);
  if (drawn.processed != alone.processed) return "another processed text";
  if (drawn.runs != alone.runs) return "runs\n" + drawn.runs + "alone\n" + alone.runs;
  if (drawn.pixels.size() != alone.pixels.size()) return "a drawing where alone there is none, or back";
  const auto mismatch = std::mismatch(drawn.pixels.begin(), drawn.pixels.end(), alone.pixels.begin());
  if (mismatch.first != drawn.pixels.end()) {
    const auto at = mismatch.first - drawn.pixels.begin();
    return "first different pixel at " + std::to_string(at % drawn.width) + "," + std::to_string(at / drawn.width);
  }
  return "";
}

class EnginesOnThreads : public ::testing::Test {
 protected:
  // Once for the program: the cases, and each rendered on this thread by an engine of its own.
  static void SetUpTestSuite() {
    ASSERT_EQ(chdir(kDocuments.c_str()), 0);  // bitmap files are named relative to the documents
    cases_ = Cases();
    for (const Case& c : cases_) {
      Engine engine;
      alone_.push_back(Render(engine, c));
    }
  }

  inline static std::vector<Case> cases_;
  inline static std::vector<Picture> alone_;
};

TEST_F(EnginesOnThreads, TheCasesDrawPictures) {
  ASSERT_GE(cases_.size(), 3u * 20u) << "the examples and the picture documents, three ways each";
  const auto drawn = std::count_if(alone_.begin(), alone_.end(), [](const Picture& p) { return !p.pixels.empty(); });
  EXPECT_GT(drawn, static_cast<long>(cases_.size() * 3 / 4)) << "most cases draw; a few are abandoned on purpose";
}

// Every thread renders every case, each starting at another, so that different documents and the
// same ones are drawn at the same time.
TEST_F(EnginesOnThreads, EachDrawsAsItWouldAlone) {
  std::vector<std::vector<std::string>> differences(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &differences] {
      Engine engine;
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = 0; i < cases_.size(); ++i) {
          const std::size_t k = (i + t * cases_.size() / kThreads) % cases_.size();
          const std::string difference = Difference(Render(engine, cases_[k]), alone_[k]);
          if (!difference.empty())
            differences[t].push_back(cases_[k].name + " on thread " + std::to_string(t) + ", round " +
                                     std::to_string(round) + ": " + difference);
        }
    });
  for (std::thread& thread : threads) thread.join();
  for (const auto& found : differences)
    for (const std::string& difference : found) ADD_FAILURE() << difference;
}

// Two engines on one thread, their renders interleaved: neither sees what the other left.
TEST_F(EnginesOnThreads, TwoEnginesOnOneThreadKeepApart) {
  Engine first;
  Engine second;
  for (std::size_t i = 0; i < cases_.size(); ++i) {
    const std::size_t other = cases_.size() - 1 - i;
    EXPECT_EQ(Difference(Render(first, cases_[i]), alone_[i]), "") << cases_[i].name;
    EXPECT_EQ(Difference(Render(second, cases_[other]), alone_[other]), "") << cases_[other].name;
  }
}

}  // namespace
}  // namespace orbalin
