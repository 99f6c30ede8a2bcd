/*
 * Pins how text held in memory is cut into lines, and how the in-memory set of files behaves when
 * a missing name is opened for reading or an existing one for writing.
 */
#include "common/channels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryLineSource, DropsCarriageReturnBeforeLineFeedAndKeepsLastLineWithoutLineFeed) {
  common::MemoryLineSource source("DADOS", "first\r\nsecond\nthird");
  std::string line;
  ASSERT_TRUE(source.nextLine(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(source.nextLine(line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(source.nextLine(line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(source.nextLine(line));
}

TEST(MemoryFileSystem, MissingInputIsCreatedEmptyAndOutputReplacesOldContents) {
  common::MemoryFileSystem files;
  files.files()["GERAL"] = "old contents";
  auto input = files.openInput("perfil.dat");
  std::string line;
  EXPECT_FALSE(input->nextLine(line));
  // Opening for input adds the absent name, with no lines in it.
  EXPECT_EQ(files.files().count("perfil.dat"), 1u);
  auto out = files.openOutput("GERAL");
  out->put("new\r\n");
  EXPECT_EQ(files.file("GERAL"), "new\r\n");
}

}  // namespace
