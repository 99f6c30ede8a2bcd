#pragma once
// A test of the polar command run in-process in a scratch folder of its own (named after
// the test and the process, removed afterwards), keeping what it wrote on its two
// streams.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "polar/polar_command.h"

namespace test_support {

class PolarCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ =
        std::filesystem::temp_directory_path() / (std::string(info->test_suite_name()) + "_" +
                                                  info->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs `polar args`; `interruption`, when given, is asked before each point whether
  // to stop (the signal number, 0 to go on).
  int run(std::vector<std::string> args, const std::function<int()>& interruption = nullptr) {
    std::ostringstream out, err;
    const int status = polar::runPolarCommand(args, out, err, false, interruption);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  std::filesystem::path folder_;
  std::string out_, err_;
};

}  // namespace test_support
