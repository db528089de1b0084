// A host that loads a control library, uses it and unloads it again gets its memory back: the library's
// pixel pool, font cache and font configuration go with it.
#include <fontconfig/fontconfig.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/controls/host_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's allocator keeps the count
#else
#include <malloc.h>
#endif

namespace orbalin::host {
namespace {

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

bool IsMapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::ostringstream text;
  text << maps.rdbuf();
  return text.str().find(path) != std::string::npos;
}

// A render of each library keeps a pool of several megapixels and glyphs of a few fonts.
struct Library {
  const char* path;
  const char* clsid;
  HRESULT (*render)(IDispatch* control, const std::u16string& document);
};
const Library kLibraries[] = {
    {VIEWER_OCX, viewer::kViewerClsid,
     [](IDispatch* control, const std::u16string& document) { return PutText(control, "Data", document); }},
    {EDITOR_OCX, editor::kEditorClsid,
     [](IDispatch* control, const std::u16string& document) { return TypeText(control, document); }},
};

class UnloadTest : public HostTest {
 protected:
  // Loads a fresh copy of the library, renders a formula in a control of it and unloads it.
  void Cycle(const Library& c) {
    std::string copy;
    auto library = LoadCopy(c.path, &copy);
    ASSERT_TRUE(library);
    {
      ControlRef control(Create(*library, c.clsid));
      ASSERT_EQ(c.render(control.Get(), u"$$sqrt(x^2+1)/2$$ and text"), S_OK);
    }
    library.reset();
    EXPECT_FALSE(IsMapped(copy)) << "the host unloads a library that can unload";
  }
};

TEST_F(UnloadTest, UnloadingALibraryGivesItsMemoryBack) {
  for (const Library& c : kLibraries) {
    Cycle(c);  // what the process keeps once is made here
    const size_t before = HeapInUse();
    constexpr int kCycles = 3;
    for (int i = 0; i < kCycles; ++i) Cycle(c);
    const size_t after = HeapInUse();
    constexpr size_t kLeftPerCycle = 256 * 1024;  // far below a single buffer of the pool
    EXPECT_LT(after, before + kCycles * kLeftPerCycle) << c.path << ": " << (after - before) / kCycles
                                                       << " bytes left per cycle";
  }
}

// Set in the fresh process that the test below runs itself in.
constexpr const char* kFreshProcess = "ORBALIN_UNLOAD_TEST_FRESH_PROCESS";

// Runs the current test again in a new process of this program, with HOME and XDG_CACHE_HOME unset (so
// no font file cache is used); its exit status.
int StatusOfTheTestInAFreshProcessWithoutACache() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const pid_t child = fork();
  if (child == 0) {
    unsetenv("HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv(kFreshProcess, "1", 1);
    execl("/proc/self/exe", "test_controls", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The heap a loaded font configuration holds.
size_t FontConfigurationBytes() {
  const size_t before = HeapInUse();
  FcConfig* config = FcInitLoadConfigAndFonts();
  const size_t held = HeapInUse() - before;
  if (config) FcConfigDestroy(config);
  return held;
}

// Without a font file cache the libraries ask fontconfig for the fonts: the configuration they load
// goes with them, in a process where nothing loaded one before (fontconfig is shared by the process).
TEST_F(UnloadTest, WithoutAFontFileCacheTheLibrariesLeaveNoFontConfigurationBehind) {
  if (!std::getenv(kFreshProcess)) {
    EXPECT_EQ(StatusOfTheTestInAFreshProcessWithoutACache(), 0);
    return;
  }
  const size_t configuration = FontConfigurationBytes();
  ASSERT_GT(configuration, 0u);
  const size_t before = HeapInUse();
  constexpr int kCycles = 3;
  for (int i = 0; i < kCycles; ++i)
    for (const Library& c : kLibraries) Cycle(c);
  const size_t after = HeapInUse();
  const size_t left = after > before ? after - before : 0;
  EXPECT_LT(left, configuration / 2) << left << " bytes left by " << kCycles
                                     << " cycles of each library; a font configuration holds " << configuration;
}

}  // namespace
}  // namespace orbalin::host
