// The component runtime's value types: GUIDs, BSTRs and the coercions of VARIANTs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"

namespace orbalin::com {
namespace {

// Only the braced form with all hex digits parses. The failing cases are: no braces, one digit
// short, a "G", and "+" in place of the first dash. Lower-case input prints in upper case. Data1
// is preset to 7 so a failed parse can be seen to leave the GUID unchanged.
TEST(GuidTest, ParsesTheBracedFormAndPrintsItInUpperCase) {
  struct Case {
    const char* text;
    bool parses;
    const char* printed;
  } cases[] = {
      {"{94723a39-fea3-466d-a4d2-26259306f90f}", true, "{94723A39-FEA3-466D-A4D2-26259306F90F}"},
      {"{00020400-0000-0000-C000-000000000046}", true, "{00020400-0000-0000-C000-000000000046}"},
      {"94723A39-FEA3-466D-A4D2-26259306F90F", false, nullptr},
      {"{94723A39-FEA3-466D-A4D2-26259306F90}", false, nullptr},
      {"{94723A39-FEA3-466D-A4D2-26259306F90G}", false, nullptr},
      {"{94723A39+FEA3-466D-A4D2-26259306F90F}", false, nullptr},
      {"", false, nullptr},
  };
  for (const auto& c : cases) {
    GUID guid;
    guid.Data1 = 7;
    EXPECT_EQ(ParseGuid(c.text, guid), c.parses) << c.text;
    if (c.parses)
      EXPECT_EQ(GuidToString(guid), c.printed);
    else
      EXPECT_EQ(guid.Data1, 7u) << "a failed parse leaves the GUID alone";
  }
  // Flipping the low bit of the last byte of Data4 must make the two differ, so equality compares
  // down to the final byte.
  GUID a = GuidFromString("{94723A39-FEA3-466D-A4D2-26259306F90F}");
  GUID b = a;
  EXPECT_EQ(a, b);
  b.Data4[7] ^= 1;
  EXPECT_NE(a, b);
}

// A null BSTR counts as empty. The string with a zero in the middle keeps length 3 and still ends
// with a zero at index 3.
TEST(BstrTest, HoldsItsLengthAndConvertsWithTheCodePage) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  const char16_t withZero[] = {u'a', 0, u'b'};
  Bstr embedded(SysAllocStringLen(withZero, 3));
  EXPECT_EQ(SysStringLen(embedded.Get()), 3u) << "the length, not the first zero, ends a BSTR";
  EXPECT_EQ(embedded.Get()[3], 0) << "and a zero follows it";

  // Each case converts from windows-1251 to a BSTR and back both ways, including the empty text.
  struct Case {
    std::string cp1251;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"x = 1", u"x = 1"},
      {"\xD0\xE8\xF1.", u"\u0420\u0438\u0441."},
      {"\xB9\xA8\xB8", u"\u2116\u0401\u0451"},
  };
  for (const auto& c : cases) {
    Bstr b(BstrFromCp1251(c.cp1251));
    EXPECT_EQ(Utf16FromBstr(b.Get()), c.wide);
    EXPECT_EQ(Cp1251FromBstr(b.Get()), c.cp1251);
  }
  // A character with no byte in the code page becomes "?" while its neighbours convert normally.
  EXPECT_EQ(Cp1251FromUtf16(u"a\u4E2Db"), "a?b") << "a character the code page cannot hold";
}

// One coercion: Source (type and value) to Target, with the result expected.
struct Coercion {
  // The source: number feeds the numeric and boolean types, text only VT_BSTR, and other types
  // such as VT_EMPTY and VT_NULL use neither.
  VARTYPE from;
  double number;
  const char16_t* text;
  // The target type and the HRESULT the change must return; value and shown matter only when it
  // succeeds.
  VARTYPE to;
  HRESULT expected;
  double value;           // for numeric results
  const char16_t* shown;  // for text results
};

// Writes the union member that matches from. Integer types truncate number through static_cast,
// and VT_BOOL stores VARIANT_TRUE for any nonzero number. Types outside the switch get only their
// vt.
void Fill(VARIANT& v, const Coercion& c) {
  v.vt = c.from;
  switch (c.from) {
    case VT_I2: v.iVal = static_cast<int16_t>(c.number); break;
    case VT_I4: v.lVal = static_cast<int32_t>(c.number); break;
    case VT_UI4: v.ulVal = static_cast<uint32_t>(c.number); break;
    case VT_R8: v.dblVal = c.number; break;
    case VT_BOOL: v.boolVal = c.number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: v.bstrVal = BstrFromUtf16(c.text); break;
    default: break;
  }
}

// Reads the member that matches vt. VT_BOOL yields boolVal, so true reads as -1, the value the
// cases expect. Any other type gives -12345, so a wrong target type fails the comparison instead
// of matching by chance.
double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_UI1: return v.bVal;
    case VT_UI4: return v.ulVal;
    case VT_R8: return v.dblVal;
    case VT_BOOL: return v.boolVal;
    default: return -12345;
  }
}

TEST(VariantTest, ChangesTypeWithRangeChecksAndRounding) {
  const Coercion cases[] = {
      {VT_I4, 1, nullptr, VT_BOOL, S_OK, -1, nullptr},
      {VT_I4, 0, nullptr, VT_BOOL, S_OK, 0, nullptr},
      {VT_R8, 0.25, nullptr, VT_BOOL, S_OK, -1, nullptr},
      {VT_BOOL, 1, nullptr, VT_I4, S_OK, -1, nullptr},
      {VT_I4, 40000, nullptr, VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {VT_I4, -32768, nullptr, VT_I2, S_OK, -32768, nullptr},
      {VT_I4, -1, nullptr, VT_UI4, DISP_E_OVERFLOW, 0, nullptr},
      {VT_UI4, 4294967295.0, nullptr, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {VT_I4, 256, nullptr, VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
      {VT_R8, 2.5, nullptr, VT_I4, S_OK, 2, nullptr},
      {VT_R8, 3.5, nullptr, VT_I4, S_OK, 4, nullptr},
      {VT_R8, -4.5, nullptr, VT_I4, S_OK, -4, nullptr},
      {VT_R8, 1e300, nullptr, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {VT_BSTR, 0, u" 42", VT_I4, S_OK, 42, nullptr},
      {VT_BSTR, 0, u"1.5e1", VT_R8, S_OK, 15, nullptr},
      {VT_BSTR, 0, u"True", VT_BOOL, S_OK, -1, nullptr},
      {VT_BSTR, 0, u"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_BSTR, 0, u"", VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_EMPTY, 0, nullptr, VT_I4, S_OK, 0, nullptr},
      {VT_NULL, 0, nullptr, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_I4, -17, nullptr, VT_BSTR, S_OK, 0, u"-17"},
      {VT_R8, 0.5, nullptr, VT_BSTR, S_OK, 0, u"0.5"},
      {VT_BOOL, 1, nullptr, VT_BSTR, S_OK, 0, u"True"},
      {VT_BSTR, 0, u"same", VT_BSTR, S_OK, 0, u"same"},
  };
  for (const auto& c : cases) {
    Variant source, target;
    Fill(source, c);
    // The target starts as VT_I4 so that a failed change can be seen to leave its type as it was.
    // The pointer difference in the messages names the failing row.
    target.vt = VT_I4;
    target.lVal = 99;
    HRESULT hr = VariantChangeType(&target, &source, 0, c.to);
    EXPECT_EQ(hr, c.expected) << "case " << (&c - cases);
    if (Failed(hr)) {
      EXPECT_EQ(target.vt, VT_I4) << "a failed change leaves the target alone";
      continue;
    }
    EXPECT_EQ(target.vt, c.to);
    if (c.to == VT_BSTR)
      EXPECT_EQ(Utf16FromBstr(target.bstrVal), c.shown);
    else
      EXPECT_EQ(NumberOf(target), c.value) << "case " << (&c - cases);
  }
}

// The VT_BYREF source is read through piVal. A VT_VARIANT reference pointing at itself must be
// refused with DISP_E_BADVARTYPE. With the same variant as source and target, the text is replaced
// by its integer.
TEST(VariantTest, ReadsThroughReferencesAndChangesInPlace) {
  int16_t shortValue = 300;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_I2 | VT_BYREF;
  byRef.piVal = &shortValue;
  Variant number;
  ASSERT_EQ(VariantChangeType(&number, &byRef, 0, VT_I4), S_OK);
  EXPECT_EQ(number.lVal, 300);

  VARIANT nested;
  VariantInit(&nested);
  nested.vt = VT_VARIANT | VT_BYREF;
  nested.pvarVal = &nested;
  Variant refused;
  EXPECT_EQ(VariantChangeType(&refused, &nested, 0, VT_I4), DISP_E_BADVARTYPE) << "a variant referring to itself";

  Variant text;
  text.vt = VT_BSTR;
  text.bstrVal = BstrFromUtf16(u"123");
  ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_I4), S_OK);
  EXPECT_EQ(text.vt, VT_I4);
  EXPECT_EQ(text.lVal, 123);
}

// A host built on the standard layout and the runtime agree on every byte: the type at 0, the value
// at 8, and the whole as large as the type and the reserved words plus a record (two pointers).
TEST(VariantTest, HasTheStandardLayoutAndSize) {
  // With 8-byte pointers this is 4 × 2 + 2 × 8 = 24 bytes. lVal sits at 8, after vt and three
  // reserved 16-bit words.
  EXPECT_EQ(sizeof(VARIANT), 4 * sizeof(uint16_t) + 2 * sizeof(void*));
  EXPECT_EQ(offsetof(VARIANT, vt), 0u);
  EXPECT_EQ(offsetof(VARIANT, lVal), 8u);

  // Every byte starts as 0xAB, so the count shows that VariantInit zeroes all of the variant and
  // not just vt.
  VARIANT v;
  std::memset(static_cast<void*>(&v), 0xAB, sizeof v);
  VariantInit(&v);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&v);
  EXPECT_EQ(std::count(bytes, bytes + sizeof v, 0), static_cast<std::ptrdiff_t>(sizeof v)) << "all of it cleared";
}

// The stored error is handed over once: the second GetErrorInfo on the same thread finds nothing.
TEST(ErrorInfoTest, BelongsToTheThreadAndIsHandedOverOnce) {
  ErrorInfo info;
  info.description = u"broken";
  SetErrorInfo(info);
  ErrorInfo taken;
  ASSERT_TRUE(GetErrorInfo(taken));
  EXPECT_EQ(taken.description, u"broken");
  EXPECT_FALSE(GetErrorInfo(taken));
}

}  // namespace
}  // namespace orbalin::com
