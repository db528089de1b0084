#pragma once
// Runs a piece of a test in a child process with a time limit, so that a crash or a hang ends the
// child, not the test program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace orbalin {

struct ChildEnd {
  bool exited = false;  // ended by _exit with Status; otherwise killed by Signal (SIGALRM: out of time)
  int status = -1;
  int signal = 0;

  bool Succeeded() const { return exited && status == 0; }
  std::string Describe() const {
    if (exited) return "exited with status " + std::to_string(status);
    return signal == SIGALRM ? std::string("ran out of time") : "killed by signal " + std::to_string(signal);
  }
};

// Body's result is the child's exit status. Output is flushed first so that the child does not
// write the parent's buffers again.
inline ChildEnd RunInChild(const std::function<int()>& body, unsigned seconds = 60) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    _exit(body());
  }
  ChildEnd end;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return end;
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

}  // namespace orbalin
