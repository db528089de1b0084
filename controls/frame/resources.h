#pragma once
// Data a control library carries in place of the resources of the original format. Each lives in an
// ELF section of its own, so that tools can read it from the library file without loading it.
#include <cstdint>

namespace orbalin::frame {

// The toolbox picture (resource 1): 16 x 15 pixels, indices into a 16-colour palette (0x00BBGGRR).
struct ToolboxBitmap {
  char tag[4];  // "TBX1"
  uint8_t width, height;
  uint8_t pixels[15][16];
  uint32_t palette[16];
};

// The version information of a library: numbers of the fixed part and the strings.
struct VersionInfo {
  char tag[4];  // "VER1"
  uint16_t fileVersion[4];
  uint16_t productVersion[4];
  uint16_t language;
  uint16_t codePage;
  char fileVersionText[16];
  char productVersionText[16];
  char oleSelfRegister[4];
};

#define ORBALIN_RESOURCE(sectionName) __attribute__((used, section(sectionName)))

}  // namespace orbalin::frame
