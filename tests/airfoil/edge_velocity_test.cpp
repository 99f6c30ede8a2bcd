#include "airfoil/edge_velocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "airfoil/velocity_spline.h"

namespace {

using airfoil::AirfoilRun;
using airfoil::interpolantValue;
using airfoil::prepareEdgeVelocity;
using airfoil::velocityShift;

constexpr int NP = airfoil::kPanelCount;

// A contour reduced to what the preparation reads: control points one per cent of chord of
// arc apart (SCP(i) = i), abscissae falling from the INTRADORSO trailing edge to the nose and
// rising again, all below 98 % unless a test moves them aft.
struct Fixture {
  std::unique_ptr<AirfoilRun> run = std::make_unique<AirfoilRun>();
  Fixture() {
    for (int i = 1; i <= NP; ++i) {
      run->geometry.SCP(i) = static_cast<float>(i);
      run->geometry.XCP(i) = static_cast<float>(2.4 * std::fabs(i - 40.5));
    }
    run->spline.WFIT.fill(1.0f);
  }
  void setVelocities(const std::function<double(int)>& ue) {
    for (int i = 1; i <= NP; ++i) run->potential.UE(i) = static_cast<float>(ue(i));
  }
  void prepare(int pass) {
    prepareEdgeVelocity(pass, run->geometry, run->potential, run->KSTAG, run->edgeWork, run->spline,
                        run->splineWork);
  }
  float UE(int i) const { return run->potential.UE(i); }
  const airfoil::EdgeVelocityWork& work() const { return run->edgeWork; }
};

// Velocity at s of the cubic through control points first..first+3 (SCP(i) = i).
double lagrangeThrough(const Fixture& fx, int first, double s) {
  double sum = 0.0;
  for (int j = first; j <= first + 3; ++j) {
    double term = fx.UE(j);
    for (int k = first; k <= first + 3; ++k) {
      if (k != j) term *= (s - k) / static_cast<double>(j - k);
    }
    sum += term;
  }
  return sum;
}

double quadraticVelocity(int i) {
  return i * i / 16.0;
}  // exact in float, not a line

TEST(TrailingEdgeSmoothing, ReplacesEControlPointsAtEachEndByTheLineThroughTheNextTwo) {
  struct Case {
    const char* name;
    std::vector<float> aftAbscissae;  // XCP(1), XCP(2), ... and mirrored at the other end
    int pass;
    int e;  // 0: nothing replaced
  };
  const Case cases[] = {
      {"two points aft of 98 %", {99.9f, 99.2f, 97.0f}, 0, 3},
      {"none aft of 98 %", {97.9f}, 1, 1},
      {"exactly 98 % counts as aft", {98.0f, 97.0f}, 2, 2},
      {"later passes keep the potential-flow values", {99.9f, 99.2f, 97.0f}, 3, 0},
  };
  for (const Case& c : cases) {
    Fixture fx;
    for (std::size_t k = 0; k < c.aftAbscissae.size(); ++k) {
      fx.run->geometry.XCP(static_cast<int>(k) + 1) = c.aftAbscissae[k];
      fx.run->geometry.XCP(NP - static_cast<int>(k)) = c.aftAbscissae[k];
    }
    fx.setVelocities(quadraticVelocity);
    fx.prepare(c.pass);
    const int e = c.e;
    auto line = [](int a, int d, int k) {
      const double ua = quadraticVelocity(a);
      return (k - a) * (quadraticVelocity(d) - ua) / (d - a) + ua;
    };
    for (int k = 1; k <= NP; ++k) {
      double expected = quadraticVelocity(k);
      if (k <= e) expected = line(e + 1, e + 2, k);
      if (k > NP - e) expected = line(NP - e, NP - e - 1, k);
      EXPECT_EQ(fx.UE(k), static_cast<float>(expected)) << c.name << ", control point " << k;
    }
  }
}

TEST(StagnationPanel, LastSignChangeOfTheListWins) {
  struct Case {
    const char* name;
    std::function<double(int)> ue;
    int before;
    int expected;
  };
  const Case cases[] = {
      {"change between 37 and 38", [](int i) { return i <= 37 ? -0.4 - 0.01 * i : 0.8; }, 0, 37},
      {"UE(38) exactly 0: the later zero product wins",
       [](int i) { return i < 38 ? -0.3 : (i == 38 ? 0.0 : 0.9); }, 0, 38},
      {"two changes: the later one", [](int i) { return (i <= 20 || i > 37) ? 0.5 : -0.5; }, 0, 37},
      {"no change: value of the previous pass kept", [](int i) { return 0.2 + 0.01 * i; }, 12, 12},
  };
  for (const Case& c : cases) {
    Fixture fx;
    fx.run->KSTAG = c.before;
    fx.setVelocities(c.ue);
    fx.prepare(5);
    EXPECT_EQ(fx.run->KSTAG, c.expected) << c.name;
  }
}

TEST(IntervalRefinement, GentleConstantGradientRefinesNothing) {
  Fixture fx;
  fx.setVelocities([](int i) { return -1.0 + 0.05 * i; });
  fx.prepare(5);
  EXPECT_EQ(fx.work().refinedCount, 0);
  ASSERT_EQ(fx.work().NFIT, NP);
  for (int i = 1; i <= NP; ++i) EXPECT_EQ(fx.work().SFIT(i), static_cast<float>(i));
  EXPECT_NEAR(fx.work().GMAX, 0.05, 1e-6);
  EXPECT_FLOAT_EQ(fx.work().UMIN, -0.95f);
  EXPECT_EQ(fx.run->spline.USHIFT, velocityShift(fx.work().UMIN, fx.work().GMAX));
  EXPECT_NEAR(fx.run->spline.USHIFT, 1.95, 1e-6);  // raised so that USHIFT + UMIN = 1
  // The spline of 1 / (USHIFT + UE) gives the control-point velocities back.
  for (int i = 1; i <= NP; ++i) {
    EXPECT_NEAR(interpolantValue(fx.run->spline, static_cast<float>(i), 0), fx.UE(i), 1e-4) << i;
    EXPECT_NEAR(interpolantValue(fx.run->spline, static_cast<float>(i), 1), 0.05, 1e-4) << i;
  }
}

TEST(IntervalRefinement, PeakFlaggedFromBothSidesIsRefinedOnceWithItsFirstStencil) {
  // Gradient 0.2 everywhere but 0.9 into control point 40, 0.1 from 40 to 41, 0.9 out of 41:
  // stations 40 and 41 both flag the interval 40-41 (ratio 9); 39 and 42 see a ratio of 4.5.
  Fixture fx;
  fx.setVelocities([](int i) {
    double u = -3.0;
    for (int k = 1; k < i; ++k)
      u += k < 39 ? 0.2 : k == 39 ? 0.9 : k == 40 ? 0.1 : k == 41 ? -0.9 : -0.2;
    return u;
  });
  fx.prepare(5);
  const auto& w = fx.work();
  ASSERT_EQ(w.refinedCount, 1);
  EXPECT_EQ(w.KREF(1), 40);
  ASSERT_EQ(w.NFIT, NP + 3);
  const float inserted[3] = {40.25f, 40.5f, 40.75f};
  for (int q = 1; q <= 3; ++q) {
    EXPECT_EQ(w.SINS(q), inserted[q - 1]);
    EXPECT_EQ(w.SFIT(40 + q), inserted[q - 1]);
    // Station 40 flagged first, for the interval after it: stencil 40..43.
    EXPECT_NEAR(w.UINS(q), lagrangeThrough(fx, 40, inserted[q - 1]), 1e-6);
  }
  EXPECT_EQ(w.SFIT(40), 40.0f);
  EXPECT_EQ(w.SFIT(44), 41.0f);
  EXPECT_EQ(w.SFIT(NP + 3), static_cast<float>(NP));
}

TEST(IntervalRefinement, StencilsNearTheEndsAreShiftedInsideTheList) {
  // Jumps of 6 between control points 2-3 and 78-79 on a gentle slope: the intervals 1-2 and
  // 79-80 are refined with stencils that would start at -1 and end at 82.
  Fixture fx;
  fx.setVelocities([](int i) { return 0.05 * i + (i >= 3 ? 6.0 : 0.0) - (i >= 79 ? 6.0 : 0.0); });
  fx.prepare(5);
  const auto& w = fx.work();
  ASSERT_EQ(w.refinedCount, 4);
  const int starts[4] = {1, 3, 77, 79};
  const int stencils[4] = {1, 3, 75, 77};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(w.KREF(n), starts[n - 1]);
    for (int q = 1; q <= 3; ++q) {
      const int slot = 3 * (n - 1) + q;
      EXPECT_EQ(w.SINS(slot), static_cast<float>(starts[n - 1] + 0.25 * q));
      EXPECT_NEAR(w.UINS(slot), lagrangeThrough(fx, stencils[n - 1], w.SINS(slot)), 1e-5)
          << "interval " << n << ", point " << q;
    }
  }
  EXPECT_EQ(w.NFIT, NP + 12);
}

TEST(IntervalRefinement, OnlyTheFirstTenFlaggedIntervalsAreRefined) {
  // A zigzag steep everywhere flags every station for the interval after it.
  Fixture fx;
  fx.setVelocities([](int i) { return i % 2 == 1 ? 0.0 : 6.0; });
  fx.prepare(5);
  const auto& w = fx.work();
  ASSERT_EQ(w.refinedCount, airfoil::kMaxRefinedIntervals);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(w.KREF(n), n + 1);
  ASSERT_EQ(w.NFIT, NP + 30);
  for (int k = 2; k <= w.NFIT; ++k) EXPECT_LT(w.SFIT(k - 1), w.SFIT(k)) << k;
  EXPECT_EQ(fx.run->spline.NCOEF, NP + 30);
}

TEST(VelocityShift, MakesShiftedVelocitiesAtLeastOneAndTheRootOfTwiceTheSteepestGradient) {
  struct Case {
    float UMIN, GMAX, expected;
  };
  const Case cases[] = {
      {-1.2f, 2.0f, 3.2f},   // sqrt(4) + 1.2
      {-0.1f, 0.08f, 1.1f},  // sqrt(0.16) + 0.1 = 0.5 raised to 1 + 0.1
      {0.3f, 0.0f, 0.7f},    // still flow: shifted velocities start at 1
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(velocityShift(c.UMIN, c.GMAX), c.expected) << c.UMIN << ", " << c.GMAX;
  }
}

TEST(PrepareEdgeVelocity, UnusableVelocitiesKeepThePreviousSplineAndItsShift) {
  Fixture fx;
  fx.setVelocities([](int i) { return std::sin(i / 12.0) - 0.3; });
  fx.prepare(5);
  const auto before = fx.run->spline;
  fx.setVelocities([](int i) { return 2.0 * std::sin(i / 12.0); });
  fx.run->potential.UE(30) = std::numeric_limits<float>::quiet_NaN();
  fx.prepare(5);
  const auto& after = fx.run->spline;
  EXPECT_EQ(after.NKNOT, before.NKNOT);
  EXPECT_EQ(after.NCOEF, before.NCOEF);
  EXPECT_EQ(after.USHIFT, before.USHIFT);
  for (int k = 1; k <= airfoil::kSplineCapacity; ++k) {
    EXPECT_EQ(after.TKNOT(k), before.TKNOT(k)) << k;
    EXPECT_EQ(after.BCOEF(k), before.BCOEF(k)) << k;
  }
}

}  // namespace
