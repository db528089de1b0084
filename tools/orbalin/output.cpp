/*
 * Decides whether two paths, or a path and standard input or output, name one file by comparing
 * the device and inode numbers from stat and fstat, and writes text to standard output with
 * failure turned into a message. A path that cannot be stat'ed never counts as the same file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/orbalin/commands.h"

namespace orbalin::cli {

namespace {

bool SameIdentity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when Path names the file open as Fd.
bool NamesOpenFile(const std::string& path, int fd) {
  struct stat file, open;
  return stat(path.c_str(), &file) == 0 && fstat(fd, &open) == 0 && SameIdentity(file, open);
}

}  // namespace

bool WriteStandardOutput(const std::string& text, std::string& error) {
  // errno is cleared first so that a failure which sets no error number reports "write failed"
  // rather than a stale earlier error.
  errno = 0;
  const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (!ok) error = std::string("cannot write standard output: ") + (errno != 0 ? std::strerror(errno) : "write failed");
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && SameIdentity(first, second);
}

bool IsStandardOutput(const std::string& path) { return NamesOpenFile(path, STDOUT_FILENO); }

bool IsStandardInput(const std::string& path) { return NamesOpenFile(path, STDIN_FILENO); }

}  // namespace orbalin::cli
