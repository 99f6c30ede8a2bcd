#pragma once
// Errors that end a run: malformed input, unwritable output, end of console input.
// The programs' entry points catch RunError, print its message on the standard error
// and exit with its status; nothing below them recovers from it.

#include <stdexcept>
#include <string>

namespace common {

class RunError : public std::runtime_error {
 public:
  explicit RunError(const std::string& message, int exitStatus = 2)
      : std::runtime_error(message), exitStatus_(exitStatus) {}
  int exitStatus() const { return exitStatus_; }

 private:
  int exitStatus_;
};

}  // namespace common
