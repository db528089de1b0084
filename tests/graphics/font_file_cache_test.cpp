// The cache of resolved font files answers only while nothing its answers depend on has changed, and
// ignores a file that does not read back whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/font_file_cache.h"
#include "platform/graphics/fonts.h"
#include "tests/support/scratch_folder.h"

namespace gfx {
namespace {

constexpr long long kSecond = 1'000'000'000;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An environment variable set for the life of the object, then put back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FontFileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_.Path();
    cachePath_ = folder_ + "/cache/font-files";
    fontPath_ = folder_ + "/face.ttf";  // stands for a font file: only its state on disk counts
    WriteAll(fontPath_, "font");
  }

  // Remembers Family as FontPath with a configuration loaded after every file was last changed.
  void RememberFace(const std::string& family) {
    FontFileCache(cachePath_).Remember(family, {fontPath_, 2}, FileClockNow() + 10 * kSecond);
  }

  std::optional<FontFile> Found(const std::string& family) {
    FontFile file;
    if (!FontFileCache(cachePath_).Find(family, file)) return std::nullopt;
    return file;
  }

  orbalin::ScratchFolder scratch_{"font_file_cache"};
  std::string folder_, cachePath_, fontPath_;
};

TEST_F(FontFileCacheTest, AnswersWhatWasRememberedWhileNothingChanged) {
  EXPECT_FALSE(Found("Courier New"));
  RememberFace("Courier New");
  RememberFace("Symbol");
  for (const char* family : {"Courier New", "Symbol"}) {
    const std::optional<FontFile> file = Found(family);
    ASSERT_TRUE(file) << family;
    EXPECT_EQ(file->path, fontPath_);
    EXPECT_EQ(file->index, 2);
  }
  EXPECT_FALSE(Found("courier new"));
}

TEST_F(FontFileCacheTest, AnyChangeOfWhatTheAnswersDependOnOrOfTheFileDropsThem) {
  struct Case {
    const char* name;
    std::function<void(const std::string& cache, const std::string& font)> change;
  };
  const std::vector<Case> cases = {
      {"the font file rewritten", [](const std::string&, const std::string& font) { WriteAll(font, "other font"); }},
      {"the font file removed", [](const std::string&, const std::string& font) { std::remove(font.c_str()); }},
      {"the cache cut short", [](const std::string& cache, const std::string&) {
         const std::string text = ReadAll(cache);
         WriteAll(cache, text.substr(0, text.size() - 1));
       }},
      {"a byte of the cache changed", [](const std::string& cache, const std::string&) {
         std::string text = ReadAll(cache);
         text[text.size() / 2] ^= 1;
         WriteAll(cache, text);
       }},
      {"the cache emptied", [](const std::string& cache, const std::string&) { WriteAll(cache, ""); }},
      {"the cache replaced by another file", [](const std::string& cache, const std::string&) {
         WriteAll(cache, "font\tCourier New\t2\t/tmp/x\n");
       }},
  };
  for (const Case& c : cases) {
    WriteAll(fontPath_, "font");
    RememberFace("Courier New");
    ASSERT_TRUE(Found("Courier New")) << c.name;
    c.change(cachePath_, fontPath_);
    EXPECT_FALSE(Found("Courier New")) << c.name;
  }
}

TEST_F(FontFileCacheTest, TheEnvironmentTheConfigurationReadsIsPartOfTheStamp) {
  const struct {
    const char* name;
    const char* value;
  } changes[] = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}, {"FONTCONFIG_FILE", "/etc/fonts/fonts.conf"},
                 {"HOME", "/nonexistent"}, {"XDG_CONFIG_HOME", nullptr}, {"FC_LANG", ""}};
  for (const auto& change : changes) {
    RememberFace("Courier New");
    const bool wasSet = std::getenv(change.name) != nullptr;
    {
      ScopedEnv changed(change.name, change.value);
      if (wasSet || change.value) {
        EXPECT_FALSE(Found("Courier New")) << change.name;
      }
    }
    EXPECT_TRUE(Found("Courier New")) << change.name << " put back";
  }
}

TEST_F(FontFileCacheTest, NothingIsWrittenWhenAStampedFileChangedAfterTheConfigurationWasLoaded) {
  FontFileCache(cachePath_).Remember("Courier New", {fontPath_, 0}, FileClockNow() - 60 * kSecond);
  EXPECT_FALSE(Found("Courier New"));
  EXPECT_NE(access(cachePath_.c_str(), F_OK), 0);
}

TEST_F(FontFileCacheTest, AnEmptyPathNeitherReadsNorWrites) {
  FontFileCache none("");
  none.Remember("Courier New", {fontPath_, 0}, FileClockNow() + 10 * kSecond);
  FontFile file;
  EXPECT_TRUE(none.Find("Courier New", file));  // kept for the life of the object
  EXPECT_FALSE(FontFileCache("").Find("Courier New", file));
}

// The fonts resolve to the same files whether fontconfig answers or the cache file it left does.
TEST_F(FontFileCacheTest, FontsResolveAlikeFromTheCache) {
  ScopedEnv cacheHome("XDG_CACHE_HOME", folder_.c_str());
  for (const char* name : {"Courier New", "Symbol"}) {
    ReleaseFontCache();
    const std::string resolved = FontFileOf(name);
    ReleaseFontCache();
    EXPECT_EQ(FontFileOf(name), resolved) << name;
  }
  ReleaseFontCache();
  const std::string cache = DefaultFontFileCachePath();
  EXPECT_EQ(cache.compare(0, folder_.size() + 9, folder_ + "/orbalin/"), 0) << cache;
  EXPECT_NE(ReadAll(cache).find("\tCourier New\t"), std::string::npos);
}

}  // namespace
}  // namespace gfx
