// Integral boundary layer on flat plates and in a retarded flow: the laminar closures against
// Blasius and Howarth, the turbulent closures and shear-lag equation against the
// Karman-Schoenherr friction law.

#include "coupled/boundary_layer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using coupled::MarchInput;
using coupled::MarchResult;
using coupled::Regime;
using coupled::StationState;

MarchInput flatPlate(double re, int stations, double x0) {
  MarchInput in;
  in.re = re;
  for (int k = 0; k < stations; ++k) {
    // Geometric spacing from x0 to 1.
    in.x.push_back(x0 * std::pow(1.0 / x0, static_cast<double>(k) / (stations - 1)));
    in.ue.push_back(1.0);
  }
  return in;
}

// Marches `in` from a Blasius layer at its first station.
MarchResult marchFromBlasius(const MarchInput& in) {
  StationState first;
  first.theta = 0.664 * std::sqrt(in.x[0] / in.re);
  first.dstar = 2.59 * first.theta;
  return coupled::marchBoundaryLayer(in, first);
}

TEST(FlatPlate, LaminarLayerFollowsBlasius) {
  // Blasius: theta = 0.664 sqrt(x / Re), Cf = 0.664 / sqrt(Re_x), H = 2.59. The closures
  // are fits of the Falkner-Skan family; 1 % on theta and Cf, 0.01 on H.
  const double re = 1.0e5;
  MarchInput in = flatPlate(re, 60, 1.0e-3);
  in.ncrit = 1.0e9;  // no transition
  const MarchResult out = marchFromBlasius(in);
  ASSERT_EQ(out.status, coupled::MarchStatus::kOk);
  for (std::size_t k = 10; k < in.x.size(); k += 10) {
    const StationState& s = out.stations[k];
    const double x = in.x[k];
    EXPECT_NEAR(s.theta / (0.664 * std::sqrt(x / re)), 1.0, 0.01) << "x " << x;
    EXPECT_NEAR(s.dstar / s.theta, 2.59, 0.01) << "x " << x;
    const auto c = coupled::stationClosure(Regime::kLaminar, s.theta, s.dstar, 1.0, 0.0, re, 0.0,
                                           coupled::kDefaultClosureSet);
    EXPECT_NEAR(c.Cf * std::sqrt(re * x) / 0.664, 1.0, 0.01) << "x " << x;
  }
}

TEST(RetardedFlow, LaminarLayerSeparatesWhereHowarthFound) {
  // Howarth's linearly retarded flow ue = 1 - x: the exact solution of the boundary-layer
  // equations separates at x = 0.1199 (Howarth, Proc. R. Soc. A 164, 1938). The closures,
  // fitted to the Falkner-Skan family, are tested here on a layer that is not similar;
  // they put Cf = 0 within 2 % of it (0.5 % with these stations).
  const double re = 1.0e6;
  MarchInput in;
  in.re = re;
  in.ncrit = 1.0e9;
  for (int k = 0; k <= 400; ++k) {
    in.x.push_back(1.0e-3 + 0.139 * k / 400.0);
    in.ue.push_back(1.0 - in.x.back());
  }
  const MarchResult out = marchFromBlasius(in);
  double xSeparation = -1.0;
  for (std::size_t k = 1; k < in.x.size() && xSeparation < 0.0; ++k) {
    const StationState& s = out.stations[k];
    const auto c = coupled::stationClosure(Regime::kLaminar, s.theta, s.dstar, s.ue, 0.0, re, 0.0,
                                           coupled::kDefaultClosureSet);
    if (c.Cf <= 0.0) xSeparation = in.x[k];
  }
  EXPECT_NEAR(xSeparation / 0.1199, 1.0, 0.02);
}

TEST(FlatPlate, TurbulentFrictionFollowsKarmanSchoenherr) {
  // After a forced transition near the leading edge, Cf against the Karman-Schoenherr law
  // 1/Cf = 17.08 (log10 Re_theta)^2 + 25.11 log10 Re_theta + 6.012 (local form, White,
  // Viscous Fluid Flow, 3rd ed., eq. 6-112) within 10 %, where Re_theta > 500: below it the
  // Swafford fits are held at Re_theta = 200 and Cf falls short of the law by up to 40 %.
  for (double re : {1.0e6, 1.0e7, 1.0e8}) {
    MarchInput in = flatPlate(re, 120, 1.0e-4);
    in.forcedX = 2.0e-3;
    const MarchResult out = marchFromBlasius(in);
    ASSERT_EQ(out.status, coupled::MarchStatus::kOk) << "Re " << re;
    ASSERT_GT(out.transitionInterval, 0);
    for (std::size_t k = 60; k < in.x.size(); k += 10) {
      const StationState& s = out.stations[k];
      ASSERT_EQ(s.regime, Regime::kTurbulent);
      if (re * s.theta < 500.0) continue;
      const auto c = coupled::stationClosure(Regime::kTurbulent, s.theta, s.dstar, 1.0, s.c * s.c,
                                             re, 0.0, coupled::kDefaultClosureSet);
      const double lg = std::log10(re * s.theta);
      const double cfLaw = 1.0 / (17.08 * lg * lg + 25.11 * lg + 6.012);
      EXPECT_NEAR(c.Cf / cfLaw, 1.0, 0.10) << "Re " << re << " x " << in.x[k];
      EXPECT_GT(s.dstar / s.theta, 1.2);
      EXPECT_LT(s.dstar / s.theta, 1.6);
    }
  }
}

TEST(FlatPlate, TurbulentLayerIsNearMeasuredZeroPressureGradientLayers) {
  // The turbulent layer's shape, not only its friction, against the composite relations
  // fitted to modern zero-pressure-gradient measurements (Nagib, Chauhan & Monkewitz, Phil.
  // Trans. R. Soc. A 365, 2007; Chauhan, Monkewitz & Nagib, Fluid Dyn. Res. 41, 2009):
  //   U+ = sqrt(2/Cf) = ln(Re_theta)/0.384 + 4.127,  H = U+ / (U+ - 7.11).
  // Between Re_theta 3000 and 15000 the default closures give an H 0.013-0.020 below these
  // and a Cf 3.1-4.6 % above (the published ones 0.015-0.033 and 2.7-4.5 %); with A = 7.1
  // in the G-beta locus, the Clauser G these measurements imply, H comes within 0.01 and Cf
  // within 2 % (docs/polar.md says why 6.7 stays). Held here to 0.03 and 5 %.
  const double re = 1.0e7;
  MarchInput in = flatPlate(re, 200, 1.0e-4);
  in.forcedX = 2.0e-3;
  const MarchResult out = marchFromBlasius(in);
  ASSERT_EQ(out.status, coupled::MarchStatus::kOk);
  int checked = 0;
  for (std::size_t k = 0; k < in.x.size(); ++k) {
    const StationState& s = out.stations[k];
    const double ret = re * s.theta;
    if (s.regime != Regime::kTurbulent || ret < 3000.0 || ret > 15000.0) continue;
    const auto c = coupled::stationClosure(Regime::kTurbulent, s.theta, s.dstar, 1.0, s.c * s.c, re,
                                           0.0, coupled::kDefaultClosureSet);
    const double uPlus = std::log(ret) / 0.384 + 4.127;
    EXPECT_NEAR(s.dstar / s.theta, uPlus / (uPlus - 7.11), 0.03) << "Re_theta " << ret;
    EXPECT_NEAR(c.Cf * uPlus * uPlus / 2.0, 1.0, 0.05) << "Re_theta " << ret;
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

TEST(FlatPlate, LowReynoldsNumberClosuresKeepTheLayerNearMeasuredOnesAtSmallReTheta) {
  // Below Re_theta 3000 the published closures' H falls 0.03-0.06 short of the composite
  // relations above (0.062 at Re_theta 1000); the low-Re_theta corrections of C_tau,EQ and Cf
  // (coupled/closures.h) bring H within 0.022 and Cf within 3.5 % from Re_theta 700 to 3000.
  struct Case {
    coupled::ClosureSet set;
    double maxDH, maxDCf;  // largest |H - H_composite|, |Cf/Cf_composite - 1| seen
    double minDH;          // smallest |H - H_composite| seen: the published set's gap
  };
  const Case cases[] = {{coupled::ClosureSet::kLowReynolds, 0.022, 0.035, 0.0},
                        {coupled::ClosureSet::kDrela1989, 0.08, 0.035, 0.03}};
  const double re = 3.0e6;
  for (const Case& k : cases) {
    SCOPED_TRACE(coupled::kClosureSetNames[static_cast<std::size_t>(k.set)]);
    MarchInput in = flatPlate(re, 300, 1.0e-4);
    in.forcedX = 2.0e-3;
    in.closures = k.set;
    const MarchResult out = marchFromBlasius(in);
    ASSERT_EQ(out.status, coupled::MarchStatus::kOk);
    int checked = 0;
    for (std::size_t j = 0; j < in.x.size(); ++j) {
      const StationState& s = out.stations[j];
      const double ret = re * s.theta;
      if (s.regime != Regime::kTurbulent || in.x[j] < 0.2 || ret < 700.0 || ret > 3000.0) continue;
      const auto c = coupled::stationClosure(Regime::kTurbulent, s.theta, s.dstar, 1.0, s.c * s.c,
                                             re, 0.0, k.set);
      const double uPlus = std::log(ret) / 0.384 + 4.127;
      const double dH = std::abs(s.dstar / s.theta - uPlus / (uPlus - 7.11));
      EXPECT_LT(dH, k.maxDH) << "Re_theta " << ret;
      EXPECT_GT(dH, k.minDH) << "Re_theta " << ret;
      EXPECT_NEAR(c.Cf * uPlus * uPlus / 2.0, 1.0, k.maxDCf) << "Re_theta " << ret;
      ++checked;
    }
    EXPECT_GT(checked, 20);
  }
}

TEST(StagnationStation, SimilaritySolutionIsNearHiemenz) {
  // Hiemenz: H = 2.216, theta = 0.2923 sqrt(x / (Re ue)); the closures are fits, 5 %.
  const StationState s = coupled::stagnationState(1.0e-3, 0.05, 1.0e6, 0.0);
  EXPECT_NEAR(s.dstar / s.theta, 2.216, 0.11);
  EXPECT_NEAR(s.theta / (0.2923 * std::sqrt(1.0e-3 / (1.0e6 * 0.05))), 1.0, 0.05);
}

}  // namespace

namespace {

// The dual-number Jacobian of one interval's residuals against central differences, for
// every closure set: attached and separated laminar, transition inside the interval,
// turbulent with a large H, and the wake. A wrong derivative costs the global Newton
// iteration its quadratic convergence, or its convergence at all.
struct JacobianCase {
  const char* name;
  Regime regime1, regime2;
  std::array<double, 4> s1, s2;  // (c, theta, m, ue)
};

TEST(IntervalResidual, DualJacobianMatchesCentralDifferences) {
  using D8 = coupled::Dual<8>;
  const JacobianCase cases[] = {
      {"laminar",
       Regime::kLaminar,
       Regime::kLaminar,
       {3.0, 2.0e-4, 5.2e-4, 1.10},
       {3.4, 2.1e-4, 5.6e-4, 1.09}},
      {"laminar separated",
       Regime::kLaminar,
       Regime::kLaminar,
       {5.0, 3.0e-4, 1.6e-3, 0.95},
       {5.6, 3.3e-4, 1.9e-3, 0.94}},
      {"transition",
       Regime::kLaminar,
       Regime::kTurbulent,
       {8.6, 4.0e-4, 1.0e-3, 1.00},
       {0.03, 4.3e-4, 8.0e-4, 0.99}},
      {"turbulent",
       Regime::kTurbulent,
       Regime::kTurbulent,
       {0.04, 1.0e-3, 1.5e-3, 1.00},
       {0.042, 1.05e-3, 1.6e-3, 0.99}},
      {"turbulent separated",
       Regime::kTurbulent,
       Regime::kTurbulent,
       {0.08, 3.0e-3, 9.0e-3, 0.80},
       {0.085, 3.3e-3, 1.1e-2, 0.79}},
      {"wake",
       Regime::kWake,
       Regime::kWake,
       {0.06, 4.0e-3, 8.0e-3, 0.90},
       {0.058, 4.0e-3, 7.5e-3, 0.91}},
  };
  for (const JacobianCase& c : cases) {
    coupled::IntervalSetup setup;
    setup.x1 = 0.40;
    setup.x2 = 0.42;
    setup.regime1 = c.regime1;
    setup.regime2 = c.regime2;
    setup.re = 1.0e6;
    std::array<D8, 4> a, b;
    for (int k = 0; k < 4; ++k) {
      a[static_cast<std::size_t>(k)] = D8::variable(c.s1[static_cast<std::size_t>(k)], k);
      b[static_cast<std::size_t>(k)] = D8::variable(c.s2[static_cast<std::size_t>(k)], 4 + k);
    }
    const std::array<D8, 3> r = coupled::intervalResidual(setup, a, b);
    for (int k = 0; k < 8; ++k) {
      std::array<double, 4> p1 = c.s1, p2 = c.s1, q1 = c.s2, q2 = c.s2;
      const double base =
          k < 4 ? c.s1[static_cast<std::size_t>(k)] : c.s2[static_cast<std::size_t>(k - 4)];
      const double h = 1e-6 * std::abs(base);
      if (k < 4) {
        p1[static_cast<std::size_t>(k)] += h;
        p2[static_cast<std::size_t>(k)] -= h;
      } else {
        q1[static_cast<std::size_t>(k - 4)] += h;
        q2[static_cast<std::size_t>(k - 4)] -= h;
      }
      const auto up =
          coupled::intervalResidual<double>(setup, k < 4 ? p1 : c.s1, k < 4 ? c.s2 : q1);
      const auto down =
          coupled::intervalResidual<double>(setup, k < 4 ? p2 : c.s1, k < 4 ? c.s2 : q2);
      for (std::size_t i = 0; i < 3; ++i) {
        const double fd = (up[i] - down[i]) / (2.0 * h);
        const double exact = r[i].d[static_cast<std::size_t>(k)];
        EXPECT_NEAR(exact, fd, 1e-5 * (std::abs(fd) + 1.0 / std::abs(base)))
            << c.name << ": equation " << i << ", variable " << k;
      }
    }
  }
}

}  // namespace
