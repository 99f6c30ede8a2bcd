#include "airfoil/velocity_spline.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

using airfoil::evalBSpline;
using airfoil::fitVelocitySpline;
using airfoil::interpolantValue;
using airfoil::SplineFitWork;
using airfoil::splineInterval;
using airfoil::Table1;
using airfoil::VelocitySpline;

using Data = Table1<float, 240>;

// The records are large; the run keeps them in one object, the tests on the heap.
struct Fixture {
  std::unique_ptr<VelocitySpline> spline = std::make_unique<VelocitySpline>();
  std::unique_ptr<SplineFitWork> work = std::make_unique<SplineFitWork>();
  std::unique_ptr<Data> s = std::make_unique<Data>();
  std::unique_ptr<Data> f = std::make_unique<Data>();
  Fixture() { spline->WFIT.fill(1.0f); }  // unweighted fit, as the run driver sets it

  template <class Fn>
  void sample(const std::vector<double>& abscissae, Fn fn) {
    for (std::size_t l = 0; l < abscissae.size(); ++l) {
      (*s)(static_cast<int>(l) + 1) = static_cast<float>(abscissae[l]);
      (*f)(static_cast<int>(l) + 1) = static_cast<float>(fn(abscissae[l]));
    }
  }
  bool fit(int m) { return fitVelocitySpline(*s, *f, m, *spline, *work); }
  // The fitted function p itself (USHIFT plays no part in it).
  float p(float x, int d = 0) const {
    return evalBSpline(*spline, x, d, splineInterval(*spline, x));
  }
};

// Non-uniform abscissae, denser in the middle like the panel arc lengths near the nose.
std::vector<double> stretchedAbscissae(int m) {
  std::vector<double> s;
  for (int l = 0; l < m; ++l) {
    const double u = static_cast<double>(l) / (m - 1);
    s.push_back(100.0 * (u - 0.15 * std::sin(2.0 * 3.141592653589793 * u)));
  }
  return s;
}

double cubic(double x) {
  return 0.3 + 0.02 * x - 4e-4 * x * x + 3e-6 * x * x * x;
}
double cubicSlope(double x) {
  return 0.02 - 8e-4 * x + 9e-6 * x * x;
}

TEST(FitVelocitySpline, KnotsSpreadAtEqualSpacingBeyondTheData) {
  Fixture fx;
  fx.sample({0, 1, 2, 3, 4, 5, 6}, [](double x) { return 1.0 / (2.0 + x); });
  ASSERT_TRUE(fx.fit(7));
  EXPECT_EQ(fx.spline->NCOEF, 7);
  ASSERT_EQ(fx.spline->NKNOT, 11);
  const float expected[11] = {-6, -4, -2, 0, 2, 3, 4, 6, 8, 10, 12};
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(fx.spline->TKNOT(k), expected[k - 1]) << "knot " << k;
}

// The least-squares spline with as many coefficients as points interpolates; the normal
// equations square the condition of the collocation matrix, so in 32 bits the data come back
// to a few units in the fifth decimal (values of order 1).
constexpr float kNormalEquationsTolerance = 5e-5f;

TEST(FitVelocitySpline, ReproducesDataValuesAtTheirAbscissae) {
  for (const int m : {5, 20, 80, 110, 196}) {
    Fixture fx;
    const auto s = stretchedAbscissae(m);
    auto fn = [](double x) { return 1.0 / (1.5 + std::sin(x / 9.0)); };
    fx.sample(s, fn);
    ASSERT_TRUE(fx.fit(m)) << "m = " << m;
    for (int l = 1; l <= m; ++l) {
      EXPECT_NEAR(fx.p((*fx.s)(l)), (*fx.f)(l), kNormalEquationsTolerance)
          << "m = " << m << ", point " << l;
    }
  }
}

TEST(FitVelocitySpline, ReproducesACubicEverywhereOnTheDataRange) {
  Fixture fx;
  const auto s = stretchedAbscissae(40);
  fx.sample(s, cubic);
  ASSERT_TRUE(fx.fit(40));
  for (double x = 0.0; x <= 100.0; x += 0.37) {
    const float xf = static_cast<float>(x);
    EXPECT_NEAR(fx.p(xf), cubic(xf), kNormalEquationsTolerance) << "x = " << x;
    EXPECT_NEAR(fx.p(xf, 1), cubicSlope(xf), 2e-5) << "x = " << x;
  }
}

TEST(FitVelocitySpline, FourPointsGiveTheSingleCubicThroughThem) {
  Fixture fx;
  const std::vector<double> s = {10.0, 13.0, 21.0, 30.0};
  auto lagrange = [&](double x) {
    const double fv[4] = {0.9, 0.4, 0.7, 0.2};
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) {
      double term = fv[j];
      for (int k = 0; k < 4; ++k) {
        if (k != j) term *= (x - s[k]) / (s[j] - s[k]);
      }
      sum += term;
    }
    return sum;
  };
  fx.sample(s, lagrange);
  ASSERT_TRUE(fx.fit(4));
  EXPECT_EQ(fx.spline->NKNOT, 8);
  for (double x = 10.0; x <= 30.0; x += 0.5) {
    // At the last data point the interval after it (coefficients beyond NCOEF = 0) is used.
    EXPECT_EQ(splineInterval(*fx.spline, static_cast<float>(x)), x < 30.0 ? 4 : 5) << "x = " << x;
    EXPECT_NEAR(fx.p(static_cast<float>(x)), lagrange(x), kNormalEquationsTolerance) << x;
  }
}

TEST(FitVelocitySpline, PolynomialOfTheFirstIntervalExtendsLeftOfTheData) {
  // The data start at s = 10 as the control points start half a panel after node 1; the
  // boundary layer evaluates at s = 0, where the first polynomial (the cubic here) applies.
  Fixture fx;
  std::vector<double> s;
  for (int l = 0; l < 30; ++l) s.push_back(10.0 + 3.0 * l);
  fx.sample(s, cubic);
  ASSERT_TRUE(fx.fit(30));
  EXPECT_EQ(splineInterval(*fx.spline, 0.0f), 4);
  EXPECT_NEAR(fx.p(0.0f), cubic(0.0), 1e-4);
  EXPECT_NEAR(fx.p(0.0f, 1), cubicSlope(0.0), 2e-5);
}

TEST(InterpolantValue, ConstantCoefficientsGiveConstantVelocityAndZeroGradient) {
  auto spline = std::make_unique<VelocitySpline>();
  spline->NCOEF = 9;
  spline->NKNOT = 13;
  for (int k = 1; k <= 13; ++k) spline->TKNOT(k) = static_cast<float>(5 * k + (k % 3));
  spline->USHIFT = 2.5f;
  const double c = -0.75;  // INTRADORSO-like velocity
  for (int j = 1; j <= 9; ++j) spline->BCOEF(j) = static_cast<float>(1.0 / (2.5 + c));
  for (float x = spline->TKNOT(4); x <= spline->TKNOT(10); x += 0.25f) {
    EXPECT_NEAR(interpolantValue(*spline, x, 0), c, 1e-6) << "x = " << x;
    EXPECT_NEAR(interpolantValue(*spline, x, 1), 0.0, 1e-6) << "x = " << x;
  }
}

TEST(InterpolantValue, ReturnsZeroWhileNoSplineHasBeenFitted) {
  auto spline = std::make_unique<VelocitySpline>();
  EXPECT_EQ(interpolantValue(*spline, 12.0f, 0), 0.0f);
  EXPECT_EQ(interpolantValue(*spline, 12.0f, 1), 0.0f);
}

// The written rule: M left of TKNOT(M); else i - 1 for the first i in 2..NKNOT with
// x < TKNOT(i); NCOEF when there is none.
int linearInterval(const VelocitySpline& spline, float x) {
  const int M = spline.NKNOT - spline.NCOEF;
  if (x < spline.TKNOT(M)) return M;
  for (int i = 2; i <= spline.NKNOT; ++i) {
    if (x < spline.TKNOT(i)) return i - 1;
  }
  return spline.NCOEF;
}

TEST(SplineInterval, BisectionAgreesWithTheLinearRuleIncludingKnotsAndRepeatedKnots) {
  auto spline = std::make_unique<VelocitySpline>();
  // Knots with ties (double and triple), as a hand-built spline may have them.
  const float knots[] = {-3, -2, -1, 0, 1, 1, 2, 3.5f, 3.5f, 3.5f, 4, 7, 7.25f, 9, 10, 11, 12};
  const int nknot = static_cast<int>(std::size(knots));
  for (const int count : {8, 9, 12, nknot}) {
    spline->NKNOT = count;
    spline->NCOEF = count - 4;
    for (int k = 1; k <= count; ++k) spline->TKNOT(k) = knots[k - 1];
    std::vector<float> probes = {-5.0f, std::nextafter(0.0f, -1.0f), 13.0f,
                                 std::numeric_limits<float>::infinity()};
    for (int k = 1; k <= count; ++k) {
      probes.push_back(knots[k - 1]);
      probes.push_back(std::nextafter(knots[k - 1], -100.0f));
      probes.push_back(std::nextafter(knots[k - 1], 100.0f));
    }
    for (float x = -4.0f; x <= 13.0f; x += 0.0625f) probes.push_back(x);
    for (const float x : probes) {
      EXPECT_EQ(splineInterval(*spline, x), linearInterval(*spline, x))
          << "NKNOT = " << count << ", x = " << x;
    }
  }
}

TEST(SplineInterval, AtAKnotInsideTheBasicIntervalTheIntervalStartingThereIsUsed) {
  Fixture fx;
  fx.sample(stretchedAbscissae(12), cubic);
  ASSERT_TRUE(fx.fit(12));
  for (int i = 4; i <= fx.spline->NCOEF; ++i) {
    EXPECT_EQ(splineInterval(*fx.spline, fx.spline->TKNOT(i)), i);
  }
}

// Independent evaluation of sum_j BCOEF(j) B_j(x) and of its derivative from the recursive
// definition of the normalised B-splines, in double.
double basis(const VelocitySpline& sp, int j, int order, double x) {
  const auto t = [&](int k) { return static_cast<double>(sp.TKNOT(k)); };
  if (order == 1) return (t(j) <= x && x < t(j + 1)) ? 1.0 : 0.0;
  double v = 0.0;
  if (t(j + order - 1) > t(j))
    v += (x - t(j)) / (t(j + order - 1) - t(j)) * basis(sp, j, order - 1, x);
  if (t(j + order) > t(j + 1)) {
    v += (t(j + order) - x) / (t(j + order) - t(j + 1)) * basis(sp, j + 1, order - 1, x);
  }
  return v;
}
double splineSum(const VelocitySpline& sp, double x, int d) {
  const auto t = [&](int k) { return static_cast<double>(sp.TKNOT(k)); };
  double v = 0.0;
  for (int j = 1; j <= sp.NCOEF; ++j) {
    if (d == 0) {
      v += sp.BCOEF(j) * basis(sp, j, 4, x);
    } else {
      v +=
          sp.BCOEF(j) * 3.0 *
          (basis(sp, j, 3, x) / (t(j + 3) - t(j)) - basis(sp, j + 1, 3, x) / (t(j + 4) - t(j + 1)));
    }
  }
  return v;
}

TEST(EvalBSpline, AgreesWithTheBSplineSumUpToTheLastKnotWithoutReadingBeyondIt) {
  // 196 points fill the knot table: the intervals past TKNOT(NCOEF + 1) must not reach for
  // knots beyond TKNOT(200) (the debug build checks every index).
  for (const int m : {10, 196}) {
    Fixture fx;
    fx.sample(stretchedAbscissae(m), [](double x) { return 0.6 + 0.3 * std::cos(x / 7.0); });
    ASSERT_TRUE(fx.fit(m));
    const auto& sp = *fx.spline;
    for (int J = 4; J <= sp.NKNOT - 1; ++J) {
      for (const double u : {0.0, 0.3, 0.7, 0.99}) {
        const double x = sp.TKNOT(J) + u * (sp.TKNOT(J + 1) - sp.TKNOT(J));
        const float xf = static_cast<float>(x);
        if (splineInterval(sp, xf) != J) continue;  // rounding of x onto the next knot
        for (const int d : {0, 1}) {
          const double expected = splineSum(sp, xf, d);
          EXPECT_NEAR(evalBSpline(sp, xf, d, J), expected, 1e-5 * (1.0 + std::fabs(expected)))
              << "m = " << m << ", J = " << J << ", u = " << u << ", d = " << d;
        }
      }
    }
  }
}

// Bits of a float, so that EXPECT_EQ tells +0 from -0; every NaN counts as the same
// (which NaN an operation passes on depends on the order the compiler gave its operands).
std::uint32_t bitsOf(float v) {
  return std::isnan(v) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(v);
}

TEST(EdgeVelocityAt, SameBitsAsTheTwoSeparateEvaluationsWhateverTheIntervalCarried) {
  // The carried interval only shortens the search: from a right guess, a neighbour, a
  // far interval or nonsense, U and dU/ds are those of interpolantValue, bit for bit,
  // left of the knots, inside, on the knots and past the last knot.
  for (const int m : {10, 196}) {
    Fixture fx;
    fx.sample(stretchedAbscissae(m), [](double x) { return 0.6 + 0.3 * std::cos(x / 7.0); });
    ASSERT_TRUE(fx.fit(m));
    fx.spline->USHIFT = 0.25f;
    const auto& sp = *fx.spline;
    std::vector<float> probes = {-30.0f, 130.0f, std::numeric_limits<float>::quiet_NaN()};
    for (int k = 1; k <= sp.NKNOT; ++k) {
      probes.push_back(sp.TKNOT(k));
      probes.push_back(std::nextafter(sp.TKNOT(k), -1000.0f));
    }
    for (float x = -20.0f; x <= 120.0f; x += 0.37f) probes.push_back(x);
    for (const float x : probes) {
      const int J = splineInterval(sp, x);
      for (const int carried : {J, J - 1, J + 1, 4, sp.NKNOT - 1, 0, -7, 1000}) {
        int interval = carried;
        const airfoil::EdgeVelocity e = airfoil::edgeVelocityAt(sp, x, interval);
        EXPECT_EQ(bitsOf(e.U), bitsOf(interpolantValue(sp, x, 0))) << "x = " << x;
        EXPECT_EQ(bitsOf(e.DUDS), bitsOf(interpolantValue(sp, x, 1))) << "x = " << x;
        if (!std::isnan(x)) {
          EXPECT_EQ(interval, J) << "x = " << x;
        }
      }
    }
  }
}

TEST(EdgeVelocityAt, NoFitYetGivesZeros) {
  Fixture fx;
  int interval = 4;
  const airfoil::EdgeVelocity e = airfoil::edgeVelocityAt(*fx.spline, 10.0f, interval);
  EXPECT_EQ(e.U, 0.0f);
  EXPECT_EQ(e.DUDS, 0.0f);
}

// Snapshot of everything a fit writes.
struct SplineImage {
  int nknot, ncoef;
  std::vector<float> knots, coefs;
  explicit SplineImage(const VelocitySpline& sp) : nknot(sp.NKNOT), ncoef(sp.NCOEF) {
    for (int k = 1; k <= airfoil::kSplineCapacity; ++k) {
      knots.push_back(sp.TKNOT(k));
      coefs.push_back(sp.BCOEF(k));
    }
  }
  bool operator==(const SplineImage&) const = default;
};

TEST(FitVelocitySpline, FailedFitLeavesKnotsAndCoefficientsOfThePreviousFitTogether) {
  Fixture fx;
  fx.sample(stretchedAbscissae(30), cubic);
  ASSERT_TRUE(fx.fit(30));
  const SplineImage good(*fx.spline);
  const float before = fx.p(37.0f);

  struct Case {
    const char* name;
    void (*spoil)(Fixture&);
    int m;
  };
  const Case cases[] = {
      {"zero weights make the normal matrix singular",
       [](Fixture& f) { f.spline->WFIT.fill(0.0f); }, 40},
      {"value not finite", [](Fixture& f) { (*f.f)(7) = std::numeric_limits<float>::quiet_NaN(); },
       40},
      {"abscissa not finite",
       [](Fixture& f) { (*f.s)(40) = std::numeric_limits<float>::infinity(); }, 40},
      {"abscissae repeated", [](Fixture& f) { (*f.s)(8) = (*f.s)(7); }, 40},
      {"fewer than four points", [](Fixture&) {}, 3},
      {"more points than the knot table takes", [](Fixture&) {}, 197},
  };
  for (const Case& c : cases) {
    // New data of another size, so that a mix of old and new would show.
    fx.sample(stretchedAbscissae(200), [](double x) { return 0.5 + 0.001 * x; });
    fx.spline->WFIT.fill(1.0f);
    c.spoil(fx);
    EXPECT_FALSE(fx.fit(c.m)) << c.name;
    EXPECT_TRUE(SplineImage(*fx.spline) == good) << c.name;
    EXPECT_EQ(fx.p(37.0f), before) << c.name;
  }
  // The next good data are fitted as usual.
  fx.spline->WFIT.fill(1.0f);
  fx.sample(stretchedAbscissae(40), [](double x) { return 0.5 + 0.001 * x; });
  ASSERT_TRUE(fx.fit(40));
  EXPECT_EQ(fx.spline->NCOEF, 40);
  EXPECT_NEAR(fx.p(50.0f), 0.55, kNormalEquationsTolerance);
}

TEST(FitVelocitySpline, FailureBeforeAnyFitLeavesNoSpline) {
  Fixture fx;
  fx.sample(stretchedAbscissae(20), cubic);
  (*fx.f)(3) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(fx.fit(20));
  EXPECT_EQ(fx.spline->NKNOT, 0);
  EXPECT_EQ(fx.spline->NCOEF, 0);
  EXPECT_EQ(interpolantValue(*fx.spline, 10.0f, 0), 0.0f);
}

}  // namespace
