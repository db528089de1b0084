#include "base/cp1251.h"
#include "engine/engine.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {

namespace {

const std::string kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool HasNonAscii(const std::string& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// "line L, column C" of the byte at Offset: lines end at CR LF, LF or CR; columns count characters.
std::string PlaceOf(const std::string& bytes, std::size_t offset) {
  long line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < offset && bytes[i + 1] == '\n') ++i;
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Every line end (CR LF, LF or CR) made a CR. Inside the "<ff" wrapper, whose body the engine joins
// into one line by deleting its CR LF pairs, every line end is made a CR LF pair instead.
std::string WithEngineLineEnds(const std::string& text) {
  const std::string lineEnd = IsWrappedDocument(text) ? "\r\n" : "\r";
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n')
      result += lineEnd;
    else
      result += text[i];
  }
  return result;
}

}  // namespace

bool DecodeDocument(const std::string& bytes, Encoding encoding, std::string& text, std::string& error) {
  if (encoding == Encoding::Auto)
    encoding = IsValidUtf8(bytes) && HasNonAscii(bytes) ? Encoding::Utf8 : Encoding::Cp1251;
  if (encoding == Encoding::Cp1251) {
    text = WithEngineLineEnds(bytes);
    return true;
  }
  const std::string body =
      bytes.compare(0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) == 0 ? bytes.substr(kUtf8ByteOrderMark.size())
                                                                          : bytes;
  std::string converted;
  std::size_t badOffset = 0;
  if (!Utf8ToCp1251(body, converted, badOffset)) {
    error = PlaceOf(body, badOffset) + ": " +
            (IsValidUtf8(body) ? "a character that windows-1251 cannot hold" : "bytes that are not UTF-8");
    return false;
  }
  text = WithEngineLineEnds(converted);
  return true;
}

bool ReadDocument(const Options& options, std::string& text, std::string& error) {
  std::string bytes;
  if (!ReadDocumentBytes(options.document, bytes, error)) return false;
  if (!DecodeDocument(bytes, options.encoding, text, error)) {
    error = PrintableName(options.document) + ": " + error;
    return false;
  }
  return true;
}

std::string ToDisplayText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string result, plain;
  auto flush = [&]() {
    result += Cp1251ToUtf8(plain);
    plain.clear();
  };
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      flush();
      result += '\n';
    } else if (byte < 32) {
      flush();
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 15];
    } else {
      plain += c;
    }
  }
  flush();
  return result;
}

}  // namespace orbalin::cli
