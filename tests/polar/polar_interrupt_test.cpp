// A polar stopped part-way (by a real SIGINT to the built program, or by the stop token
// of the in-process command), its files with the ended points and the others marked
// interrupted, --resume ending with the bytes of an uninterrupted run, and the results
// folders the command refuses, changing nothing, or clears with --force.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "polar/polar_command.h"
#include "polar_command_fixture.h"
#include "support/files.h"

#ifndef AERO_POLAR_EXE
#error "AERO_POLAR_EXE must name the built polar program"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

using Folder = test_support::FolderFiles;  // file name -> bytes
using test_support::folderFiles;
using test_support::lines;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

class PolarInterrupt : public test_support::PolarCommandTest {
 protected:
  // Every row of `interrupted` (the files of a stopped sweep) is the row of the
  // uninterrupted run or the point marked interrupted; returns how many points ended.
  static std::size_t checkStoppedCsv(const std::string& interrupted, const std::string& complete) {
    const std::vector<std::string> got = lines(interrupted);
    const std::vector<std::string> want = lines(complete);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(got.at(0), want.at(0));
    std::size_t ended = 0;
    for (std::size_t k = 1; k < std::min(got.size(), want.size()); ++k) {
      if (got[k].find(",interrupted,,,") != std::string::npos) {
        EXPECT_NE(got[k], want[k]);
      } else {
        EXPECT_EQ(got[k], want[k]);
        ++ended;
      }
    }
    return ended;
  }
};

const std::vector<std::string> kRequest = {
    "naca0012", "--re", "1e6,3e6", "--alpha", "-2:12:1", "--distributions", "4"};

std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The stop token of the in-process command: the sweep stops after five points on one
// thread, with the status of SIGTERM; --resume computes the rest.
TEST_F(PolarInterrupt, StoppedSweepResumesToTheBytesOfAnUninterruptedOne) {
  const fs::path whole = folder_ / "whole";
  const fs::path parts = folder_ / "parts";
  ASSERT_EQ(run(with(kRequest, {"-o", whole.string()})), 0) << err_;
  // Per-point messages go to the standard error only.
  EXPECT_EQ(out_.find("turbulent separation"), std::string::npos) << out_;
  EXPECT_NE(err_.find("turbulent separation"), std::string::npos) << err_;

  int asked = 0;
  const auto stopAfterFive = [&] { return ++asked > 5 ? SIGTERM : 0; };
  ASSERT_EQ(run(with(kRequest, {"-o", parts.string(), "--threads", "1"}), stopAfterFive),
            128 + SIGTERM)
      << err_;
  EXPECT_NE(err_.find("interrupted: 5 of 30 point(s) done"), std::string::npos) << err_;
  const Folder stopped = folderFiles(parts);
  const Folder complete = folderFiles(whole);
  EXPECT_EQ(checkStoppedCsv(stopped.at("polar.csv"), complete.at("polar.csv")), 5u);
  EXPECT_EQ(count(stopped.at("polar.jsonl"), "\"status\":\"interrupted\""), 25u);
  EXPECT_EQ(count(stopped.at("polar_re3e6.txt"), "interrupted before it ran"), 1u);
  EXPECT_FALSE(stopped.count("cp_re1e6_a4.csv"));  // alpha 4 is the seventh point

  ASSERT_EQ(run(with(kRequest, {"-o", parts.string(), "--resume"})), 0) << err_;
  EXPECT_NE(out_.find("resuming: 5 of 30 point(s) already done"), std::string::npos) << out_;
  EXPECT_EQ(folderFiles(parts), complete);
  // Resuming a finished folder computes nothing and changes no byte.
  ASSERT_EQ(run(with(kRequest, {"-o", parts.string(), "--resume"})), 0) << err_;
  EXPECT_EQ(folderFiles(parts), complete);
}

// The built program under a real SIGINT: the running point ends, the files hold the
// ended points and the rest as interrupted, exit status 130.
TEST_F(PolarInterrupt, SigintToTheProgramWritesTheEndedPointsAndResumes) {
  // 2 x 31 points on one thread, half a second of work: the signal comes early on.
  std::vector<std::string> request = {
      "naca2412",        "--re", "1e6,3e6",   "--alpha", "-5:10:0.5",
      "--distributions", "2",    "--threads", "1",       "-o"};
  request.push_back((folder_ / "parts").string());
  std::vector<std::string> argv = {AERO_POLAR_EXE};
  argv.insert(argv.end(), request.begin(), request.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "out.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ / "err.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // polar.jsonl takes each point as it ends: wait for three, then interrupt.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (count(readFile(folder_ / "parts" / "polar.jsonl"), "\"record\":\"point\"") < 3 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(kill(pid, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 130) << readFile(folder_ / "err.txt");
  EXPECT_NE(readFile(folder_ / "err.txt").find("--resume"), std::string::npos);

  const Folder stopped = folderFiles(folder_ / "parts");
  std::vector<std::string> whole = request;
  whole.back() = (folder_ / "whole").string();
  whole[whole.size() - 3] = "2";  // --threads: the files do not depend on it
  ASSERT_EQ(run(whole), 0) << err_;
  const Folder complete = folderFiles(folder_ / "whole");
  const std::size_t ended = checkStoppedCsv(stopped.at("polar.csv"), complete.at("polar.csv"));
  EXPECT_GE(ended, 3u);
  EXPECT_LT(ended, 2u * 31u) << "the sweep ended before the signal came";
  EXPECT_EQ(lines(stopped.at("polar.journal")).size(), ended + 1);
  for (const char* table : {"polar_re1e6.txt", "polar_re3e6.txt"}) {
    EXPECT_TRUE(stopped.count(table)) << table;
  }

  std::vector<std::string> resume = with(request, {"--resume"});
  resume[resume.size() - 4] = "2";
  ASSERT_EQ(run(resume), 0) << err_;
  EXPECT_EQ(folderFiles(folder_ / "parts"), complete);
}

TEST_F(PolarInterrupt, FolderOfAnotherRequestIsRefusedUnchangedOrClearedWithForce) {
  const fs::path out = folder_ / "out";
  ASSERT_EQ(run({"naca0012", "--re", "1e6", "--alpha", "0,4", "--distributions", "4", "-o",
                 out.string()}),
            0)
      << err_;
  writeFile(out / "notes.txt", "wind tunnel comparison, run 12\n");
  const Folder before = folderFiles(out);

  // The same request again is welcome; another is refused, with --resume too.
  ASSERT_EQ(run({"naca0012", "--re", "1e6", "--alpha", "0,4", "--distributions", "4", "-o",
                 out.string()}),
            0)
      << err_;
  EXPECT_EQ(folderFiles(out), before);
  const std::vector<std::string> other = {"naca2412", "--re", "2e6",       "--alpha",
                                          "0",        "-o",   out.string()};
  for (const std::vector<std::string>& extra :
       std::vector<std::vector<std::string>>{{}, {"--resume"}}) {
    EXPECT_EQ(run(with(other, extra)), 1);
    EXPECT_EQ(folderFiles(out), before) << err_;
  }
  EXPECT_EQ(run(other), 1);
  EXPECT_NE(err_.find("holds the files of another polar (bl_re1e6_a4.csv, cp_re1e6_a4.csv, "
                      "polar.csv, ...); nothing was changed"),
            std::string::npos)
      << err_;
  // Our file names without a journal of this request: another request's as well.
  const fs::path stray = folder_ / "stray";
  fs::create_directories(stray);
  writeFile(stray / "polar.csv", "RE,ALFA\n");
  EXPECT_EQ(run(with({"naca2412", "--re", "2e6", "--alpha", "0"}, {"-o", stray.string()})), 1);
  EXPECT_EQ(readFile(stray / "polar.csv"), "RE,ALFA\n");

  ASSERT_EQ(run(with(other, {"--force"})), 0) << err_;
  const Folder after = folderFiles(out);
  EXPECT_EQ(after.at("notes.txt"), before.at("notes.txt"));
  for (const char* gone : {"polar_re1e6.txt", "cp_re1e6_a4.csv", "bl_re1e6_a4.csv"}) {
    EXPECT_FALSE(after.count(gone)) << gone;
  }
  EXPECT_TRUE(after.count("polar_re2e6.txt"));
  EXPECT_EQ(after.size(), 6u);  // profile, CSV, JSON Lines, journal, table, notes
}

TEST_F(PolarInterrupt, ArgumentErrorsComeBeforeAnyWork) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"naca0012", "--alpha", "0"}, 2, "polar: --re is required (see polar --help)\n"},
      {{"naca0012", "--re", "1e6"}, 2, "--alpha is required"},
      {{"--re", "1e6", "--alpha", "0"}, 2, "PROFILE is required"},
      {{"naca0012", "--re", "1e6", "--re", "2e6", "--alpha", "0"}, 2, "--re given more than once"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "-o", "a", "-o", "b"},
       2,
       "-o given more than once"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--bogus", "3"}, 2, "unknown option --bogus"},
      {{"naca0012", "naca2412", "--re", "1e6", "--alpha", "0"}, 2, "unexpected argument"},
      {{"naca0012", "--re", "1e6,,", "--alpha", "0"}, 2, "--re: '1e6,,' has an empty item"},
      {{"naca0012", "--re", ",1e6", "--alpha", "0"}, 2, "empty item"},
      {{"naca0012", "--re", "1e6", "--alpha", "1,,2"}, 2, "--alpha: angles '1,,2' has an empty"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--distributions", "0,"}, 2, "empty item"},
      {{"naca0012", "--re", "1e6x", "--alpha", "0"}, 2, "--re '1e6x' is not a number"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--threads", "2.5"}, 2, "--threads takes"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--points", "60"}, 2, "--points takes"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--xtr-upper", "x"}, 2, "'x' is not a number"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--resume", "--force"},
       2,
       "--resume and --force"},
      {{"naca44012", "--re", "1e6", "--alpha", "0"}, 1, "mean lines 210, 220, 230, 240 and 250"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "-o") == args.end()) {
      args.insert(args.end(), {"-o", (folder_ / "out").string()});
    }
    EXPECT_EQ(run(args), c.status) << c.message;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(folder_ / "out")) << c.message;
  }
  EXPECT_FALSE(fs::exists("a") || fs::exists("b"));
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_, "polar " AERO_VERSION_TEXT "\n");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.find("--resume"), std::string::npos);
  EXPECT_TRUE(err_.empty());
}

}  // namespace
