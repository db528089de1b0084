// Whole renders of a set of varied documents compared with pictures recorded from an earlier build: the
// drawn area (the outcome's extent from the top left) pixel for pixel, the extent of the drawing and
// the display list of every formula run. A change to how the engine works inside keeps them; a change
// that is meant to move a pixel records them anew (ORBALIN_RECORD_PICTURES=1 writes the references
// into the source tree) and the pictures are looked at before they are committed. The references
// name the font files they were drawn with and the version of FreeType that drew the glyphs
// (reference/fonts.txt): on a machine whose fonts or FreeType differ the tests fail with that reason
// rather than with a difference of pixels.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "engine/engine.h"
#include "engine/state/typeset_record_text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/png_writer.h"
#include "tests/support/document_text.h"

namespace orbalin {
namespace {

const std::string kDocuments = std::string(ORBALIN_TEST_DIR) + "/documents/";
const std::string kReferences = std::string(ORBALIN_TEST_DIR) + "/reference/";
const std::string kExamples = std::string(ORBALIN_TEST_DIR) + "/../../examples/";
const std::string kFontRecord = kReferences + "fonts.txt";

// Every face the engine draws with.
const char* const kFaces[] = {"Courier New", "Symbol", gfx::kSignFontName};

struct PictureCase {
  const char* name;      // the reference's name
  std::string path;      // the document
  int32_t width;
  int32_t background;    // 0xRRGGBB
  int32_t color;
  int32_t editorHeight;  // > 0: rendered as the editor renders, with this minimum height
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

std::vector<PictureCase> Cases() {
  const std::string d = kDocuments;
  return {
      {"welcome", kExamples + "welcome.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"welcome_narrow", kExamples + "welcome.txt", 300, 0xFFFFFF, 0x000000, 0},
      {"example_figures", kExamples + "figures.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"example_plots", kExamples + "plots.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"arithmetic", d + "arithmetic.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"relations_logic", d + "relations_logic.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"fractions_roots", d + "fractions_roots.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"big_operators", d + "big_operators.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"derivatives", d + "derivatives.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"brackets", d + "brackets.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"matrices_systems", d + "matrices_systems.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"accents_spacing", d + "accents_spacing.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"lists_numbers", d + "lists_numbers.txt", 400, 0xFFFFFF, 0x000000, 0},
      {"greek", d + "greek.txt", 800, 0x203040, 0xF0E060, 0},
      {"algebra", d + "algebra.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"half_typed", d + "half_typed.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"figures", d + "figures.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"figures_narrow", d + "figures.txt", 300, 0xFFFFFF, 0x000000, 0},
      {"diagrams", d + "diagrams.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"plots", d + "plots.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"plots_coloured", d + "plots.txt", 600, 0x000000, 0x00FF00, 0},
      {"bitmap", d + "bitmap.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"broken_line", d + "broken_line.txt", 300, 0xFFFFFF, 0x000000, 0},
      {"broken_line_wide", d + "broken_line.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"editor_one_line", d + "editor_line.txt", 400, 0xFFFFFF, 0xFF0000, 300},
      {"editor_broken", d + "broken_line.txt", 250, 0xFFFFFF, 0xFF0000, 100},
      {"editor_figures", d + "figures.txt", 600, 0xFFFFFF, 0xFF0000, 1000},
      {"long_document", d + "long_document.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"abandon_five_runs", d + "abandon_five_runs.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"abandon_missing_bitmap", d + "abandon_missing_bitmap.txt", 800, 0xFFFFFF, 0x000000, 0},
      {"abandon_editor", d + "abandon_five_runs.txt", 400, 0xFFFFFF, 0xFF0000, 300},
  };
}

// What a render shows apart from its pixels: the extent of the drawing and every run's display list,
// or the fact that it was abandoned.
std::string Listing(const RenderOutcome& outcome) {
  std::ostringstream out;
  if (outcome.Drawing == nullptr) {
    out << "abandoned\n";
    return out.str();
  }
  out << "bitmap " << outcome.Drawing->Width() << "x" << outcome.Drawing->Height() << ", content "
      << outcome.ContentWidth << "x" << outcome.ContentHeight << "\n";
  for (const RunRecord& run : *outcome.Runs) {
    out << "run " << run.Line << "." << run.Run << " " << run.Width << "x" << run.Height << " line top "
        << run.LineTop << " at " << run.X << "," << run.Top << " owner " << run.Owner << "\n";
    for (const LayoutItem& item : run.Items)
      out << "  " << item.Owner << " \"" << Cp1251ToUtf8(item.Text) << "\" " << item.X << " " << item.Y << " "
          << item.Width << " " << item.Height << " " << ReducedText(item.Reduced) << " "
          << FontTagText(item.FontTag) << " " << StyleTagText(item.StyleTag) << " " << BreakableText(item.Breakable) << "\n";
  }
  return out.str();
}

// The font file a face resolves to on this machine, as the font record names it: "FILE (size N)".
std::string FontFileEntry(const std::string& face) {
  const std::filesystem::path file = gfx::FontFileOf(face);
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return file.filename().string() + " (size " + (error ? std::string("unknown") : std::to_string(size)) + ")";
}

// The version of the FreeType library that rasterises the glyphs: "MAJOR.MINOR.PATCH".
std::string FreeTypeVersion() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return "unknown";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  FT_Done_FreeType(library);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// What the pictures of this machine depend on, as the font record names it: the file of each face, and
// the version of FreeType.
std::vector<std::pair<std::string, std::string>> FontRecordEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const char* face : kFaces) entries.emplace_back(face, FontFileEntry(face));
  entries.emplace_back("FreeType", FreeTypeVersion());
  return entries;
}

// The font record of this machine: a line "NAME: VALUE" for each entry.
std::string FontRecord() {
  std::string record;
  for (const auto& [name, value] : FontRecordEntries()) record += name + ": " + value + "\n";
  return record;
}

// How the fonts or FreeType of this machine differ from those the references were made with, or empty.
std::string FontDifference() {
  std::istringstream recorded(ReadWholeFile(kFontRecord));
  std::string line;
  for (const auto& [name, here] : FontRecordEntries()) {
    const std::string prefix = name + ": ";
    std::string made;
    recorded.clear();
    recorded.seekg(0);
    while (std::getline(recorded, line))
      if (line.compare(0, prefix.size(), prefix) == 0) made = line.substr(prefix.size());
    if (made.empty()) return "the font record " + kFontRecord + " names nothing for \"" + name + "\"";
    if (made != here) return "\"" + name + "\": references made with " + made + "; this machine has " + here;
  }
  return "";
}

// The pixels of a PNG file as 0x00BBGGRR values.
bool ReadPicture(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | static_cast<uint32_t>(rgb[3 * i + 2]) << 16;
  return true;
}

// Where the drawn area (Width x Height from the top left) first differs from the recorded picture, or
// empty when they are the same.
std::string PictureDifference(const gfx::Bitmap& drawn, int drawnWidth, int drawnHeight, const std::string& path) {
  int width = 0, height = 0;
  std::vector<uint32_t> recorded;
  if (!ReadPicture(path, width, height, recorded)) return "cannot read " + path;
  if (width != drawnWidth || height != drawnHeight)
    return "drawn area " + std::to_string(drawnWidth) + "x" + std::to_string(drawnHeight) + ", recorded " +
           std::to_string(width) + "x" + std::to_string(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((drawn.Pixel(x, y) & 0xFFFFFF) != recorded[static_cast<std::size_t>(y) * width + x])
        return "first different pixel at " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

class PictureIdentityTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    ASSERT_EQ(chdir(kDocuments.c_str()), 0);  // bitmap files are named relative to the documents
    if (std::getenv("ORBALIN_RECORD_PICTURES") != nullptr) return;
    const std::string fonts = FontDifference();
    if (!fonts.empty()) GTEST_FAIL() << "the references cannot be compared: " << fonts;
  }
  void TearDown() override { ReleaseRender(engine); }
};

TEST_P(PictureIdentityTest, RenderMatchesTheRecordedPicture) {
  const PictureCase& c = GetParam();
  std::string text = EngineText(ReadWholeFile(c.path));
  RenderRequest request;
  request.Width = c.width;
  request.BackgroundColor = c.background;
  request.TextColor = c.color;
  if (c.editorHeight > 0) request.EditorMinHeight = c.editorHeight;
  request.KeepRunRecords = true;
  const RenderOutcome outcome = RenderDocument(engine, text, request);
  const gfx::Bitmap* drawing = outcome.Drawing;
  const std::string listing = Listing(outcome);
  const std::string base = kReferences + c.name;

  const int32_t width = outcome.ContentWidth;
  const int32_t height = outcome.ContentHeight;

  if (std::getenv("ORBALIN_RECORD_PICTURES") != nullptr) {
    std::ofstream(base + ".txt", std::ios::binary) << listing;
    std::ofstream(kFontRecord, std::ios::binary) << FontRecord();
    std::string error;
    if (drawing != nullptr) {
      ASSERT_TRUE(gfx::WritePng(*drawing, width, height, base + ".png", error)) << error;
    }
    return;
  }
  EXPECT_EQ(listing, ReadWholeFile(base + ".txt"));
  if (drawing == nullptr) return;
  const std::string difference = PictureDifference(*drawing, width, height, base + ".png");
  if (!difference.empty()) {
    std::string error;
    const std::string drawn = ::testing::TempDir() + "/" + c.name + ".drawn.png";
    gfx::WritePng(*drawing, width, height, drawn, error);
    ADD_FAILURE() << c.name << ": " << difference << " (the drawing is in " << drawn << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, PictureIdentityTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orbalin
