// The coupled viscous-inviscid solution of one point (Drela & Giles, AIAA J. 25(10), 1987;
// Drela 1989): the Newton iteration, its start and its end. The parts it drives, each in a
// file of its own:
//   stagnation_point  the stagnation point on the contour and its linearisation
//   stations          the surfaces and the wake, the node state, the edge speeds
//   starting_state    the initial march, the initial wake, restarts
//   transition        regimes and the placement of transition
//   layer_assembly    the boundary-layer residuals and their blocks (the Newton system)
//   newton_step       the step by elimination, with reduced_system (the coupled system)
//   newton_update     the damped update
//   point_results     forces, drag, distributions and transition points

#include "coupled/viscous_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "coupled/layer_assembly.h"
#include "coupled/newton_update.h"
#include "coupled/stagnation_point.h"
#include "coupled/starting_state.h"
#include "coupled/transition.h"

namespace coupled {

// Elimination of the Newton system. Every node's residual R_j (3 equations) depends on its
// own variables x_j = (c, theta, M), on those of its upstream node(s) and on the edge
// speeds of those nodes; the edge speeds depend on all M through dUe = F dM (F = dUe/dM,
// dense). Written J dx = -R with the block lower-bidiagonal part L (own and upstream
// blocks in march order) and the coupling columns C (dR/dUe):
//   L dx + C F dM = -R.
// Marching with L is O(N). With P = E L^-1 C (E picks M out of x), the mass defects solve
// the dense N x N system
//   S dM = (I + P F) dM = E L^-1 (-R),
// and then dx = L^-1 (-R - C F dM). A product S v costs one product with D and one march,
// O(N^2); forming S (one march of L^-1 over all N columns of C F) 24 N^2 multiply-adds
// and its LU N^3/3: about 1/50 of an LU of the full 3N x 3N Jacobian. Most steps solve S
// by GMRES on products, preconditioned with the factors of an earlier S
// (ReducedSystem::solve).

namespace {

// A held transition is accepted only while N at the last laminar station stays within this
// of ncrit [N units]; see ViscousSolver::acceptHeldChoices.
constexpr double kHeldOvershoot = 1.0;

bool finiteState(const Stations& st) {
  bool finite = true;
  for (std::size_t j = 0; j < static_cast<std::size_t>(st.nt); ++j)
    finite = finite && std::isfinite(st.c[j]) && std::isfinite(st.theta[j]) &&
             std::isfinite(st.M[j]) && st.theta[j] > 0.0 && st.M[j] > 0.0;
  return finite;
}

}  // namespace

ViscousSolver::ViscousSolver(const AirfoilGeometry& geometry, const CoupledOptions& options)
    : options_(options),
      panel_(geometry),
      st_(panel_.nodes(), wakeNodeCount(panel_.geometry().N, WakeOptions{})),
      mass_(panel_, st_.nw),
      system_(st_.nt),
      reduced_(st_.nt),
      step_(st_.nt) {
  if (options_.mach > 0.0) kt_.emplace(std::min(options_.mach, kMaxMach));
  wake_.X.resize(static_cast<std::size_t>(st_.nw));
}

void ViscousSolver::edgeSpeeds() {
  coupled::edgeSpeeds(mass_.D(), kt_, st_);
}

bool ViscousSolver::startState(bool useState) {
  if (useState) {
    // The last converged state, whatever the calls in between did.
    const WarmState& w = lastConverged_;
    st_.c = w.c;
    st_.theta = w.theta;
    st_.M = w.M;
    st_.regime = w.regime;
    st_.stagnation.node = w.stagnation;
    st_.upper.transition = w.upperTransition;
    st_.lower.transition = w.lowerTransition;
    st_.haveState = true;
  } else {
    std::fill(st_.M.begin(), st_.M.end(), 0.0);
    st_.haveState = false;
  }
  reduced_.startFactors(useState);
  // Stagnation point from the coupled speeds of the present state.
  for (std::size_t i = 0; i < st_.sign.size(); ++i) st_.sign[i] = 1.0;
  std::vector<double> q = st_.qInv;
  if (useState) {
    // Signs of the previous split give m from M.
    for (int j = 0; j < st_.nt; ++j)
      st_.sign[static_cast<std::size_t>(j)] = j <= st_.stagnation.node ? -1.0 : 1.0;
    edgeSpeeds();
    q = st_.q;
  }
  return locateStagnation(panel_.geometry(), q, st_.n, st_.haveState, frozen_, st_.stagnation);
}

bool ViscousSolver::start(double alpha, double re, bool warm) {
  alpha_ = alpha;
  reynolds_ = re;
  const AirfoilGeometry& g = panel_.geometry();
  // A point solved again (a cold start after a failed warm one) keeps its wake and D.
  if (influenceAlpha_ != alpha) {
    traceWake(panel_, alpha, 1.0, wake_);
    mass_.build(wake_);
    influenceAlpha_ = alpha;
  }
  const auto n = static_cast<std::size_t>(st_.n);
  std::vector<double> qa(n);
  panel_.surfaceSpeed(alpha, qa);
  for (std::size_t i = 0; i < n; ++i) st_.qInv[i] = qa[i];
  for (std::size_t k = 0; k < static_cast<std::size_t>(st_.nw); ++k)
    st_.qInv[n + k] = wake_.qInv[k];
  const bool useState = warm && lastConverged_.valid;
  const int stagnationBefore = useState ? lastConverged_.stagnation : st_.stagnation.node;
  if (!startState(useState)) return false;
  splitSurfaces(g, wake_, options_, st_);
  edgeSpeeds();
  if (!useState && !initialMarch(g, wake_, reynolds_, options_, st_)) return false;
  if (useState && st_.stagnation.node != stagnationBefore) {
    restartMovedStations(stagnationBefore, re, options_.mach, st_);
    edgeSpeeds();
  }
  // The wake was traced anew for this angle: restart it from the trailing-edge states.
  if (useState) restartWake(g, wake_, reynolds_, options_.mach, st_);
  st_.haveState = true;
  std::fill(st_.atShapeFloor.begin(), st_.atShapeFloor.end(), 0);
  std::fill(st_.laminarRate.begin(), st_.laminarRate.end(), -1.0);
  std::fill(st_.stationChange.begin(), st_.stationChange.end(), 1.0);
  return true;
}

bool ViscousSolver::newtonStep(double re, double& rms) {
  if (!linearise(re)) return false;
  return dampedUpdate(step_, st_, rms, holdWakeShape_);
}

bool ViscousSolver::linearise(double re) {
  const AirfoilGeometry& g = panel_.geometry();
  // Place the stagnation point where the coupled speed changes sign.
  edgeSpeeds();
  const int before = st_.stagnation.node;
  if (!locateStagnation(g, st_.q, st_.n, st_.haveState, frozen_, st_.stagnation)) return false;
  splitSurfaces(g, wake_, options_, st_);
  // Inside its panel the stagnation point moves with the Newton system (its arc length and
  // the speed gradient K are linearised below, with the first stations' mass defects held):
  // nothing to adjust. (Rescaling those mass defects to the new K x after each step, as
  // was done, undid part of every Newton step there and made the convergence linear.)
  if (st_.stagnation.node != before) {
    restartMovedStations(before, re, options_.mach, st_);
    edgeSpeeds();
  }
  // The discrete choices held (frozen_): transition stays in its intervals.
  if (!frozen_ && assignRegimes(re, options_, st_)) edgeSpeeds();
  assemble(st_, re, options_, g.trailingEdgeGap, system_);
  if (!system_.ok) return false;
  shiftSensitivity(st_, re, options_, system_);
  return solveNewtonStep(g, mass_.D(), st_, system_, reduced_, step_);
}

bool ViscousSolver::supersonic(const std::vector<double>& q) const {
  // Locally supersonic flow voids the Karman-Tsien correction, converged or not.
  if (!kt_) return false;
  std::vector<double> cpInc(static_cast<std::size_t>(st_.n));
  for (std::size_t i = 0; i < cpInc.size(); ++i) cpInc[i] = 1.0 - q[i] * q[i];
  return anySupersonic(cpInc, options_.mach);
}

PointResult ViscousSolver::solve(double alpha, double re, bool warm) {
  if (!start(alpha, re, warm)) {
    PointResult result;
    result.alpha = degreesOf(alpha);
    result.re = re;
    // A point whose iteration breaks down reports supersonic flow when its inviscid flow
    // is already supersonic.
    if (supersonic(st_.qInv)) result.status = PointStatus::kSupersonic;
    return result;  // kFailed otherwise
  }
  double rms = 1.0;
  bool ok = true;
  const int it = iterate(re, rms, ok);
  frozen_ = false;
  return finish(alpha, re, std::min(it, kMaxNewtonIterations), rms, ok);
}

int ViscousSolver::iterate(double re, double& rms, bool& ok) {
  int it = 0;
  double best = std::numeric_limits<double>::infinity();
  int bestIteration = 0;
  // The discrete choices are held from kFreezeIteration iterations after `released` (the
  // start, or the iteration that let them move again).
  int released = 0;
  for (it = 1; it <= kMaxNewtonIterations; ++it) {
    frozen_ = it - released > kFreezeIteration;
    if (!newtonStep(re, rms)) {
      ok = false;
      break;
    }
    // Transition held short of where N reaches ncrit is still walking downstream, an
    // interval an iteration: such an iteration does not count toward the hold. (Held in
    // mid-walk it could never converge where it stood; the check of acceptHeldChoices let
    // it go on only after kFreezeIteration more iterations, and the chain from 0 to 4.25
    // deg on the NACA 0012, whose lower-surface transition walks from x/c 0.52 to 0.9, ran
    // out of iterations.)
    if (!frozen_ && (st_.upper.heldShort || st_.lower.heldShort)) ++released;
    if (rms < kNewtonTolerance) {
      if (!frozen_ || acceptHeldChoices(re)) break;
      released = it;
      best = std::numeric_limits<double>::infinity();
      rms = 1.0;
      continue;
    }
    // Give up on an iteration that has not halved its best change for kStallIterations.
    if (rms < 0.5 * best) {
      best = rms;
      bestIteration = it;
    } else if (it - bestIteration >= kStallIterations) {
      ok = false;
      break;
    }
  }
  return it;
}

bool ViscousSolver::acceptHeldChoices(double re) {
  // Converged with the choices held: accept if transition would still be placed in the
  // same intervals or in a neighbour on either surface (transition then sits at the
  // intervals' common node, within one panel of where N reaches ncrit, and the move would
  // only cycle between the two); otherwise let the choices move again.
  const int upperBefore = st_.upper.transition;
  const int lowerBefore = st_.lower.transition;
  // Nor while N at a surface's last laminar station lies more than kHeldOvershoot past
  // ncrit: a held choice can let the laminar layer run on there (the E387 at Re 4.6e5,
  // 10 deg, warm from 9 deg: N 29 and H 25 at that station, the turbulent layer behind it
  // converged at H 1.0, and CL came out 0.2 above its neighbours').
  const auto overshoot = [&](const Surface& sf) {
    if (sf.transition < 1) return 0.0;
    return st_.c[static_cast<std::size_t>(sf.nodes[static_cast<std::size_t>(sf.transition - 1)])] -
           options_.ncrit;
  };
  const bool heldPastNcrit =
      overshoot(st_.upper) > kHeldOvershoot || overshoot(st_.lower) > kHeldOvershoot;
  const std::vector<double> cHeld = st_.c;
  const std::vector<double> mHeld = st_.M;
  const std::vector<Regime> regimeHeld = st_.regime;
  frozen_ = false;
  assignRegimes(re, options_, st_);
  if (std::abs(st_.upper.transition - upperBefore) <= 1 &&
      std::abs(st_.lower.transition - lowerBefore) <= 1 && !st_.upper.heldShort &&
      !st_.lower.heldShort && !heldPastNcrit) {
    st_.c = cHeld;
    st_.M = mHeld;
    st_.regime = regimeHeld;
    st_.upper.transition = upperBefore;
    st_.lower.transition = lowerBefore;
    return true;
  }
  return false;
}

PointResult ViscousSolver::finish(double alpha, double re, int iterations, double rms, bool ok) {
  const double residual = std::isfinite(rms) ? rms : 1.0;
  if (!finiteState(st_)) {
    PointResult result;
    result.alpha = degreesOf(alpha);
    result.re = re;
    result.iterations = iterations;
    result.status = supersonic(st_.qInv) ? PointStatus::kSupersonic : PointStatus::kFailed;
    result.residual = residual;
    return result;
  }
  edgeSpeeds();
  PointResult out = collectResults(
      {panel_.geometry(), wake_, kt_, st_, system_.transitionS, options_.mach, options_.closures},
      alpha_, re);
  out.iterations = iterations;
  out.residual = residual;
  out.status = ok && rms < kNewtonTolerance ? PointStatus::kConverged : PointStatus::kNotConverged;
  if (supersonic(st_.q)) out.status = PointStatus::kSupersonic;
  if (out.status == PointStatus::kConverged) {
    WarmState& w = lastConverged_;
    w.c = st_.c;
    w.theta = st_.theta;
    w.M = st_.M;
    w.regime = st_.regime;
    w.stagnation = st_.stagnation.node;
    w.upperTransition = st_.upper.transition;
    w.lowerTransition = st_.lower.transition;
    w.valid = true;
    reduced_.keepFactors();
  }
  return out;
}

std::optional<ViscousSolver::LinearisationCheck> ViscousSolver::checkLinearisation(double alpha,
                                                                                   double re,
                                                                                   int iterations,
                                                                                   double h) {
  if (!start(alpha, re, false)) return std::nullopt;
  double rms = 0.0;
  for (int it = 1; it <= iterations; ++it) {
    frozen_ = it > kFreezeIteration;
    if (!newtonStep(re, rms)) return std::nullopt;
  }
  // The linearisation at the state reached, every discrete choice held from here on.
  frozen_ = true;
  if (!linearise(re)) return std::nullopt;
  const auto nt = static_cast<std::size_t>(st_.nt);
  const std::vector<std::array<double, 3>> r0 = system_.R;
  const std::vector<double> dx = step_.dx;
  const std::vector<double> c0 = st_.c, theta0 = st_.theta, m0 = st_.M;
  LinearisationCheck check;
  check.stagnationPredicted = step_.stagnationChange;
  // Step length t: the largest relative change of theta or M along t dx is h.
  double largest = 0.0;
  for (std::size_t j = 0; j < nt; ++j)
    largest =
        std::max({largest, std::abs(dx[3 * j + 1] / theta0[j]), std::abs(dx[3 * j + 2] / m0[j])});
  const double t = largest > 0.0 ? h / largest : h;
  const auto residualsAt = [&](double s, std::vector<std::array<double, 3>>& r, double& sst) {
    for (std::size_t j = 0; j < nt; ++j) {
      st_.c[j] = c0[j] + s * dx[3 * j];
      st_.theta[j] = theta0[j] + s * dx[3 * j + 1];
      st_.M[j] = m0[j] + s * dx[3 * j + 2];
    }
    edgeSpeeds();
    const AirfoilGeometry& g = panel_.geometry();
    if (!locateStagnation(g, st_.q, st_.n, st_.haveState, frozen_, st_.stagnation)) return false;
    splitSurfaces(g, wake_, options_, st_);
    assemble(st_, re, options_, g.trailingEdgeGap, system_);
    r = system_.R;
    sst = st_.stagnation.s;
    return system_.ok;
  };
  std::vector<std::array<double, 3>> rPlus, rMinus;
  double sPlus = 0.0;
  double sMinus = 0.0;
  const bool ok = residualsAt(t, rPlus, sPlus) && residualsAt(-t, rMinus, sMinus);
  st_.c = c0;
  st_.theta = theta0;
  st_.M = m0;
  frozen_ = false;
  if (!ok) return std::nullopt;
  check.stagnationMeasured = (sPlus - sMinus) / (2.0 * t);
  double sumR = 0.0;
  double sumE = 0.0;
  double worst = -1.0;
  for (std::size_t j = 0; j < nt; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      // Newton: J dx = -R, so the difference quotient should come to -R.
      const double e = (rPlus[j][i] - rMinus[j][i]) / (2.0 * t) + r0[j][i];
      sumR += r0[j][i] * r0[j][i];
      sumE += e * e;
      if (std::abs(e) > worst) {
        worst = std::abs(e);
        check.worstNode = static_cast<int>(j);
      }
    }
  }
  check.residual = std::sqrt(sumR / (3.0 * static_cast<double>(nt)));
  check.mismatch = std::sqrt(sumE / (3.0 * static_cast<double>(nt)));
  return check;
}

PointResult analysePoint(const std::vector<double>& x, const std::vector<double>& y,
                         double alphaDeg, double re, const CoupledOptions& options) {
  PanelOptions po;
  po.panels = options.panels;
  ViscousSolver solver(repanel(x, y, po), options);
  return solver.solve(radiansOf(alphaDeg), re, false);
}

}  // namespace coupled
