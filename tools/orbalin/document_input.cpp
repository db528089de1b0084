#include "base/cp1251.h"
#include "engine/engine.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {

namespace {

const std::string kUtf8ByteOrderMark = "\xEF\xBB\xBF";
const std::string kUtf16LittleEndianMark = "\xFF\xFE";
const std::string kUtf16BigEndianMark = "\xFE\xFF";

bool StartsWith(const std::string& bytes, const std::string& start) { return bytes.compare(0, start.size(), start) == 0; }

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

// UTF-8 to engine text.
bool FromUtf8(const std::string& body, std::string& text, std::string& error) {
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

// How Auto reads a text: as UTF-8 when it is UTF-8 holding a character beyond ASCII, else as
// windows-1251; but a text whose characters of several bytes outnumber its bytes that are not UTF-8 is
// UTF-8 spoilt by those bytes, which windows-1251 text, where such characters are rare accidents, never
// is. It is refused with the place of the first stray byte.
bool ChooseEncoding(const std::string& body, Encoding& encoding, std::string& error) {
  const Utf8Census census = CountUtf8(body);
  if (census.stray > 0 && census.stray < census.multiByte) {
    error = PlaceOf(body, census.firstStray) +
            ": a byte that is not UTF-8 in a text that otherwise is (--encoding cp1251 reads it as windows-1251)";
    return false;
  }
  encoding = census.stray == 0 && census.multiByte > 0 ? Encoding::Utf8 : Encoding::Cp1251;
  return true;
}

}  // namespace

bool DecodeDocument(const std::string& bytes, Encoding encoding, std::string& text, std::string& error) {
  // A UTF-16 mark makes Auto read the text as UTF-16; a UTF-8 mark is no part of the text in any encoding.
  const bool littleEndian = StartsWith(bytes, kUtf16LittleEndianMark);
  if (encoding == Encoding::Auto && (littleEndian || StartsWith(bytes, kUtf16BigEndianMark))) {
    std::string utf8;
    if (!Utf16ToUtf8(bytes.substr(kUtf16LittleEndianMark.size()), !littleEndian, utf8)) {
      error = PlaceOf(utf8, utf8.size()) + ": bytes that are not UTF-16";
      return false;
    }
    return FromUtf8(utf8, text, error);
  }
  const std::string body = StartsWith(bytes, kUtf8ByteOrderMark) ? bytes.substr(kUtf8ByteOrderMark.size()) : bytes;
  if (encoding == Encoding::Auto && !ChooseEncoding(body, encoding, error)) return false;
  if (encoding == Encoding::Cp1251) {
    text = WithEngineLineEnds(body);
    return true;
  }
  return FromUtf8(body, text, error);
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
