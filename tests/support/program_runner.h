#pragma once
// Runs a built program as a user would, from a shell in a given folder, and collects
// its exit status and both output streams. The streams go to files in a scratch folder
// of the runner's own, so the run folder may be read-only or hold anything.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/scratch_folder.h"

namespace test_support {

struct ProgramOutcome {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// `text` quoted for the shell: inside single quotes, each ' as '\''.
inline std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs `program` with `arguments` in `folder`; its standard input is `input` when given,
// otherwise /dev/null.
inline ProgramOutcome runProgram(const std::string& program, const std::filesystem::path& folder,
                                 const std::vector<std::string>& arguments = {},
                                 const std::optional<std::string>& input = std::nullopt) {
  const ScratchFolder streams("aero-streams");
  std::string command = "cd " + shellQuoted(folder.string()) + " && " + shellQuoted(program);
  for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
  if (input) writeFile(streams / "stdin", *input);
  command += " < " + (input ? shellQuoted((streams / "stdin").string()) : "/dev/null");
  command += " > " + shellQuoted((streams / "stdout").string());
  command += " 2> " + shellQuoted((streams / "stderr").string());
  const int raw = std::system(command.c_str());
  ProgramOutcome run;
  run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(streams / "stdout");
  run.err = readFile(streams / "stderr");
  return run;
}

}  // namespace test_support
