#include "airfoil/edge_velocity.h"

#include <algorithm>
#include <cmath>

#include "airfoil/velocity_spline.h"

namespace airfoil {

namespace {

constexpr double kTrailingEdgeZone = 98.0;   // control points aft of 98 % chord are extrapolated
constexpr double kSteepGradient = 5.0;       // |dUE|/ds flagging an interval on its own
constexpr double kGradientJump = 5.0;        // ratio of neighbouring gradients flagging a station
constexpr double kNoticeableGradient = 0.1;  // ... when one of the two gradients exceeds this

// Gradient |dUE| / dSCP of the interval from control point i to i + 1
// [free-stream speed per % chord].
float intervalGradient(const PanelGeometry& g, const PotentialSolution& sol, int i) {
  return static_cast<float>(std::fabs(static_cast<double>(sol.UE(i + 1)) - sol.UE(i)) /
                            (static_cast<double>(g.SCP(i + 1)) - g.SCP(i)));
}

// Replaces UE(k), k in 'first..last', by the straight line through control points a and d.
void extrapolateLinearly(const PanelGeometry& g, PotentialSolution& sol, int a, int d, int first,
                         int last) {
  auto& UE = sol.UE;
  const float sigma = static_cast<float>((static_cast<double>(UE(d)) - UE(a)) /
                                         (static_cast<double>(g.SCP(d)) - g.SCP(a)));
  for (int k = first; k <= last; ++k) {
    UE(k) = static_cast<float>((static_cast<double>(g.SCP(k)) - g.SCP(a)) * sigma + UE(a));
  }
}

// The potential-flow velocities next to the trailing edge are unreliable in the first passes:
// every control point aft of 98 % chord at the INTRADORSO end, plus one more, is replaced at
// both ends by the line through the next two control points. The count e is taken at the
// INTRADORSO end and serves both ends; it is capped so that the two ends stay in their own
// halves of the list whatever the geometry.
void smoothTrailingEdge(const PanelGeometry& g, PotentialSolution& sol) {
  const int NP = g.NP;
  const int maxCount = NP / 2 - 2;
  int count = 0;
  while (count < maxCount && g.XCP(count + 1) >= kTrailingEdgeZone) ++count;
  const int e = count + 1;
  extrapolateLinearly(g, sol, e + 1, e + 2, 1, e);
  const int a = NP - e;
  extrapolateLinearly(g, sol, a, a - 1, a + 1, NP);
}

// Velocity at arc length s of the cubic through the control points first..first+3
// (Lagrange form).
float lagrangeCubic(const PanelGeometry& g, const PotentialSolution& sol, int first, float s) {
  double u = 0.0;
  for (int j = first; j <= first + 3; ++j) {
    double term = sol.UE(j);
    for (int k = first; k <= first + 3; ++k) {
      if (k == j) continue;
      term =
          term * ((static_cast<double>(s) - g.SCP(k)) / (static_cast<double>(g.SCP(j)) - g.SCP(k)));
    }
    u += term;
  }
  return static_cast<float>(u);
}

// Refines the interval that station i flags: the one before it when the gradient after it (g)
// is the larger, the one after it otherwise. An interval flagged at two neighbouring stations
// keeps the points of its first flagging. Only the first kMaxRefinedIntervals intervals of
// the scan are refined: they are found in arc-length order, so the merged abscissae stay
// increasing, and later flags are ignored rather than written past KREF/SINS/UINS.
void refineFlaggedInterval(const PanelGeometry& g, const PotentialSolution& sol, int i,
                           float gAfter, float tBefore, EdgeVelocityWork& work) {
  const int NP = g.NP;
  const bool before = gAfter > tBefore;
  const int start = before ? i - 1 : i;
  if (work.refinedCount > 0 && work.KREF(work.refinedCount) == start) return;
  if (work.refinedCount == kMaxRefinedIntervals) return;
  // Stencil of four control points around the interval, kept inside 1..NP near the ends.
  const int stencil = std::clamp(before ? i - 3 : i, 1, NP - 3);

  const int n = ++work.refinedCount;
  work.KREF(n) = start;
  const float a = g.SCP(start);
  const float delta = static_cast<float>(static_cast<double>(g.SCP(start + 1)) - a);
  const double sa = a;
  const double sd = delta;
  const float inserted[3] = {static_cast<float>(sa + sd * 0.25), static_cast<float>(sa + sd * 0.5),
                             static_cast<float>(sa + (sd * 3.0) * 0.25)};
  for (int q = 0; q < 3; ++q) {
    const int slot = 3 * (n - 1) + 1 + q;
    work.SINS(slot) = inserted[q];
    work.UINS(slot) = lagrangeCubic(g, sol, stencil, inserted[q]);
  }
}

// Scans the control points in order: KSTAG (last sign change wins), UMIN, GMAX and the
// refinement of steep intervals.
void scanVelocities(const PanelGeometry& g, const PotentialSolution& sol, int& KSTAG,
                    EdgeVelocityWork& work) {
  const int NP = g.NP;
  const auto& UE = sol.UE;
  float t = intervalGradient(g, sol, 1);
  work.GMAX = t;
  work.UMIN = UE(1);
  work.refinedCount = 0;
  for (int i = 2; i <= NP; ++i) {
    if (static_cast<double>(UE(i)) * UE(i - 1) <= 0.0) KSTAG = i - 1;
    if (UE(i) < work.UMIN) work.UMIN = UE(i);
    if (i == NP) break;
    const float gr = intervalGradient(g, sol, i);
    if (gr > work.GMAX) work.GMAX = gr;
    // Ratio of the neighbouring gradients, >= 1 (or 0 when either is 0).
    float rho = 0.0f;
    if (t != 0.0f) {
      rho = static_cast<float>(static_cast<double>(gr) / t);
      if (rho < 1.0f && rho != 0.0f) rho = static_cast<float>(1.0 / static_cast<double>(rho));
    }
    const bool flagged =
        gr > kSteepGradient || t > kSteepGradient ||
        (rho > kGradientJump && (gr > kNoticeableGradient || t > kNoticeableGradient));
    if (flagged) refineFlaggedInterval(g, sol, i, gr, t, work);
    t = gr;
  }
}

// Control points and inserted points in arc-length order.
void mergeFitData(const PanelGeometry& g, const PotentialSolution& sol, EdgeVelocityWork& work) {
  int nfit = 0;
  int next = 1;  // next refined interval
  for (int s = 1; s <= g.NP; ++s) {
    ++nfit;
    work.SFIT(nfit) = g.SCP(s);
    work.FFIT(nfit) = sol.UE(s);
    if (next <= work.refinedCount && work.KREF(next) == s) {
      for (int q = 1; q <= 3; ++q) {
        ++nfit;
        work.SFIT(nfit) = work.SINS(3 * (next - 1) + q);
        work.FFIT(nfit) = work.UINS(3 * (next - 1) + q);
      }
      ++next;
    }
  }
  work.NFIT = nfit;
}

}  // namespace

float velocityShift(float UMIN, float GMAX) {
  float ushift =
      static_cast<float>(std::sqrt(2.0 * static_cast<double>(GMAX)) - static_cast<double>(UMIN));
  if (static_cast<double>(UMIN) + ushift < 1.0) {
    ushift = static_cast<float>(1.0 - static_cast<double>(UMIN));
  }
  return ushift;
}

void prepareEdgeVelocity(int p, const PanelGeometry& geometry, PotentialSolution& solution,
                         int& KSTAG, EdgeVelocityWork& work, VelocitySpline& spline,
                         SplineFitWork& splineWork) {
  if (p <= 2) smoothTrailingEdge(geometry, solution);
  scanVelocities(geometry, solution, KSTAG, work);
  mergeFitData(geometry, solution, work);

  // Fit F = 1 / (USHIFT + UE): positive and at most 1, since USHIFT + UE >= 1.
  const float ushift = velocityShift(work.UMIN, work.GMAX);
  if (!std::isfinite(ushift)) return;  // unusable velocities: the previous spline stays
  for (int k = 1; k <= work.NFIT; ++k) {
    work.FFIT(k) = static_cast<float>(1.0 / (static_cast<double>(ushift) + work.FFIT(k)));
  }
  if (fitVelocitySpline(work.SFIT, work.FFIT, work.NFIT, spline, splineWork)) {
    spline.USHIFT = ushift;
  }
}

}  // namespace airfoil
