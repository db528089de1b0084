/*
 * Converts between windows-1251 bytes and Unicode, and between UTF-8, UTF-16 and windows-1251
 * text. Bytes below 0x80 are ASCII, 0xC0 and up map by offset onto Cyrillic, and the 64 bytes
 * between come from kHighHalf, which the reverse lookup scans. Every UTF-8 reader here goes
 * through DecodeUtf8, which rejects overlong forms, surrogates and values past U+10FFFF, so
 * Utf8ToCp1251, CountUtf8 and PrintableName agree on what counts as valid.
 */
#include "base/cp1251.h"

namespace orbalin {
namespace {

// Unicode of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457};

// The byte count follows the value: U+0410 is below 0x800, so it is written as 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at I; returns its length, or 0 when the bytes are not valid UTF-8.
std::size_t DecodeUtf8(const std::string& text, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  std::size_t length;
  char32_t min;
  if (b0 < 0x80) { c = b0; return 1; }
  if ((b0 & 0xE0) == 0xC0) { length = 2; c = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { length = 3; c = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { length = 4; c = b0 & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut short by the end of the text fails here, before any continuation byte past the
  // end is read.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // min rejects overlong forms: 0xC0 0x80 builds 0, below 0x80, so it fails even though its bytes
  // are well formed.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// Covers C0 controls, DEL and the C1 range U+0080 to U+009F.
bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void AppendEscaped(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  // For example, 0xC1 gives 0x0411.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

bool UnicodeToCp1251(char32_t c, char& byte) {
  if (c < 0x80) { byte = static_cast<char>(c); return true; }
  if (c >= 0x0410 && c <= 0x044F) { byte = static_cast<char>(0xC0 + (c - 0x0410)); return true; }
  for (int k = 0; k < 64; ++k) {
    // U+FFFD is skipped so that no character maps back to the undefined byte 0x98.
    if (kHighHalf[k] == c && c != 0xFFFD) { byte = static_cast<char>(0x80 + k); return true; }
  }
  return false;
}

std::string Cp1251ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

// Out holds the bytes converted so far, and badOffset is written only on failure.
bool Utf8ToCp1251(const std::string& text, std::string& out, std::size_t& badOffset) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, i, c);
    char byte = 0;
    if (length == 0 || !UnicodeToCp1251(c, byte)) {
      badOffset = i;
      return false;
    }
    out += byte;
    i += length;
  }
  return true;
}

bool IsValidUtf8(const std::string& text) { return CountUtf8(text).stray == 0; }

Utf8Census CountUtf8(const std::string& text) {
  Utf8Census census;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, i, c);
    // The post-increment test holds only on the first stray byte, so firstStray keeps its offset
    // while later strays only add to the count.
    if (length == 0 && census.stray++ == 0) census.firstStray = i;
    census.multiByte += length > 1;
    // A stray byte moves on by one, so each bad byte counts alone: 0xFF 0xFF gives a stray count
    // of 2.
    i += length == 0 ? 1 : length;
  }
  return census;
}

bool Utf16ToUtf8(const std::string& bytes, bool bigEndian, std::string& out) {
  const auto unit = [&](std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[k])); };
    // Assembles one 16-bit unit from two bytes, high byte first when bigEndian.
    return static_cast<char16_t>(bigEndian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i));
  };
  const auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  out.clear();
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // A high surrogate pairs only when a full next unit exists and is low: D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600.
    if (isHigh(c) && i + 3 < bytes.size() && isLow(unit(i + 2))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (isHigh(c) || isLow(c)) {
      return false;
    }
    AppendUtf8(out, c);
  }
  // With an odd byte count the loop stops one byte short, so the result is false while out keeps
  // the text read before it.
  return i == bytes.size();
}

std::string PrintableName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(name, i, c);
    if (length == 0 || IsControlCharacter(c)) {
      // An invalid byte is escaped alone; a control character has every byte of its encoding
      // escaped.
      const std::size_t escaped = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < escaped; ++k) AppendEscaped(out, static_cast<unsigned char>(name[i + k]));
      i += escaped;
    } else {
      out.append(name, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace orbalin
