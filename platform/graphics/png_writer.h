#pragma once
#include <string>

#include "platform/graphics/bitmap.h"

namespace gfx {

// Writes the top-left Width x Height region of the bitmap as an 8-bit RGB PNG file. The region must lie
// within the bitmap and be at least 1 x 1. False with a reason in Error when it cannot be written; a
// partly written file is removed.
bool WritePng(const Bitmap& bitmap, int width, int height, const std::string& path, std::string& error);

}  // namespace gfx
