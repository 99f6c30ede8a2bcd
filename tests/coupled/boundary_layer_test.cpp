// Integral boundary layer on flat plates: the laminar closures against Blasius, the
// turbulent closures and shear-lag equation against the Karman-Schoenherr friction law.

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

TEST(FlatPlate, LaminarLayerFollowsBlasius) {
  // Blasius: theta = 0.664 sqrt(x / Re), Cf = 0.664 / sqrt(Re_x), H = 2.59. The closures
  // are fits of the Falkner-Skan family; 1 % on theta and Cf, 0.01 on H.
  const double re = 1.0e5;
  MarchInput in = flatPlate(re, 60, 1.0e-3);
  in.ncrit = 1.0e9;  // no transition
  StationState first;
  first.theta = 0.664 * std::sqrt(in.x[0] / re);
  first.dstar = 2.59 * first.theta;
  const MarchResult out = coupled::marchBoundaryLayer(in, first);
  ASSERT_EQ(out.status, coupled::MarchStatus::kOk);
  for (std::size_t k = 10; k < in.x.size(); k += 10) {
    const StationState& s = out.stations[k];
    const double x = in.x[k];
    EXPECT_NEAR(s.theta / (0.664 * std::sqrt(x / re)), 1.0, 0.01) << "x " << x;
    EXPECT_NEAR(s.dstar / s.theta, 2.59, 0.01) << "x " << x;
    const auto c = coupled::stationClosure(Regime::kLaminar, s.theta, s.dstar, 1.0, 0.0, re, 0.0);
    EXPECT_NEAR(c.Cf * std::sqrt(re * x) / 0.664, 1.0, 0.01) << "x " << x;
  }
}

TEST(FlatPlate, TurbulentFrictionFollowsKarmanSchoenherr) {
  // After a forced transition near the leading edge, Cf against the Karman-Schoenherr law
  // 1/Cf = 17.08 (log10 Re_theta)^2 + 25.11 log10 Re_theta + 6.012 (local form, White,
  // Viscous Fluid Flow, 3rd ed., eq. 6-112) within 10 %, where Re_theta > 500: below it the
  // Swafford fits are held at Re_theta = 200 and Cf falls short of the law by up to 40 %.
  for (double re : {1.0e6, 1.0e7, 1.0e8}) {
    MarchInput in = flatPlate(re, 120, 1.0e-4);
    in.forcedX = 2.0e-3;
    StationState first;
    first.theta = 0.664 * std::sqrt(in.x[0] / re);
    first.dstar = 2.59 * first.theta;
    const MarchResult out = coupled::marchBoundaryLayer(in, first);
    ASSERT_EQ(out.status, coupled::MarchStatus::kOk) << "Re " << re;
    ASSERT_GT(out.transitionInterval, 0);
    for (std::size_t k = 60; k < in.x.size(); k += 10) {
      const StationState& s = out.stations[k];
      ASSERT_EQ(s.regime, Regime::kTurbulent);
      if (re * s.theta < 500.0) continue;
      const auto c =
          coupled::stationClosure(Regime::kTurbulent, s.theta, s.dstar, 1.0, s.c * s.c, re, 0.0);
      const double lg = std::log10(re * s.theta);
      const double cfLaw = 1.0 / (17.08 * lg * lg + 25.11 * lg + 6.012);
      EXPECT_NEAR(c.Cf / cfLaw, 1.0, 0.10) << "Re " << re << " x " << in.x[k];
      EXPECT_GT(s.dstar / s.theta, 1.2);
      EXPECT_LT(s.dstar / s.theta, 1.6);
    }
  }
}

TEST(StagnationStation, SimilaritySolutionIsNearHiemenz) {
  // Hiemenz: H = 2.216, theta = 0.2923 sqrt(x / (Re ue)); the closures are fits, 5 %.
  const StationState s = coupled::stagnationState(1.0e-3, 0.05, 1.0e6, 0.0);
  EXPECT_NEAR(s.dstar / s.theta, 2.216, 0.11);
  EXPECT_NEAR(s.theta / (0.2923 * std::sqrt(1.0e-3 / (1.0e6 * 0.05))), 1.0, 0.05);
}

}  // namespace
