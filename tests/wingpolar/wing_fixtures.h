#pragma once
// Wings and section polars built in memory for the tests of the wing polar: ideal linear
// sections (cl = a (alpha - alpha0), cd = cm = 0, exact under linear interpolation) and a
// section with a stall, on planforms of two or more sections.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wingpolar/nonlinear_lifting_line.h"
#include "wingpolar/section_data.h"
#include "wingpolar/wing_description.h"

namespace test_support {

constexpr double kPi = 3.141592653589793;

// cl = a (alpha - alpha0) [a per deg] from -30 to 40 deg, every 5 deg (linear: exact).
inline wingpolar::SectionPolar linearSection(double aPerDeg, double alpha0) {
  wingpolar::SectionPolar p;
  for (double a = -30.0; a <= 40.0; a += 5.0) {
    p.alpha.push_back(a);
    p.cl.push_back(aPerDeg * (a - alpha0));
    p.cd.push_back(0.0);
    p.cm.push_back(0.0);
  }
  p.gapAfter.assign(p.alpha.size() - 1, 0);
  return p;
}

// A section that stalls: slope 0.1/deg from alpha0 = -2 deg, rounding off to cl_max = 1.4
// at 14 deg, falling beyond; cd = 0.008 + 0.01 cl^2, cm = -0.05. Every 0.5 deg.
inline wingpolar::SectionPolar stallingSection() {
  wingpolar::SectionPolar p;
  for (double a = -12.0; a <= 24.0; a += 0.5) {
    const double linear = 0.1 * (a + 2.0);
    double cl = linear;
    if (a > 8.0 && a <= 14.0) cl = std::min(linear, 1.4 - (14.0 - a) * (14.0 - a) / 90.0);
    if (a > 14.0) cl = 1.4 - 0.06 * (a - 14.0);
    p.alpha.push_back(a);
    p.cl.push_back(cl);
    p.cd.push_back(0.008 + 0.01 * cl * cl);
    p.cm.push_back(-0.05);
  }
  p.gapAfter.assign(p.alpha.size() - 1, 0);
  return p;
}

// A wing of sections at `y` with `chord` and `twist`, every section with `polar`.
inline wingpolar::WingDescription wingOf(const std::vector<double>& y,
                                         const std::vector<double>& chord,
                                         const std::vector<double>& twist,
                                         const wingpolar::SectionPolar& polar) {
  wingpolar::WingDescription w;
  w.file = "test.toml";
  w.semiSpan = y.back();
  for (std::size_t k = 0; k < y.size(); ++k) {
    wingpolar::WingSection s;
    s.y = y[k];
    s.chord = chord[k];
    s.twist = twist[k];
    s.polarFile = "section.pol";
    s.polar = polar;
    w.sections.push_back(s);
  }
  return w;
}

// A linearly tapered, linearly twisted wing of two sections (root chord 1).
inline wingpolar::WingDescription taperedWing(double semiSpan, double tipChord, double tipTwist,
                                              const wingpolar::SectionPolar& polar) {
  return wingOf({0.0, semiSpan}, {1.0, tipChord}, {0.0, tipTwist}, polar);
}

inline std::vector<wingpolar::SectionData> dataOf(const wingpolar::WingDescription& w) {
  std::vector<wingpolar::SectionData> data;
  for (const wingpolar::WingSection& s : w.sections) data.push_back({{s.polar}, s.polarFile});
  return data;
}

// The wing solved at `alphas` with N stations per semi-span.
inline std::vector<wingpolar::WingPoint> solve(const wingpolar::WingDescription& w,
                                               const std::vector<double>& alphas, int N) {
  return wingpolar::solveWingPolar(wingpolar::wingStations(w, dataOf(w), N), alphas);
}

}  // namespace test_support
