/*
 * Implements the BSTR runtime on the C heap. Each string is one malloc block holding a 32-bit byte
 * count, the UTF-16 characters and a zero. The BSTR points at the characters, so SysFreeString and
 * SysStringLen step back four bytes to reach the block. The conversion helpers build on these and
 * route windows-1251 text through std::u16string, one byte per character.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/cp1251.h"

namespace orbalin::com {

namespace {
// Caps the length so that length * 2 always fits the 32-bit byte count.
constexpr uint32_t kMaxBstrLength = 0x3FFFFFF0u / 2;
}

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
  if (length > kMaxBstrLength) return nullptr;
  // A 4-byte prefix with the length in bytes, the characters, and a terminating zero.
  auto* block = static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + (static_cast<size_t>(length) + 1) * 2));
  if (!block) return nullptr;
  uint32_t bytes = length * 2;
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  if (text)
    std::memcpy(chars, text, static_cast<size_t>(length) * 2);
  else
    std::memset(chars, 0, static_cast<size_t>(length) * 2);
  // The terminator is written even when Text is given, so Text need hold only Length characters.
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  uint32_t length = 0;
  while (text[length] != 0 && length <= kMaxBstrLength) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

uint32_t SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes / 2;
}

BSTR BstrFromUtf16(const std::u16string& text) {
  if (text.size() > kMaxBstrLength) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
}

std::u16string Utf16FromBstr(BSTR text) { return std::u16string(text ? text : u"", SysStringLen(text)); }

std::u16string Utf16FromCp1251(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(static_cast<char16_t>(Cp1251ToUnicode(c)));
  return out;
}

std::string Cp1251FromUtf16(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    char byte;
    out.push_back(UnicodeToCp1251(c, byte) ? byte : '?');
  }
  return out;
}

BSTR BstrFromCp1251(const std::string& text) { return BstrFromUtf16(Utf16FromCp1251(text)); }

std::string Cp1251FromBstr(BSTR text) { return Cp1251FromUtf16(Utf16FromBstr(text)); }

}  // namespace orbalin::com
