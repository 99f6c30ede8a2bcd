// The Reynolds numbers and angles in a polar's file names.

#include "polar/polar_file_names.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(PolarFileNames, ReynoldsNumbersAndAnglesInShortestForm) {
  const std::pair<const char*, double> reynolds[] = {
      {"3e6", 3e6}, {"1.5e6", 1.5e6}, {"2.5e5", 250000}, {"1e7", 9999999.99}};
  for (const auto& [expected, RE] : reynolds) EXPECT_EQ(polar::reynoldsTag(RE), expected);
  const std::pair<const char*, double> angles[] = {
      {"4", 4.0}, {"-2.5", -2.5}, {"0.125", 0.125}, {"0", -0.00001}};
  for (const auto& [expected, ALFA] : angles) EXPECT_EQ(polar::angleTag(ALFA), expected);
}

}  // namespace
