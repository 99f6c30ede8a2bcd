#include "airfoil/coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "airfoil/edge_velocity.h"
#include "airfoil/velocity_spline.h"

namespace {

using airfoil::AirfoilRun;
using airfoil::findStagnation;
using airfoil::findVelocityPeak;
using airfoil::frictionCoefficients;
using airfoil::integratePressure;
using airfoil::interpolantValue;
using airfoil::locateOnContour;

constexpr double kPi = 3.141592653589793;
constexpr int NP = airfoil::kPanelCount;
constexpr int NN = airfoil::kNodeCount;
constexpr double kSemiChord = 50.0;

// Ellipse of chord 100 centred at x = 50, nodes equally spaced in the parameter theta of
// (50 + 50 cos theta, b sin theta): node 1 at the trailing edge (theta = 0), along the
// INTRADORSO to the nose (node 41, theta = -pi) and back over the EXTRADORSO (theta = -2 pi).
double nodeParameter(int k) {
  return -2.0 * kPi * (k - 1) / NP;
}

void buildEllipse(airfoil::PanelGeometry& g, double b) {
  for (int k = 1; k <= NN; ++k) {
    const double theta = nodeParameter(k);
    const bool onAxis = k == 1 || k == (NN + 1) / 2 || k == NN;
    g.XN(k) = static_cast<float>(kSemiChord + kSemiChord * std::cos(theta));
    g.YN(k) = onAxis ? 0.0f : static_cast<float>(b * std::sin(theta));
  }
  g.SNODE(1) = 0.0f;
  for (int i = 1; i <= NP; ++i) {
    const double dx = static_cast<double>(g.XN(i + 1)) - g.XN(i);
    const double dy = static_cast<double>(g.YN(i + 1)) - g.YN(i);
    const double len = std::hypot(dx, dy);
    g.SNODE(i + 1) = static_cast<float>(g.SNODE(i) + len);
    g.SCP(i) = static_cast<float>(g.SNODE(i) + len / 2.0);
    g.XCP(i) = static_cast<float>((static_cast<double>(g.XN(i)) + g.XN(i + 1)) / 2.0);
    g.YCP(i) = static_cast<float>((static_cast<double>(g.YN(i)) + g.YN(i + 1)) / 2.0);
    g.NX(i) = static_cast<float>(-dy / len);
    g.NY(i) = static_cast<float>(dx / len);
  }
}

// Potential flow about the ellipse with the rear stagnation point at its trailing edge
// (conformal map of the circle of radius (a + b)/2): velocity over the free-stream speed,
// signed along the node order.
double exactVelocity(double theta, double b, double alpha) {
  const double a = kSemiChord;
  const double st = std::sin(theta);
  const double ct = std::cos(theta);
  return (a + b) * (std::sin(theta - alpha) + std::sin(alpha)) /
         std::sqrt(a * a * st * st + b * b * ct * ct);
}

// Arc length on the panel contour of the point of parameter theta (linear within its panel).
double arcLengthAt(const airfoil::PanelGeometry& g, double theta) {
  for (int i = 1; i <= NP; ++i) {
    const double t0 = nodeParameter(i);
    const double t1 = nodeParameter(i + 1);
    if (theta <= t0 && theta >= t1) {
      return g.SNODE(i) + (g.SNODE(i + 1) - g.SNODE(i)) * (t0 - theta) / (t0 - t1);
    }
  }
  return -1.0;
}

struct Fixture {
  std::unique_ptr<AirfoilRun> run = std::make_unique<AirfoilRun>();
  explicit Fixture(double b = 6.0) {
    buildEllipse(run->geometry, b);
    run->spline.WFIT.fill(1.0f);
  }
  void setExactFlow(double b, double alpha) {
    for (int i = 1; i <= NP; ++i) {
      const double theta = 0.5 * (nodeParameter(i) + nodeParameter(i + 1));
      const float ue = static_cast<float>(exactVelocity(theta, b, alpha));
      run->potential.UE(i) = ue;
      run->potential.CP(i) = static_cast<float>(1.0 - static_cast<double>(ue) * ue);
    }
    run->potential.COSA = static_cast<float>(std::cos(alpha));
    run->potential.SINA = static_cast<float>(std::sin(alpha));
  }
  void setVelocities(const std::function<double(double)>& ueOfArc) {
    for (int i = 1; i <= NP; ++i) {
      run->potential.UE(i) = static_cast<float>(ueOfArc(run->geometry.SCP(i)));
    }
  }
  void prepare(int pass) {
    airfoil::prepareEdgeVelocity(pass, run->geometry, run->potential, run->KSTAG, run->edgeWork,
                                 run->spline, run->splineWork);
  }
  void stagnation() {
    findStagnation(run->geometry, run->potential, run->KSTAG, run->spline, run->coefficients);
  }
  void peak() { findVelocityPeak(run->geometry, run->potential, run->spline, run->coefficients); }
  // A spline on which U is the constant c everywhere on the contour.
  void constantSpline(double c) {
    auto& sp = run->spline;
    sp.NCOEF = 30;
    sp.NKNOT = 34;
    for (int k = 1; k <= sp.NKNOT; ++k) sp.TKNOT(k) = static_cast<float>(10 * (k - 4));
    sp.USHIFT = 1.0f;
    for (int j = 1; j <= sp.NCOEF; ++j) sp.BCOEF(j) = static_cast<float>(1.0 / (1.0 + c));
  }
  const airfoil::AeroCoefficients& coefficients() const { return run->coefficients; }
  float SCP(int i) const { return run->geometry.SCP(i); }
  float arcEnd() const { return run->geometry.SNODE(NN); }
};

// ------------------------------------------------------------------ pressure integration

TEST(IntegratePressure, DiamondWithHandComputedForcesAndMoment) {
  // Four panels: (100,0) -> (50,-10) -> (0,0) -> (50,10) -> (100,0).
  struct Case {
    const char* name;
    double alphaDeg;
    float cp[4];
    double CLP, CDP, CMC;
  };
  const Case cases[] = {
      // A = 100, B = 0: pure normal force on the chord, moments cancel.
      {"suction above, pressure below, 0 deg", 0.0, {0.5f, 0.5f, -0.5f, -0.5f}, 1.0, 0.0, 0.0},
      {"same loads at 30 deg", 30.0, {0.5f, 0.5f, -0.5f, -0.5f}, std::cos(kPi / 6), 0.5, 0.0},
      // Pressure on the lower front face only: A = 50, B = 10; lift ahead of mid-chord turns
      // the profile clockwise (-1250), the aft push below the chord counter-clockwise (+50).
      {"pressure on the lower front face", 0.0, {0.0f, 1.0f, 0.0f, 0.0f}, 0.5, 0.1, -0.12},
  };
  for (const Case& c : cases) {
    auto run = std::make_unique<AirfoilRun>();
    auto& g = run->geometry;
    g.NP = 4;
    g.NN = 5;
    const float xn[5] = {100, 50, 0, 50, 100};
    const float yn[5] = {0, -10, 0, 10, 0};
    for (int k = 1; k <= 5; ++k) {
      g.XN(k) = xn[k - 1];
      g.YN(k) = yn[k - 1];
    }
    for (int i = 1; i <= 4; ++i) {
      g.XCP(i) = 0.5f * (g.XN(i) + g.XN(i + 1));
      g.YCP(i) = 0.5f * (g.YN(i) + g.YN(i + 1));
      run->potential.CP(i) = c.cp[i - 1];
    }
    run->potential.COSA = static_cast<float>(std::cos(c.alphaDeg * kPi / 180.0));
    run->potential.SINA = static_cast<float>(std::sin(c.alphaDeg * kPi / 180.0));
    integratePressure(g, run->potential, run->coefficients);
    EXPECT_NEAR(run->coefficients.CLP, c.CLP, 1e-6) << c.name;
    EXPECT_NEAR(run->coefficients.CDP, c.CDP, 1e-6) << c.name;
    EXPECT_NEAR(run->coefficients.CMC, c.CMC, 1e-6) << c.name;
  }
}

TEST(IntegratePressure, ZeroIncidenceGivesTheNormalAndAxialForcesOverTheChord) {
  // Any pressures: at COSA = 1, SINA = 0 the coefficients are A/100 and B/100 exactly.
  Fixture fx;
  fx.setExactFlow(6.0, 0.07);
  fx.run->potential.COSA = 1.0f;
  fx.run->potential.SINA = 0.0f;
  const auto& g = fx.run->geometry;
  const auto& CP = fx.run->potential.CP;
  float A = 0.0f;
  float B = 0.0f;
  for (int i = 1; i <= NP; ++i) {
    A = static_cast<float>(A + CP(i) * (static_cast<double>(g.XN(i)) - g.XN(i + 1)));
    B = static_cast<float>(B + CP(i) * (static_cast<double>(g.YN(i + 1)) - g.YN(i)));
  }
  integratePressure(g, fx.run->potential, fx.run->coefficients);
  EXPECT_EQ(fx.coefficients().CLP, static_cast<float>(A / 100.0));
  EXPECT_EQ(fx.coefficients().CDP, static_cast<float>(B / 100.0));
}

TEST(IntegratePressure, EllipseMatchesThinAerofoilAndMunkMomentAndHasNoDrag) {
  // Exact potential flow of the ellipse: CL = 2 pi (1 + b/a) sin(alpha), no drag
  // (d'Alembert), moment about the centre 4 pi k^2 sin(2 alpha) / chord^2 turning the nose up
  // (negative in the counter-clockwise sense of the profile frame), k^2 = (a^2 - b^2) / 4.
  // The 80 midpoint panels carry a discretisation error of about half a per cent.
  const double b = 6.0;
  const double a = kSemiChord;
  for (const double alphaDeg : {0.0, 2.0, 6.0}) {
    const double alpha = alphaDeg * kPi / 180.0;
    Fixture fx(b);
    fx.setExactFlow(b, alpha);
    integratePressure(fx.run->geometry, fx.run->potential, fx.run->coefficients);
    const double cl = 2.0 * kPi * (1.0 + b / a) * std::sin(alpha);
    const double cm = -4.0 * kPi * (a * a - b * b) / 4.0 * std::sin(2.0 * alpha) / 1e4;
    EXPECT_NEAR(fx.coefficients().CLP, cl, 0.01 * std::fabs(cl) + 1e-5) << alphaDeg;
    EXPECT_NEAR(fx.coefficients().CDP, 0.0, 2e-3) << alphaDeg;
    EXPECT_NEAR(fx.coefficients().CMC, cm, 0.01 * std::fabs(cm) + 1e-5) << alphaDeg;
  }
}

TEST(FrictionCoefficients, FrictionForceTurnedIntoWindAxes) {
  struct Case {
    float FX, FY, alphaDeg, CDF, CLF;
  };
  const Case cases[] = {
      {0.5f, 0.0f, 0.0f, 0.01f, 0.0f},    // along the chord at zero incidence: all drag
      {0.0f, 0.5f, 0.0f, 0.0f, 0.01f},    // normal to the chord: all lift
      {0.5f, 0.0f, 90.0f, 0.0f, -0.01f},  // chord across the stream
  };
  for (const Case& c : cases) {
    const double alpha = c.alphaDeg * kPi / 180.0;
    float CDF = -1.0f;
    float CLF = -1.0f;
    frictionCoefficients(c.FX, c.FY, static_cast<float>(std::cos(alpha)),
                         static_cast<float>(std::sin(alpha)), CDF, CLF);
    EXPECT_NEAR(CDF, c.CDF, 1e-9) << c.alphaDeg;
    EXPECT_NEAR(CLF, c.CLF, 1e-9) << c.alphaDeg;
  }
  float CDF = 0.0f;
  float CLF = 0.0f;
  frictionCoefficients(0.5f, 0.0f, 1.0f, 0.0f, CDF, CLF);
  EXPECT_EQ(CDF, 0.01f);
  EXPECT_EQ(CLF, 0.0f);
}

// ------------------------------------------------------------------ position on the contour

TEST(LocateOnContour, PointBelongsToTheFirstPanelEndingAtOrBeyondIt) {
  Fixture fx;
  const auto& g = fx.run->geometry;
  const float mid10 = static_cast<float>(0.5 * (g.SNODE(10) + static_cast<double>(g.SNODE(11))));
  struct Case {
    const char* name;
    float s;
    int panel;
    double xc;
  };
  const Case cases[] = {
      {"start of the contour", 0.0f, 1, 100.0},
      {"end node of panel 9", g.SNODE(10), 9, g.XN(10)},
      {"just past that node", std::nextafter(g.SNODE(10), 1e9f), 10, g.XN(10)},
      {"middle of panel 10", mid10, 10, g.XCP(10)},
      {"nose", g.SNODE(41), 40, 0.0},
      {"last node", g.SNODE(NN), NP, 100.0},
      {"beyond the last node: last panel", g.SNODE(NN) + 1.0f, NP, 100.0 + g.NY(NP)},
      {"before the first node: first panel", -1.0f, 1, 100.0 - g.NY(1)},
  };
  for (const Case& c : cases) {
    const auto point = locateOnContour(g, c.s);
    EXPECT_EQ(point.panel, c.panel) << c.name;
    EXPECT_NEAR(point.xc, c.xc, 1e-4) << c.name;
  }
}

// ------------------------------------------------------------------ stagnation point

TEST(FindStagnation, StartValueIsKeptWhenTheInterpolantVanishesThere) {
  // U = 0 everywhere on the spline (and so dU/ds = 0): the first Newton test ends it.
  Fixture fx;
  fx.setVelocities([&](double s) { return s < fx.SCP(38) ? -0.25 : 0.75; });
  fx.constantSpline(0.0);
  fx.run->KSTAG = 37;
  fx.stagnation();
  const double s0 = fx.SCP(37) + 0.25 * (static_cast<double>(fx.SCP(38)) - fx.SCP(37));
  EXPECT_FLOAT_EQ(fx.coefficients().SSTAG, static_cast<float>(s0));
}

TEST(FindStagnation, AwkwardInputsGiveAFinitePointOnTheContour) {
  struct Case {
    const char* name;
    std::function<double(int)> ue;  // by control point
    int KSTAG;
    double splineVelocity;
    int expectedNear;  // control point the result must be at, or just after
  };
  const Case cases[] = {
      // dU/ds = 0 with U = 0.5: the Newton step is not finite; the start value stays.
      {"zero derivative", [](int i) { return i <= 37 ? -0.25 : 0.75; }, 37, 0.5, 37},
      // The panel index does not bracket the sign change: the last change is used instead.
      {"stale panel index", [](int i) { return i <= 37 ? -0.25 : 0.75; }, 12, 0.5, 37},
      {"panel index 0", [](int i) { return i <= 37 ? -0.25 : 0.75; }, 0, 0.5, 37},
      {"panel index NP", [](int i) { return i <= 37 ? -0.25 : 0.75; }, NP, 0.5, 37},
      // No sign change at all: the control point of smallest |UE|.
      {"no stagnation in the data", [](int i) { return 0.1 + 0.02 * std::fabs(i - 45); }, 30, 0.5,
       45},
  };
  for (const Case& c : cases) {
    Fixture fx;
    for (int i = 1; i <= NP; ++i) fx.run->potential.UE(i) = static_cast<float>(c.ue(i));
    fx.constantSpline(c.splineVelocity);
    fx.run->KSTAG = c.KSTAG;
    fx.stagnation();
    const float s = fx.coefficients().SSTAG;
    EXPECT_GE(s, fx.SCP(c.expectedNear)) << c.name;
    EXPECT_LT(s, fx.SCP(c.expectedNear + 1)) << c.name;
  }
}

// ------------------------------------------------------------------ velocity peak

TEST(FindVelocityPeak, PeakIsFoundOnEitherSideOfTheLargestControlPoint) {
  // A bump of U = 2 at s_peak, 30 % into the interval after control point 40 (dU/ds > 0 at 39
  // and 40: the bracket moves to 40..41), and its mirror 30 % before it.
  for (const double fraction : {0.3, -0.3}) {
    Fixture fx;
    const double sPeak = fx.SCP(40) + fraction * (fx.SCP(41) - fx.SCP(40));
    fx.setVelocities([&](double s) {
      const double u = (s - sPeak) / 8.0;
      return 0.5 + 1.5 * std::exp(-u * u);
    });
    fx.prepare(5);
    fx.peak();
    // The spline of 1 / (USHIFT + U) places the peak to a few thousandths of a per cent.
    EXPECT_NEAR(fx.coefficients().SCPMIN, sPeak, 5e-3) << fraction;
    EXPECT_NEAR(fx.coefficients().CPMIN, 1.0 - 4.0, 1e-4) << fraction;
  }
}

TEST(FindVelocityPeak, DegenerateBracketsStayOnTheContour) {
  struct Case {
    const char* name;
    std::function<double(int)> ue;
  };
  const Case cases[] = {
      {"peak on the first panel", [](int i) { return -3.0 + 0.03 * i; }},
      {"peak on the last panel", [](int i) { return 0.5 + 0.03 * i; }},
  };
  for (const Case& c : cases) {
    Fixture fx;
    for (int i = 1; i <= NP; ++i) fx.run->potential.UE(i) = static_cast<float>(c.ue(i));
    fx.prepare(5);
    fx.peak();
    EXPECT_GE(fx.coefficients().SCPMIN, 0.0f) << c.name;
    EXPECT_LE(fx.coefficients().SCPMIN, fx.arcEnd()) << c.name;
    EXPECT_TRUE(std::isfinite(fx.coefficients().CPMIN)) << c.name;
  }
  // dU/ds = 0 everywhere: fa - fb = 0 from the start; the peak stays at its control point.
  Fixture fx;
  const double nose = fx.run->geometry.SNODE(41);
  fx.setVelocities([&](double s) { return s < nose ? -0.5 : 1.5; });
  fx.constantSpline(1.5);
  fx.peak();
  EXPECT_EQ(fx.coefficients().SCPMIN, fx.SCP(41));
  EXPECT_FLOAT_EQ(fx.coefficients().CPMIN, static_cast<float>(1.0 - 1.5 * 1.5));
}

// ------------------------------------------------------------------ the chain on a known flow

TEST(EdgeVelocityChain, EllipseFlowGivesStagnationPointPeakAndVelocitiesBetweenControlPoints) {
  // 12 % thick ellipse at 4 deg. Its nose radius, b^2/a = 0.72 % chord, is spanned by panels of
  // about 0.5 % chord, across which U climbs from -0.1 to 1.7: there the spline through the
  // control points is good to a few hundredths, elsewhere to a few ten-thousandths.
  const double b = 6.0;
  const double alpha = 4.0 * kPi / 180.0;
  const int nose = (NN + 1) / 2;
  auto nearNose = [&](int k) { return std::abs(k - nose) <= 4; };
  for (const int pass : {0, 3}) {
    Fixture fx(b);
    fx.setExactFlow(b, alpha);
    fx.prepare(pass);
    const auto& g = fx.run->geometry;
    const auto& spline = fx.run->spline;

    // Front stagnation point at theta = -pi + 2 alpha, on the INTRADORSO near the nose.
    const double thetaStag = -kPi + 2.0 * alpha;
    const double sStag = arcLengthAt(g, thetaStag);
    EXPECT_LE(g.SCP(fx.run->KSTAG), sStag) << pass;
    EXPECT_GT(g.SCP(fx.run->KSTAG + 1), sStag) << pass;
    fx.stagnation();
    const float SSTAG = fx.coefficients().SSTAG;
    EXPECT_NEAR(SSTAG, sStag, 0.01) << pass;
    // Newton stops once the step is below 1e-5 % chord; dU/ds is about 1.4 there.
    EXPECT_NEAR(interpolantValue(spline, SSTAG, 0), 0.0, 3e-5) << pass;
    const auto stag = locateOnContour(g, SSTAG);
    EXPECT_NEAR(g.SNODE(stag.panel), sStag, g.SNODE(stag.panel + 1) - g.SNODE(stag.panel));
    const double xcOnPanel = g.XN(stag.panel) + (g.XN(stag.panel + 1) - g.XN(stag.panel)) *
                                                    (sStag - g.SNODE(stag.panel)) /
                                                    (g.SNODE(stag.panel + 1) - g.SNODE(stag.panel));
    EXPECT_NEAR(stag.xc, xcOnPanel, 0.01) << pass;

    // Suction peak on the EXTRADORSO, from a fine sweep of the exact flow; the spline places
    // the zero of dU/ds within a panel of it.
    double thetaPeak = 0.0;
    double uPeak = 0.0;
    for (double theta = -kPi; theta > -2.0 * kPi; theta -= 1e-6) {
      const double u = exactVelocity(theta, b, alpha);
      if (u > uPeak) {
        uPeak = u;
        thetaPeak = theta;
      }
    }
    fx.peak();
    const float SCPMIN = fx.coefficients().SCPMIN;
    const auto peak = locateOnContour(g, SCPMIN);
    EXPECT_NEAR(SCPMIN, arcLengthAt(g, thetaPeak), g.SNODE(peak.panel + 1) - g.SNODE(peak.panel))
        << pass;
    EXPECT_NEAR(interpolantValue(spline, SCPMIN, 1), 0.0, 1e-5) << pass;
    EXPECT_NEAR(fx.coefficients().CPMIN, 1.0 - uPeak * uPeak, 0.02) << pass;

    // Velocities at the nodes, halfway between the control points the spline was fitted to,
    // away from the trailing-edge points that the first passes replace.
    for (int k = 8; k <= NN - 7; ++k) {
      const double exact = exactVelocity(nodeParameter(k), b, alpha);
      EXPECT_NEAR(interpolantValue(spline, g.SNODE(k), 0), exact, nearNose(k) ? 0.05 : 2e-3)
          << "pass " << pass << ", node " << k;
    }
    // Gradients at the control points against dU/dtheta over the panel's ds/dtheta.
    for (int i = 8; i <= NP - 7; ++i) {
      const double t0 = nodeParameter(i);
      const double t1 = nodeParameter(i + 1);
      const double theta = 0.5 * (t0 + t1);
      const double h = 1e-6;
      const double dUdTheta =
          (exactVelocity(theta + h, b, alpha) - exactVelocity(theta - h, b, alpha)) / (2.0 * h);
      const double dsdTheta = (g.SNODE(i + 1) - g.SNODE(i)) / (t1 - t0);
      EXPECT_NEAR(interpolantValue(spline, g.SCP(i), 1), dUdTheta / dsdTheta,
                  nearNose(i) ? 0.2 : 5e-3)
          << "pass " << pass << ", control point " << i;
    }
  }
}

}  // namespace
