#pragma once
// The rules every command line of the project follows (profile, polar, and the --help
// and --version of airfoil and wing), on CLI11:
//   --help on the program and on each subcommand, --version with the project's version;
//   an option that takes one value given twice is refused, an unknown option or an
//   argument nobody expects is refused;
//   a usage error is one line on the standard error with a pointer to --help, exit 2;
//   values are read as text by CLI11 and converted and checked by the command itself
//   (sections::parseReal and friends), before any work starts.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/run_error.h"

namespace CLI {
class App;
}

namespace common {

constexpr int kExitRefused = 1;  // input refused, a file not readable or writable
constexpr int kExitUsage = 2;    // the command line itself is wrong

// A wrong command line: exit status 2 and a pointer to --help.
class UsageError : public RunError {
 public:
  explicit UsageError(const std::string& message) : RunError(message, kExitUsage) {}
};

// Sets the rules on `app`, --version printing common::projectVersion(); call it before
// adding options and subcommands, which inherit them.
void setCommandLineRules(CLI::App& app);

// Parses `args` (without the program name) into `app`. Returns nothing when the command
// should go on; otherwise the exit status, having written the help or the version to
// `out` (0) or the usage error to `err` (2).
std::optional<int> parseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                    std::ostream& out, std::ostream& err);

// The command line of a program that takes no arguments but --help and --version
// (airfoil, wing), on the same rules: nothing when `args` is empty and the program runs
// as it always has; otherwise the exit status, having written the help (`description`,
// the usage, then `footer`) or the version to `out` (0), or the one line of a usage
// error to `err` (2). It opens no file.
std::optional<int> parseBareCommandLine(const std::string& program, const std::string& description,
                                        const std::string& footer,
                                        const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err);

// The options of a command or subcommand as given: CLI11 keeps them as text, the command
// converts and checks them before any work.
struct GivenOptions {
  const CLI::App* app = nullptr;  // the parsed command, not owned

  // The value given with `key`, nothing when it was not given.
  std::optional<std::string> value(const std::string& key) const;
  // The value given with `key`; throws UsageError "missing <key>" when it was not given.
  std::string required(const std::string& key) const;
  // Whether the flag `key` was given.
  bool flag(const std::string& key) const;
};

// The one line of a usage error: "polar: missing --re (see polar --help)".
std::string usageLine(const std::string& program, const std::string& message);

}  // namespace common
