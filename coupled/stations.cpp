// The surfaces and the wake of the coupled boundary layer: the split of the contour at the
// stagnation point, the stations' arc lengths and upstream links, and the edge speeds from
// the mass defects through the mass-influence matrix (Drela & Giles 1987).

#include "coupled/stations.h"

#include <algorithm>

namespace coupled {

Stations::Stations(int airfoilNodes, int wakeNodes)
    : n(airfoilNodes), nw(wakeNodes), nt(airfoilNodes + wakeNodes) {
  const auto size = static_cast<std::size_t>(nt);
  for (auto* v : {&qInv, &q, &ue, &dUedQ, &sign, &c, &theta, &M}) v->assign(size, 0.0);
  regime.assign(size, Regime::kLaminar);
  atShapeFloor.assign(size, 0);
  laminarRate.assign(size, -1.0);
  stationChange.assign(size, 1.0);
  signedMass.resize(size);
  // The surfaces' node lists are refilled every iteration: room for all nodes up front.
  for (Surface* sf : {&upper, &lower, &wake}) {
    sf->nodes.reserve(size);
    sf->x.reserve(size);
  }
  order.reserve(size);
  up.resize(size);
}

namespace {

// Arc length on s of the forced transition at xtr [% chord]; beyond s's end when none.
double forcedArc(const AirfoilGeometry& g, const Surface& s, const std::optional<double>& xtr) {
  if (!xtr) return s.x.back() + 1.0;
  const double xf = *xtr / 100.0;
  for (std::size_t k = 1; k < s.nodes.size(); ++k) {
    const double xa = g.X[static_cast<std::size_t>(s.nodes[k - 1])];
    const double xb = g.X[static_cast<std::size_t>(s.nodes[k])];
    if (xb >= xf && xb > xa) {
      const double w = std::clamp((xf - xa) / (xb - xa), 0.0, 1.0);
      return s.x[k - 1] + w * (s.x[k] - s.x[k - 1]);
    }
  }
  return s.x.back() + 1.0;  // behind the trailing edge: free transition only
}

// The march order and the upstream nodes of the surfaces and the wake; the wake's first
// node joins the two trailing-edge nodes.
void linkStations(Stations& st) {
  st.order.clear();
  for (const Surface* s : {&st.upper, &st.lower, &st.wake})
    for (int j : s->nodes) st.order.push_back(j);
  for (auto& u : st.up) u = {-1, -1};
  for (const Surface* s : {&st.upper, &st.lower, &st.wake}) {
    for (std::size_t k = 1; k < s->nodes.size(); ++k) {
      st.up[static_cast<std::size_t>(s->nodes[k])] = {s->nodes[k - 1], -1};
    }
  }
  st.up[static_cast<std::size_t>(st.n)] = {0, st.n - 1};
}

}  // namespace

void splitSurfaces(const AirfoilGeometry& g, const Wake& wake, const CoupledOptions& options,
                   Stations& st) {
  const int stagnation = st.stagnation.node;
  const double sStagnation = st.stagnation.s;
  const auto js = static_cast<std::size_t>(stagnation);
  const double minX = kMinStagnationFraction * (g.S[js + 1] - g.S[js]);
  Surface& upper = st.upper;
  Surface& lower = st.lower;
  upper.nodes.clear();
  upper.x.clear();
  for (int j = stagnation; j >= 0; --j) {
    upper.nodes.push_back(j);
    upper.x.push_back(std::max(sStagnation - g.S[static_cast<std::size_t>(j)], minX));
  }
  upper.firstHeld = sStagnation - g.S[js] < minX;
  lower.nodes.clear();
  lower.x.clear();
  for (int j = stagnation + 1; j < st.n; ++j) {
    lower.nodes.push_back(j);
    lower.x.push_back(std::max(g.S[static_cast<std::size_t>(j)] - sStagnation, minX));
  }
  lower.firstHeld = g.S[js + 1] - sStagnation < minX;
  // A surface still laminar at its trailing edge turns turbulent there: the wake is
  // turbulent, and its first station then joins two turbulent layers.
  upper.forcedX = std::min(forcedArc(g, upper, options.xtrUpper), upper.x.back());
  lower.forcedX = std::min(forcedArc(g, lower, options.xtrLower), lower.x.back());
  st.wake.nodes.clear();
  st.wake.x.clear();
  const double xte = 0.5 * (upper.x.back() + lower.x.back());
  for (int k = 0; k < st.nw; ++k) {
    st.wake.nodes.push_back(st.n + k);
    st.wake.x.push_back(xte + wake.S[static_cast<std::size_t>(k)]);
  }
  linkStations(st);
  for (int j = 0; j < st.nt; ++j)
    st.sign[static_cast<std::size_t>(j)] = j <= stagnation ? -1.0 : 1.0;
}

void edgeSpeeds(const Matrix& D, const std::optional<KarmanTsien>& kt, Stations& st) {
  st.q = st.qInv;
  for (std::size_t j = 0; j < static_cast<std::size_t>(st.nt); ++j)
    st.signedMass[j] = st.sign[j] * st.M[j];
  multiplyAdd(D, st.signedMass, st.q);
  for (std::size_t i = 0; i < static_cast<std::size_t>(st.nt); ++i) {
    const double qc = kt ? kt->speed(st.q[i]) : st.q[i];
    const double slope = kt ? kt->speedDerivative(st.q[i]) : 1.0;
    st.ue[i] = st.sign[i] * qc;
    st.dUedQ[i] = st.sign[i] * slope;
  }
}

void speedChange(const Matrix& D, const Stations& st, std::span<const double> dM,
                 std::span<double> dUe, std::span<double> signedMass) {
  // dUe_i = sum_j F_ij dM_j, F_ij = dUe_i/dM_j = (dUe_i/dq_i) D_ij sign_j; D column by column.
  const auto nt = static_cast<std::size_t>(st.nt);
  std::fill(dUe.begin(), dUe.begin() + static_cast<std::ptrdiff_t>(nt), 0.0);
  for (std::size_t j = 0; j < nt; ++j) signedMass[j] = st.sign[j] * dM[j];
  multiplyAdd(D, signedMass, dUe);
  for (std::size_t i = 0; i < nt; ++i) dUe[i] *= st.dUedQ[i];
}

std::array<double, 4> stationVariables(const Stations& st, std::size_t j, double shift) {
  double ue = std::max(st.ue[j], kMinEdgeSpeed);
  const double gradient = st.stagnation.gradient;
  if (j == static_cast<std::size_t>(st.upper.nodes[0]))
    ue = gradient * (st.upper.x[0] + (st.upper.firstHeld ? 0.0 : shift));
  if (j == static_cast<std::size_t>(st.lower.nodes[0]))
    ue = gradient * (st.lower.x[0] - (st.lower.firstHeld ? 0.0 : shift));
  return {st.c[j], st.theta[j], st.M[j], ue};
}

IntervalSetup intervalSetup(const Stations& st, const Surface& s, std::size_t k, double re,
                            const CoupledOptions& options, double shift) {
  const double offset = &s == &st.upper ? shift : &s == &st.lower ? -shift : 0.0;
  IntervalSetup setup;
  setup.x1 = s.x[k - 1] + (k == 1 && s.firstHeld ? 0.0 : offset);
  setup.x2 = s.x[k] + offset;
  setup.regime1 = st.regime[static_cast<std::size_t>(s.nodes[k - 1])];
  setup.regime2 = st.regime[static_cast<std::size_t>(s.nodes[k])];
  setup.re = re;
  setup.mach = options.mach;
  setup.ncrit = options.ncrit;
  setup.closures = options.closures;
  // A forced transition sits at a fixed place on the contour (or at the trailing edge):
  // its arc length moves with the stations'.
  setup.forcedX = s.forcedX >= 0.0 ? s.forcedX + offset : s.forcedX;
  return setup;
}

}  // namespace coupled
