#include <cctype>

#include "base/cp1251.h"
#include "base/numbers.h"
#include "engine/engine.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {

namespace {

struct OptionName {
  const char* name;
  unsigned bit;
};

const OptionName kOptionNames[] = {
    {"--width", kWidthOption},       {"--background", kBackgroundOption}, {"--color", kColorOption},
    {"--encoding", kEncodingOption}, {"-o", kOutputOption},
};

struct EncodingName {
  const char* name;
  Encoding encoding;
};

const EncodingName kEncodingNames[] = {
    {"auto", Encoding::Auto}, {"utf-8", Encoding::Utf8}, {"cp1251", Encoding::Cp1251}};

// An argument quoted in a message.
std::string Quoted(const std::string& arg) { return "'" + PrintableName(arg) + "'"; }

// Six hex digits RRGGBB, with or without a leading "#".
bool ReadColor(std::string text, int32_t& color) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6) return false;
  int32_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    value = value * 16 + digit;
  }
  color = value;
  return true;
}

bool SetOption(unsigned bit, const std::string& value, Options& options, std::string& error) {
  switch (bit) {
    case kWidthOption:
      // Checked before anything is read: a wider drawing cannot be made.
      if (!ReadInteger(value, options.width) || options.width < 1 || options.width > WidestDrawingWidth()) {
        error = "--width needs a whole number of pixels from 1 to " + std::to_string(WidestDrawingWidth()) +
                ", not " + Quoted(value);
        return false;
      }
      return true;
    case kBackgroundOption:
    case kColorOption:
      if (!ReadColor(value, bit == kColorOption ? options.color : options.background)) {
        error = std::string(bit == kColorOption ? "--color" : "--background") + " needs a colour RRGGBB, not " +
                Quoted(value);
        return false;
      }
      return true;
    case kEncodingOption:
      for (const EncodingName& entry : kEncodingNames) {
        if (value == entry.name) {
          options.encoding = entry.encoding;
          return true;
        }
      }
      error = "--encoding is auto, utf-8 or cp1251, not " + Quoted(value);
      return false;
    default:
      // An empty name (as from -o "$OUT" with OUT unset) would otherwise mean the default name.
      if (value.empty()) {
        error = "-o needs a file name (or - for standard output), not an empty one";
        return false;
      }
      if (!options.output.empty()) {
        error = "-o given twice: " + Quoted(options.output) + " and " + Quoted(value);
        return false;
      }
      options.output = value;
      return true;
  }
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, unsigned accepted, Options& options, std::string& error) {
  bool haveDocument = false, optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == kEndOfOptions && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      if (haveDocument) {
        error = "one document only: " + Quoted(arg) + " is one too many";
        return false;
      }
      options.document = arg;
      haveDocument = true;
      continue;
    }
    std::string value;
    bool valueGiven = false;
    const std::size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      valueGiven = true;
    }
    const OptionName* option = nullptr;
    for (const OptionName& entry : kOptionNames)
      if (arg == entry.name) option = &entry;
    if (option == nullptr || (option->bit & accepted) == 0) {
      error = "unknown option " + Quoted(arg);
      return false;
    }
    if (!valueGiven) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (!SetOption(option->bit, value, options, error)) return false;
  }
  if (!haveDocument) {
    error = "no document given (a file name, or - for standard input)";
    return false;
  }
  return true;
}

}  // namespace orbalin::cli
