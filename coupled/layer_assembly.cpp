// Assembly of the boundary-layer equations of the coupled method: residuals of every
// station differentiated by dual numbers into the blocks of the Newton system, and the
// residuals' sensitivity to the stagnation point's position (Drela & Giles 1987).

#include "coupled/layer_assembly.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "coupled/boundary_layer.h"
#include "coupled/dual.h"

namespace coupled {

namespace {

// inv = a^-1 (3x3 row-major) by cofactors; false when a is singular or not finite.
bool invert3(const double a[9], M3& inv) {
  const double c00 = a[4] * a[8] - a[5] * a[7];
  const double c01 = a[5] * a[6] - a[3] * a[8];
  const double c02 = a[3] * a[7] - a[4] * a[6];
  const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
  if (!(std::abs(det) > 1e-300) || !std::isfinite(det)) return false;
  const double r = 1.0 / det;
  inv[0] = c00 * r;
  inv[1] = (a[2] * a[7] - a[1] * a[8]) * r;
  inv[2] = (a[1] * a[5] - a[2] * a[4]) * r;
  inv[3] = c01 * r;
  inv[4] = (a[0] * a[8] - a[2] * a[6]) * r;
  inv[5] = (a[2] * a[3] - a[0] * a[5]) * r;
  inv[6] = c02 * r;
  inv[7] = (a[1] * a[6] - a[0] * a[7]) * r;
  inv[8] = (a[0] * a[4] - a[1] * a[3]) * r;
  return true;
}

// The assembly of one state into sys.
class Assembly {
 public:
  Assembly(const Stations& st, double re, const CoupledOptions& options, NewtonSystem& sys)
      : st_(st), re_(re), options_(options), sys_(sys) {}

  void surface(const Surface& s);
  void wakeJoin(std::size_t j, double gap);
  void wakeInterval(std::size_t k);

 private:
  std::array<double, 4> state(std::size_t j) const { return stationVariables(st_, j, 0.0); }
  // The states of an interval's two nodes as the eight independent variables of its
  // residuals: (c, theta, M, ue) of the upstream node 0..3, of the downstream node 4..7.
  std::pair<std::array<Dual<8>, 4>, std::array<Dual<8>, 4>> seededInterval(std::size_t ju,
                                                                           std::size_t j) const {
    const auto v1 = state(ju);
    const auto v2 = state(j);
    std::pair<std::array<Dual<8>, 4>, std::array<Dual<8>, 4>> seeded;
    for (std::size_t i = 0; i < 4; ++i) {
      const int k = static_cast<int>(i);
      seeded.first[i] = Dual<8>::variable(v1[i], k);
      seeded.second[i] = Dual<8>::variable(v2[i], 4 + k);
    }
    return seeded;
  }
  // R, the own block (variables own..own+2, inverted) and dR/dUe (own+3) of node j.
  template <class R3>
  void store(std::size_t j, const R3& r, int own) {
    double A[9];
    for (int i = 0; i < 3; ++i) {
      const auto is = static_cast<std::size_t>(i);
      sys_.R[j][is] = r[is].v;
      for (int k = 0; k < 3; ++k) A[3 * i + k] = r[is].d[static_cast<std::size_t>(own + k)];
      sys_.a[j][is] = r[is].d[static_cast<std::size_t>(own + 3)];
    }
    sys_.ok = sys_.ok && invert3(A, sys_.Ainv[j]);
  }
  // The upstream block B[u] of node j from the variables first..first+2, and b[u] from
  // first+3.
  template <class R3>
  void storeUpstream(std::size_t j, std::size_t u, const R3& r, int first) {
    for (int i = 0; i < 3; ++i) {
      const auto is = static_cast<std::size_t>(i);
      for (int k2 = 0; k2 < 3; ++k2)
        sys_.B[j][u][static_cast<std::size_t>(3 * i + k2)] =
            r[is].d[static_cast<std::size_t>(first + k2)];
      sys_.b[j][u][is] = r[is].d[static_cast<std::size_t>(first + 3)];
    }
  }
  void stagnationStation(const Surface& s, std::size_t j);

  const Stations& st_;
  double re_;
  const CoupledOptions& options_;
  NewtonSystem& sys_;
};

void Assembly::stagnationStation(const Surface& s, std::size_t j) {
  using D4 = Dual<4>;
  const auto v = state(j);
  const std::array<D4, 4> sv{D4::variable(v[0], 0), D4::variable(v[1], 1), D4::variable(v[2], 2),
                             D4::variable(v[3], 3)};
  store(j, stagnationResidual(s.x[0], re_, options_.mach, sv), 0);
  // Its speed is K x, not its coupled speed: the dependence goes to dR/dK.
  for (std::size_t i = 0; i < 3; ++i) sys_.rK[j][i] = sys_.a[j][i] * s.x[0];
  sys_.a[j] = {0.0, 0.0, 0.0};
}

void Assembly::surface(const Surface& s) {
  for (std::size_t k = 0; k < s.nodes.size(); ++k) {
    const auto j = static_cast<std::size_t>(s.nodes[k]);
    sys_.transitionS[j] = -1.0;
    sys_.rK[j] = {0.0, 0.0, 0.0};
    if (k == 0) {
      stagnationStation(s, j);
      continue;
    }
    const auto ju = static_cast<std::size_t>(s.nodes[k - 1]);
    const auto [s1, s2] = seededInterval(ju, j);
    double xt = -1.0;
    const auto r = intervalResidual(intervalSetup(st_, s, k, re_, options_, 0.0), s1, s2, &xt);
    sys_.transitionS[j] = xt;
    store(j, r, 4);
    for (int i = 0; i < 3; ++i) {
      const auto is = static_cast<std::size_t>(i);
      for (int k2 = 0; k2 < 3; ++k2)
        sys_.B[j][0][static_cast<std::size_t>(3 * i + k2)] = r[is].d[static_cast<std::size_t>(k2)];
      // The second station's upstream speed is the first station's K x: to dR/dK.
      sys_.b[j][0][is] = k == 1 ? 0.0 : r[is].d[3];
      sys_.rK[j][is] = k == 1 ? r[is].d[3] * s.x[0] : 0.0;
    }
  }
}

void Assembly::wakeJoin(std::size_t j, double gap) {
  using D12 = Dual<12>;
  const auto n = static_cast<std::size_t>(st_.n);
  const auto vu = state(0);
  const auto vl = state(n - 1);
  const auto vw = state(j);
  std::array<D12, 4> su, sl, sw;
  for (int i = 0; i < 4; ++i) {
    const auto is = static_cast<std::size_t>(i);
    su[is] = D12::variable(vu[is], i);
    sl[is] = D12::variable(vl[is], 4 + i);
    sw[is] = D12::variable(vw[is], 8 + i);
  }
  const auto r =
      wakeJoinResidual(su, st_.regime[0], sl, st_.regime[n - 1], sw, gap, re_, options_.mach);
  store(j, r, 8);
  storeUpstream(j, 0, r, 0);
  storeUpstream(j, 1, r, 4);
}

void Assembly::wakeInterval(std::size_t k) {
  const Surface& w = st_.wake;
  const auto j = static_cast<std::size_t>(w.nodes[k]);
  const auto ju = static_cast<std::size_t>(w.nodes[k - 1]);
  IntervalSetup setup;
  setup.x1 = w.x[k - 1];
  setup.x2 = w.x[k];
  setup.regime1 = Regime::kWake;
  setup.regime2 = Regime::kWake;
  setup.re = re_;
  setup.mach = options_.mach;
  setup.closures = options_.closures;
  const auto [s1, s2] = seededInterval(ju, j);
  const auto r = intervalResidual(setup, s1, s2);
  store(j, r, 4);
  storeUpstream(j, 0, r, 0);
}

}  // namespace

void assemble(const Stations& st, double re, const CoupledOptions& options, double gap,
              NewtonSystem& sys) {
  sys.ok = true;
  Assembly assembly(st, re, options, sys);
  assembly.surface(st.upper);
  assembly.surface(st.lower);
  // Wake: the join at the trailing edge, then intervals.
  for (std::size_t k = 0; k < st.wake.nodes.size(); ++k) {
    if (k == 0)
      assembly.wakeJoin(static_cast<std::size_t>(st.wake.nodes[0]), gap);
    else
      assembly.wakeInterval(k);
  }
}

void shiftSensitivity(const Stations& st, double re, const CoupledOptions& options,
                      NewtonSystem& sys) {
  // All airfoil stations' x measure from the stagnation point: moving it by h toward the
  // lower surface adds h to the upper surface's x and takes it from the lower's. The wake's
  // x (from the mean trailing-edge x) and the trailing-edge join do not change. Central
  // difference of two evaluations without derivatives: the residuals are integrated in
  // ln x, so their x-derivatives vary on the scale of x itself, down to a tenth of the
  // stagnation panel at the first stations. A forward difference (as was used) erred there
  // by about kShift / x, 1e-4 relative; near the stagnation point dR/dh times the shift a
  // step asks for can be a hundred times R, and that error alone made the first stations'
  // predicted residuals miss by several per cent of R. The central difference errs by
  // (kShift / x)^2 (checked by ViscousSolver::checkLinearisation in the tests).
  constexpr double kShift = 1.0e-7;  // [chord]
  for (auto& r : sys.rs) r = {0.0, 0.0, 0.0};
  for (const Surface* s : {&st.upper, &st.lower}) {
    for (std::size_t k = 0; k < s->nodes.size(); ++k) {
      const auto j = static_cast<std::size_t>(s->nodes[k]);
      const auto residualAt = [&](double h) {
        if (k == 0) {
          const double sign = s->firstHeld ? 0.0 : s == &st.upper ? 1.0 : -1.0;
          return stagnationResidual(s->x[0] + sign * h, re, options.mach,
                                    stationVariables(st, j, h));
        }
        const auto ju = static_cast<std::size_t>(s->nodes[k - 1]);
        return intervalResidual(intervalSetup(st, *s, k, re, options, h),
                                stationVariables(st, ju, h), stationVariables(st, j, h));
      };
      const std::array<double, 3> rPlus = residualAt(kShift);
      const std::array<double, 3> rMinus = residualAt(-kShift);
      for (std::size_t i = 0; i < 3; ++i) sys.rs[j][i] = (rPlus[i] - rMinus[i]) / (2.0 * kShift);
    }
  }
}

}  // namespace coupled
