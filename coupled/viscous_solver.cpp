#include "coupled/viscous_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "coupled/layer_assembly.h"
#include "coupled/newton_update.h"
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
// by GMRES on products, preconditioned with the factors of an earlier S (solveReduced).

namespace {

// A held transition is accepted only while N at the last laminar station stays within this
// of ncrit [N units]; see solve.
constexpr double kHeldOvershoot = 1.0;

bool finite(double v) {
  return std::isfinite(v);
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

bool ViscousSolver::newtonStep(double re, double& rms) {
  if (!linearise(re)) return false;
  return dampedUpdate(step_, st_, rms);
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

bool ViscousSolver::start(double alpha, double re, bool warm) {
  alpha_ = alpha;
  reynolds_ = re;
  // A point solved again (a cold start after a failed warm one) keeps its wake and D.
  if (influenceAlpha_ != alpha) {
    traceWake(panel_, alpha, 1.0, wake_);
    mass_.build(wake_);
    influenceAlpha_ = alpha;
  }
  std::vector<double> qa(static_cast<std::size_t>(st_.n));
  panel_.surfaceSpeed(alpha, qa);
  for (std::size_t i = 0; i < static_cast<std::size_t>(st_.n); ++i) st_.qInv[i] = qa[i];
  for (std::size_t k = 0; k < static_cast<std::size_t>(st_.nw); ++k)
    st_.qInv[static_cast<std::size_t>(st_.n) + k] = wake_.qInv[k];
  const bool useState = warm && lastConverged_.valid;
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
  const int stagnationBefore = st_.stagnation.node;
  {
    std::vector<double> q = st_.qInv;
    if (useState) {
      // Signs of the previous split give m from M.
      for (int j = 0; j < st_.nt; ++j)
        st_.sign[static_cast<std::size_t>(j)] = j <= st_.stagnation.node ? -1.0 : 1.0;
      edgeSpeeds();
      q = st_.q;
    }
    if (!locateStagnation(panel_.geometry(), q, st_.n, st_.haveState, frozen_, st_.stagnation))
      return false;
  }
  splitSurfaces(panel_.geometry(), wake_, options_, st_);
  edgeSpeeds();
  if (!useState && !initialMarch(panel_.geometry(), wake_, reynolds_, options_, st_)) return false;
  if (useState && st_.stagnation.node != stagnationBefore) {
    restartMovedStations(stagnationBefore, re, options_.mach, st_);
    edgeSpeeds();
  }
  // The wake was traced anew for this angle: restart it from the trailing-edge states.
  if (useState) restartWake(panel_.geometry(), wake_, reynolds_, options_.mach, st_);
  st_.haveState = true;
  std::fill(st_.atShapeFloor.begin(), st_.atShapeFloor.end(), 0);
  std::fill(st_.laminarRate.begin(), st_.laminarRate.end(), -1.0);
  std::fill(st_.stationChange.begin(), st_.stationChange.end(), 1.0);
  return true;
}

PointResult ViscousSolver::solve(double alpha, double re, bool warm) {
  PointResult result;
  const double alphaDeg = alpha * 180.0 / std::numbers::pi;
  result.alpha = alphaDeg;
  result.re = re;
  // Locally supersonic flow voids the Karman-Tsien correction, converged or not; a point
  // whose iteration breaks down reports it when its inviscid flow is already supersonic.
  const auto supersonic = [&](const std::vector<double>& q) {
    if (!kt_) return false;
    std::vector<double> cpInc(static_cast<std::size_t>(st_.n));
    for (std::size_t i = 0; i < cpInc.size(); ++i) cpInc[i] = 1.0 - q[i] * q[i];
    return anySupersonic(cpInc, options_.mach);
  };
  if (!start(alpha, re, warm)) {
    if (supersonic(st_.qInv)) result.status = PointStatus::kSupersonic;
    return result;  // kFailed otherwise
  }
  double rms = 1.0;
  int it = 0;
  bool ok = true;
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
    // mid-walk it could never converge where it stood; the check below let it go on only
    // after kFreezeIteration more iterations, and the chain from 0 to 4.25 deg on the
    // NACA 0012, whose lower-surface transition walks from x/c 0.52 to 0.9, ran out of
    // iterations.)
    if (!frozen_ && (st_.upper.heldShort || st_.lower.heldShort)) ++released;
    if (rms < kNewtonTolerance) {
      if (!frozen_) break;
      // Converged with the choices held: accept if transition would still be placed in
      // the same intervals or in a neighbour on either surface (transition then sits at
      // the intervals' common node, within one panel of where N reaches ncrit, and the
      // move would only cycle between the two); otherwise let the choices move again.
      const int upperBefore = st_.upper.transition;
      const int lowerBefore = st_.lower.transition;
      // Nor while N at a surface's last laminar station lies more than kHeldOvershoot
      // past ncrit: a held choice can let the laminar layer run on there (the E387 at
      // Re 4.6e5, 10 deg, warm from 9 deg: N 29 and H 25 at that station, the turbulent
      // layer behind it converged at H 1.0, and CL came out 0.2 above its neighbours').
      const auto overshoot = [&](const Surface& sf) {
        if (sf.transition < 1) return 0.0;
        return st_.c[static_cast<std::size_t>(
                   sf.nodes[static_cast<std::size_t>(sf.transition - 1)])] -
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
        break;
      }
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
  frozen_ = false;
  result.iterations = std::min(it, kMaxNewtonIterations);
  result.residual = rms;
  bool finiteState = true;
  for (std::size_t j = 0; j < static_cast<std::size_t>(st_.nt); ++j)
    finiteState = finiteState && finite(st_.c[j]) && finite(st_.theta[j]) && finite(st_.M[j]) &&
                  st_.theta[j] > 0.0 && st_.M[j] > 0.0;
  if (!finiteState) {
    result.status = supersonic(st_.qInv) ? PointStatus::kSupersonic : PointStatus::kFailed;
    result.residual = finite(rms) ? rms : 1.0;
    return result;
  }
  PointResult out = collect(alphaDeg, re);
  out.iterations = result.iterations;
  out.residual = finite(rms) ? rms : 1.0;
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
    if (!locateStagnation(panel_.geometry(), st_.q, st_.n, st_.haveState, frozen_, st_.stagnation))
      return false;
    splitSurfaces(panel_.geometry(), wake_, options_, st_);
    assemble(st_, re, options_, panel_.geometry().trailingEdgeGap, system_);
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

PointResult ViscousSolver::collect(double alphaDeg, double re) {
  PointResult r;
  r.alpha = alphaDeg;
  r.re = re;
  edgeSpeeds();
  const auto& g = panel_.geometry();
  const auto n = static_cast<std::size_t>(st_.n);
  r.cpX.assign(g.X.begin(), g.X.end());
  r.cp.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double cpInc = 1.0 - st_.q[i] * st_.q[i];
    r.cp[i] = kt_ ? kt_->pressure(cpInc) : cpInc;
    if (!finite(r.cp[i])) r.cp[i] = -1.0e3;
  }
  const PressureForces f = integratePressure(g, r.cp, alpha_);
  r.CL = f.CL;
  r.CM = f.CM;
  const auto fill = [&](const Surface& s, LayerDistribution& d, bool wake) {
    for (std::size_t k = 0; k < s.nodes.size(); ++k) {
      const auto j = static_cast<std::size_t>(s.nodes[k]);
      // The speed the layer was solved with: at the first station of each side that is the
      // stagnation gradient times the distance, not the node's speed (which has the wrong
      // sign while the stagnation point is held at the end of its panel).
      const double ue = stationVariables(st_, j, 0.0)[3];
      const double ds = st_.M[j] / ue;
      const double ctau = st_.regime[j] == Regime::kLaminar ? 0.0 : st_.c[j] * st_.c[j];
      const auto cl = stationClosure(st_.regime[j], st_.theta[j], ds, ue, ctau, re, options_.mach);
      d.x.push_back(wake ? wake_.X[k] : g.X[j]);
      d.y.push_back(wake ? wake_.Y[k] : g.Y[j]);
      d.s.push_back(s.x[k]);
      d.ue.push_back(k == 0 && !wake ? ue : st_.ue[j]);
      d.dstar.push_back(ds);
      d.theta.push_back(st_.theta[j]);
      d.H.push_back(ds / st_.theta[j]);
      d.cf.push_back(cl.Cf);
      d.nOrCtau.push_back(st_.regime[j] == Regime::kLaminar ? st_.c[j] : ctau);
      d.turbulent.push_back(st_.regime[j] == Regime::kLaminar ? 0 : 1);
    }
  };
  fill(st_.upper, r.upper, false);
  fill(st_.lower, r.lower, false);
  fill(st_.wake, r.wake, true);
  // Friction drag: integral of Cf Ue^2 along each surface, projected on the free stream.
  const double ca = std::cos(alpha_);
  const double sa = std::sin(alpha_);
  double cdf = 0.0;
  for (const LayerDistribution* d : {&r.upper, &r.lower}) {
    for (std::size_t k = 1; k < d->x.size(); ++k) {
      const double t0 = d->cf[k - 1] * d->ue[k - 1] * d->ue[k - 1];
      const double t1 = d->cf[k] * d->ue[k] * d->ue[k];
      cdf += 0.5 * (t0 + t1) * ((d->x[k] - d->x[k - 1]) * ca + (d->y[k] - d->y[k - 1]) * sa);
    }
  }
  r.CDf = cdf;
  // Squire-Young at the wake's last node: CD = 2 theta Ue^((H + 5) / 2).
  const std::size_t last = r.wake.x.size() - 1;
  const double ueEnd = std::max(r.wake.ue[last], kMinEdgeSpeed);
  r.CD = 2.0 * r.wake.theta[last] * std::pow(ueEnd, 0.5 * (r.wake.H[last] + 5.0));
  r.CDp = r.CD - r.CDf;
  const auto transitionX = [&](const Surface& s) {
    if (s.transition < 1) return 1.0;
    const auto k = static_cast<std::size_t>(s.transition);
    const double xt = system_.transitionS[static_cast<std::size_t>(s.nodes[k])];
    const double w = std::clamp((xt - s.x[k - 1]) / (s.x[k] - s.x[k - 1]), 0.0, 1.0);
    // At the trailing-edge node the layer is laminar all along: 1, not the node's x
    // (which the contour's rounding puts a few 1e-8 off 1).
    if (k + 1 == s.nodes.size() && w == 1.0) return 1.0;
    const double xa = g.X[static_cast<std::size_t>(s.nodes[k - 1])];
    const double xb = g.X[static_cast<std::size_t>(s.nodes[k])];
    return xa + w * (xb - xa);
  };
  r.xtrUpper = transitionX(st_.upper);
  r.xtrLower = transitionX(st_.lower);
  return r;
}

PointResult analysePoint(const std::vector<double>& x, const std::vector<double>& y,
                         double alphaDeg, double re, const CoupledOptions& options) {
  PanelOptions po;
  po.panels = options.panels;
  ViscousSolver solver(repanel(x, y, po), options);
  return solver.solve(alphaDeg * std::numbers::pi / 180.0, re, false);
}

}  // namespace coupled
