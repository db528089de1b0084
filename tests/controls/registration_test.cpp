// Registration through the host: exactly the keys and values of each control, and nothing after
// unregistration.
#include <filesystem>
#include <fstream>

#include "tests/controls/expected_registry.h"
#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

// Reads the whole registry into a fresh tree and serializes it, so a test compares the registry as
// one string. A failed read is only a non-fatal failure, and whatever the tree holds is still
// serialized.
std::string CurrentRegistry() {
  RegistryTree tree;
  EXPECT_EQ(ReadRegistry(tree), S_OK);
  return tree.Serialize();
}

using RegistrationTest = HostTest;

// For each control, the expected tree is built from the module path that LoadCopy reports for the
// copy. The registry must match it after one and after two registrations. Unregistration must
// leave an empty serialization, and a second Unregister must still succeed.
TEST_F(RegistrationTest, RegisteringWritesExactlyTheControlsKeysAndUnregisteringRemovesThem) {
  for (const auto& c : kControls) {
    std::string module;
    auto library = LoadCopy(c.library, &module);
    RegistryTree expected;
    AddExpected(expected, c, module);

    ASSERT_EQ(library->Register(), S_OK) << c.progId;
    EXPECT_EQ(CurrentRegistry(), expected.Serialize()) << c.progId;
    // The second call must leave the serialization unchanged, so values are overwritten and never
    // added twice.
    ASSERT_EQ(library->Register(), S_OK) << "registering twice writes the same values";
    EXPECT_EQ(CurrentRegistry(), expected.Serialize()) << c.progId;

    CLSID clsid;
    ASSERT_TRUE(ClsidFromProgId(c.progId, clsid));
    EXPECT_EQ(GuidToString(clsid), c.clsid);

    ASSERT_EQ(library->Unregister(), S_OK);
    // Comparing with "" requires that nothing at all is left, not only the control's own values.
    EXPECT_EQ(CurrentRegistry(), "") << c.progId;
    EXPECT_EQ(library->Unregister(), S_OK) << "keys that do not exist are skipped";
  }
}

// There are no short names on this system: a path with a blank is written as it is, in both places.
TEST_F(RegistrationTest, AModulePathWithABlankIsWrittenWhole) {
  std::string module;
  // The third argument puts a blank into the copy's path, and the next line checks that it did.
  auto library = LoadCopy(kControls[1].library, &module, "Program Files ");
  ASSERT_NE(module.find(' '), std::string::npos);
  ASSERT_EQ(library->Register(), S_OK);
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), S_OK);
  std::string key = std::string(kClassesRoot) + "\\CLSID\\" + kControls[1].clsid;
  std::string server, bitmap;
  ASSERT_TRUE(tree.QueryValue(key + "\\InprocServer32", "", server));
  ASSERT_TRUE(tree.QueryValue(key + "\\ToolboxBitmap32", "", bitmap));
  EXPECT_EQ(server, module);
  // The bitmap value is the bare module path followed by ",1", so the path must not be quoted or
  // shortened.
  EXPECT_EQ(bitmap, module + ",1");
}

// Points the registry at a path under a regular file, so it can be neither read nor written, and
// both directions must return E_FAIL. Restoring the variable must let the same library object
// register again.
TEST_F(RegistrationTest, ARegistryThatCannotBeWrittenFailsBothWays) {
  auto library = LoadCopy(kControls[0].library);
  std::string blocker = Folder() + "/a-file";
  std::ofstream(blocker) << "not a folder";
  setenv("ORBALIN_REGISTRY", (blocker + "/registry").c_str(), 1);
  EXPECT_EQ(library->Register(), E_FAIL);
  EXPECT_EQ(library->Unregister(), E_FAIL);
  setenv("ORBALIN_REGISTRY", RegistryPath().c_str(), 1);
  EXPECT_EQ(library->Register(), S_OK);
}

// After one of two controls is unregistered, the registry must equal exactly the other control's
// expected tree.
TEST_F(RegistrationTest, UnregisteringOneControlLeavesTheOtherWhole) {
  std::string editorModule, viewerModule;
  auto editorLibrary = LoadCopy(kControls[0].library, &editorModule);
  auto viewerLibrary = LoadCopy(kControls[1].library, &viewerModule);
  ASSERT_EQ(editorLibrary->Register(), S_OK);
  ASSERT_EQ(viewerLibrary->Register(), S_OK);
  ASSERT_EQ(editorLibrary->Unregister(), S_OK);
  RegistryTree expected;
  AddExpected(expected, kControls[1], viewerModule);
  EXPECT_EQ(CurrentRegistry(), expected.Serialize());
}

// A subkey that something else created under the CLSID survives unregistration, together with the
// keys above it. The control's ProgID key and InprocServer32 key must still be removed.
TEST_F(RegistrationTest, AKeyOthersAddedUnderTheClassStaysWithItsParent) {
  auto library = LoadCopy(kControls[0].library);
  ASSERT_EQ(library->Register(), S_OK);
  std::string extra = std::string(kClassesRoot) + "\\CLSID\\" + kControls[0].clsid + "\\Implemented Categories";
  ASSERT_EQ(UpdateRegistry([&](RegistryTree& tree) { return tree.CreateKey(extra) ? S_OK : E_FAIL; }), S_OK);
  ASSERT_EQ(library->Unregister(), S_OK);
  RegistryTree left;
  ASSERT_EQ(ReadRegistry(left), S_OK);
  EXPECT_TRUE(left.KeyExists(extra));
  EXPECT_FALSE(left.KeyExists(std::string(kClassesRoot) + "\\" + kControls[0].progId));
  EXPECT_FALSE(left.KeyExists(std::string(kClassesRoot) + "\\CLSID\\" + kControls[0].clsid + "\\InprocServer32"));
}

}  // namespace
}  // namespace orbalin::host
