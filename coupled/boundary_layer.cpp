#include "coupled/boundary_layer.h"

#include <algorithm>
#include <cmath>

namespace coupled {

namespace {

// Separation limits of Hk beyond which the march switches to inverse mode.
constexpr double kInverseHkLaminar = 3.8;
constexpr double kInverseHkTurbulent = 2.5;
// A direct-mode H below this is no solution (see solveBoth in the march).
constexpr double kMinDirectShape = 1.1;
constexpr int kLocalNewtonIterations = 40;
constexpr double kInverseSlope = 0.03;  // d(Hk)/d(x/theta) allowed in inverse mode
constexpr double kLocalTolerance = 1.0e-10;

template <class T>
StationClosure<T> closureOf(Regime regime, const std::array<T, 4>& s, double re, double mach,
                            ClosureSet closures) {
  const T dstar = s[2] / s[3];
  const T ctau = regime == Regime::kLaminar ? T(0.0) : s[0] * s[0];
  return stationClosure(regime, s[1], dstar, s[3], ctau, re, mach, closures);
}

// Momentum and energy residuals of a part a -> b of one regime at arc lengths xa < xb, with
// the closures of both ends given. The sources are integrated in ln x (Drela & Giles 1987:
// logarithmic differences), d(ln theta)/d(ln x) = x Cf / (2 theta) - ..., so that the
// similarity solution near the stagnation point (ue ~ x, theta constant) is reproduced
// exactly however long the first interval.
// w: weight of the downstream end in the energy equation's averages (see upwindWeight).
template <class T>
void addMomentumEnergy(const T& xa, const T& xb, const std::array<T, 4>& a,
                       const std::array<T, 4>& b, const StationClosure<T>& ca,
                       const StationClosure<T>& cb, const T& w, T& rMom, T& rEn) {
  const T dlnx = valueOf(xb) > valueOf(xa) ? log(xb / xa) : T(0.0);
  const T dlnUe = log(b[3] / a[3]);
  const T Ha = 0.5 * (ca.H + cb.H);
  const T Me2a = 0.5 * (ca.Me2 + cb.Me2);
  rMom = rMom + log(b[1] / a[1]) + (2.0 + Ha - Me2a) * dlnUe -
         dlnx * 0.25 * (xa * ca.Cf / a[1] + xb * cb.Cf / b[1]);
  const T sa = xa * (2.0 * ca.CD / ca.Hs - 0.5 * ca.Cf) / a[1];
  const T sb = xb * (2.0 * cb.CD / cb.Hs - 0.5 * cb.Cf) / b[1];
  const T Hw = (1.0 - w) * ca.H + w * cb.H;
  rEn = rEn + log(cb.Hs / ca.Hs) + (1.0 - Hw) * dlnUe - dlnx * ((1.0 - w) * sa + w * sb);
}

// Weight of the downstream end in the interval averages of the energy and lag equations of
// a turbulent part. The lag equation relaxes c toward c_EQ over a length 2 delta / K_C; on
// an interval longer than that (z = K_C dx / (2 delta) > 2) trapezoidal averages let c and H
// alternate from station to station (theta-method factor (1 - (1 - w) z) / (1 + w z) < 0
// at w = 1/2). w = 1 - 1/z makes the factor zero: upwinding that removes the alternation
// (in the spirit of Drela 1989's upwinded averages), trapezoidal where the interval is short.
// w follows the states through delta, and so does its derivative: the Jacobian stays exact.
template <class T>
T upwindWeight(const T& dx, const StationClosure<T>& ca, const StationClosure<T>& cb) {
  const T z = kLagConstant * dx / (ca.delta + cb.delta);
  return z > 2.0 ? 1.0 - 1.0 / z : T(0.5);
}

// Shear-lag residual of a turbulent (or wake) part a -> b, c = sqrt(C_tau) (Drela 1989).
template <class T>
T lagResidual(const T& dx, const std::array<T, 4>& a, const std::array<T, 4>& b,
              const StationClosure<T>& ca, const StationClosure<T>& cb, const T& cA, const T& cB,
              const T& w) {
  const T v = 1.0 - w;
  const T delta = v * ca.delta + w * cb.delta;
  const T c = v * cA + w * cB;
  const T ceq = v * sqrt(ca.CtEq) + w * sqrt(cb.CtEq);
  const T Hk = v * ca.Hk + w * cb.Hk;
  const T Cf = v * ca.Cf + w * cb.Cf;
  const T dstar = v * a[2] / a[3] + w * b[2] / b[3];
  const T eq = (Hk - 1.0) / (kLagA * Hk);
  return log(cB / cA) - dx * kLagConstant * (ceq - c) / (2.0 * delta) -
         dx * 4.0 / (3.0 * dstar) * (0.5 * Cf - eq * eq) + log(b[3] / a[3]);
}

template <class T>
T laminarGrowth(double dx, const std::array<T, 4>& a, const std::array<T, 4>& b,
                const StationClosure<T>& ca, const StationClosure<T>& cb) {
  return 0.5 * dx *
         (amplificationRate(ca.Hk, a[1], ca.Ret) + amplificationRate(cb.Hk, b[1], cb.Ret));
}

}  // namespace

template <class T>
std::array<T, 3> intervalResidual(const IntervalSetup& setup, const std::array<T, 4>& s1,
                                  const std::array<T, 4>& s2, double* xTransition) {
  const double dx = setup.x2 - setup.x1;
  std::array<T, 3> r{T(0.0), T(0.0), T(0.0)};
  const bool transition = setup.regime1 == Regime::kLaminar && setup.regime2 != Regime::kLaminar;
  if (!transition) {
    const StationClosure<T> c1 = closureOf(setup.regime1, s1, setup.re, setup.mach, setup.closures);
    const StationClosure<T> c2 = closureOf(setup.regime2, s2, setup.re, setup.mach, setup.closures);
    const bool laminar = setup.regime1 == Regime::kLaminar;
    const T w = laminar ? T(0.5) : upwindWeight(T(dx), c1, c2);
    addMomentumEnergy(T(setup.x1), T(setup.x2), s1, s2, c1, c2, w, r[0], r[1]);
    if (laminar)
      r[2] = s2[0] - s1[0] - laminarGrowth(dx, s1, s2, c1, c2);
    else
      r[2] = lagResidual(T(dx), s1, s2, c1, c2, s1[0], s2[0], w);
    return r;
  }
  // Transition inside the interval: N grows linearly in x from station 1 to the value a
  // laminar station 2 would have; transition where it reaches ncrit.
  const StationClosure<T> l1 =
      closureOf(Regime::kLaminar, s1, setup.re, setup.mach, setup.closures);
  const StationClosure<T> l2 =
      closureOf(Regime::kLaminar, s2, setup.re, setup.mach, setup.closures);
  const T growth = laminarGrowth(dx, s1, s2, l1, l2);
  T w = growth > 1.0e-12 ? (setup.ncrit - s1[0]) / growth : T(1.0);
  if (w < 0.0) w = T(0.0);
  if (w > 1.0) w = T(1.0);
  if (setup.forcedX >= setup.x1 && setup.forcedX <= setup.x2 && dx > 0.0) {
    const double wf = (setup.forcedX - setup.x1) / dx;
    if (wf < valueOf(w)) w = T(wf);
  }
  if (xTransition != nullptr) *xTransition = setup.x1 + valueOf(w) * dx;
  std::array<T, 4> st;
  for (std::size_t k = 0; k < 4; ++k) st[k] = s1[k] + w * (s2[k] - s1[k]);
  st[0] = T(setup.ncrit);
  const T xt = setup.x1 + w * dx;
  const T dxTurb = setup.x2 - xt;
  // The part lengths follow w; their derivatives enter through the interpolated state.
  const StationClosure<T> lt =
      closureOf(Regime::kLaminar, st, setup.re, setup.mach, setup.closures);
  addMomentumEnergy(T(setup.x1), xt, s1, st, l1, lt, T(0.5), r[0], r[1]);
  const StationClosure<T> tt0 = closureOf(setup.regime2, st, setup.re, setup.mach, setup.closures);
  const T ct = sqrt(transitionCtau(tt0));
  std::array<T, 4> stt = st;
  stt[0] = ct;
  const StationClosure<T> tt = closureOf(setup.regime2, stt, setup.re, setup.mach, setup.closures);
  const StationClosure<T> t2 = closureOf(setup.regime2, s2, setup.re, setup.mach, setup.closures);
  const T wu = upwindWeight(dxTurb, tt, t2);
  addMomentumEnergy(xt, T(setup.x2), stt, s2, tt, t2, wu, r[0], r[1]);
  r[2] = lagResidual(dxTurb, stt, s2, tt, t2, ct, s2[0], wu);
  return r;
}

template <class T>
std::array<T, 3> stagnationResidual(double x, double re, double mach, const std::array<T, 4>& s) {
  const StationClosure<T> c = closureOf(Regime::kLaminar, s, re, mach, kDefaultClosureSet);
  // ue = K x: d(ln ue)/dx = 1/x and theta constant (Hiemenz). Multiplied by x / theta:
  //   momentum  (2 + H - Me^2) = x Cf / (2 theta)
  //   energy    (1 - H) = x (2 CD / H* - Cf / 2) / theta
  const T xt = x / s[1];
  return {(2.0 + c.H - c.Me2) - 0.5 * c.Cf * xt,
          (1.0 - c.H) - (2.0 * c.CD / c.Hs - 0.5 * c.Cf) * xt, s[0]};
}

template <class T>
std::array<T, 3> wakeJoinResidual(const std::array<T, 4>& u, Regime ru, const std::array<T, 4>& l,
                                  Regime rl, const std::array<T, 4>& w, double gap, double re,
                                  double mach) {
  const auto ctauOf = [&](const std::array<T, 4>& s, Regime r) {
    if (r != Regime::kLaminar) return s[0] * s[0];
    const StationClosure<T> c = closureOf(Regime::kTurbulent, s, re, mach, kWakeClosures);
    return transitionCtau(c);
  };
  const T thetaSum = u[1] + l[1];
  const T ctau = (ctauOf(u, ru) * u[1] + ctauOf(l, rl) * l[1]) / thetaSum;
  // Mass defect carried over whole (the wake's source sheet then starts with the sum of
  // the two surfaces' defects: no point source at the trailing edge); the gap's share at
  // the wake's speed.
  const T mass = u[2] + l[2] + gap * w[3];
  return {w[1] / thetaSum - 1.0, w[2] / mass - 1.0, w[0] / sqrt(ctau) - 1.0};
}

#define COUPLED_INSTANTIATE(T)                                                                 \
  template std::array<T, 3> intervalResidual<T>(const IntervalSetup&, const std::array<T, 4>&, \
                                                const std::array<T, 4>&, double*);             \
  template std::array<T, 3> stagnationResidual<T>(double, double, double,                      \
                                                  const std::array<T, 4>&);                    \
  template std::array<T, 3> wakeJoinResidual<T>(const std::array<T, 4>&, Regime,               \
                                                const std::array<T, 4>&, Regime,               \
                                                const std::array<T, 4>&, double, double, double);
COUPLED_INSTANTIATE(double)
COUPLED_INSTANTIATE(Dual<4>)
COUPLED_INSTANTIATE(Dual<8>)
COUPLED_INSTANTIATE(Dual<12>)
#undef COUPLED_INSTANTIATE

namespace {

using D8 = Dual<8>;

// Solves a 3x3 system A x = b in place (Cramer's rule; A well conditioned by construction).
bool solve3(const double A[3][3], const double b[3], double x[3]) {
  const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                     A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                     A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
  if (!(std::abs(det) > 0.0) || !std::isfinite(det)) return false;
  for (int k = 0; k < 3; ++k) {
    double M[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) M[i][j] = j == k ? b[i] : A[i][j];
    x[k] = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
            M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
            M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0])) /
           det;
  }
  return true;
}

std::array<D8, 4> seeded(const StationState& s, int offset) {
  const double m = s.ue * s.dstar;
  return {D8::variable(s.c, offset), D8::variable(s.theta, offset + 1), D8::variable(m, offset + 2),
          D8::variable(s.ue, offset + 3)};
}

// Solves station 2 of an interval. Direct mode: unknowns (c, theta, m), ue fixed. Inverse
// mode (hkTarget > 0): H = dstar/theta fixed at hkTarget (Mach effects on Hk neglected
// here: the march only starts the coupled solution), unknowns (c, theta, ue).
bool solveStation(const IntervalSetup& setup, const StationState& s1, StationState& s2,
                  double hkTarget, double* xTransition) {
  for (int it = 0; it < kLocalNewtonIterations; ++it) {
    if (hkTarget > 0.0) s2.dstar = hkTarget * s2.theta;
    const std::array<D8, 3> r = intervalResidual(setup, seeded(s1, 0), seeded(s2, 4), xTransition);
    double A[3][3];
    double b[3];
    for (std::size_t i = 0; i < 3; ++i) {
      b[i] = -r[i].v;
      const double dm = r[i].d[6];
      if (hkTarget > 0.0) {
        // m = hkTarget theta ue.
        A[i][0] = r[i].d[4];
        A[i][1] = r[i].d[5] + dm * hkTarget * s2.ue;
        A[i][2] = r[i].d[7] + dm * hkTarget * s2.theta;
      } else {
        // variables (c, theta, m) with m = ue dstar.
        A[i][0] = r[i].d[4];
        A[i][1] = r[i].d[5];
        A[i][2] = dm;
      }
    }
    double dx[3];
    if (!solve3(A, b, dx)) return false;
    double m = s2.ue * s2.dstar;
    // Limit the relative changes of the positive variables to keep them positive.
    double relax = 1.0;
    const double rt = dx[1] / s2.theta;
    if (rt < -0.5) relax = std::min(relax, -0.5 / rt);
    if (rt > 1.0) relax = std::min(relax, 1.0 / rt);
    const double third = hkTarget > 0.0 ? s2.ue : m;
    const double r3 = dx[2] / third;
    if (r3 < -0.5) relax = std::min(relax, -0.5 / r3);
    if (r3 > 1.0) relax = std::min(relax, 1.0 / r3);
    if (s2.regime != Regime::kLaminar) {
      const double rc = dx[0] / s2.c;
      if (rc < -0.5) relax = std::min(relax, -0.5 / rc);
      if (rc > 1.0) relax = std::min(relax, 1.0 / rc);
    }
    s2.c += relax * dx[0];
    s2.theta += relax * dx[1];
    if (hkTarget > 0.0) {
      s2.ue += relax * dx[2];
      s2.dstar = hkTarget * s2.theta;
    } else {
      m += relax * dx[2];
      s2.dstar = m / s2.ue;
    }
    const double change = std::max({std::abs(dx[1]) / s2.theta, std::abs(dx[2]) / third,
                                    std::abs(dx[0]) / std::max(std::abs(s2.c), 1.0e-3)});
    if (!std::isfinite(change)) return false;
    if (change < kLocalTolerance) return true;
  }
  return false;
}

}  // namespace

StationState stagnationState(double x, double ue, double re, double mach) {
  // Newton on (theta, H) from the Hiemenz values theta = 0.29234 sqrt(x / (Re ue)), H = 2.216.
  StationState s;
  s.ue = ue;
  s.theta = 0.29234 * std::sqrt(x / (re * ue));
  double H = 2.216;
  for (int it = 0; it < kLocalNewtonIterations; ++it) {
    using D4 = Dual<4>;
    const std::array<D4, 4> v{D4(0.0), D4::variable(s.theta, 1), D4::variable(ue * H * s.theta, 2),
                              D4(ue)};
    const std::array<D4, 3> r = stagnationResidual(x, re, mach, v);
    // Chain to (theta, H): m = ue H theta.
    const double a11 = r[0].d[1] + r[0].d[2] * ue * H;
    const double a12 = r[0].d[2] * ue * s.theta;
    const double a21 = r[1].d[1] + r[1].d[2] * ue * H;
    const double a22 = r[1].d[2] * ue * s.theta;
    const double det = a11 * a22 - a12 * a21;
    if (!(std::abs(det) > 0.0)) break;
    double dt = (-r[0].v * a22 + r[1].v * a12) / det;
    double dh = (-r[1].v * a11 + r[0].v * a21) / det;
    const double relax = std::min({1.0, 0.3 * s.theta / std::max(std::abs(dt), 1e-300),
                                   0.3 / std::max(std::abs(dh), 1e-300)});
    dt *= relax;
    dh *= relax;
    s.theta += dt;
    H += dh;
    if (std::abs(dt) < 1e-12 * s.theta && std::abs(dh) < 1e-12) break;
  }
  s.dstar = H * s.theta;
  s.c = 0.0;
  s.regime = Regime::kLaminar;
  return s;
}

MarchResult marchBoundaryLayer(const MarchInput& input, const StationState& first) {
  MarchResult out;
  const std::size_t n = input.x.size();
  out.stations.resize(n);
  out.stations[0] = first;
  out.stations[0].ue = input.ue[0];
  bool turbulent = first.regime != Regime::kLaminar;
  for (std::size_t k = 1; k < n; ++k) {
    const StationState& s1 = out.stations[k - 1];
    IntervalSetup setup;
    setup.x1 = input.x[k - 1];
    setup.x2 = input.x[k];
    setup.re = input.re;
    setup.mach = input.mach;
    setup.ncrit = input.ncrit;
    setup.forcedX = input.forcedX;
    setup.closures = input.closures;
    setup.regime1 = s1.regime;
    setup.regime2 = s1.regime;
    StationState s2 = s1;
    s2.ue = input.ue[k];
    s2.theta = s1.theta * std::sqrt(input.x[k] / input.x[k - 1]);
    s2.dstar = s1.dstar / s1.theta * s2.theta;
    double xt = -1.0;
    const auto solveBoth = [&](StationState& s, IntervalSetup& su) {
      const double limit = s.regime == Regime::kLaminar ? kInverseHkLaminar : kInverseHkTurbulent;
      StationState trial = s;
      bool ok = solveStation(su, s1, trial, 0.0, &xt);
      // A direct solution with H near 1 is spurious (the closures' floors make the
      // equations insensitive to delta* there): it is treated as failed, like one past
      // the separation limit.
      const double hTrial = trial.dstar / trial.theta;
      if (input.inverseAllowed && (!ok || hTrial > limit || hTrial < kMinDirectShape)) {
        StationState inv = s;
        // Hk grows from the upstream value by at most kInverseSlope per momentum
        // thickness of arc, and never above the separation limit plus 0.5.
        const double h1 = s1.dstar / s1.theta;
        const double grow = kInverseSlope * (su.x2 - su.x1) / s1.theta;
        const double target = std::clamp(h1 + grow, std::min(h1, limit), limit + 0.5);
        inv.dstar = target * inv.theta;
        if (solveStation(su, s1, inv, target, &xt)) {
          trial = inv;
          ok = true;
        }
      }
      s = trial;
      return ok;
    };
    bool ok = solveBoth(s2, setup);
    if (!turbulent) {
      const bool forcedHere = input.forcedX >= 0.0 && input.forcedX <= input.x[k];
      if (s2.c >= input.ncrit || forcedHere) {
        // Transition inside this interval: station 2 becomes turbulent.
        setup.regime2 = Regime::kTurbulent;
        StationState t = s2;
        t.regime = Regime::kTurbulent;
        t.c = std::sqrt(0.5 * kCtauEqConstant * 0.1);
        ok = solveBoth(t, setup);
        s2 = t;
        turbulent = true;
        out.transitionInterval = static_cast<int>(k);
        out.xTransition = xt;
      }
    }
    if (!ok) out.status = MarchStatus::kNotSolved;
    out.stations[k] = s2;
  }
  return out;
}

}  // namespace coupled
