/*
 * Keeps the registry as a list of keys, each with its own name-value pairs, and moves it to and
 * from a line-oriented text file. Paths and names match without regard to ASCII case, and a key's
 * parents are implied rather than stored. ReadRegistry parses the file without a lock.
 * UpdateRegistry holds an exclusive flock on a side file while it rereads, changes and rewrites
 * the registry through a temporary file and a rename, so concurrent writers take turns.
 */
#include "platform/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orbalin::com {

namespace {

// Only ASCII letters are folded; bytes above 127 compare exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// True when Path lies strictly below Parent.
bool IsBelow(const std::string& path, const std::string& parent) {
  // The character after Parent must be a backslash, and at least one more must follow. Below "A\B"
  // lies "a\b\C", but not "A\BC" or "A\B\".
  return path.size() > parent.size() + 1 && path[parent.size()] == '\\' &&
         SameText(path.substr(0, parent.size()), parent);
}

bool ValidPath(const std::string& path) {
  // A leading, trailing or doubled backslash would make an empty component.
  if (path.empty() || path.front() == '\\' || path.back() == '\\') return false;
  if (path.find("\\\\") != std::string::npos) return false;
  // Brackets are refused too, since Serialize writes a path between them on its own line.
  return path.find_first_of("\r\n[]") == std::string::npos;
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text at Pos of Line; Pos then stands after the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  text.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\') {
      if (++pos >= line.size()) return false;
      char e = line[pos];
      text += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      text += c;
    }
  }
  // Reaching the end of the line without a closing quote is a failure.
  return false;
}

}  // namespace

RegistryTree::Key* RegistryTree::Find(const std::string& path) {
  for (auto& key : keys_)
    if (SameText(key.path, path)) return &key;
  return nullptr;
}

const RegistryTree::Key* RegistryTree::Find(const std::string& path) const {
  for (const auto& key : keys_)
    if (SameText(key.path, path)) return &key;
  return nullptr;
}

bool RegistryTree::HasSubkeys(const std::string& path) const {
  for (const auto& key : keys_)
    if (IsBelow(key.path, path)) return true;
  return false;
}

// A key implied only by a deeper key counts as existing, though it has no entry of its own.
bool RegistryTree::KeyExists(const std::string& path) const { return Find(path) || HasSubkeys(path); }

bool RegistryTree::CreateKey(const std::string& path) {
  if (!ValidPath(path)) return false;
  if (!Find(path)) keys_.push_back(Key{path, {}});
  return true;
}

bool RegistryTree::SetValue(const std::string& path, const std::string& name, const std::string& data) {
  if (!CreateKey(path)) return false;
  Key* key = Find(path);
  for (auto& value : key->values)
    if (SameText(value.first, name)) {
      value.second = data;
      return true;
    }
  key->values.emplace_back(name, data);
  return true;
}

bool RegistryTree::QueryValue(const std::string& path, const std::string& name, std::string& data) const {
  const Key* key = Find(path);
  if (!key) return false;
  for (const auto& value : key->values)
    if (SameText(value.first, name)) {
      data = value.second;
      return true;
    }
  return false;
}

bool RegistryTree::DeleteKey(const std::string& path) {
  // Refused before searching, so a key with keys below it survives even when it has an entry.
  if (HasSubkeys(path)) return false;
  for (auto it = keys_.begin(); it != keys_.end(); ++it)
    if (SameText(it->path, path)) {
      keys_.erase(it);
      return true;
    }
  return false;
}

std::string RegistryTree::Serialize() const {
  std::string out;
  for (const auto& key : keys_) {
    out += "[" + key.path + "]\n";
    for (const auto& value : key.values)
      out += (value.first.empty() ? std::string("@") : Quote(value.first)) + "=" + Quote(value.second) + "\n";
  }
  return out;
}

bool RegistryTree::Parse(const std::string& text) {
  // Parsed into a local list, so a malformed text leaves the current keys untouched.
  std::vector<Key> keys;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Lines beginning with # are skipped, among them the heading that ReplaceFile writes.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return false;
      std::string path = line.substr(1, line.size() - 2);
      if (!ValidPath(path)) return false;
      // A key written twice is one key: its later values join the earlier ones.
      auto same = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return SameText(k.path, path); });
      // The earlier key is moved to the end so that the value lines that follow it append to it
      // through keys.back().
      if (same != keys.end()) {
        Key moved = std::move(*same);
        keys.erase(same);
        keys.push_back(std::move(moved));
      } else {
        keys.push_back(Key{path, {}});
      }
      continue;
    }
    if (keys.empty()) return false;
    std::string name, data;
    size_t pos = 0;
    if (line[0] == '@')
      pos = 1;
    else if (!Unquote(line, pos, name))
      return false;
    // After the name must come =, then a quoted data text that ends the line.
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    if (!Unquote(line, pos, data) || pos != line.size()) return false;
    keys.back().values.emplace_back(name, data);
  }
  keys_ = std::move(keys);
  return true;
}

std::string RegistryFilePath() {
  // ORBALIN_REGISTRY wins, then XDG_CONFIG_HOME, then HOME/.config, then the working folder; empty
  // variables are skipped.
  if (const char* path = std::getenv("ORBALIN_REGISTRY"); path && *path) return path;
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    base = config;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.config";
  else
    base = ".";
  return base + "/orbalin/registry";
}

namespace {

bool ReadFile(const std::string& path, std::string& text, bool& missing) {
  std::ifstream in(path, std::ios::binary);
  // When the file cannot be opened, only an absent file counts as success; any other open error
  // fails.
  missing = !in;
  if (missing) return errno == ENOENT;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

void MakeFolders(const std::string& filePath) {
  // Creates each folder on the way to the file, starting the search at 1 so the root of an
  // absolute path is skipped. Failures, such as a folder that already exists, are ignored here.
  for (size_t slash = filePath.find('/', 1); slash != std::string::npos; slash = filePath.find('/', slash + 1))
    ::mkdir(filePath.substr(0, slash).c_str(), 0700);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried, a short write continues from where it stopped, and a write
    // of zero bytes counts as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the file beside its final name, flushes it and renames it into place.
bool ReplaceFile(const std::string& path, const std::string& text) {
  // The process id keeps the temporary names of concurrent writers apart.
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The data reach the disk before the rename, so the final name never points at a partial file.
  bool ok = WriteAll(fd, "# orbalin registry\n" + text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself durable; a failure there does not undo the replace,
  // which is already complete.
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

HRESULT ReadTree(const std::string& path, RegistryTree& tree) {
  std::string text;
  bool missing = false;
  if (!ReadFile(path, text, missing)) return E_FAIL;
  RegistryTree fresh;
  if (!missing && !fresh.Parse(text)) return E_FAIL;
  tree = std::move(fresh);
  return S_OK;
}

class FileLock {
 public:
  // Blocks until the lock is free, retrying when a signal interrupts the wait. The lock sits on a
  // separate file because the rename replaces the registry file itself.
  explicit FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

HRESULT ReadRegistry(RegistryTree& tree) { return ReadTree(RegistryFilePath(), tree); }

HRESULT UpdateRegistry(const std::function<HRESULT(RegistryTree&)>& change) {
  std::string path = RegistryFilePath();
  MakeFolders(path);
  FileLock lock(path + ".lock");
  if (!lock.Held()) return E_FAIL;
  RegistryTree tree;
  // The file is reread under the lock so that Change sees every earlier writer's result.
  HRESULT hr = ReadTree(path, tree);
  if (Failed(hr)) return hr;
  hr = change(tree);
  if (Failed(hr)) return hr;
  // Change's own success code is passed on; the lock is released only when FileLock goes at
  // return, after the rename.
  return ReplaceFile(path, tree.Serialize()) ? hr : E_FAIL;
}

}  // namespace orbalin::com
