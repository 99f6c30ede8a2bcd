// airfoil: batch viscous-inviscid analysis of a profile. Reads DADOS and the
// coordinate file it names from the current folder; writes GERAL, POTEN, CAMLIM and
// GRAFIC there.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"

int main() {
  common::StreamChannel consoleChannel(stdout, "the console", false, false);
  common::ReportWriter console(consoleChannel);
  try {
    auto run = std::make_unique<airfoil::AirfoilRun>();
    common::DiskFileSystem files;
    std::string problem;
    airfoil::RunOutcome outcome = airfoil::runAirfoil(*run, files, console, &problem);
    consoleChannel.flush();
    switch (outcome) {
      case airfoil::RunOutcome::kCompleted:
        return 0;
      case airfoil::RunOutcome::kEndOfDeck:
        std::fputs(
            "airfoil: the run ended at the end of DADOS without its closing records (see GERAL)\n",
            stderr);
        return 1;
      case airfoil::RunOutcome::kEndOfCoordinates:
        std::fputs(
            "airfoil: the coordinate file ended before all its records were read (see GERAL)\n",
            stderr);
        return 1;
      case airfoil::RunOutcome::kReynoldsTooLow:
        std::fputs("airfoil: the Reynolds number must exceed 100 (see GERAL)\n", stderr);
        return 1;
      case airfoil::RunOutcome::kSingularMatrix:
        std::fputs("airfoil: the influence matrix is singular (see GERAL)\n", stderr);
        return 1;
      case airfoil::RunOutcome::kBadProfile:
        std::fprintf(stderr, "airfoil: %s (see GERAL)\n", problem.c_str());
        return 1;
    }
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
