#pragma once
// A polar: the airfoil program run in-process for every pair (Reynolds number, angle of
// attack) of a request, each pair as a run of its own on the one-case deck that the
// program would read (the coordinate file and a DADOS with that Reynolds number and that
// angle), in an in-memory folder. The cases are independent and run on several threads;
// the results come back in the order of the request, whatever the number of threads.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "airfoil/run_driver.h"
#include "coupled/sweep.h"
#include "coupled/viscous_solver.h"
#include "sections/profile_argument.h"
#include "sections/section_geometry.h"

namespace polar {

constexpr const char* kPolarCoordinateFile = "profile.dat";  // the name DADOS gives it

// The profile of a polar: the text of the coordinate file every case reads, as
// sections::resolveProfile makes it from a profile argument.
using PolarProfile = sections::ResolvedProfile;

// The transition option of the deck (record 3, and 3a for imposed positions).
struct TransitionOption {
  int ITRANS = 1;       // 0 H-Rex, 1 or 5 Cebeci & Smith, 2..4 imposed
  double XTREXT = 0.0;  // imposed on the EXTRADORSO (options 2, 4) [% chord]
  double XTRINT = 0.0;  // imposed on the INTRADORSO (options 3, 4) [% chord]
};

// The analysis a polar runs.
enum class Method {
  kClassic,  // the airfoil program, one run of 21 passes a point
  kCoupled,  // the coupled viscous-inviscid method (coupled/), warm-started along chains
};

struct PolarRequest {
  Method method = Method::kClassic;
  PolarProfile profile;
  std::vector<double> reynolds;  // RE of each group of cases, above 100 (Re sqrt(CL)
                                 // when fixedLoading)
  std::vector<double> angles;    // ALFA of each case of a group [deg]
  // kCoupled only: the lifts asked for (coupled/target_lift.h), in place of `angles`; and a
  // fixed-loading polar, each point at Re = reynolds / sqrt(CL) of its own lift.
  std::vector<double> lifts;
  bool fixedLoading = false;
  TransitionOption transition;      // kClassic only
  coupled::CoupledOptions coupled;  // kCoupled only
  // kCoupled only: the flap deflected in profile.coordinateText. The contour then keeps
  // the frame of the undeflected section (angles from its chord line, coefficients on its
  // chord, CM about its quarter chord) and each converged point gets its hinge moment.
  std::optional<sections::FlappedSection> flap;
  // Angles (among `angles`) whose pressure and boundary-layer distributions are kept.
  std::vector<double> distributionAngles;
};

// DADOS of the one-case run (RE, ALFA) of `request`. With `distributions` the
// boundary-layer switch of GRAFIC is on; the switches change only what is reported.
std::string equivalentDeck(const PolarRequest& request, double RE, double ALFA, bool distributions);

// Stations of one surface of pass 19, from the stagnation point to where the marching
// stopped, taken from the run with the digits GRAFIC's boundary-layer blocks print.
struct SurfaceStations {
  std::vector<double> XC;     // x/c [%]
  std::vector<double> CF;     // skin friction; 1e30 at the stagnation point
  std::vector<double> DSTAR;  // displacement thickness [% chord]
  std::vector<double> H;      // shape factor
  std::vector<double> TETA;   // momentum thickness [% chord]
  std::vector<double> UED;    // UEDGE * DSTAR [% chord x free-stream speed]
  std::vector<double> YP3;    // wall distance of y+ = 3 [% chord]
};

struct Distributions {
  // Pressure of the last pass, panels 1..80 (1..40 INTRADORSO from the trailing edge).
  std::vector<float> XCP;      // control-point abscissa [% chord]
  std::vector<float> YCP;      // control-point ordinate [% chord]
  std::vector<float> CP;       // pressure coefficient
  bool boundaryLayer = false;  // the case reached pass 19, whose stations follow
  SurfaceStations lower;       // INTRADORSO
  SurfaceStations upper;       // EXTRADORSO
};

// How the run of a point ended.
enum class PointStatus {
  // The classic method.
  kCompleted,      // 21 passes
  kSeparated,      // ended early with the final-values block (CaseEnding::kSeparated)
  kCannotProceed,  // ended early, no final values (CaseEnding::kCannotProceed)
  kRunFailed,      // the run itself ended without the case (see `failure`)
  // The coupled method (coupled::PointStatus).
  kConverged,     // Newton's changes fell below the tolerance
  kNotConverged,  // the iterations were used up, or the iterate left the valid range
  kSupersonic,    // local flow supersonic: the compressibility correction does not hold
  kFailed,        // no solution could be started
  kBeyondClmax,   // a target lift beyond the section's maximum lift (its minimum, for a
                  // target below it): no values; `failure` names the extreme reached
  // Both.
  kInterrupted,  // not computed: the sweep was stopped before the point started
};

struct PolarPoint {
  double requestedRE = 0.0;           // as requested (the deck holds it to five digits)
  double requestedALFA = 0.0;         // as requested [deg]; 0 for a target lift
  std::optional<double> requestedCL;  // the target lift (request.lifts), when there are some
  PointStatus status = PointStatus::kRunFailed;
  std::string failure;           // kRunFailed: why; otherwise why distributions are missing
  airfoil::CaseSummary summary;  // every status but kRunFailed
  float COSA = 1.0f;             // cos and sin of the angle as the run held them
  float SINA = 0.0f;
  std::string console;  // what the run wrote to its console (warnings)
  bool hasDistributions = false;
  Distributions distributions;  // the classic method's
  // The coupled method's result (its distributions only when computed in this sweep,
  // not when read back from a journal), and the check of its branch.
  coupled::PointResult coupled;
  coupled::BranchCheck branch;
};

// The points of one group (a Reynolds number, or Re sqrt(CL)): its angles or target lifts.
std::size_t pointsPerGroup(const PolarRequest& request);

// Runs one point: the one-case run of (RE, ALFA) on an in-memory folder, in `run`,
// which is first made as new (a thread keeps one run object for all its points).
PolarPoint runPolarPoint(const PolarRequest& request, double RE, double ALFA, bool distributions,
                         airfoil::AirfoilRun& run);

// Called after each point with the number of points done and the total; calls are
// serialised.
using PolarProgress = std::function<void(std::size_t done, std::size_t total)>;

// Every point of `request`, Reynolds number by Reynolds number and angle by angle in
// the request's order, computed on `threads` threads (at least 1).
std::vector<PolarPoint> runPolar(const PolarRequest& request, unsigned threads,
                                 const PolarProgress& progress = nullptr);

// The points of `request` in the order of runPolar, none computed yet: each holds its
// requested RE and ALFA and the status kInterrupted.
std::vector<PolarPoint> pendingPoints(const PolarRequest& request);

// How a caller follows and stops a sweep. The library keeps no state of its own: a
// signal handler's flag, a test's counter or a binding's cancel button lives with the
// caller and is read through `stopRequested`.
struct SweepControl {
  // Asked before each point starts, from the sweep's threads; once it answers true no
  // point starts, and the points being computed run to their end.
  std::function<bool()> stopRequested;
  // Told of every point as it ends, with its index in the request's order; calls are
  // serialised, and a call that throws stops the sweep (the first exception is thrown
  // again by runPolarPoints once the running points have ended).
  std::function<void(std::size_t index, const PolarPoint& point)> pointEnded;
  PolarProgress progress;  // points ended of the points to compute, after pointEnded
};

// Computes the points of `points` (as pendingPoints gives them) whose status is
// kInterrupted, on `threads` threads; the others are kept as they are. Points not
// started when the sweep is stopped keep the status kInterrupted.
// The classic method computes point by point. The coupled method computes a Reynolds
// number at a time (its angles are warm-started chains, coupled/sweep.h): a Reynolds
// number with a point to compute is computed whole, stopRequested is asked before each
// Reynolds number starts, and pointEnded is told of its points in the request's order
// once it has ended. The results are the same whatever `threads` is.
void runPolarPoints(const PolarRequest& request, unsigned threads, std::vector<PolarPoint>& points,
                    const SweepControl& control);

// For the coupled method: the points of every Reynolds number with a point still to
// compute are all made to compute again (status kInterrupted), since each point of a
// chain starts from its predecessor; a resumed sweep so ends with the values of an
// uninterrupted one. Nothing changes for the classic method, whose points are
// independent.
void reopenIncompleteChains(const PolarRequest& request, std::vector<PolarPoint>& points);

// The contour the coupled method solves on: the request's coordinate file repanelled
// with request.coupled.panels panels, in the file's frame when a flap is deflected. Throws
// common::RunError for a contour the repanelling refuses.
coupled::AirfoilGeometry coupledGeometry(const PolarRequest& request);

// Whether `angle` is one of `angles` (as the deck writes them, to four decimals).
bool sameAngle(double a, double b);

}  // namespace polar
