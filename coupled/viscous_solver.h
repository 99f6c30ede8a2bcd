#pragma once
// The coupled viscous-inviscid solution of one airfoil at one angle and Reynolds number
// (Drela & Giles, AIAA J. 25(10), 1987; Drela 1989; Fidkowski, AIAA J. 60, 2022).
//
// Unknowns on every airfoil and wake node j: the third boundary-layer variable c_j (N or
// sqrt(C_tau)), theta_j and the unsigned mass defect M_j = Ue_j delta*_j. The edge speeds
// follow from the panel method's mass-influence matrix: q = qInv(alpha) + D m, m_j = sign_j
// M_j (coupled/wake.h), Ue_j = sign_j q_j (Karman-Tsien corrected for M > 0). The
// boundary-layer residuals of all nodes, with Ue substituted, form one nonlinear system
// solved by Newton's method; see viscous_solver.cpp for the elimination.

#include <optional>
#include <vector>

#include "coupled/compressibility.h"
#include "coupled/coupled_options.h"
#include "coupled/geometry.h"
#include "coupled/newton_step.h"
#include "coupled/newton_system.h"
#include "coupled/panel_method.h"
#include "coupled/point_results.h"
#include "coupled/reduced_system.h"
#include "coupled/stations.h"
#include "coupled/wake.h"

namespace coupled {

constexpr int kMaxNewtonIterations = 50;
// Convergence: RMS over all nodes of the relative Newton changes of theta and M and of
// the changes of sqrt(C_tau)/c (turbulent) or N/10 (laminar).
constexpr double kNewtonTolerance = 1.0e-5;
// After this many iterations the discrete choices stay as they are: the interval that
// holds transition on each surface and the panel that holds the stagnation point (both
// positions still move continuously inside them). Switching between neighbouring
// choices can otherwise cycle for ever close to a solution.
constexpr int kFreezeIteration = 12;
// An iteration whose best RMS change has not halved for this many iterations stops early
// (reported not converged): it would use up kMaxNewtonIterations to the same end.
constexpr int kStallIterations = 25;

// One airfoil, repanelled once: the panel system is factored at construction; each call
// of solve() traces the wake, builds the mass-influence matrix and runs the Newton solution.
// The boundary-layer state of the last point is kept for warm starts.
class ViscousSolver {
 public:
  ViscousSolver(const AirfoilGeometry& geometry, const CoupledOptions& options);

  // Solves the point (alpha [rad], Re). warm: start from the state of the last call that
  // converged (when there was one); otherwise from a march on the inviscid speeds. Never
  // returns a NaN or infinity in the result: a point that breaks down has status kFailed.
  PointResult solve(double alpha, double re, bool warm);

  // A check of the Newton linearisation, for tests: a cold start of the point and
  // `iterations` Newton steps, the discrete choices held after kFreezeIteration (solve()
  // holds them later while transition walks downstream), then, every discrete choice held
  // (stagnation panel, regimes), the central difference of the residuals along the next
  // Newton step dx, (R(x + t dx) - R(x - t dx)) / 2t, against the change -R the Newton
  // system predicts for it; t such that theta or M change by at most the fraction h. The
  // same for the stagnation point's arc length. Empty when the iteration breaks down.
  struct LinearisationCheck {
    double residual = 0.0;             // RMS of R over all nodes and equations
    double mismatch = 0.0;             // RMS of the difference quotient + R
    int worstNode = -1;                // node of the largest difference
    double stagnationPredicted = 0.0;  // change of the stagnation arc length along dx [chord]
    double stagnationMeasured = 0.0;   // its central difference [chord]
  };
  std::optional<LinearisationCheck> checkLinearisation(double alpha, double re, int iterations,
                                                       double h);

  // While on, each Newton update holds the fall of the wake's H (see applyStep).
  void holdWakeShape(bool on) { holdWakeShape_ = on; }

  int airfoilNodes() const { return st_.n; }
  int wakeNodes() const { return st_.nw; }

 private:
  // The set-up of solve(): speeds, stagnation point and the starting state (a march, or
  // the last converged state when warm); false when none can be made.
  bool start(double alpha, double re, bool warm);
  // The starting state taken from lastConverged_, or none (M = 0); the signs and the
  // stagnation point of the present speeds. False when no stagnation point is found.
  bool startState(bool useState);
  // The Newton iteration of solve(); ok false when it broke down or stalled. Returns the
  // iterations used (kMaxNewtonIterations + 1 when used up).
  int iterate(double re, double& rms, bool& ok);
  // A solution converged with the discrete choices held: true (the held state restored)
  // when transition would be placed in the same intervals or a neighbour.
  bool acceptHeldChoices(double re);
  // The status of the final state and, when converged, the kept warm state.
  PointResult finish(double alpha, double re, int iterations, double rms, bool ok);
  // Locally supersonic speeds q (Karman-Tsien void).
  bool supersonic(const std::vector<double>& q) const;
  void edgeSpeeds();
  bool newtonStep(double re, double& rms);
  // The Newton step step_ of the present state; false when the system cannot be formed.
  bool linearise(double re);

  CoupledOptions options_;
  PanelSolver panel_;
  Stations st_;
  Wake wake_;
  MassInfluence mass_;
  std::optional<double> influenceAlpha_;  // angle [rad] wake_ and mass_ were built for
  std::optional<KarmanTsien> kt_;
  double alpha_ = 0.0;  // [rad]
  double reynolds_ = 0.0;
  bool frozen_ = false;  // discrete choices held (see kFreezeIteration)
  bool holdWakeShape_ = false;

  // The state of the last converged point, the start of warm solutions.
  struct WarmState {
    std::vector<double> c, theta, M;
    std::vector<Regime> regime;
    int stagnation = 0;
    int upperTransition = -1;
    int lowerTransition = -1;
    bool valid = false;
  };
  WarmState lastConverged_;

  NewtonSystem system_;
  ReducedSystem reduced_;
  NewtonStep step_;
};

// Runs a whole analysis of one point from a contour (chord fractions, Selig order), for
// tests and tools that need no sweep.
PointResult analysePoint(const std::vector<double>& x, const std::vector<double>& y,
                         double alphaDeg, double re, const CoupledOptions& options);

}  // namespace coupled
