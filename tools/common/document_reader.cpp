#include "tools/common/document_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/cp1251.h"

namespace orbalin {

namespace {

std::string SystemReason() { return std::strerror(errno); }

std::string TooLargeReason() {
  return "larger than the " + std::to_string(kMaxDocumentBytes / (1024 * 1024)) + " MiB a document may have";
}

// A FIFO that was opened without waiting: when no program writes to it, nothing will ever come.
// False with the reason when there is no writer; otherwise the FIFO is made blocking again, with the
// first byte (if one came at once) in Bytes.
bool ExpectWriter(int fd, std::string& bytes, std::string& why) {
  char first;
  const ssize_t n = read(fd, &first, 1);
  if (n == 0) {
    why = "no program writes to it";
    return false;
  }
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
    why = SystemReason();
    return false;
  }
  if (n == 1) bytes += first;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

// Reads the open document: a regular file, a pipe or (on standard input) a terminal, of at most
// kMaxDocumentBytes. A socket is read as a pipe is (a host may start the command with one on its
// standard input).
bool ReadBounded(int fd, bool standardInput, std::string& bytes, std::string& why) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    why = SystemReason();
    return false;
  }
  const bool pipe = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
  if (S_ISDIR(info.st_mode)) {
    why = "it is a directory";
    return false;
  }
  if (!S_ISREG(info.st_mode) && !pipe && !(standardInput && isatty(fd))) {
    why = "it is neither a regular file nor a pipe";
    return false;
  }
  if (S_ISREG(info.st_mode) && info.st_size > static_cast<off_t>(kMaxDocumentBytes)) {
    why = TooLargeReason();
    return false;
  }
  if (S_ISFIFO(info.st_mode) && !standardInput && !ExpectWriter(fd, bytes, why)) return false;
  constexpr std::size_t kChunk = 64 * 1024;
  char chunk[kChunk];
  while (bytes.size() <= kMaxDocumentBytes) {
    const ssize_t n = read(fd, chunk, std::min(kChunk, kMaxDocumentBytes + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = SystemReason();
      return false;
    }
    if (n == 0) return true;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  why = TooLargeReason();
  return false;
}

// Reads Document, standard input when StandardInput.
bool ReadNamedDocument(const std::string& document, bool standardInput, std::string& bytes, std::string& error) {
  // Without waiting: opening a FIFO that has no writer would otherwise block for ever.
  const int fd = standardInput ? STDIN_FILENO : open(document.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  std::string why;
  const bool ok = fd >= 0 ? ReadBounded(fd, standardInput, bytes, why) : (why = SystemReason(), false);
  if (fd >= 0 && !standardInput) close(fd);
  if (!ok) error = "cannot read " + (standardInput ? std::string("standard input") : PrintableName(document)) + ": " + why;
  return ok;
}

}  // namespace

bool ReadDocumentBytes(const std::string& document, std::string& bytes, std::string& error) {
  return ReadNamedDocument(document, document == "-", bytes, error);
}

bool ReadDocumentFile(const std::string& path, std::string& bytes, std::string& error) {
  return ReadNamedDocument(path, false, bytes, error);
}

}  // namespace orbalin
