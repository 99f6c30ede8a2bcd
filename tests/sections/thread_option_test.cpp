#include "sections/thread_option.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/command_line.h"

namespace {

TEST(ThreadOption, WholeNumbersFromOneToTheMostAreTakenAndNothingGivenIsOneACore) {
  EXPECT_EQ(sections::threadOption(std::string("1")), 1);
  EXPECT_EQ(sections::threadOption(std::string("3e0")), 3);
  EXPECT_EQ(sections::threadOption(std::string("256")), sections::kMaxThreads);
  const int cores = sections::threadOption(std::nullopt);
  EXPECT_GE(cores, 1);
  EXPECT_LE(cores, sections::kMaxThreads);
}

TEST(ThreadOption, EveryOtherTextIsAUsageErrorWithTheOneMessage) {
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"0", "--threads takes a whole number from 1 to 256"},
      {"-1", "--threads takes a whole number from 1 to 256"},
      {"257", "--threads takes a whole number from 1 to 256"},
      {"1e9", "--threads takes a whole number from 1 to 256"},
      {"2.5", "--threads takes a whole number"},
      {"x", "--threads 'x' is not a number"},
      {"", "--threads '' is not a number"},
  };
  for (const auto& [text, message] : refused) {
    try {
      sections::threadOption(std::string(text));
      ADD_FAILURE() << text << " was read";
    } catch (const common::UsageError& e) {
      EXPECT_STREQ(e.what(), message) << text;
      EXPECT_EQ(e.exitStatus(), common::kExitUsage) << text;
    }
  }
}

}  // namespace
