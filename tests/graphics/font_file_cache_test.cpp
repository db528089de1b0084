// The cache of resolved font files answers only while nothing its answers depend on has changed, and
// ignores a file that does not read back whole, lacks a stamp or is no regular file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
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

// The cache file's lines with the checksum line that closes it made anew, as its writer makes it.
std::string Resealed(const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& line : lines) body += line + "\n";
  uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  for (unsigned char c : body) hash = (hash ^ c) * 1099511628211ull;
  char sum[32];
  std::snprintf(sum, sizeof sum, "sum\t%016" PRIx64 "\n", hash);
  return body + sum;
}

// The lines of a cache file without its checksum line.
std::vector<std::string> SealedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (!lines.empty()) lines.pop_back();
  return lines;
}

TEST_F(FontFileCacheTest, AFileShortOfAnyStampIsNotTrusted) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const struct {
    const char* name;
    std::function<bool(const std::string& line)> dropped;
  } cases[] = {
      {"nothing dropped", [](const std::string&) { return false; }},
      {"the version", [](const std::string& line) { return line.rfind("version\t", 0) == 0; }},
      {"the program", [](const std::string& line) { return line.rfind("program\t", 0) == 0; }},
      {"one variable", [](const std::string& line) { return line.rfind("env\tLANG\t", 0) == 0; }},
      {"every configuration file", [](const std::string& line) { return line.rfind("config\t", 0) == 0; }},
      {"the font file", [this](const std::string& line) { return line.rfind("path\t" + fontPath_ + "\t", 0) == 0; }},
      {"a user's configuration place",
       [home](const std::string& line) { return line.rfind("path\t" + home + "/.fonts.conf\t", 0) == 0; }},
      {"every stamp", [](const std::string& line) {
         return line.find('\t') != std::string::npos && line.rfind("font\t", 0) != 0;
       }},
  };
  RememberFace("Courier New");
  const std::vector<std::string> written = SealedLines(ReadAll(cachePath_));
  for (const auto& c : cases) {
    std::vector<std::string> kept;
    for (const std::string& line : written)
      if (!c.dropped(line)) kept.push_back(line);
    WriteAll(cachePath_, Resealed(kept));
    const bool nothingDropped = kept.size() == written.size();
    EXPECT_EQ(Found("Courier New").has_value(), nothingDropped) << c.name;
    if (c.name != std::string("nothing dropped")) {
      EXPECT_FALSE(nothingDropped) << c.name << ": no such stamp was written";
    }
  }
}

// Runs Body in a child process and gives its exit status; -1 when it was killed by a signal or did not
// end within the limit (then it is killed).
int ExitStatusWithin(int seconds, const std::function<int()>& body) {
  constexpr useconds_t kPoll = 10'000;
  const pid_t child = fork();
  if (child == 0) _exit(body());
  if (child < 0) return -1;
  int status = 0;
  for (long waited = 0; waited < seconds * 1'000'000L; waited += kPoll) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(kPoll);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

constexpr int kHangSeconds = 30;  // far beyond what a lookup takes

TEST_F(FontFileCacheTest, AFifoInPlaceOfTheCacheFileIsNotWaitedOn) {
  std::filesystem::create_directories(folder_ + "/cache");
  ASSERT_EQ(mkfifo(cachePath_.c_str(), 0600), 0);
  EXPECT_EQ(ExitStatusWithin(kHangSeconds, [&] { return Found("Courier New") ? 1 : 0; }), 0);
}

// A cache file beyond the file-size limit is not written, and nothing of it is left; the process goes
// on even where it would be ended by SIGXFSZ, as a host that keeps the signal's default is.
TEST_F(FontFileCacheTest, ACacheBeyondTheFileSizeLimitIsNotWritten) {
  constexpr rlim_t kLimit = 100;  // below any cache file: it holds a dozen stamps
  const int status = ExitStatusWithin(kHangSeconds, [&] {
    signal(SIGXFSZ, SIG_DFL);
    const struct rlimit limit = {kLimit, kLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    RememberFace("Courier New");
    return 0;
  });
  EXPECT_EQ(status, 0) << "-1: ended by a signal";
  std::error_code absent;
  EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/cache", absent) || absent) << "a cache file or a part of one";
  EXPECT_FALSE(Found("Courier New"));
}

// A cached font that does not open as a font (or is no regular file, never waited on) is asked of
// fontconfig again, and the cache file rewritten with its answer.
TEST_F(FontFileCacheTest, ACachedFontThatDoesNotOpenIsAskedAgainAndReplaced) {
  std::string answer;
  {
    ScopedEnv noCache("XDG_CACHE_HOME", nullptr), noHome("HOME", nullptr);
    ReleaseFontCache();
    answer = FontFileOf("Courier New");
  }
  ReleaseFontCache();
  ASSERT_FALSE(answer.empty());
  ScopedEnv cacheHome("XDG_CACHE_HOME", folder_.c_str());
  const std::string cache = DefaultFontFileCachePath();
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a missing file", [](const std::string&) {}},
      {"a file that is no font", [](const std::string& path) { WriteAll(path, "no font at all"); }},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); }},
  };
  int made = 0;
  for (const auto& c : cases) {
    const std::string bogus = folder_ + "/bogus" + std::to_string(++made) + ".ttf";
    c.make(bogus);
    FontFileCache(cache).Remember("Courier New", {bogus, 0}, FileClockNow() + 10 * kSecond);
    FontFile cached;
    ASSERT_TRUE(FontFileCache(cache).Find("Courier New", cached)) << c.name;
    ASSERT_EQ(cached.path, bogus) << c.name;
    const int status = ExitStatusWithin(kHangSeconds, [&] {
      ReleaseFontCache();
      try {
        if (FontFileOf("Courier New") != answer) return 2;
      } catch (...) {
        return 3;  // no font could be loaded
      }
      FontFile rewritten;
      return FontFileCache(cache).Find("Courier New", rewritten) && rewritten.path == answer ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << c.name << " (2: another font, 3: no font, 4: the cache kept, -1: hung or crashed)";
  }
}

}  // namespace
}  // namespace gfx
