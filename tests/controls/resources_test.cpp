// The data each control library carries in its own sections, read from the library file.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "controls/frame/resources.h"

namespace orbalin::frame {
namespace {

// Size bytes of the file from Offset on; empty when the file is shorter.
std::string BytesAt(std::ifstream& file, uint64_t offset, uint64_t size) {
  std::string bytes(size, '\0');
  file.clear();
  if (!file.seekg(static_cast<std::streamoff>(offset)) || !file.read(bytes.data(), static_cast<std::streamsize>(size)))
    return "";
  return bytes;
}

// The contents of the named section of a 64-bit ELF file; empty when there is none. Only the headers,
// the section names and that section are read: a library built with the sanitizers is some 50 MB.
std::string SectionOf(const char* path, const std::string& name) {
  std::ifstream file(path, std::ios::binary);
  Elf64_Ehdr header;
  const std::string start = BytesAt(file, 0, sizeof header);
  if (start.size() != sizeof header) return "";
  std::memcpy(&header, start.data(), sizeof header);
  auto sectionAt = [&](size_t index, Elf64_Shdr& section) {
    const std::string bytes = BytesAt(file, header.e_shoff + index * header.e_shentsize, sizeof section);
    if (bytes.size() != sizeof section) return false;
    std::memcpy(&section, bytes.data(), sizeof section);
    return true;
  };
  Elf64_Shdr names;
  if (!sectionAt(header.e_shstrndx, names)) return "";
  const std::string nameTable = BytesAt(file, names.sh_offset, names.sh_size);
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    if (!sectionAt(i, section) || section.sh_name >= nameTable.size()) return "";
    if (nameTable.c_str() + section.sh_name == name) return BytesAt(file, section.sh_offset, section.sh_size);
  }
  return "";
}

TEST(ResourcesTest, EachLibraryCarriesItsToolboxPictureAndTheViewerItsVersion) {
  for (const char* library : {EDITOR_OCX, VIEWER_OCX}) {
    std::string data = SectionOf(library, ".orbalin_toolbox");
    ASSERT_EQ(data.size(), sizeof(ToolboxBitmap)) << library;
    ToolboxBitmap bitmap;
    std::memcpy(&bitmap, data.data(), sizeof bitmap);
    EXPECT_EQ(std::string(bitmap.tag, 4), "TBX1");
    EXPECT_EQ(bitmap.width, 16);
    EXPECT_EQ(bitmap.height, 15);
    EXPECT_EQ(bitmap.palette[bitmap.pixels[0][0]], 0x808000u) << "dark cyan background";
    EXPECT_EQ(bitmap.palette[bitmap.pixels[2][5]], 0xFF0000u) << "the blue square at the top";
    EXPECT_EQ(bitmap.palette[bitmap.pixels[10][2]], 0x0000FFu) << "the red triangle at the left";
    EXPECT_EQ(bitmap.palette[bitmap.pixels[10][10]], 0x008080u) << "the olive circle at the lower right";
  }
  EXPECT_EQ(SectionOf(EDITOR_OCX, ".orbalin_version"), "") << "the editor library has no version information";
  std::string data = SectionOf(VIEWER_OCX, ".orbalin_version");
  ASSERT_EQ(data.size(), sizeof(VersionInfo));
  VersionInfo version;
  std::memcpy(&version, data.data(), sizeof version);
  EXPECT_STREQ(version.fileVersionText, "1.0.1.0");
  EXPECT_STREQ(version.productVersionText, "1.0.0.0");
  EXPECT_EQ(version.language, 0x0422);
  EXPECT_EQ(version.codePage, 1251);
  EXPECT_STREQ(version.oleSelfRegister, "1");
}

}  // namespace
}  // namespace orbalin::frame
