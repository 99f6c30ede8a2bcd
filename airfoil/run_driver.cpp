// The run driver: the deck's case groups (one Reynolds number each) and cases (one
// angle of attack each), every case a fixed 21-pass viscous-inviscid iteration.
//
// A pass p = 0..20 solves the potential flow with the current transpiration
// velocities VW, integrates the pressures, rebuilds the edge-velocity spline and
// finds the stagnation point and the velocity peak; passes 0..19 then march the
// boundary layer on both surfaces, whose new VW are under-relaxed and smoothed at
// the transition points before the next pass. There is no convergence test.

#include "airfoil/run_driver.h"

#include <optional>
#include <string>

#include "airfoil/boundary_layer.h"
#include "airfoil/coefficients.h"
#include "airfoil/deck.h"
#include "airfoil/edge_velocity.h"
#include "airfoil/node_placement.h"
#include "airfoil/potential_flow.h"
#include "airfoil/report_tables.h"
#include "common/run_error.h"

namespace airfoil {

namespace {

constexpr int kLastPass = 20;           // pass 20 solves the potential flow only
constexpr int kFirstReportedPass = 19;  // the boundary layer of pass 19 is reported

// Under-relaxation of the transpiration velocities: the first boundary-layer pass of
// a case takes most of the new values; later passes move slowly, and more slowly
// still once turbulent separation appeared, where VW grows fast near the trailing
// edge and would make the iteration oscillate.
constexpr float kFirstPassNew = 0.8f;
constexpr float kFirstPassOld = 0.2f;
constexpr float kNew = 0.1f;
constexpr float kOld = 0.9f;
constexpr float kSeparatedNew = 0.05f;
constexpr float kSeparatedOld = 0.95f;

// The message for a coordinate file the run cannot use, naming the file.
std::string refusedProfileMessage(const Text20& COORDFILE, const std::string& reason) {
  std::string name(asView(COORDFILE));
  name.erase(name.find_last_not_of(' ') + 1);
  return "coordinate file " + name + ": " + reason;
}

void writeIterationHeader(common::ReportWriter& report, int p) {
  static const common::Layout kLayout(R"L("1", /, 60X, "ITERACAO ", I3)L");
  report.write(kLayout, {p});
}

// The passes of one case, from pass 0 until the case ends. ITER, LASTPASS and
// BLREPORT are those the case started with. Returns how the case ended, or nothing
// when the influence matrix is singular and the run must end.
std::optional<CaseEnding> runCase(AirfoilRun& run, RunFiles& files) {
  DriverState& d = run.driver;
  RunSettings& settings = run.settings;
  AeroCoefficients& coefficients = run.coefficients;
  PotentialSolution& potential = run.potential;
  BoundaryLayerResults& layer = run.boundaryLayer;
  common::ReportWriter& geral = *files.geral;
  const PotentialFlowReports potentialReports{geral, *files.poten, *files.grafic};

  for (;;) {
    const int p = d.ITER;
    if (d.ITER >= kLastPass) d.LASTPASS = true;
    if (d.ITER >= kFirstReportedPass) d.BLREPORT = true;
    d.PRPOTEN = settings.SWPOTEN == 1 && (p == 0 || d.LASTPASS);
    d.PRGRAFPOT = settings.SWGRAFPOT == 1 && (p == 0 || d.LASTPASS);
    d.PRCAMLIM = settings.SWCAMLIM == 1 && d.BLREPORT;
    d.PRGRAFBL = settings.SWGRAFBL == 1 && d.BLREPORT;

    if (d.PRPOTEN) writeIterationHeader(*files.poten, p);
    if (d.PRGRAFPOT) writeIterationHeader(*files.grafic, p);
    if (solvePotentialFlow(d.STAGE, settings, d.VW, d.PRPOTEN, d.PRGRAFPOT, run.geometry,
                           run.influence, potential, potentialReports) != 0) {
      writeCannotProceed(geral);
      return std::nullopt;
    }
    integratePressure(run.geometry, potential, coefficients);
    if (p == 0 || d.LASTPASS) {
      writeCoefficientTable(geral, p, coefficients.CMC, potential.CLGAMMA, coefficients.CDP,
                            coefficients.CLP, coefficients.CDF, coefficients.CLF, layer.CDSY);
    }

    d.STAGE = 2;
    d.ITER = p + 1;
    prepareEdgeVelocity(p, run.geometry, potential, run.KSTAG, run.edgeWork, run.spline,
                        run.splineWork);
    findStagnation(run.geometry, potential, run.KSTAG, run.spline, coefficients);
    findVelocityPeak(run.geometry, potential, run.spline, coefficients);
    const ContourPoint stagnation = locateOnContour(run.geometry, coefficients.SSTAG);
    coefficients.XSTAG = stagnation.xc;
    coefficients.PANSTAG = stagnation.panel;
    const ContourPoint peak = locateOnContour(run.geometry, coefficients.SCPMIN);
    coefficients.XCPMIN = peak.xc;
    coefficients.PANCPMIN = peak.panel;
    if (d.LASTPASS) {
      writePeakAndStagnation(geral, coefficients.CPMIN, coefficients.XCPMIN, coefficients.PANCPMIN,
                             coefficients.XSTAG, coefficients.PANSTAG);
    }
    if (d.ITER == kLastPass + 1) return CaseEnding::kCompleted;

    if (d.PRCAMLIM) writeIterationHeader(*files.camlim, p);
    if (d.PRGRAFBL) writeIterationHeader(*files.grafic, p);
    BoundaryLayerContext context{settings,
                                 run.geometry,
                                 run.spline,
                                 run.KSTAG,
                                 coefficients.SSTAG,
                                 d.PRCAMLIM,
                                 d.PRGRAFBL,
                                 d.VW,
                                 layer,
                                 run.surface,
                                 run.transitionMemory,
                                 geral,
                                 *files.camlim,
                                 *files.grafic,
                                 d.BLREPORT ? &run.reportedStations : nullptr};
    computeBoundaryLayer(context);

    if (layer.BLSTATUS == BoundaryLayerStatus::kCompleted) {
      frictionCoefficients(layer.FX, layer.FY, potential.COSA, potential.SINA, coefficients.CDF,
                           coefficients.CLF);
      d.SEPIND = layer.XSEPINT > 0.0f || layer.XSEPEXT > 0.0f;
      relaxTranspiration(d.ITER, d.SEPIND, layer.STRINT, layer.STREXT, run.geometry, d.VW, d.VWOLD);
      continue;
    }
    if (layer.BLSTATUS == BoundaryLayerStatus::kSeparated) {
      // Turbulent separation ahead of 95 % of the chord: the case ends with the lift
      // of the circulation reduced for the separated flow.
      potential.CLGAMMA = static_cast<float>(static_cast<double>(potential.CLGAMMA) -
                                             static_cast<double>(layer.DCLSEP));
      writeFinalValues(geral, d.ITER, layer.CDSY, potential.CLGAMMA);
      return CaseEnding::kSeparated;
    }
    writeCannotProceed(geral);
    return CaseEnding::kCannotProceed;
  }
}

// The summary of a case that has just ended, from the stored values of its last pass.
CaseSummary summarizeCase(const AirfoilRun& run, CaseEnding ending, float ALFAdeg) {
  const BoundaryLayerResults& layer = run.boundaryLayer;
  const AeroCoefficients& c = run.coefficients;
  // Transition is held as an arc length, 0 when the surface stayed laminar.
  const auto transitionXC = [&](float s) {
    return s == 0.0f ? 0.0f : locateOnContour(run.geometry, s).xc;
  };
  CaseSummary summary;
  summary.ending = ending;
  summary.ITER = run.driver.ITER;
  summary.RE = run.settings.RE;
  summary.ALFA = ALFAdeg;
  summary.CLGAMMA = run.potential.CLGAMMA;
  summary.CLP = c.CLP;
  summary.CDP = c.CDP;
  summary.CMC = c.CMC;
  summary.CDF = c.CDF;
  summary.CLF = c.CLF;
  summary.CDSY = layer.CDSY;
  summary.CPMIN = c.CPMIN;
  summary.XCPMIN = c.XCPMIN;
  summary.XSTAG = c.XSTAG;
  summary.XTRANSEXT = transitionXC(layer.STREXT);
  summary.XTRANSINT = transitionXC(layer.STRINT);
  summary.XSEPEXT = layer.XSEPEXT;
  summary.XSEPINT = layer.XSEPINT;
  summary.XLSEPEXT = layer.XLSEPEXT;
  summary.XLSEPINT = layer.XLSEPINT;
  return summary;
}

// State that restarts with every case after the first: the angle is converted again
// and the iteration starts from a solid surface.
void resetForNextCase(AirfoilRun& run) {
  DriverState& d = run.driver;
  d.STAGE = 1;
  d.LASTPASS = false;
  d.BLREPORT = false;
  for (int i = 1; i <= run.geometry.NP; ++i) d.VW(i) = 0.0f;
}

RunOutcome endRun(RunFiles& files, RunOutcome outcome) {
  closeRunFiles(files);
  return outcome;
}

}  // namespace

namespace {

// The run from its first record to its end, with every file open.
RunOutcome runDeck(AirfoilRun& run, RunFiles& files, common::FileSystem& fileSystem,
                   common::ReportWriter& console, std::string* problem, CaseObserver* observer) {
  DriverState& d = run.driver;
  common::ReportWriter& geral = *files.geral;

  // A profile outside the limits of the node placement is refused before it is fitted.
  std::string refused;
  switch (readProfile(fileSystem, files, run.settings, run.profile)) {
    case DeckStatus::kOk:
      break;
    case DeckStatus::kEndOfData:
    case DeckStatus::kReynoldsTooLow:
      writeEndOfDeck(geral);
      return endRun(files, RunOutcome::kEndOfDeck);
    case DeckStatus::kEndOfCoordinates:
      writeEndOfCoordinates(geral, run.settings.COORDFILE);
      return endRun(files, RunOutcome::kEndOfCoordinates);
    case DeckStatus::kBadProfile:
      refused = "the profile has " + std::to_string(run.profile.NIN) +
                " points, more than the 101 that can be read";
      break;
  }
  if (refused.empty()) {
    if (const char* reason = checkProfileLimits(run.profile)) refused = reason;
  }
  if (!refused.empty()) {
    const std::string message = refusedProfileMessage(run.settings.COORDFILE, refused);
    writeProfileRefused(geral, message);
    if (problem != nullptr) *problem = message;
    return endRun(files, RunOutcome::kBadProfile);
  }
  placeNodes(run.profile, kNodeCount, run.geometry, run.nodeWork, geral, console);

  if (readOutputSwitches(files, run.settings) != DeckStatus::kOk ||
      readTransitionOption(files, run.settings) != DeckStatus::kOk) {
    writeEndOfDeck(geral);
    return endRun(files, RunOutcome::kEndOfDeck);
  }

  for (;;) {  // case groups: one Reynolds number each
    switch (readReynolds(files, run.settings)) {
      case DeckStatus::kOk:
        break;
      case DeckStatus::kReynoldsTooLow:
        writeReynoldsTooLow(geral);
        writeCannotProceed(geral);
        return endRun(files, RunOutcome::kReynoldsTooLow);
      case DeckStatus::kEndOfData:
      case DeckStatus::kEndOfCoordinates:
      case DeckStatus::kBadProfile:
        writeEndOfDeck(geral);
        return endRun(files, RunOutcome::kEndOfDeck);
    }
    bool sameReynolds = true;
    while (sameReynolds) {  // cases: one angle of attack each
      if (readAngle(files, run.settings) != DeckStatus::kOk) {
        writeEndOfDeck(geral);
        return endRun(files, RunOutcome::kEndOfDeck);
      }
      run.boundaryLayer.CDSY = 0.0f;
      run.coefficients.CDF = 0.0f;
      run.coefficients.CLF = 0.0f;
      run.reportedStations.reported = false;
      d.ITER = 0;
      const float ALFAdeg = run.settings.ALFA;  // the first pass turns ALFA into radians
      writeTitleBlock(geral, run.profile.PERFIL, run.settings.RE, ALFAdeg);
      const std::optional<CaseEnding> ending = runCase(run, files);
      if (!ending) return endRun(files, RunOutcome::kSingularMatrix);
      if (observer != nullptr) observer->caseEnded(run, summarizeCase(run, *ending, ALFAdeg));

      switch (readContinuation(files)) {
        case ContinuationKind::kNewAngle:
          resetForNextCase(run);
          break;
        case ContinuationKind::kNewReynolds:
          resetForNextCase(run);
          sameReynolds = false;
          break;
        case ContinuationKind::kEndOfRun:
          return endRun(files, RunOutcome::kCompleted);
        case ContinuationKind::kEndOfData:
          writeEndOfDeck(geral);
          return endRun(files, RunOutcome::kEndOfDeck);
      }
    }
  }
}

}  // namespace

std::string runOutcomeText(RunOutcome outcome, const std::string& problem) {
  switch (outcome) {
    case RunOutcome::kCompleted:
      return "the deck ran to its closing records";
    case RunOutcome::kEndOfDeck:
      return "the run ended at the end of DADOS without its closing records";
    case RunOutcome::kEndOfCoordinates:
      return "the coordinate file ended before all its records were read";
    case RunOutcome::kReynoldsTooLow:
      return "the Reynolds number must exceed 100";
    case RunOutcome::kSingularMatrix:
      return "the influence matrix is singular";
    case RunOutcome::kBadProfile:
      return problem.empty() ? "the coordinate file was refused" : problem;
  }
  return "the run ended in an unknown way";
}

std::string_view caseEndingText(CaseEnding ending) {
  switch (ending) {
    case CaseEnding::kCompleted:
      return "all 21 passes ran";
    case CaseEnding::kSeparated:
      return "turbulent separation, final values";
    case CaseEnding::kCannotProceed:
      return "the laminar method left its range";
  }
  return "the case ended in an unknown way";
}

RunOutcome runAirfoil(AirfoilRun& run, common::FileSystem& fileSystem,
                      common::ReportWriter& console, std::string* problem, CaseObserver* observer) {
  // Start-up: an empty velocity spline with unit weights, the first pass of the run
  // to come, a solid surface.
  run.spline.TKNOT.fill(0.0f);
  run.spline.BCOEF.fill(0.0f);
  run.spline.WFIT.fill(1.0f);
  DriverState& d = run.driver;
  d.STAGE = 0;
  d.LASTPASS = false;
  d.BLREPORT = false;
  d.VW.fill(0.0f);

  // Closed by closeRunFiles on every way out, or by the channels' destructors when a
  // RunError unwinds the run, so each report keeps every line written before.
  RunFiles files;
  openRunFiles(fileSystem, files);
  try {
    return runDeck(run, files, fileSystem, console, problem, observer);
  } catch (const common::RunError& e) {
    // A malformed value or an unwritable file ends the run: GERAL ends with the
    // reason too, where it can still be written.
    try {
      writeProfileRefused(*files.geral, e.what());
    } catch (const common::RunError&) {
    }
    throw;
  }
}

void relaxTranspiration(int ITER, bool SEPIND, float STRINT, float STREXT,
                        const PanelGeometry& geometry, Table1<float, kPanelCapacity>& VW,
                        Table1<float, kPanelCapacity>& VWOLD) {
  const int NP = geometry.NP;
  const Table1<float, kPanelCapacity>& SCP = geometry.SCP;

  float WNEW = kNew;
  float WOLD = kOld;
  if (ITER == 1) {
    WNEW = kFirstPassNew;
    WOLD = kFirstPassOld;
    for (int i = 1; i <= NP; ++i) VWOLD(i) = 0.0f;
  } else if (SEPIND) {
    WNEW = kSeparatedNew;
    WOLD = kSeparatedOld;
  }
  for (int i = 1; i <= NP; ++i) {
    VW(i) = static_cast<float>(static_cast<double>(WNEW) * static_cast<double>(VW(i)) +
                               static_cast<double>(WOLD) * static_cast<double>(VWOLD(i)));
    VWOLD(i) = VW(i);
  }

  // The displacement thickness jumps at transition; the relaxed VW of the panel at
  // the jump is replaced by the linear interpolation (in arc length) between its
  // neighbours. VWOLD keeps the unsmoothed values.
  auto smoothAt = [&](int m) {
    const double ds = static_cast<double>(SCP(m)) - static_cast<double>(SCP(m - 1));
    const double dvw = static_cast<double>(VW(m + 1)) - static_cast<double>(VW(m - 1));
    const double span = static_cast<double>(SCP(m + 1)) - static_cast<double>(SCP(m - 1));
    VW(m) = static_cast<float>(static_cast<double>(VW(m - 1)) + ds * dvw / span);
  };

  // INTRADORSO: the first panel at or beyond its transition point in the direction
  // of growing arc length.
  int k = NP + 1;
  for (int i = 1; i <= NP; ++i) {
    if (SCP(i) >= STRINT) {
      k = i;
      break;
    }
  }
  if (k >= 2 && k <= NP - 1) smoothAt(k);

  // EXTRADORSO: the last panel at or before its transition point.
  if (STREXT != 0.0f && k <= NP) {
    int j = NP + 1;
    for (int i = k; i <= NP; ++i) {
      if (SCP(i) > STREXT) {
        j = i;
        break;
      }
    }
    if (j - 1 >= 2 && j - 1 <= NP - 1) smoothAt(j - 1);
  }
}

}  // namespace airfoil
