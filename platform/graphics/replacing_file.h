#pragma once
// A file written whole or not at all: it is written under no name and takes the place of its target
// only once complete, so that a failure, or an end of the process at any moment, leaves the target as
// it was and nothing beside it.
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace gfx {

// The file that is to replace Target (a path whose symbolic links are resolved: a link would be
// replaced, not followed). It has no name while it is written, where the folder's file system can make
// such a file; elsewhere it has a short hidden name (".orbalin-PID-N"), removed when the file is given
// up and by RemoveTemporaryFiles.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // gives up a file that was not put in place
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the file in Target's folder with the permission bits Mode (less the process's umask). False
  // with the system's reason in Why.
  bool Start(const std::string& target, mode_t mode, std::string& why);
  // The stream it is written through, open after Start succeeded.
  std::FILE* Stream() const { return file_; }
  // Flushes the stream, and the file to the disk when Durable, then puts the file in Target's place.
  // False with the system's reason in Why; the file is then given up.
  bool Finish(bool durable, std::string& why);

 private:
  void GiveUp();

  int folder_ = -1;
  std::string name_;  // Target's name within its folder
  bool unnamed_ = false;
  int pending_ = -1;  // the record of its temporary name, when it has one
  std::FILE* file_ = nullptr;
};

// Removes the hidden temporary files that files are being written to, if there are any. Safe to call
// in a signal handler (a host's handler of the signals that end it calls it before the process ends).
void RemoveTemporaryFiles();

}  // namespace gfx
