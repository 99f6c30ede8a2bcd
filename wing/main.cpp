// wing: lifting-line analysis of a straight wing with linear taper and linear twist.
// Asks its questions on the console (typed, or piped from an answer file), prints the
// wing's coefficients, writes output_span.dat in the current folder and answers
// questions about single spanwise sections.

#include <cstdio>
#include <exception>

#include "common/channels.h"
#include "common/run_error.h"
#include "wing/wing_program.h"

int main() {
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
