#pragma once
// A postfix text and what an algebra request turns it into.
#include <gtest/gtest.h>

#include <string>

namespace orbalin {

struct RewriteCase {
  const char* in;
  const char* out;
};

// Runs the request, which rewrites its text in place, on the case's input.
inline void ExpectRewrite(void (*request)(std::string&), const RewriteCase& c) {
  std::string s = c.in;
  request(s);
  EXPECT_EQ(s, c.out) << c.in;
}

}  // namespace orbalin
