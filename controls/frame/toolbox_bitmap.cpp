#include "controls/frame/resources.h"

namespace orbalin::frame {

namespace {

// The standard 16-colour palette; the picture: a blue square at the top, a red triangle at the
// left, an olive circle at the lower right, black shadows, on dark cyan.
constexpr uint8_t B = 12, R = 9, O = 3, S = 0, T = 6;

}  // namespace

extern const ToolboxBitmap kToolboxBitmap;
ORBALIN_RESOURCE(".orbalin_toolbox")
const ToolboxBitmap kToolboxBitmap = {
    {'T', 'B', 'X', '1'},
    16,
    15,
    {
        {T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T},
        {T, T, T, B, B, B, B, B, B, B, B, T, T, T, T, T},
        {T, T, T, B, B, B, B, B, B, B, B, S, T, T, T, T},
        {T, T, T, B, B, B, B, B, B, B, B, S, T, T, T, T},
        {T, T, T, B, B, B, B, B, B, B, B, S, T, T, T, T},
        {T, T, T, T, S, S, S, S, S, S, S, S, T, T, T, T},
        {T, R, T, T, T, T, T, T, T, T, T, T, T, T, T, T},
        {T, R, R, T, T, T, T, T, T, T, T, T, T, T, T, T},
        {T, R, R, R, T, T, T, T, T, O, O, O, T, T, T, T},
        {T, R, R, R, R, T, T, T, O, O, O, O, O, T, T, T},
        {T, R, R, R, R, R, T, T, O, O, O, O, O, S, T, T},
        {T, R, R, R, R, R, R, T, O, O, O, O, O, S, T, T},
        {T, S, S, S, S, S, S, T, T, O, O, O, S, S, T, T},
        {T, T, T, T, T, T, T, T, T, T, S, S, S, T, T, T},
        {T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T},
    },
    {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080, 0x0000FF,
     0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF},
};

}  // namespace orbalin::frame
