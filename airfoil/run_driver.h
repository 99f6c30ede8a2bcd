#pragma once
// The airfoil program seen from the top: the deck's cases, each a fixed 21-pass
// viscous-inviscid iteration.

#include <string>

#include "airfoil/run_state.h"
#include "common/channels.h"
#include "common/report_writer.h"

namespace airfoil {

enum class RunOutcome {
  kCompleted,         // the deck ended with its two closing values
  kEndOfDeck,         // end of data in DADOS
  kEndOfCoordinates,  // end of data in the coordinate file
  kReynoldsTooLow,    // RE not above 100
  kSingularMatrix,    // the influence matrix is singular
  kBadProfile,        // the coordinate file cannot be repanelled (message in GERAL and on stderr)
};

// Runs a whole deck: DADOS and the coordinate file are read from `files`, the four
// reports written there; `console` receives the extrapolation warning. `run` must
// be freshly constructed. Throws common::RunError for malformed input or an
// unwritable file. When the coordinate file is refused (kBadProfile) the message
// written to GERAL is also stored in `problem`, if given, for the standard error.
RunOutcome runAirfoil(AirfoilRun& run, common::FileSystem& files, common::ReportWriter& console,
                      std::string* problem = nullptr);

// Under-relaxation and smoothing of VW after a boundary-layer pass with BLSTATUS 0.
void relaxTranspiration(int ITER, bool SEPIND, float STRINT, float STREXT,
                        const PanelGeometry& geometry, Table1<float, kPanelCapacity>& VW,
                        Table1<float, kPanelCapacity>& VWOLD);

}  // namespace airfoil
