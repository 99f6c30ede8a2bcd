// wing: lifting-line analysis of a straight wing with linear taper and linear twist.
// Asks its questions on the console (typed, or piped from an answer file), prints the
// wing's coefficients, writes output_span.dat in the current folder and answers
// questions about single spanwise sections. Takes no arguments but --help and --version.

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/run_error.h"
#include "wing/wing_command_line.h"
#include "wing/wing_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status = wing::wingCommandLine(args, std::cout, std::cerr)) {
    return *status;
  }
  common::StreamLineSource consoleInput(stdin, "the console", false);
  common::StreamChannel consoleOutput(stdout, "the console", false, true);
  common::DiskFileSystem files;
  try {
    wing::runWing(consoleInput, consoleOutput, files);
    consoleOutput.flush();
    return 0;
  } catch (const common::RunError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "wing: %s\r\n", e.what());
    return e.exitStatus();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "wing: internal error: %s\r\n", e.what());
    return 3;
  }
}
