#pragma once
// The test documents as the engine reads them: kept as UTF-8 with LF line ends in the source tree,
// handed to the engine as windows-1251 with CR.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include "base/cp1251.h"

namespace orbalin {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string EngineText(const std::string& utf8) {
  std::string text;
  std::size_t bad = 0;
  if (!Utf8ToCp1251(utf8, text, bad)) ADD_FAILURE() << "document is not windows-1251 text at byte " << bad;
  for (char& c : text)
    if (c == '\n') c = '\r';
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

}  // namespace orbalin
