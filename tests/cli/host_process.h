#pragma once
// The command-line host in a child process of the test, for what a shell cannot set up: a socket on
// its standard input, a kernel that refuses files without a name, a signal while it writes, a limit of
// file sizes in bytes.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace orbalin {

// The open flag that asks for a file without a name (O_TMPFILE is it together with O_DIRECTORY).
constexpr unsigned kUnnamedFileFlag = O_TMPFILE & ~O_DIRECTORY;

// Makes the kernel refuse every open that asks for a file without a name, with the error a file
// system that cannot make one gives. False when the filter cannot be set.
inline bool RefuseUnnamedFiles() {
  // The low half of openat's flags argument.
  constexpr unsigned kFlagsLow =
      offsetof(struct seccomp_data, args[2]) + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsLow),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFileFlag, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Starts Binary with Args: standard input from Input, standard output and error into the files named
// (created or emptied), every signal at its default and none held back, as in a shell's foreground.
// With RefuseUnnamed, files without a name are refused it; FileSizeLimit is its limit of file sizes in
// bytes (RLIMIT_FSIZE); Environment holds NAME=VALUE settings added to its environment. Traced, it stops
// at its start for this process to trace it (see SignalWhileWritingIn). The child's process number, or -1.
inline pid_t StartHost(const std::string& binary, const std::vector<std::string>& args, int input,
                       const std::string& out, const std::string& err, bool refuseUnnamed,
                       rlim_t fileSizeLimit = RLIM_INFINITY, std::vector<std::string> environment = {},
                       bool traced = false) {
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (outFd < 0 || errFd < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
      dup2(errFd, STDERR_FILENO) < 0)
    _exit(126);
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (refuseUnnamed && !RefuseUnnamedFiles()) _exit(126);
  for (std::string& setting : environment) putenv(setting.data());
  const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
  if (fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

// The child's wait status once it ends; past Limit it is killed and the status is -1.
inline int WaitForHost(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status;
}

}  // namespace orbalin
