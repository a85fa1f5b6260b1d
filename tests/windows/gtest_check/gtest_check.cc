// A test program of GoogleTest built for Windows: one test passes, one fails
// on purpose, so that a harness reporting every run as passed is caught.

#include <gtest/gtest.h>

#include <string>

TEST(UnderWine, PassesWithTheRuntimesFormatting) {
  EXPECT_EQ(std::to_string(-2147483647 - 1), "-2147483648");
}

TEST(UnderWine, FailsOnPurpose) { EXPECT_EQ(std::to_string(12), "21"); }
