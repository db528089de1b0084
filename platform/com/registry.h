#pragma once
// The registry: a tree of keys with a default value and named string values, kept in one file.
// The file's path is the environment variable ORBALIN_REGISTRY, else "orbalin/registry" under the
// user's configuration folder. Every change is one transaction: the writer holds a lock on the file's
// lock file, reads the current tree, changes it and replaces the file atomically, so a second process
// writing at the same time waits its turn and a process killed mid-write leaves the old file whole.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/types.h"

namespace orbalin::com {

constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT";

// Key paths are separated by "\" and compared without regard to case. A key exists when it was
// created or when a key below it exists.
class ORBALIN_COM_API RegistryTree {
 public:
  bool KeyExists(const std::string& path) const;
  // False for an empty path, an empty component or a line break in it.
  bool CreateKey(const std::string& path);
  // Name "" is the key's default value. Creates the key.
  bool SetValue(const std::string& path, const std::string& name, const std::string& data);
  bool QueryValue(const std::string& path, const std::string& name, std::string& data) const;
  // Deletes a key with its values. A key that does not exist gives false; so does a key with keys below it.
  bool DeleteKey(const std::string& path);
  bool HasSubkeys(const std::string& path) const;

  // One line per key ("[path]") followed by its values ("@=..." or "\"name\"=..."), in creation order.
  std::string Serialize() const;
  bool Parse(const std::string& text);
  bool Empty() const { return keys_.empty(); }

 private:
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, std::string>> values;
  };
  Key* Find(const std::string& path);
  const Key* Find(const std::string& path) const;
  std::vector<Key> keys_;
};

ORBALIN_COM_API std::string RegistryFilePath();
// The current tree; a missing file is the empty tree. E_FAIL when the file cannot be read or parsed.
ORBALIN_COM_API HRESULT ReadRegistry(RegistryTree& tree);
// Runs Change on the current tree under the lock and writes the result when Change succeeds.
ORBALIN_COM_API HRESULT UpdateRegistry(const std::function<HRESULT(RegistryTree&)>& change);

}  // namespace orbalin::com
