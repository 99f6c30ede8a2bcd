// Whole input and output files of the command-line tools, and the lines of a text.

#include "common/text_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string refusal(const fs::path& path, std::uintmax_t largest) {
  try {
    common::readInputFile(path, "coordinate file", 1, largest);
  } catch (const common::RunError& e) {
    EXPECT_EQ(e.exitStatus(), 1);
    return e.what();
  }
  return "(read)";
}

// An empty file is a text without lines, for the reader of its format to refuse in its own
// words, not a file that cannot be read.
TEST(TextFiles, EmptyInputFileReadsAsEmptyText) {
  const test_support::ScratchFolder folder;
  put(folder.path() / "empty.dat", "");
  EXPECT_EQ(common::readInputFile(folder.path() / "empty.dat", "coordinate file", 1), "");
}

TEST(TextFiles, InputFileAboveTheLimitOrMissingIsRefusedWithItsName) {
  const test_support::ScratchFolder folder;
  const fs::path big = folder.path() / "big.dat";
  put(big, std::string(11, 'x'));
  EXPECT_EQ(refusal(big, 10), big.string() + ": 11 bytes, too large for a coordinate file");
  EXPECT_EQ(common::readInputFile(big, "coordinate file", 1, 11), std::string(11, 'x'));
  EXPECT_EQ(refusal(folder.path() / "missing.dat", 10).rfind("cannot read ", 0), 0u);
}

TEST(TextFiles, WholeFileReplacesTheEarlierOneAndLeavesNoWorkingCopy) {
  const test_support::ScratchFolder folder;
  const fs::path file = folder.path() / "polar.csv";
  put(file, "old text, longer than the new one\n");
  common::writeWholeFile(file, "new\n");
  EXPECT_EQ(common::readWholeFile(file), "new\n");
  EXPECT_FALSE(fs::exists(folder.path() / "polar.csv.tmp"));
  EXPECT_THROW(common::writeWholeFile(folder.path() / "no-such-folder" / "x", "x"),
               common::RunError);
}

TEST(TextFiles, WholeFileOntoAFolderFailsAndLeavesNoWorkingCopy) {
  const test_support::ScratchFolder folder;
  const fs::path taken = folder.path() / "polar.csv";
  fs::create_directory(taken);
  EXPECT_THROW(common::writeWholeFile(taken, "new\n"), common::RunError);
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_FALSE(fs::exists(folder.path() / "polar.csv.tmp"));
}

TEST(TextFiles, LinesSplitAtLineFeedsWithCarriageReturnsDropped) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(common::splitLines("a\r\nb\n\nc"), (Lines{"a", "b", "", "c"}));
  EXPECT_EQ(common::splitLines("a\n"), (Lines{"a"}));
  EXPECT_EQ(common::splitLines(""), Lines{});
}

}  // namespace
