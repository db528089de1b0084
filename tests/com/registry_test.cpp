// The registry: the key tree, its file form, and transactions between processes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/com/registry.h"
#include "tests/support/scratch_folder.h"

namespace orbalin::com {
namespace {

// The value is set only on the four-level path, yet its ancestors exist for KeyExists, and lookups
// match in any letter case. An empty value name asks for the default value, which this key lacks
// because only ThreadingModel was set. "CLS" is a prefix of a real key, not a key, so it must not
// match.
TEST(RegistryTreeTest, KeysAreCaseInsensitiveAndParentsExistThroughTheirChildren) {
  RegistryTree tree;
  ASSERT_TRUE(tree.SetValue("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"));
  std::string data;
  EXPECT_TRUE(tree.QueryValue("hkey_classes_root\\clsid\\{a}\\INPROCSERVER32", "threadingmodel", data));
  EXPECT_EQ(data, "Apartment");
  EXPECT_FALSE(tree.QueryValue("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", "", data)) << "no default value";
  EXPECT_TRUE(tree.KeyExists("HKEY_CLASSES_ROOT\\CLSID"));
  EXPECT_FALSE(tree.KeyExists("HKEY_CLASSES_ROOT\\CLS"));

  // DeleteKey refuses a key that still has keys below it, and a key that is not there. Deleting
  // the one leaf then takes its implied ancestors with it, so the tree ends empty.
  EXPECT_FALSE(tree.DeleteKey("HKEY_CLASSES_ROOT\\CLSID\\{A}")) << "a key with keys below it stays";
  EXPECT_FALSE(tree.DeleteKey("HKEY_CLASSES_ROOT\\Missing"));
  EXPECT_TRUE(tree.DeleteKey("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32"));
  EXPECT_FALSE(tree.KeyExists("HKEY_CLASSES_ROOT\\CLSID")) << "a parent that was never created goes with its last child";
  EXPECT_TRUE(tree.Empty());

  // Refused paths: empty, a leading or trailing separator, an empty part between two backslashes,
  // a line break, and square brackets, which the file form uses for lines and key headers.
  for (const char* bad : {"", "\\A", "A\\", "A\\\\B", "A\nB", "A[B]"}) EXPECT_FALSE(tree.CreateKey(bad)) << bad;
}

// Quotes, backslashes, line breaks, carriage returns and " = " in a name must all come back the
// same, and serialising the parsed tree must give the same text. Second was created before First,
// so its header comes first even though First sorts earlier. Replacing its default value does not
// move it.
TEST(RegistryTreeTest, FileFormKeepsEveryTextAndTheOrder) {
  RegistryTree tree;
  tree.SetValue("R\\Second", "", "with \"quotes\" and \\ backslash");
  tree.SetValue("R\\First", "name = odd", "line\nbreak\rreturn");
  tree.CreateKey("R\\Empty");
  tree.SetValue("R\\Second", "", "replaced");
  tree.SetValue("R\\Second", "Other", "");
  RegistryTree again;
  ASSERT_TRUE(again.Parse(tree.Serialize()));
  EXPECT_EQ(again.Serialize(), tree.Serialize());
  std::string data;
  EXPECT_TRUE(again.QueryValue("R\\First", "name = odd", data));
  EXPECT_EQ(data, "line\nbreak\rreturn");
  EXPECT_TRUE(again.KeyExists("R\\Empty"));
  EXPECT_LT(tree.Serialize().find("[R\\Second]"), tree.Serialize().find("[R\\First]")) << "creation order";

  // "[A]" and "[a]" name one key in any letter case, so a single DeleteKey removes what both
  // sections set.
  RegistryTree merged;
  ASSERT_TRUE(merged.Parse("[A]\n@=\"1\"\n[B]\n[a]\n\"n\"=\"2\"\n"));
  ASSERT_TRUE(merged.DeleteKey("A"));
  EXPECT_FALSE(merged.KeyExists("A")) << "a key written twice in the file is one key";

  // Each input breaks one rule: a value before any header, an unterminated quote, a missing "=",
  // an unclosed header, or text after the closing quote. The Keep key set beforehand must survive
  // each failure.
  for (const char* bad : {"@=\"value before any key\"\n", "[K]\n@=\"unterminated\n", "[K]\n\"n\"\"v\"\n",
                          "[K\n", "[K]\n@=\"v\" trailing\n"}) {
    RegistryTree broken;
    broken.SetValue("Keep", "", "me");
    EXPECT_FALSE(broken.Parse(bad)) << bad;
    EXPECT_TRUE(broken.KeyExists("Keep")) << "a failed parse keeps the tree";
  }
}

// Each test points ORBALIN_REGISTRY at a path two folders deep that does not exist yet, so the
// first write has to create them. Overwrite 1 replaces whatever an earlier test set.
class RegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_.Path();
    path_ = folder_ + "/nested/folder/registry";
    setenv("ORBALIN_REGISTRY", path_.c_str(), 1);
  }

  // One transaction that writes the key's default value; the HRESULT the callback returns decides
  // whether UpdateRegistry writes the file.
  static HRESULT Set(const std::string& key, const std::string& data) {
    return UpdateRegistry([&](RegistryTree& t) { return t.SetValue(key, "", data) ? S_OK : E_FAIL; });
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  ScratchFolder scratch_{"orbalin-registry-test"};
  std::string folder_, path_;
};

// The callback's SetValue of A\C takes effect only in its working tree; returning E_FAIL must keep
// it out of the file. Later, a file that does not parse makes both reading and updating fail, and
// its bytes stay exactly as written.
TEST_F(RegistryFileTest, TransactionsChangeTheFileOnlyWhenTheySucceed) {
  EXPECT_EQ(RegistryFilePath(), path_);
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), S_OK) << "a missing file is the empty tree";
  EXPECT_TRUE(tree.Empty());
  ASSERT_EQ(Set("A\\B", "1"), S_OK) << "the folders are made";
  EXPECT_EQ(UpdateRegistry([](RegistryTree& t) {
              t.SetValue("A\\C", "", "2");
              return E_FAIL;
            }),
            E_FAIL);
  ASSERT_EQ(ReadRegistry(tree), S_OK);
  EXPECT_FALSE(tree.KeyExists("A\\C")) << "a failed change writes nothing";
  EXPECT_TRUE(tree.KeyExists("A\\B"));

  std::ofstream(path_) << "[garbage\n";
  EXPECT_EQ(ReadRegistry(tree), E_FAIL);
  EXPECT_EQ(Set("A\\D", "3"), E_FAIL) << "a file that does not parse is not overwritten";
  EXPECT_EQ(ReadFile(path_), "[garbage\n");
}

// The hard link keeps the old file's contents reachable, so a rewrite in place would show the new
// text through it. The leftover temporary file beside the registry must not stop the next update.
TEST_F(RegistryFileTest, TheFileIsReplacedWholeNeverRewrittenInPlace) {
  ASSERT_EQ(Set("K", "old"), S_OK);
  std::string oldText = ReadFile(path_);
  std::string link = folder_ + "/old-registry";
  ASSERT_EQ(::link(path_.c_str(), link.c_str()), 0);
  // What a writer killed before its rename leaves beside the file.
  std::ofstream(path_ + ".tmp.999999") << "[half writ";
  ASSERT_EQ(Set("K", "new"), S_OK);
  EXPECT_EQ(ReadFile(link), oldText) << "a reader of the old file sees it whole";
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), S_OK);
  std::string data;
  ASSERT_TRUE(tree.QueryValue("K", "", data));
  EXPECT_EQ(data, "new");
}

// Three children each add 40 keys, 120 in all. A read-modify-write that two writers overlap would
// drop a key, which the final loop would catch. Children end with _exit so they do not run the
// exit handlers of the test process they copied, and status 3 reports a failed Set.
TEST_F(RegistryFileTest, WritersInSeveralProcessesLoseNoUpdate) {
  constexpr int kWriters = 3, kKeysEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int k = 0; k < kKeysEach; ++k)
        if (Failed(Set("W" + std::to_string(w) + "\\" + std::to_string(k), "v"))) _exit(3);
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), S_OK);
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeysEach; ++k)
      EXPECT_TRUE(tree.KeyExists("W" + std::to_string(w) + "\\" + std::to_string(k))) << w << " " << k;
}

}  // namespace
}  // namespace orbalin::com
