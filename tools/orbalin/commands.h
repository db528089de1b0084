#pragma once
// The command-line host: options shared by every command, reading a document into engine text, and
// the commands themselves (one function each, listed in the command table of main.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tools/common/document_reader.h"

namespace orbalin::cli {

enum class Encoding { Auto, Utf8, Cp1251 };

struct Options {
  int32_t width = 800;
  int32_t background = 0xFFFFFF;  // 0xRRGGBB
  int32_t color = 0x000000;
  Encoding encoding = Encoding::Auto;
  std::string document;  // a file name, or "-" for standard input
  std::string output;    // -o: a file name, or "-" for standard output
};

// The name of standard input (as DOC) and standard output (as -o).
constexpr const char* kStandardStream = "-";
// The argument after which every argument is a document name, even one that starts with "-".
constexpr const char* kEndOfOptions = "--";

// The options a command accepts, as a set of bits.
enum OptionBits : unsigned {
  kWidthOption = 1,
  kBackgroundOption = 2,
  kColorOption = 4,
  kEncodingOption = 8,
  kOutputOption = 16,
};

// Reads the arguments after the command name. False with a message in Error on a usage error.
bool ParseOptions(const std::vector<std::string>& args, unsigned accepted, Options& options, std::string& error);

// Raw document bytes to engine text: UTF-8 converted to windows-1251, every line end (CR LF, LF or CR)
// made a CR, or a CR LF pair in a document wrapped in "<ff" (the engine deletes those pairs). A UTF-8
// byte-order mark is dropped. Auto reads a text behind a UTF-16 mark as UTF-16, valid UTF-8 holding a
// non-ASCII character as UTF-8, and refuses UTF-8 with a few stray bytes (fewer than its characters of
// several bytes); anything else is windows-1251. False with a message naming the line and column of the
// first character that cannot be read or converted.
bool DecodeDocument(const std::string& bytes, Encoding encoding, std::string& text, std::string& error);
// The document's bytes come through the reader every tool shares.
using orbalin::kMaxDocumentBytes;
using orbalin::ReadDocumentBytes;
// Reads Options.document (a file or "-") and decodes it.
bool ReadDocument(const Options& options, std::string& text, std::string& error);

// Writes Text to standard output and flushes it. False with "cannot write standard output: why" in
// Error when it cannot be written.
bool WriteStandardOutput(const std::string& text, std::string& error);
// True when both paths name one existing file (also through links).
bool SameFile(const std::string& a, const std::string& b);
// True when Path names the file that standard output writes to.
bool IsStandardOutput(const std::string& path);
// True when Path names the file that standard input reads from.
bool IsStandardInput(const std::string& path);

// Engine text for the terminal: UTF-8, each CR a line end, any other byte below 32 written as \xNN.
std::string ToDisplayText(const std::string& text);

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int PostfixCommand(Engine& engine, const Options& options);
int RenderCommand(Engine& engine, const Options& options);
int ItemsCommand(Engine& engine, const Options& options);

}  // namespace orbalin::cli
