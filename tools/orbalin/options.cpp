#include <cctype>
#include <map>

#include "base/cp1251.h"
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

// The value of a hex digit (a decimal digit is one), -1 for any other character.
int DigitValue(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return c - '0';
  if (std::isxdigit(u)) return std::tolower(u) - 'a' + 10;
  return -1;
}

// A number written in the digits of Base only (no blank, no sign, no prefix), at most Limit: every
// number an option takes is read this one way.
bool ReadDigits(const std::string& text, int base, int64_t limit, int32_t& value) {
  if (text.empty()) return false;
  int64_t result = 0;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit < 0 || digit >= base) return false;
    result = result * base + digit;
    if (result > limit) return false;
  }
  value = static_cast<int32_t>(result);
  return true;
}

constexpr int kColorDigits = 6;

// Six hex digits RRGGBB, with or without a leading "#".
bool ReadColor(std::string text, int32_t& color) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  return text.size() == kColorDigits && ReadDigits(text, 16, 0xFFFFFF, color);
}

bool SetOption(unsigned bit, const std::string& value, Options& options, std::string& error) {
  switch (bit) {
    case kWidthOption:
      // Checked before anything is read: a wider drawing cannot be made.
      if (!ReadDigits(value, 10, WidestDrawingWidth(), options.width) || options.width < 1) {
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
      options.output = value;
      return true;
  }
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, unsigned accepted, Options& options, std::string& error) {
  bool haveDocument = false, optionsEnded = false;
  std::map<unsigned, std::string> given;  // the value of each option given so far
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
    // A second value would silently win over the first: whichever the user meant, it is a mistake.
    if (const auto earlier = given.find(option->bit); earlier != given.end()) {
      error = std::string(option->name) + " given twice: " + Quoted(earlier->second) + " and " + Quoted(value);
      return false;
    }
    given[option->bit] = value;
    if (!SetOption(option->bit, value, options, error)) return false;
  }
  if (!haveDocument) {
    error = "no document given (a file name, or - for standard input)";
    return false;
  }
  return true;
}

}  // namespace orbalin::cli
