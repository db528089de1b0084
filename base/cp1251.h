#pragma once
// The windows-1251 code page: the one table through which engine text meets Unicode (fonts, the
// command-line host's UTF-8 input and output, the controls' wide strings).
#include <cstddef>
#include <string>

namespace orbalin {

// The Unicode character of a windows-1251 byte; the one undefined code (0x98) gives U+FFFD.
char32_t Cp1251ToUnicode(unsigned char byte);
// The windows-1251 byte of a Unicode character; false when the code page has none.
bool UnicodeToCp1251(char32_t c, char& byte);

std::string Cp1251ToUtf8(const std::string& text);

// Converts UTF-8 to windows-1251. False on invalid UTF-8 or a character the code page cannot hold;
// BadOffset then gives the byte offset of the offending character in Text.
bool Utf8ToCp1251(const std::string& text, std::string& out, std::size_t& badOffset);
// True when Text is valid UTF-8 (any text of ASCII only is).
bool IsValidUtf8(const std::string& text);

// What UTF-8 reading makes of a text: its characters of more than one byte, and the bytes that are no
// part of a character (each counted once; the first at FirstStray).
struct Utf8Census {
  std::size_t multiByte = 0;
  std::size_t stray = 0;
  std::size_t firstStray = 0;
};
Utf8Census CountUtf8(const std::string& text);

// Converts UTF-16 bytes (little-endian, or big-endian when BigEndian) to UTF-8. False on an odd last
// byte or a surrogate without its pair; Out then holds the text before it.
bool Utf16ToUtf8(const std::string& bytes, bool bigEndian, std::string& out);

// A name from the system (a file name) for a message on a terminal: valid UTF-8 as it is, but every
// byte of a control character (below 32, 127, or U+0080 to U+009F) and every byte that is not UTF-8
// written as \xNN, so that no name can move the cursor or change what the terminal shows.
std::string PrintableName(const std::string& name);

}  // namespace orbalin
