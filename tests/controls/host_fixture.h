#pragma once
// A fixture for tests that go through the host: a registry file of the test's own and fresh copies
// of the control libraries (each copy a library of its own, with its own module state).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/editor/editor_interface.h"
#include "controls/viewer/viewer_interface.h"
#include "platform/com/error_info.h"
#include "platform/com/registry.h"
#include "tests/support/scratch_folder.h"
#include "tools/host/control_host.h"

namespace orbalin::host {

inline const char* kTestClsid = "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F71}";
inline const char* kTestIid = "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F72}";
inline const char* kTestEventsIid = "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F73}";

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_.Path();
    setenv("ORBALIN_REGISTRY", RegistryPath().c_str(), 1);
    ClearErrorInfo();
  }

  std::string RegistryPath() const { return folder_ + "/registry"; }
  const std::string& Folder() const { return folder_; }

  // Copies the library into a folder of its own and loads the copy.
  std::unique_ptr<ControlLibrary> LoadCopy(const std::string& path, std::string* copyPath = nullptr,
                                           const std::string& folderName = "lib") {
    std::string folder = folder_ + "/" + folderName + std::to_string(++copies_);
    std::filesystem::create_directories(folder);
    std::string copy = folder + "/" + std::filesystem::path(path).filename().string();
    std::filesystem::copy_file(path, copy);
    if (copyPath) *copyPath = copy;
    std::string error;
    auto library = ControlLibrary::Load(copy, error);
    EXPECT_TRUE(library) << error;
    return library;
  }

  static IDispatch* Create(const ControlLibrary& library, const char* clsid) {
    IDispatch* control = nullptr;
    EXPECT_EQ(library.CreateControl(GuidFromString(clsid), &control), S_OK);
    return control;
  }

  static int32_t GetLong(IDispatch* control, const std::string& name) {
    Variant v;
    EXPECT_EQ(GetProperty(control, name, &v), S_OK) << name;
    Variant number;
    EXPECT_EQ(VariantChangeType(&number, &v, 0, VT_I4), S_OK) << name;
    return number.lVal;
  }

 private:
  ScratchFolder scratch_{"orbalin-host-test"};
  std::string folder_;
  int copies_ = 0;
};

// Holds a control's reference for a test.
class ControlRef {
 public:
  explicit ControlRef(IDispatch* control) : control_(control) {}
  ~ControlRef() {
    if (control_) control_->Release();
  }
  ControlRef(const ControlRef&) = delete;
  ControlRef& operator=(const ControlRef&) = delete;
  IDispatch* operator->() const { return control_; }
  IDispatch* Get() const { return control_; }

 private:
  IDispatch* control_;
};

// Counts the pixels of a picture that differ from Colour.
inline int CountOtherThan(const Picture& picture, uint32_t colour) {
  int count = 0;
  for (uint32_t p : picture.pixels) count += (p & 0xFFFFFF) != colour;
  return count;
}

}  // namespace orbalin::host
