#include <gtest/gtest.h>

#include <string>

#include "tests/cli/host_run_fixture.h"

namespace orbalin {
namespace {

class OrbalinBinary : public HostRunTest {};

TEST_F(OrbalinBinary, UsageErrorsExitWithStatusTwo) {
  for (const std::string args : {"", "frobnicate x", "postfix", "postfix --width 3 doc", "postfix a b",
                                 "render --background 12345G doc", "items --encoding latin1 doc"}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2) << args;
    EXPECT_FALSE(outcome.err.empty()) << args;
    EXPECT_TRUE(outcome.out.empty()) << args;
  }
}

TEST_F(OrbalinBinary, PostfixShowsTheTextThroughBothEncodings) {
  const std::string utf8 = "\xD0\xA0\xD0\xB8\xD1\x81 \xC2\xB6\tend\r\nnext\n";
  const std::string shown = "\xD0\xA0\xD0\xB8\xD1\x81 \xC2\xB6\\x09end\nnext\n";
  const std::string cp1251 = "\xD0\xE8\xF1 \xB6\tend\r\nnext\n";
  const struct {
    std::string args, input;
  } cases[] = {
      {"postfix '" + WriteFile("utf8.txt", utf8) + "'", ""},
      {"postfix --encoding utf-8 -", utf8},
      {"postfix '" + WriteFile("cp1251.txt", cp1251) + "'", ""},
      {"postfix --encoding=cp1251 -", cp1251},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.args, c.input);
    EXPECT_EQ(outcome.status, 0) << c.args << outcome.err;
    EXPECT_EQ(outcome.out, shown) << c.args;
  }
}

TEST_F(OrbalinBinary, InputThatCannotBeReadIsAFailure) {
  const Outcome unconvertible = Run("postfix --encoding utf-8 -", "ab\n\xE4\xB8\xAD");
  EXPECT_EQ(unconvertible.status, 1);
  EXPECT_NE(unconvertible.err.find("line 2, column 1"), std::string::npos) << unconvertible.err;

  const Outcome missing = Run("postfix '" + dir_ + "/none.txt'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST_F(OrbalinBinary, AnAbandonedFormulaPassPrintsItsReason) {
  const Outcome outcome = Run("postfix -", "$$" + std::string(70000, 'x') + "$$");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err.rfind("orbalin: postfix abandoned: ", 0), 0u) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
}

TEST_F(OrbalinBinary, PostfixShowsEveryFormulaInItsPostfixForm) {
  const Outcome outcome = Run("postfix '" + WriteFile("doc.txt", "$$a-b*c$$") + "'");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, " $$a,b,c,*,-,$$\n");
}

}  // namespace
}  // namespace orbalin
