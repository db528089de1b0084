#include "platform/graphics/replacing_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace gfx {

namespace {

// Every signal held back from construction to destruction, so that a signal handler never sees a
// temporary name half made or half removed.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// A temporary name is short whatever the target's name ("." and the process number and a count), so
// that it fits wherever the target's name fits; it is hidden, and the count finds a free one.
constexpr std::size_t kTemporaryNameSize = 48;
constexpr int kTemporaryNameAttempts = 100;

void MakeTemporaryName(int attempt, char (&name)[kTemporaryNameSize]) {
  std::snprintf(name, sizeof name, ".orbalin-%ld-%d", static_cast<long>(getpid()), attempt);
}

// The temporary files written under a name of their own, for RemoveTemporaryFiles: a few at once, from
// any threads. A record's folder is kFree, kTaken while its name is being made, or the open folder
// that holds the file named Name.
constexpr int kFree = -1, kTaken = -2;
struct PendingName {
  std::atomic<int> folder{kFree};
  char name[kTemporaryNameSize];
};
constexpr int kPendingNames = 8;
PendingName pendingNames[kPendingNames];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the records");

// A new file with a temporary name in Folder, opened for writing, and the record of its name (Pending).
int CreateNamedTemporary(int folder, mode_t mode, int& pending) {
  SignalsHeld held;
  for (pending = 0; pending < kPendingNames; ++pending) {
    int free = kFree;
    if (pendingNames[pending].folder.compare_exchange_strong(free, kTaken)) break;
  }
  if (pending == kPendingNames) {
    pending = -1;
    errno = EAGAIN;
    return -1;
  }
  PendingName& record = pendingNames[pending];
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    MakeTemporaryName(attempt, record.name);
    const int fd = openat(folder, record.name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) {
      record.folder = folder;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  const int reason = errno;
  record.folder = kFree;
  pending = -1;
  errno = reason;
  return -1;
}

// Gives the unnamed file Fd the temporary name Name in Folder (a link cannot replace a file, a rename
// can). Through /proc, which needs no privilege, else by the descriptor itself.
bool LinkUnnamed(int fd, int folder, char (&name)[kTemporaryNameSize]) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    MakeTemporaryName(attempt, name);
    if (linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == ENOENT && linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// True when the folder's file system (or the system) cannot make a file without a name.
bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The folder of Target (open, for the calls relative to it) and Target's name within it.
int OpenFolderOf(const std::string& target, std::string& name) {
  const std::size_t slash = target.rfind('/');
  name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::string SystemReason() { return std::strerror(errno); }

}  // namespace

ReplacingFile::~ReplacingFile() { GiveUp(); }

bool ReplacingFile::Start(const std::string& target, mode_t mode, std::string& why) {
  GiveUp();
  folder_ = OpenFolderOf(target, name_);
  if (folder_ < 0) {
    why = SystemReason();
    return false;
  }
  int fd = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  unnamed_ = fd >= 0;
  if (!unnamed_ && RefusesUnnamedFiles(errno)) fd = CreateNamedTemporary(folder_, mode, pending_);
  if (fd >= 0 && (file_ = fdopen(fd, "wb")) == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
  }
  if (file_ == nullptr) {
    why = SystemReason();
    GiveUp();
    return false;
  }
  return true;
}

bool ReplacingFile::Finish(bool durable, std::string& why) {
  bool ok = file_ != nullptr && std::fflush(file_) == 0 && !std::ferror(file_) &&
            (!durable || fsync(fileno(file_)) == 0);
  if (ok) {
    // With every signal held, so that no temporary name is left behind by a signal the process handles.
    SignalsHeld held;
    char linked[kTemporaryNameSize];
    ok = !unnamed_ || LinkUnnamed(fileno(file_), folder_, linked);
    const char* temporary = unnamed_ ? linked : pendingNames[pending_].name;
    if (ok) ok = renameat(folder_, temporary, folder_, name_.c_str()) == 0;
    const int reason = errno;
    if (!ok && unnamed_) unlinkat(folder_, temporary, 0);
    if (ok && pending_ >= 0) {  // its name is the target's now
      pendingNames[pending_].folder = kFree;
      pending_ = -1;
    }
    errno = reason;
  }
  if (!ok) {
    why = SystemReason();
    GiveUp();
    return false;
  }
  // Whole (and, when asked, on the disk): closing the file has nothing left to report.
  std::fclose(file_);
  file_ = nullptr;
  close(folder_);
  folder_ = -1;
  return true;
}

void ReplacingFile::GiveUp() {
  const int reason = errno;
  if (pending_ >= 0) {
    SignalsHeld held;
    unlinkat(folder_, pendingNames[pending_].name, 0);
    pendingNames[pending_].folder = kFree;
    pending_ = -1;
  }
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (folder_ >= 0) close(folder_);
  folder_ = -1;
  errno = reason;
}

void RemoveTemporaryFiles() {
  const int reason = errno;
  for (PendingName& record : pendingNames) {
    int folder = record.folder.load();
    if (folder < 0) continue;
    unlinkat(folder, record.name, 0);
    record.folder.compare_exchange_strong(folder, kFree);
  }
  errno = reason;
}

}  // namespace gfx
