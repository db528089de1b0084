// A host that loads a control library, uses it and unloads it again gets its memory back: the library's
// pixel pool and font cache go with it.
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

using UnloadTest = HostTest;

TEST_F(UnloadTest, UnloadingALibraryGivesItsMemoryBack) {
  // A render of each library keeps a pool of several megapixels and glyphs of a few fonts.
  const struct {
    const char* library;
    const char* clsid;
    HRESULT (*render)(IDispatch* control, const std::u16string& document);
  } cases[] = {
      {VIEWER_OCX, viewer::kViewerClsid,
       [](IDispatch* control, const std::u16string& document) { return PutText(control, "Data", document); }},
      {EDITOR_OCX, editor::kEditorClsid,
       [](IDispatch* control, const std::u16string& document) { return TypeText(control, document); }},
  };
  for (const auto& c : cases) {
    auto cycle = [&] {
      std::string copy;
      auto library = LoadCopy(c.library, &copy);
      ASSERT_TRUE(library);
      {
        ControlRef control(Create(*library, c.clsid));
        ASSERT_EQ(c.render(control.Get(), u"$$sqrt(x^2+1)/2$$ and text"), S_OK);
      }
      library.reset();
      EXPECT_FALSE(IsMapped(copy)) << "the host unloads a library that can unload";
    };
    cycle();  // what the process keeps once (the font configuration) is made here
    const size_t before = HeapInUse();
    constexpr int kCycles = 3;
    for (int i = 0; i < kCycles; ++i) cycle();
    const size_t after = HeapInUse();
    constexpr size_t kLeftPerCycle = 256 * 1024;  // far below a single buffer of the pool
    EXPECT_LT(after, before + kCycles * kLeftPerCycle) << c.library << ": " << (after - before) / kCycles
                                                       << " bytes left per cycle";
  }
}

}  // namespace
}  // namespace orbalin::host
