/*
 * Compares, parses and formats GUIDs in the braced 8-4-4-4-12 hex form, and builds the runtime's
 * interface identifiers from such strings at static initialization. ParseGuid writes its result
 * only on success. GuidToString prints upper-case digits in the same layout, so ParseGuid reads
 * its output back.
 */
#include <cstdio>
#include <cstring>

#include "platform/com/types.h"

namespace orbalin::com {

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

// Accepts either case; -1 marks any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads Digits hex digits from Text at Offset.
bool ReadHex(const std::string& text, size_t offset, int digits, uint32_t& value) {
  // Digits are read most significant first, so "C000" gives 0xC000; ParseGuid's length check keeps
  // every read inside Text.
  value = 0;
  for (int i = 0; i < digits; ++i) {
    int v = HexValue(text[offset + i]);
    if (v < 0) return false;
    value = value * 16 + static_cast<uint32_t>(v);
  }
  return true;
}

}  // namespace

bool ParseGuid(const std::string& text, GUID& guid) {
  // {8-4-4-4-12}: 38 characters
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return false;
  // Parsed into a local, so Guid is left as it was when any digit is bad.
  GUID g;
  uint32_t v;
  if (!ReadHex(text, 1, 8, v)) return false;
  g.Data1 = v;
  if (!ReadHex(text, 10, 4, v)) return false;
  g.Data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return false;
  g.Data3 = static_cast<uint16_t>(v);
  // The last two groups hold the eight Data4 bytes as digit pairs; offset 24 is the dash between
  // them, so the pairs resume at 25.
  static const size_t kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kByteOffsets[i], 2, v)) return false;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  guid = g;
  return true;
}

std::string GuidToString(const GUID& g) {
  // 38 characters and the terminator fit in 40.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return buffer;
}

GUID GuidFromString(const std::string& text) {
  GUID g;
  ParseGuid(text, g);
  return g;
}

const IID IID_NULL = {};
// Each identifier is parsed once, at static initialization, from its braced string.
const IID IID_IUnknown = GuidFromString("{00000000-0000-0000-C000-000000000046}");
const IID IID_IClassFactory = GuidFromString("{00000001-0000-0000-C000-000000000046}");
const IID IID_IDispatch = GuidFromString("{00020400-0000-0000-C000-000000000046}");
const IID IID_IConnectionPointContainer = GuidFromString("{B196B284-BAB4-101A-B69C-00AA00341D07}");
const IID IID_IPersist = GuidFromString("{0000010C-0000-0000-C000-000000000046}");
const IID IID_IPersistPropertyBag = GuidFromString("{37D84F60-42CB-11CE-8135-00AA004BB851}");
const IID IID_IPropertyBag = GuidFromString("{55272A00-42CB-11CE-8135-00AA004BB851}");
const IID IID_IConnectionPoint = GuidFromString("{B196B286-BAB4-101A-B69C-00AA00341D07}");

}  // namespace orbalin::com
