#pragma once
// The font files that font names resolved to, kept in a small file in the user's cache folder, so that
// a process that draws text need not load the font configuration (which parses dozens of XML files)
// only to find the same two or three files again.
//
// The file holds, beside the answers, a stamp of everything the answers depend on: the configuration
// library's version, the environment variables it reads, the program name, and the state on disk
// (device, inode, size, modification and change times, or absence) of every configuration file it
// loaded, of the folders holding them, of the user's configuration places, of every font folder and of
// the font files named. An answer is used only when the file holds every stamp (the version, the
// program, each variable, at least one configuration file, each of the user's configuration places and
// each font file named) and each still holds; a file that does not read back whole (its checksum), or
// that is no regular file, is ignored. The file is replaced whole (a ReplacingFile), or not at all when it
// cannot be written.
#include <map>
#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace gfx {

struct FontFile {
  std::string path;
  int index = 0;
};

class FontFileCache {
 public:
  // Path: the cache file; empty for none (nothing is read or written).
  explicit FontFileCache(std::string path);

  // The file Family resolved to when the cache file was written, if the configuration is unchanged.
  bool Find(const std::string& family, FontFile& file);
  // Keeps what Family resolved to in Config (null: the current configuration) and writes the cache file
  // again. Config must have been loaded after Loaded (a time in nanoseconds since the epoch): when
  // anything stamped changed since then, nothing is written.
  void Remember(const std::string& family, const FontFile& file, long long loaded, FcConfig* config = nullptr);

 private:
  void Load();

  std::string path_;
  bool loaded_ = false;
  std::map<std::string, FontFile> files_;  // valid answers
};

// $XDG_CACHE_HOME/orbalin/font-files (an absolute XDG_CACHE_HOME only), else
// $HOME/.cache/orbalin/font-files; empty without either.
std::string DefaultFontFileCachePath();

// The time now in nanoseconds since the epoch (the clock that stamps files).
long long FileClockNow();

// Opens Path for reading when it is a regular file, without waiting on a FIFO or a device, and sets
// Size to its size; -1 for anything else.
int OpenRegularFile(const std::string& path, long long& size);

}  // namespace gfx
