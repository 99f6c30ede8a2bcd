// airfoil: batch viscous-inviscid analysis of a profile. Reads DADOS and the
// coordinate file it names from the current folder; writes GERAL, POTEN, CAMLIM and
// GRAFIC there. Takes no arguments but --help and --version.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "airfoil/airfoil_command_line.h"
#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status = airfoil::airfoilCommandLine(args, std::cout, std::cerr)) {
    return *status;
  }
  common::StreamChannel consoleChannel(stdout, "the console", false, false);
  common::ReportWriter console(consoleChannel);
  try {
    auto run = std::make_unique<airfoil::AirfoilRun>();
    common::DiskFileSystem files;
    std::string problem;
    airfoil::RunOutcome outcome = airfoil::runAirfoil(*run, files, console, &problem);
    consoleChannel.flush();
    if (outcome == airfoil::RunOutcome::kCompleted) return 0;
    std::fprintf(stderr, "airfoil: %s (see GERAL)\n",
                 airfoil::runOutcomeText(outcome, problem).c_str());
    return 1;
  } catch (const common::RunError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "airfoil: %s\n", e.what());
    return e.exitStatus();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "airfoil: internal error: %s\n", e.what());
    return 3;
  }
}
