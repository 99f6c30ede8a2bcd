#include "coupled/panel_method.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "coupled/panel_influence.h"

namespace coupled {

namespace {  // The condition of row `sharpRow` (N - 1) of the (N+1) x (N+1) panel system a, for a
// trailing edge where the two end panels meet at a node, replaced as explained inside.
void replaceSharpTrailingEdgeRow(int n, int sharpRow, Matrix& a) {
  // The two trailing-edge panels meet at a node and enclose a sliver of the interior:
  // their inward normals nearly oppose each other, so the sum of their midpoint
  // conditions is close to 0 = 0 and leaves an odd-even mode of gamma at the trailing
  // edge all but free (panel sources excite it: the trailing-edge speed then reacts to
  // the mass defects with influences of 1000 and more). Row 0 keeps the half difference
  // of the two conditions; row N-1 becomes a linear extrapolation of the mean
  // trailing-edge speed Q_k = (gamma_{N-k} - gamma_k) / 2 from k = 1, 2 to k = 0
  // (Drela 1989, sec. 2, for the sharp trailing edge): Q_0 - 2 Q_1 + Q_2 = 0.
  for (int i = 0; i <= n; ++i) {
    a.at(0, i) = 0.5 * (a.at(0, i) - a.at(sharpRow, i));
    a.at(sharpRow, i) = 0.0;
  }
  a.at(sharpRow, n) = 1.0;
  a.at(sharpRow, 0) = -1.0;
  a.at(sharpRow, n - 1) = -2.0;
  a.at(sharpRow, 1) = 2.0;
  a.at(sharpRow, n - 2) += 1.0;
  a.at(sharpRow, 2) -= 1.0;
}

}  // namespace

PressureForces integratePressure(const AirfoilGeometry& g, std::span<const double> cp,
                                 double alpha) {
  assert(static_cast<int>(cp.size()) >= g.N + 1);
  // Force on the body per unit span F = -sum of integral(Cp n_out ds); nose-up moment
  // about r0 = (0.25, 0): M = integral(Cp ((x - x0) n_y - (y - y0) n_x) ds), Cp, x and y
  // linear along each panel, integrated exactly.
  constexpr double x0 = 0.25;
  double fx = 0.0, fy = 0.0, m = 0.0;
  auto panel = [&](double xa, double ya, double xb, double yb, double ca, double cb) {
    // Outward normal times length: the body lies on the left of a -> b.
    const double nxl = yb - ya;
    const double nyl = -(xb - xa);
    const double mean = 0.5 * (ca + cb);
    fx -= mean * nxl;
    fy -= mean * nyl;
    const double xm = (ca * (2.0 * xa + xb) + cb * (xa + 2.0 * xb)) / 6.0 - x0 * mean;
    const double ym = (ca * (2.0 * ya + yb) + cb * (ya + 2.0 * yb)) / 6.0;
    m += xm * nyl - ym * nxl;
  };
  for (int i = 0; i < g.N; ++i) {
    const std::size_t a = static_cast<std::size_t>(i);
    panel(g.X[a], g.Y[a], g.X[a + 1], g.Y[a + 1], cp[a], cp[a + 1]);
  }
  if (!g.sharpTrailingEdge) {
    const std::size_t n = static_cast<std::size_t>(g.N);
    const double base = 0.5 * (cp[0] + cp[n]);
    panel(g.X[n], g.Y[n], g.X[0], g.Y[0], base, base);
  }
  const double ca = std::cos(alpha);
  const double sa = std::sin(alpha);
  return {fy * ca - fx * sa, fx * ca + fy * sa, m};
}

PanelSolver::PanelSolver(AirfoilGeometry geometry)
    : geometry_(std::move(geometry)),
      lu_(geometry_.N + 1),
      gamma0_(static_cast<std::size_t>(geometry_.N) + 1),
      gamma90_(gamma0_.size()),
      gammaPerSource_(geometry_.N + 1, geometry_.N + 1) {
  const int n = geometry_.N;
  if (geometry_.sharpTrailingEdge) sharpRow_ = n - 1;
  mid_.resize(static_cast<std::size_t>(n));
  inward_.resize(mid_.size());
  for (int i = 0; i < n; ++i) {
    const Vec2 a = node(i), b = node(i + 1);
    mid_[static_cast<std::size_t>(i)] = {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    const Vec2 t = unit({b.x - a.x, b.y - a.y});
    inward_[static_cast<std::size_t>(i)] = {-t.y, t.x};
  }
  // Trailing-edge bisector: mean of the downstream directions of the two end panels.
  const Vec2 up = unit({node(0).x - node(1).x, node(0).y - node(1).y});
  const Vec2 lo = unit({node(n).x - node(n - 1).x, node(n).y - node(n - 1).y});
  bisector_ = unit({up.x + lo.x, up.y + lo.y});
  if (!geometry_.sharpTrailingEdge) {
    const Vec2 s = unit({node(0).x - node(n).x, node(0).y - node(n).y});
    const Vec2 outward{s.y, -s.x};
    teSource_ = dot(bisector_, outward);
    teVortex_ = dot(bisector_, s);
  }

  Matrix a(n + 1, n + 1);
  for (int j = 0; j < n; ++j) {
    const Vec2 p = mid_[static_cast<std::size_t>(j)];
    const Vec2 nj = inward_[static_cast<std::size_t>(j)];
    for (int i = 0; i < n; ++i) {
      const PanelVelocity v = panelVelocity(p, node(i), node(i + 1));
      a.at(j, i) += dot(nj, v.vortexA);
      a.at(j, i + 1) += dot(nj, v.vortexB);
      gammaPerSource_.at(j, i) += dot(nj, v.sourceA) + dot(nj, v.sourceB);
    }
    if (!geometry_.sharpTrailingEdge) {
      const PanelVelocity v = panelVelocity(p, node(n), node(0));
      const double perQ = teVortex_ * (dot(nj, v.vortexA) + dot(nj, v.vortexB)) +
                          teSource_ * (dot(nj, v.sourceA) + dot(nj, v.sourceB));
      a.at(j, n) += 0.5 * perQ;
      a.at(j, 0) -= 0.5 * perQ;
    }
  }
  a.at(n, 0) = 1.0;  // Kutta condition
  a.at(n, n) = 1.0;
  if (sharpRow_ >= 0) replaceSharpTrailingEdgeRow(n, sharpRow_, a);
  if (lu_.factor(a) != LuStatus::kOk) {
    status_ = PanelStatus::kSingular;
    return;
  }
  for (int j = 0; j < n; ++j) {
    const Vec2 nj = inward_[static_cast<std::size_t>(j)];
    gamma0_[static_cast<std::size_t>(j)] = -nj.x;
    gamma90_[static_cast<std::size_t>(j)] = -nj.y;
  }
  solveInPlace(gamma0_);
  solveInPlace(gamma90_);
  for (int k = 0; k <= n; ++k) {
    double* c = gammaPerSource_.column(k);
    for (int j = 0; j < n; ++j) c[j] = -c[j];
  }
  solveInPlace(gammaPerSource_, 0, n + 1);
}

void PanelSolver::solveInPlace(std::span<double> rhs) const {
  if (sharpRow_ >= 0) {
    const auto r = static_cast<std::size_t>(sharpRow_);
    rhs[0] = 0.5 * (rhs[0] - rhs[r]);
    rhs[r] = 0.0;
  }
  lu_.solve(rhs);
}

void PanelSolver::solveInPlace(Matrix& B, int first, int count) const {
  if (sharpRow_ >= 0) {
    for (int c = first; c < first + count; ++c) {
      B.at(0, c) = 0.5 * (B.at(0, c) - B.at(sharpRow_, c));
      B.at(sharpRow_, c) = 0.0;
    }
  }
  lu_.solve(B, first, count);
}

void PanelSolver::surfaceSpeed(double alpha, std::span<double> q) const {
  const double ca = std::cos(alpha);
  const double sa = std::sin(alpha);
  for (std::size_t k = 0; k < gamma0_.size(); ++k) q[k] = ca * gamma0_[k] + sa * gamma90_[k];
}

InviscidSolution PanelSolver::solve(double alpha) const {
  InviscidSolution s;
  s.alpha = alpha;
  s.q.resize(gamma0_.size());
  s.Cp.resize(gamma0_.size());
  surfaceSpeed(alpha, s.q);
  for (std::size_t k = 0; k < s.q.size(); ++k) s.Cp[k] = 1.0 - s.q[k] * s.q[k];
  double circulation = 0.0;  // anticlockwise
  const auto& S = geometry_.S;
  for (std::size_t i = 0; i + 1 < s.q.size(); ++i) {
    circulation += 0.5 * (S[i + 1] - S[i]) * (s.q[i] + s.q[i + 1]);
  }
  if (!geometry_.sharpTrailingEdge) {
    circulation += geometry_.trailingEdgeGap * teVortex_ * 0.5 * (s.q.back() - s.q.front());
  }
  s.CLcirculation = -2.0 * circulation;
  s.pressure = integratePressure(geometry_, s.Cp, alpha);
  return s;
}

Vec2 PanelSolver::sheetVelocity(Vec2 p, double alpha, std::span<const double> gamma) const {
  const int n = geometry_.N;
  Vec2 v{std::cos(alpha), std::sin(alpha)};
  for (int i = 0; i < n; ++i) {
    const PanelVelocity pv = panelVelocity(p, node(i), node(i + 1));
    const double ga = gamma[static_cast<std::size_t>(i)];
    const double gb = gamma[static_cast<std::size_t>(i) + 1];
    v.x += ga * pv.vortexA.x + gb * pv.vortexB.x;
    v.y += ga * pv.vortexA.y + gb * pv.vortexB.y;
  }
  if (!geometry_.sharpTrailingEdge) {
    const PanelVelocity pv = panelVelocity(p, node(n), node(0));
    const double q = 0.5 * (gamma[static_cast<std::size_t>(n)] - gamma[0]);
    v.x +=
        q * (teVortex_ * (pv.vortexA.x + pv.vortexB.x) + teSource_ * (pv.sourceA.x + pv.sourceB.x));
    v.y +=
        q * (teVortex_ * (pv.vortexA.y + pv.vortexB.y) + teSource_ * (pv.sourceA.y + pv.sourceB.y));
  }
  return v;
}

Vec2 PanelSolver::velocityAt(Vec2 p, double alpha) const {
  std::vector<double> gamma(gamma0_.size());
  surfaceSpeed(alpha, gamma);
  return sheetVelocity(p, alpha, gamma);
}

void PanelSolver::vortexInfluence(Vec2 p, Vec2 e, std::span<double> out,
                                  std::span<double> sourceOut) const {
  const int n = geometry_.N;
  for (int k = 0; k <= n; ++k) out[static_cast<std::size_t>(k)] = 0.0;
  const bool sources = !sourceOut.empty();
  for (int i = 0; i < n; ++i) {
    const PanelVelocity pv = panelVelocity(p, node(i), node(i + 1));
    out[static_cast<std::size_t>(i)] += dot(e, pv.vortexA);
    out[static_cast<std::size_t>(i) + 1] += dot(e, pv.vortexB);
    if (sources) sourceOut[static_cast<std::size_t>(i)] = dot(e, pv.sourceA) + dot(e, pv.sourceB);
  }
  if (!geometry_.sharpTrailingEdge) {
    const PanelVelocity pv = panelVelocity(p, node(n), node(0));
    const double perQ = teVortex_ * (dot(e, pv.vortexA) + dot(e, pv.vortexB)) +
                        teSource_ * (dot(e, pv.sourceA) + dot(e, pv.sourceB));
    out[static_cast<std::size_t>(n)] += 0.5 * perQ;
    out[0] -= 0.5 * perQ;
  }
}

void PanelSolver::sourceNormalInfluence(std::span<const double> x, std::span<const double> y,
                                        Matrix& out, int column0) const {
  const int n = geometry_.N;
  const int count = static_cast<int>(x.size());
  for (int k = 0; k < count; ++k) {
    double* c = out.column(column0 + k);
    for (int j = 0; j <= n; ++j) c[j] = 0.0;
  }
  for (int j = 0; j < n; ++j) {
    const Vec2 p = mid_[static_cast<std::size_t>(j)];
    const Vec2 nj = inward_[static_cast<std::size_t>(j)];
    for (int k = 0; k + 1 < count; ++k) {
      const std::size_t a = static_cast<std::size_t>(k);
      const PanelVelocity v = panelVelocity(p, {x[a], y[a]}, {x[a + 1], y[a + 1]});
      out.at(j, column0 + k) += dot(nj, v.sourceA) + dot(nj, v.sourceB);
    }
  }
}

Vec2 PanelSolver::trailingEdgeMidpoint() const {
  const Vec2 a = node(0), b = node(geometry_.N);
  return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

double PanelSolver::trailingEdgeSpacing() const {
  const auto& S = geometry_.S;
  const std::size_t n = S.size() - 1;
  return 0.5 * ((S[1] - S[0]) + (S[n] - S[n - 1]));
}

}  // namespace coupled
