#include "engine/state/font_fitting.h"

#include <algorithm>

namespace orbalin {

namespace {

// Rounding makes the proportional first guess of a fitting size a pixel or two off at most.
constexpr int kMaxFitSteps = 8;

// The largest em size below Natural (which does not fit) at which Fits holds, stepped to from the
// proportional Guess as whole pixels of hinted ink come out; 1 when none nearer does.
template <typename Fits>
int32_t LargestFitting(int32_t guess, int32_t natural, Fits fits) {
  int32_t size = std::max<int32_t>(1, std::min(guess, natural - 1));
  for (int step = 0; step < kMaxFitSteps && size + 1 < natural && fits(size + 1); ++step) ++size;
  for (int step = 0; step < kMaxFitSteps && size > 1 && !fits(size); ++step) --size;
  return size;
}

// The ink of a text in a font that a size search changes, measured once for each size: the search
// ends at a size it has mostly measured last.
class InkMeter {
 public:
  InkMeter(gfx::FontCache& fonts, const gfx::Font& font, const std::string& text)
      : fonts_(fonts), font_(font), text_(text) {}

  gfx::Rect Ink() {
    if (!measured_ || height_ != font_.height || width_ != font_.width) {
      ink_ = fonts_.TextInk(font_, text_);
      measured_ = true;
      height_ = font_.height;
      width_ = font_.width;
    }
    return ink_;
  }
  int32_t Tall() {
    const gfx::Rect ink = Ink();
    return ink.bottom - ink.top;
  }

 private:
  gfx::FontCache& fonts_;
  const gfx::Font& font_;
  const std::string& text_;
  bool measured_ = false;
  int height_ = 0, width_ = 0;  // of the font last measured
  gfx::Rect ink_;
};

}  // namespace

void CondenseToRoom(gfx::FontCache& fonts, gfx::Font& font, const std::string& text, int32_t room) {
  if (room <= 0) return;
  InkMeter meter(fonts, font, text);
  const int32_t right = meter.Ink().right;
  if (right <= room) return;
  const int32_t em = fonts.MetricsOf(font).ppem;
  const auto fits = [&](int32_t width) {
    font.width = width;
    return meter.Ink().right <= room;
  };
  font.width = LargestFitting(static_cast<int32_t>(int64_t{em} * room / right), em, fits);
}

int32_t FitToHeight(gfx::FontCache& fonts, gfx::Font& font, const std::string& text, int32_t height) {
  InkMeter meter(fonts, font, text);
  const int32_t tall = meter.Tall();
  if (height <= 0 || tall <= height) return meter.Ink().top;
  const int32_t em = fonts.MetricsOf(font).ppem;
  const auto fits = [&](int32_t size) {
    font.height = -size;
    return meter.Tall() <= height;
  };
  font.height = -LargestFitting(static_cast<int32_t>(int64_t{em} * height / tall), em, fits);
  return meter.Ink().top;
}

int32_t GrowToHeight(gfx::FontCache& fonts, gfx::Font& font, const std::string& text, int32_t height) {
  InkMeter meter(fonts, font, text);
  const int32_t em = fonts.MetricsOf(font).ppem;
  for (int32_t size = em + 1; size <= 2 * em && meter.Tall() < height; ++size) font.height = -size;
  return meter.Ink().top;
}

}  // namespace orbalin
