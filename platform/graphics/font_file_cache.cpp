#include "platform/graphics/font_file_cache.h"

#include "platform/graphics/replacing_file.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

namespace gfx {

namespace {

constexpr const char* kHeader = "orbalin font files 2";
constexpr size_t kMaxCacheBytes = 1 << 20;  // a larger file is not ours
constexpr size_t kMaxFamilies = 64;          // answers kept in the file; later ones are not written
// A stamped file changed this close to the configuration's loading (or after it) may not be what was
// loaded: nothing is written then.
constexpr long long kRacyNanoseconds = 2'000'000'000;
// What the configuration library reads from the environment, and where a user's configuration goes.
const char* const kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                    "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",     "FC_LANG",
                                    "LC_ALL",          "LC_CTYPE",        "LANG",               "LANGUAGE"};

bool OneLine(const std::string& text) { return text.find_first_of("\n\r") == std::string::npos; }
bool OneField(const std::string& text) { return OneLine(text) && text.find('\t') == std::string::npos; }

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string ProgramName() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  const std::string path(buffer, static_cast<size_t>(length));
  return path.substr(path.rfind('/') + 1);
}

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The stamps of paths: a loaded configuration file, or any other path the answers depend on.
constexpr const char* kConfigKind = "config";
constexpr const char* kPathKind = "path";

// A path's state on disk, stamped as Kind; Changed is its latest modification or change time (0 when
// absent).
std::string PathStamp(const std::string& kind, const std::string& path, long long& changed) {
  struct stat s;
  changed = 0;
  if (stat(path.c_str(), &s) != 0) return kind + "\t" + path + "\tabsent";
  changed = std::max(Nanoseconds(s.st_mtim), Nanoseconds(s.st_ctim));
  char state[160];
  std::snprintf(state, sizeof state, "%" PRIuMAX ":%" PRIuMAX ":%" PRIdMAX ":%lld:%lld", static_cast<uintmax_t>(s.st_dev),
                static_cast<uintmax_t>(s.st_ino), static_cast<intmax_t>(s.st_size), Nanoseconds(s.st_mtim),
                Nanoseconds(s.st_ctim));
  return kind + "\t" + path + "\t" + state;
}

bool StartsWithField(const std::string& line, const std::string& field) {
  return line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == '\t';
}

// The path a path stamp names; empty for another line.
std::string StampedPath(const std::string& line) {
  for (const char* kind : {kConfigKind, kPathKind}) {
    if (!StartsWithField(line, kind)) continue;
    const size_t start = std::strlen(kind) + 1, end = line.find('\t', start);
    return end == std::string::npos ? "" : line.substr(start, end - start);
  }
  return "";
}

// The stamp lines that do not name a path, as they are now.
std::vector<std::string> ProcessStamps() {
  std::vector<std::string> lines = {"version\t" + std::to_string(FcGetVersion()), "program\t" + ProgramName()};
  for (const char* name : kEnvironment) {
    const char* value = std::getenv(name);
    lines.push_back(std::string("env\t") + name + (value ? std::string("\t=") + value : std::string("\tunset")));
  }
  return lines;
}

// The part of a stamp that says what it stamps (the kind, and the variable's name).
std::string StampKey(const std::string& stamp) {
  return stamp.substr(0, stamp.find('\t', StartsWithField(stamp, "env") ? 4 : 0));
}

// The line as it would be stamped now; empty for a line that is no stamp.
std::string Restamped(const std::string& line) {
  const std::string path = StampedPath(line);
  if (!path.empty()) {
    long long changed = 0;
    return PathStamp(line.substr(0, line.find('\t')), path, changed);
  }
  for (const std::string& stamp : ProcessStamps())
    if (StartsWithField(line, StampKey(stamp))) return stamp;
  return "";
}

void AddAll(FcStrList* list, std::set<std::string>& paths) {
  if (!list) return;
  while (FcChar8* path = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(path));
  FcStrListDone(list);
}

std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Where a user's configuration goes, whether or not the configuration loaded any of it.
std::vector<std::string> UserConfigurationPlaces() {
  const std::string home = Env("HOME"), xdg = Env("XDG_CONFIG_HOME");
  const std::string userConfig = (xdg.empty() ? home + "/.config" : xdg) + "/fontconfig";
  return {userConfig, userConfig + "/fonts.conf", userConfig + "/conf.d", home + "/.fonts.conf",
          home + "/.fonts.conf.d"};
}

std::set<std::string> ConfigurationFiles(FcConfig* config) {
  std::set<std::string> files;
  AddAll(FcConfigGetConfigFiles(config), files);
  return files;
}

// Every other path the configuration's answers depend on, with the font files named.
std::set<std::string> OtherStampedPaths(FcConfig* config, const std::set<std::string>& configFiles,
                                        const std::map<std::string, FontFile>& files) {
  std::set<std::string> paths;
  for (const std::string& file : configFiles) paths.insert(Parent(file));
  AddAll(FcConfigGetConfigDirs(config), paths);
  AddAll(FcConfigGetFontDirs(config), paths);
  for (const std::string& place : UserConfigurationPlaces()) paths.insert(place);
  for (const auto& entry : files) paths.insert(entry.second.path);
  for (const std::string& file : configFiles) paths.erase(file);
  return paths;
}

// Whether the stamps read cover everything the answers depend on that can be known without loading the
// configuration; a file short of any is not one this program wrote.
bool StampsComplete(const std::set<std::string>& keys, const std::set<std::string>& paths, size_t configFiles,
                    const std::map<std::string, FontFile>& files) {
  if (configFiles == 0) return false;
  for (const std::string& stamp : ProcessStamps())
    if (keys.count(StampKey(stamp)) == 0) return false;
  for (const std::string& place : UserConfigurationPlaces())
    if (paths.count(place) == 0) return false;
  for (const auto& entry : files)
    if (paths.count(entry.second.path) == 0) return false;
  return true;
}

uint64_t Checksum(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string ChecksumLine(const std::string& body) {
  char line[32];
  std::snprintf(line, sizeof line, "sum\t%016" PRIx64, Checksum(body));
  return line;
}

// True when a file of Size bytes is within the process's limit of file sizes.
bool WithinFileSizeLimit(size_t size) {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

// Replaces Path with Text whole, or leaves it as it was (and nothing beside it). A text beyond the
// file-size limit is not written at all: the write would fail, or end a process that does not ignore
// SIGXFSZ.
void WriteAtomically(const std::string& path, const std::string& text) {
  if (!WithinFileSizeLimit(text.size())) return;
  const std::string folder = Parent(path);
  mkdir(Parent(folder).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  ReplacingFile file;
  std::string why;
  if (file.Start(path, 0600, why) && std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size())
    file.Finish(false, why);
}

// The whole of a regular file of at most MaxBytes; empty for anything else.
std::string ReadRegularFile(const std::string& path, size_t maxBytes) {
  long long size = 0;
  const int fd = OpenRegularFile(path, size);
  if (fd < 0) return "";
  std::string text;
  if (size > 0 && static_cast<unsigned long long>(size) <= maxBytes) {
    text.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < text.size()) {  // each pass reads, is interrupted, or stops
      const ssize_t n = read(fd, &text[got], text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  return text;
}

}  // namespace

FontFileCache::FontFileCache(std::string path) : path_(std::move(path)) {}

void FontFileCache::Load() {
  loaded_ = true;
  if (path_.empty()) return;
  const std::string text = ReadRegularFile(path_, kMaxCacheBytes);
  if (text.empty() || text.back() != '\n') return;
  const size_t lastLine = text.rfind('\n', text.size() - 2);
  if (lastLine == std::string::npos) return;
  const std::string body = text.substr(0, lastLine + 1);
  if (text.compare(lastLine + 1, std::string::npos, ChecksumLine(body) + "\n") != 0) return;
  std::istringstream lines(body);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return;
  std::map<std::string, FontFile> files;
  std::set<std::string> keys, paths;
  size_t configFiles = 0;
  while (std::getline(lines, line)) {
    if (StartsWithField(line, "font")) {
      std::istringstream fields(line.substr(5));
      std::string family, index, file;
      if (!std::getline(fields, family, '\t') || !std::getline(fields, index, '\t') || !std::getline(fields, file))
        return;
      files[family] = {file, std::atoi(index.c_str())};
      continue;
    }
    if (Restamped(line) != line) return;  // something the answers depend on has changed
    keys.insert(StampKey(line));
    paths.insert(StampedPath(line));
    configFiles += StartsWithField(line, kConfigKind);
  }
  if (StampsComplete(keys, paths, configFiles, files)) files_ = std::move(files);
}

bool FontFileCache::Find(const std::string& family, FontFile& file) {
  if (!loaded_) Load();
  const auto found = files_.find(family);
  if (found == files_.end()) return false;
  file = found->second;
  return true;
}

void FontFileCache::Remember(const std::string& family, const FontFile& file, long long loaded, FcConfig* config) {
  if (!loaded_) Load();
  if (files_.size() >= kMaxFamilies && files_.count(family) == 0) return;
  files_[family] = file;
  if (path_.empty()) return;
  std::string body = std::string(kHeader) + "\n";
  for (const std::string& stamp : ProcessStamps()) {
    if (!OneLine(stamp)) return;
    body += stamp + "\n";
  }
  const std::set<std::string> configFiles = ConfigurationFiles(config);
  if (configFiles.empty()) return;  // nothing could vouch for the answers
  for (const auto& [kind, paths] : {std::pair{kConfigKind, configFiles},
                                    std::pair{kPathKind, OtherStampedPaths(config, configFiles, files_)}}) {
    for (const std::string& path : paths) {
      long long changed = 0;
      const std::string stamp = PathStamp(kind, path, changed);
      if (!OneField(path) || changed >= loaded - kRacyNanoseconds) return;
      body += stamp + "\n";
    }
  }
  for (const auto& entry : files_) {
    if (!OneField(entry.first) || !OneField(entry.second.path)) return;
    body += "font\t" + entry.first + "\t" + std::to_string(entry.second.index) + "\t" + entry.second.path + "\n";
  }
  WriteAtomically(path_, body + ChecksumLine(body) + "\n");
}

std::string DefaultFontFileCachePath() {
  std::string xdg = Env("XDG_CACHE_HOME");
  const std::string home = Env("HOME");
  // A relative folder is ignored, as the base-directory convention says.
  if (!xdg.empty() && xdg.front() != '/') xdg.clear();
  if (xdg.empty() && home.empty()) return "";
  const std::string program = ProgramName();
  if (program.empty() || !OneField(program)) return "";
  return (xdg.empty() ? home + "/.cache" : xdg) + "/orbalin/font-files-" + program;
}

int OpenRegularFile(const std::string& path, long long& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  size = static_cast<long long>(info.st_size);
  return fd;
}

long long FileClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace gfx
