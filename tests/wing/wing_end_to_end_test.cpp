// Runs the built wing program with piped answers in a scratch folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder in the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "wing-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs wing in `folder` with `answers` on its standard input.
Outcome runWing(const ScratchFolder& folder, const std::string& answers) {
  std::ofstream(folder.path() / "answers.txt", std::ios::binary) << answers;
  const std::string command = "cd '" + folder.path().string() +
                              "' && '" AERO_WING_EXE "' < answers.txt > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = readAll(folder.path() / "stdout.txt");
  o.err = readAll(folder.path() / "stderr.txt");
  return o;
}

TEST(WingProgram, TaperedExampleRunsFromItsAnswerFile) {
  ScratchFolder folder;
  const Outcome o =
      runWing(folder, readAll(fs::path(AERO_SOURCE_DIR) / "examples/wing-tapered/answers.txt"));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.rfind("  Input of wing geometry\r\n", 0), 0u);
  EXPECT_NE(o.out.find(" cl    =   0.409571191586850     \r\n"), std::string::npos);
  EXPECT_NE(o.out.find("  Geometric angle of attack=   2.50000000000000     \r\n"),
            std::string::npos);
  EXPECT_EQ(o.out.substr(o.out.size() - 25), "  press any key to stop\r\n");

  const std::string file = readAll(folder.path() / "output_span.dat");
  std::size_t start = 0;
  int lines = 0;
  for (std::size_t end = file.find('\n'); end != std::string::npos;
       start = end + 1, end = file.find('\n', start)) {
    ++lines;
    ASSERT_GT(end, start);
    EXPECT_EQ(file[end - 1], '\r') << "line " << lines;
    if (lines > 3) {
      EXPECT_EQ(end - 1 - start, 105u) << "line " << lines;
    }
  }
  EXPECT_EQ(start, file.size()) << "text after the last line end";
  EXPECT_EQ(lines, 103);
}

TEST(WingProgram, TypedAnswersWithoutAClosingLineEndNormally) {
  ScratchFolder folder;
  const Outcome o = runWing(folder, "3\r\n1\r\n0\r\n0\r\n0.1\r\n0\r\n5\r\n0");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find(" cl    =   0.368720410145713     \r\n"), std::string::npos);
}

TEST(WingProgram, FailuresEndWithAMessageOnStandardErrorAndANonZeroStatus) {
  const struct {
    const char* answers;
    const char* message;
  } rows[] = {
      {"3\n1\n0\n",
       "wing: end of file on the console before the answer to "
       "\"Twist angle at the tip (degrees) ?\"\r\n"},
      {"-3\n", "wing: refused answer -3 to \"Semi-span (b/2) ?\""},
      {"3\nx\n", "the console"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answers);
    ScratchFolder folder;
    const Outcome o = runWing(folder, row.answers);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find(row.message), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(folder.path() / "output_span.dat"));
  }
}

}  // namespace
