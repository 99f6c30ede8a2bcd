// polar: a polar of a profile by the airfoil analysis run in-process (see --help).

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "polar/polar_command.h"

namespace {

// The signal that asked the sweep to stop, 0 while none has. The handler only stores
// it: a lock-free atomic store is async-signal-safe; the sweep reads it between points.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void askToStop(int signal) {
  stopSignal.store(signal);
}

void catchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = askToStop;
  sigemptyset(&action.sa_mask);
  // A second Ctrl-C finds the default action again and ends the program at once.
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  catchStopSignals();
  // The progress bar is for a person watching, not for a log or a pipe.
  const bool progressBar = isatty(STDERR_FILENO) == 1;
  return polar::runPolarCommand(args, std::cout, std::cerr, progressBar,
                                [] { return stopSignal.load(); });
}
