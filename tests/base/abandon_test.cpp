#include <gtest/gtest.h>

#include "base/abandon.h"

namespace orbalin {
namespace {

// A reason's "{}" are filled by the details in order; a detail is never read as a blank to fill.
TEST(Abandon, ReasonCarriesItsKindAndItsTextWithTheDetails) {
  const AbandonReason size{AbandonKind::EngineLimit, "drawing of {} x {} pixels"};
  const AbandonReason unreadable{AbandonKind::InternalFault, "cannot be read: {}"};
  const struct {
    RenderAbandoned abandoned;
    AbandonKind kind;
    const char* text;
  } cases[] = {
      {RenderAbandoned({AbandonKind::EngineLimit, "more than 100 lines"}), AbandonKind::EngineLimit,
       "more than 100 lines"},
      {RenderAbandoned(size, {"20", "30"}), AbandonKind::EngineLimit, "drawing of 20 x 30 pixels"},
      {RenderAbandoned(unreadable, {"{} is not a file"}), AbandonKind::InternalFault,
       "cannot be read: {} is not a file"},
      {RenderAbandoned({AbandonKind::OutOfMemory, "{} and {}"}, {"one"}), AbandonKind::OutOfMemory, "one and {}"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.abandoned.what(), c.text);
    EXPECT_EQ(c.abandoned.Kind(), c.kind) << c.text;
  }
}

}  // namespace
}  // namespace orbalin
