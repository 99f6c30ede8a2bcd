#pragma once
// The airfoil program seen from the top: the deck's cases, each a fixed 21-pass
// viscous-inviscid iteration.

#include <string>
#include <string_view>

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

// How a case ended: as the boundary-layer pass that ended it, kCompleted when none did.
using CaseEnding = BoundaryLayerStatus;

// How a run ended, in words, for the messages of the program and of the tools that run
// it: "the influence matrix is singular"; `problem` is the reason of kBadProfile. Never
// empty; kCompleted is "the deck ran to its closing records".
std::string runOutcomeText(RunOutcome outcome, const std::string& problem);

// How a case ended, in words: "all 21 passes ran", "turbulent separation, final values",
// "the laminar method left its range".
std::string_view caseEndingText(CaseEnding ending);

// The results of one case, the very floats the reports print. Values of a pass are
// those of the last pass that ran: pass 20 for a completed case (the pass-20
// coefficient table and the pressure-minimum and stagnation records), otherwise the
// pass whose boundary layer ended the case, where GERAL shows only the final-values
// block (CLGAMMA, CDSY) or the cannot-proceed message.
struct CaseSummary {
  CaseEnding ending = CaseEnding::kCompleted;
  int ITER = 0;            // ITER at the end of the case = passes run: 21 when completed,
                           // p + 1 when the boundary layer of pass p ended it (the
                           // iteration number of the final-values block)
  float RE = 0.0f;         // chord Reynolds number
  float ALFA = 0.0f;       // angle of attack as read [deg]
  float CLGAMMA = 0.0f;    // circulation lift (reduced by DCLSEP when kSeparated)
  float CLP = 0.0f;        // lift from the integrated pressures
  float CDP = 0.0f;        // drag from the integrated pressures
  float CMC = 0.0f;        // pressure moment about mid-chord, counter-clockwise in the
                           // profile frame: nose-down positive
  float CDF = 0.0f;        // friction drag of the last completed boundary-layer pass
  float CLF = 0.0f;        // friction lift, likewise
  float CDSY = 0.0f;       // Squire-Young drag of the last boundary-layer pass
  float CPMIN = 0.0f;      // minimum pressure coefficient
  float XCPMIN = 0.0f;     // x/c of the pressure minimum [%]
  float XSTAG = 0.0f;      // x/c of the stagnation point [%]
  float XTRANSEXT = 0.0f;  // x/c of transition on the EXTRADORSO [%], 0 when none
  float XTRANSINT = 0.0f;  // x/c of transition on the INTRADORSO [%], 0 when none
  float XSEPEXT = 0.0f;    // x/c of turbulent separation on the EXTRADORSO [%], 0 when none
  float XSEPINT = 0.0f;    // x/c of turbulent separation on the INTRADORSO [%], 0 when none
  float XLSEPEXT = 0.0f;   // x/c of laminar separation on the EXTRADORSO [%] (transition
                           // assumed there), 0 when none; the GERAL line of that pass
  float XLSEPINT = 0.0f;   // the same on the INTRADORSO
};

// Told of every case as it ends, before the deck's continuation record is read. The
// run object holds the state of the last pass (geometry, potential solution, boundary-
// layer results) until the next case starts, and in run.reportedStations the stations
// of both surfaces of pass 19 (the values of GRAFIC's blocks) when the case got there.
class CaseObserver {
 public:
  virtual ~CaseObserver() = default;
  virtual void caseEnded(const AirfoilRun& run, const CaseSummary& summary) = 0;
};

// Runs a whole deck: DADOS and the coordinate file are read from `files`, the four
// reports written there; `console` receives the extrapolation warning. `run` must
// be freshly constructed. Throws common::RunError for malformed input or an
// unwritable file. When the coordinate file is refused (kBadProfile) the message
// written to GERAL is also stored in `problem`, if given, for the standard error.
// `observer`, if given, is told of every case that ends (not of a run that ends at
// the singular-matrix test of its first pass).
RunOutcome runAirfoil(AirfoilRun& run, common::FileSystem& files, common::ReportWriter& console,
                      std::string* problem = nullptr, CaseObserver* observer = nullptr);

// Under-relaxation and smoothing of VW after a completed boundary-layer pass.
void relaxTranspiration(int ITER, bool SEPIND, float STRINT, float STREXT,
                        const PanelGeometry& geometry, Table1<float, kPanelCapacity>& VW,
                        Table1<float, kPanelCapacity>& VWOLD);

}  // namespace airfoil
