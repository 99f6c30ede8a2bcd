// The results of one coupled point: pressures, forces, boundary-layer distributions, drag
// (skin-friction integral, Squire-Young) and transition points (Drela & Giles 1987).

#include "coupled/point_results.h"

#include <algorithm>
#include <cmath>

#include "coupled/panel_method.h"

namespace coupled {

const char* statusName(PointStatus status) {
  switch (status) {
    case PointStatus::kConverged:
      return "converged";
    case PointStatus::kNotConverged:
      return "not converged";
    case PointStatus::kSupersonic:
      return "supersonic";
    case PointStatus::kFailed:
      return "failed";
  }
  return "failed";
}

double squireYoungDrag(double theta, double ue, double H) {
  return 2.0 * theta * std::pow(ue, 0.5 * (H + 5.0));
}

namespace {

// Pressure coefficients at the airfoil nodes (Karman-Tsien corrected), CL and CM.
void pressures(const ResultInputs& in, double alpha, PointResult& r) {
  const AirfoilGeometry& g = in.geometry;
  const auto n = static_cast<std::size_t>(in.st.n);
  r.cpX.assign(g.X.begin(), g.X.end());
  r.cp.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double cpInc = 1.0 - in.st.q[i] * in.st.q[i];
    r.cp[i] = in.kt ? in.kt->pressure(cpInc) : cpInc;
    if (!std::isfinite(r.cp[i])) r.cp[i] = -1.0e3;
  }
  const PressureForces f = integratePressure(g, r.cp, alpha);
  r.CL = f.CL;
  r.CM = f.CM;
}

// The distribution along surface s (or the wake).
void distribution(const ResultInputs& in, const Surface& s, bool wake, double re,
                  LayerDistribution& d) {
  const Stations& st = in.st;
  for (std::size_t k = 0; k < s.nodes.size(); ++k) {
    const auto j = static_cast<std::size_t>(s.nodes[k]);
    // The speed the layer was solved with: at the first station of each side that is the
    // stagnation gradient times the distance, not the node's speed (which has the wrong
    // sign while the stagnation point is held at the end of its panel).
    const double ue = stationVariables(st, j, 0.0)[3];
    const double ds = st.M[j] / ue;
    const double ctau = st.regime[j] == Regime::kLaminar ? 0.0 : st.c[j] * st.c[j];
    const auto cl =
        stationClosure(st.regime[j], st.theta[j], ds, ue, ctau, re, in.mach, in.closures);
    d.x.push_back(wake ? in.wake.X[k] : in.geometry.X[j]);
    d.y.push_back(wake ? in.wake.Y[k] : in.geometry.Y[j]);
    d.s.push_back(s.x[k]);
    d.ue.push_back(k == 0 && !wake ? ue : st.ue[j]);
    d.dstar.push_back(ds);
    d.theta.push_back(st.theta[j]);
    d.H.push_back(ds / st.theta[j]);
    d.cf.push_back(cl.Cf);
    d.nOrCtau.push_back(st.regime[j] == Regime::kLaminar ? st.c[j] : ctau);
    d.turbulent.push_back(st.regime[j] == Regime::kLaminar ? 0 : 1);
  }
}

// Friction drag: integral of Cf Ue^2 along each surface, projected on the free stream.
double frictionDrag(const PointResult& r, double alpha) {
  const double ca = std::cos(alpha);
  const double sa = std::sin(alpha);
  double cdf = 0.0;
  for (const LayerDistribution* d : {&r.upper, &r.lower}) {
    for (std::size_t k = 1; k < d->x.size(); ++k) {
      const double t0 = d->cf[k - 1] * d->ue[k - 1] * d->ue[k - 1];
      const double t1 = d->cf[k] * d->ue[k] * d->ue[k];
      cdf += 0.5 * (t0 + t1) * ((d->x[k] - d->x[k - 1]) * ca + (d->y[k] - d->y[k - 1]) * sa);
    }
  }
  return cdf;
}

// Transition abscissa of surface s [x/c]; 1 when laminar to the trailing edge.
double transitionX(const ResultInputs& in, const Surface& s) {
  if (s.transition < 1) return 1.0;
  const auto k = static_cast<std::size_t>(s.transition);
  const double xt = in.transitionS[static_cast<std::size_t>(s.nodes[k])];
  const double w = std::clamp((xt - s.x[k - 1]) / (s.x[k] - s.x[k - 1]), 0.0, 1.0);
  // At the trailing-edge node the layer is laminar all along: 1, not the node's x
  // (which the contour's rounding puts a few 1e-8 off 1).
  if (k + 1 == s.nodes.size() && w == 1.0) return 1.0;
  const double xa = in.geometry.X[static_cast<std::size_t>(s.nodes[k - 1])];
  const double xb = in.geometry.X[static_cast<std::size_t>(s.nodes[k])];
  return xa + w * (xb - xa);
}

}  // namespace

PointResult collectResults(const ResultInputs& in, double alpha, double re) {
  PointResult r;
  r.alpha = degreesOf(alpha);
  r.re = re;
  pressures(in, alpha, r);
  distribution(in, in.st.upper, false, re, r.upper);
  distribution(in, in.st.lower, false, re, r.lower);
  distribution(in, in.st.wake, true, re, r.wake);
  r.CDf = frictionDrag(r, alpha);
  // Squire-Young at the wake's last node.
  const std::size_t last = r.wake.x.size() - 1;
  const double ueEnd = std::max(r.wake.ue[last], kMinEdgeSpeed);
  r.CD = squireYoungDrag(r.wake.theta[last], ueEnd, r.wake.H[last]);
  r.CDp = r.CD - r.CDf;
  r.xtrUpper = transitionX(in, in.st.upper);
  r.xtrLower = transitionX(in, in.st.lower);
  return r;
}

void sanitise(PointResult& r) {
  bool bad = false;
  const auto fix = [&](double& v) {
    if (!std::isfinite(v)) {
      v = 0.0;
      bad = true;
    }
  };
  for (double* v : {&r.CL, &r.CD, &r.CDf, &r.CDp, &r.CM, &r.xtrUpper, &r.xtrLower, &r.residual})
    fix(*v);
  for (LayerDistribution* d : {&r.upper, &r.lower, &r.wake})
    for (std::vector<double>* v :
         {&d->x, &d->y, &d->s, &d->ue, &d->dstar, &d->theta, &d->H, &d->cf, &d->nOrCtau})
      for (double& e : *v) fix(e);
  for (double& e : r.cp) fix(e);
  for (double& e : r.cpX) fix(e);
  if (bad && r.status != PointStatus::kSupersonic) r.status = PointStatus::kFailed;
}

}  // namespace coupled
