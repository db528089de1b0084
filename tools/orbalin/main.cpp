// orbalin: renders formula documents and shows what the engine makes of them.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/replacing_file.h"
#include "tools/orbalin/commands.h"

namespace {

using namespace orbalin::cli;

struct Command {
  const char* name;
  int (*run)(orbalin::Engine&, const Options&);
  unsigned options;
  const char* usage;
};

const Command kCommands[] = {
    {"render", RenderCommand, kWidthOption | kBackgroundOption | kColorOption | kEncodingOption | kOutputOption,
     "render [--width N] [--background RRGGBB] [--color RRGGBB] [--encoding auto|utf-8|cp1251] DOC [-o OUT.png]"},
    {"postfix", PostfixCommand, kEncodingOption, "postfix [--encoding auto|utf-8|cp1251] DOC"},
    {"items", ItemsCommand, kWidthOption | kEncodingOption, "items [--width N] [--encoding auto|utf-8|cp1251] DOC"},
};

// Ends the process as the signal would, without leaving a temporary file behind (the picture's, or
// the font cache's).
void OnEndingSignal(int signal) {
  gfx::RemoveTemporaryFiles();
  raise(signal);  // the default action again (SA_RESETHAND): the process ends by this signal
}

// A closed pipe, and a file that would pass the file-size limit (ulimit -f), are failed writes (status 1,
// with the reason), not the end of the process. Terminating and interrupting remove a temporary file
// first, unless the signal was ignored when the process started (as a shell does for a command it runs
// in the background).
void PrepareSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (const int ending : {SIGTERM, SIGINT}) {
    struct sigaction action {};
    if (sigaction(ending, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(ending, &action, nullptr);
  }
}

// The algebra asks for and gives back blocks of tens of megabytes, request after request. A run is one
// render: it keeps what it was given for the next request instead of handing it back to the system and
// having each new page zeroed and faulted in again (which took more time than the algebra itself).
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;  // the largest the C library keeps in its heap
constexpr int kKeptFreeTop = 1024 * 1024 * 1024;
void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
}

// Standard output going to a pipe is buffered as much as the pipe holds, so that an output the pipe can
// take whole goes in one write. A reader that stops early (as `head` does) then fails the run only when
// the output is larger than the pipe's buffer, never by how the two processes happened to take turns.
void BufferStandardOutputAsItsPipe() {
  struct stat out;
  if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISFIFO(out.st_mode)) return;
  const int capacity = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (capacity <= BUFSIZ) return;
  // The C library would ignore the size without a buffer of ours; stdout keeps it to the process's end.
  char* buffer = new char[static_cast<size_t>(capacity)];
  std::setvbuf(stdout, buffer, _IOFBF, static_cast<size_t>(capacity));
}

// Ends the process once a command is done, its output flushed, without destroying what the run holds:
// it is memory only (every file the command wrote is closed), which the system takes back whole faster
// than the run's engine would free it piece by piece.
[[noreturn]] void Leave(int status) {
  std::cout.flush();
  std::fflush(nullptr);
  _exit(status);
}

// Says, on standard error, which face draws a font that fontconfig could not find.
void SayFontStandIn(const gfx::FontStandIn& standIn) {
  std::cerr << "orbalin: the text of font \"" << standIn.name << "\" is drawn in " << standIn.family
            << ", which fontconfig chose in its place";
  if (!standIn.documented.empty()) std::cerr << " (" << standIn.documented << " is not installed)";
  std::cerr << "\n";
}

std::string UsageText() {
  std::string text = "usage:\n";
  for (const Command& command : kCommands) text += std::string("  orbalin ") + command.usage + "\n";
  return text + "DOC is a file or a pipe, or - for standard input, of at most " +
         std::to_string(kMaxDocumentBytes / (1024 * 1024)) +
         " MiB; -- ends the\n"
         "options (for a DOC whose name starts with -).\n"
         "render writes OUT.png (without -o: DOC with .png in place of its extension, beside it; - for\n"
         "standard output) and prints the picture's size; defaults: --width 800, --background FFFFFF,\n"
         "--color 000000.\n";
}

}  // namespace

int main(int argc, char** argv) {
  PrepareSignals();
  KeepFreedMemory();
  BufferStandardOutputAsItsPipe();
  gfx::ReportFontStandIns(SayFontStandIn);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) {
    std::cerr << UsageText();
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::string error;
    if (WriteStandardOutput(UsageText(), error)) return kExitOk;
    std::cerr << "orbalin: " << error << "\n";
    return kExitFailure;
  }
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    Options options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(args.begin() + 1, args.end()), command.options, options, error)) {
      std::cerr << "orbalin " << command.name << ": " << error << "\n  usage: orbalin " << command.usage << "\n";
      return kExitUsage;
    }
    try {
      orbalin::Engine engine;  // the run's own, left to the system by Leave
      Leave(command.run(engine, options));
    } catch (const std::bad_alloc&) {
      std::cerr << "orbalin " << command.name << ": out of memory\n";
    } catch (const std::exception& failure) {
      std::cerr << "orbalin " << command.name << ": " << failure.what() << "\n";
    }
    return kExitFailure;
  }
  std::cerr << "orbalin: unknown command '" << orbalin::PrintableName(args[0]) << "'\n" << UsageText();
  return kExitUsage;
}
