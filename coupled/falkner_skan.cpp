#include "coupled/falkner_skan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace coupled {

namespace {

// f, f', f'', then the running integrals of 1 - f', f'(1 - f'), f'(1 - f'^2), f''^2, then
// the derivatives of f, f', f'' with respect to f''(0) and to beta.
constexpr std::size_t kStates = 13;
using State = std::array<double, kStates>;

constexpr double kEdgeDefect = 1.0e-3;  // 1 - u/ue that marks etaEdge
constexpr double kEdgeMargin = 8.0;     // etaMax beyond the previous profile's etaEdge
constexpr double kResidualTolerance = 1.0e-11;
constexpr int kMaxNewtonSteps = 50;

State rate(const State& y, double beta) {
  const double f = y[0], u = y[1], g = y[2];
  State r{};
  r[0] = u;
  r[1] = g;
  r[2] = -f * g - beta * (1.0 - u * u);
  r[3] = 1.0 - u;
  r[4] = u * (1.0 - u);
  r[5] = u * (1.0 - u * u);
  r[6] = g * g;
  // Variational equations: d/dp of f''' = -f f'' - beta (1 - f'^2).
  r[7] = y[8];
  r[8] = y[9];
  r[9] = -y[7] * g - f * y[9] + 2.0 * beta * u * y[8];
  r[10] = y[11];
  r[11] = y[12];
  r[12] = -y[10] * g - f * y[12] + 2.0 * beta * u * y[11] - (1.0 - u * u);
  return r;
}

// The profile and the derivatives of the residual f'(etaMax) - 1 with respect to f''(0)
// and beta.
struct Shot {
  FalknerSkanProfile profile;
  double residual = 0.0;
  double dWallShear = 0.0;
  double dBeta = 0.0;
};

Shot shoot(double beta, double wallShear, double etaMax) {
  const int steps = static_cast<int>(std::ceil(etaMax / kFalknerSkanStep));
  const double h = etaMax / steps;
  State y{};
  y[2] = wallShear;
  y[9] = 1.0;
  double minU = 0.0, maxU = 0.0, etaEdge = 0.0;
  const auto axpy = [](const State& a, double c, const State& b) {
    State r;
    for (std::size_t i = 0; i < kStates; ++i) r[i] = a[i] + c * b[i];
    return r;
  };
  for (int k = 0; k < steps; ++k) {
    const State k1 = rate(y, beta);
    const State k2 = rate(axpy(y, 0.5 * h, k1), beta);
    const State k3 = rate(axpy(y, 0.5 * h, k2), beta);
    const State k4 = rate(axpy(y, h, k3), beta);
    for (std::size_t i = 0; i < kStates; ++i)
      y[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    minU = std::min(minU, y[1]);
    maxU = std::max(maxU, y[1]);
    if (std::abs(1.0 - y[1]) > kEdgeDefect) etaEdge = (k + 1) * h;
  }
  Shot shot;
  FalknerSkanProfile& p = shot.profile;
  p.beta = beta;
  p.wallShear = wallShear;
  p.etaMax = etaMax;
  p.theta = y[4];
  p.H = y[3] / y[4];
  p.Hs = y[5] / y[4];
  p.cfRe = wallShear * y[4];
  p.cdRe = y[6] * y[4];
  p.minU = minU;
  p.maxU = maxU;
  p.etaEdge = etaEdge;
  shot.residual = y[1] - 1.0;
  shot.dWallShear = y[8];
  shot.dBeta = y[11];
  return shot;
}

// Newton's method on one unknown x of the residual; shot(x) gives the shot and dR/dx. A
// step that does not lower |R| (or leaves the finite numbers: a wrong f''(0) lets f'
// run away) is halved, up to kMaxHalvings times.
template <class ShotOf>
std::optional<FalknerSkanProfile> newton(double x, const ShotOf& shotOf) {
  constexpr int kMaxHalvings = 40;
  auto [shot, slope] = shotOf(x);
  if (!std::isfinite(shot.residual)) return std::nullopt;
  for (int k = 0; k < kMaxNewtonSteps; ++k) {
    if (std::abs(shot.residual) < kResidualTolerance) return shot.profile;
    if (slope == 0.0 || !std::isfinite(slope)) return std::nullopt;
    double dx = -shot.residual / slope;
    bool lowered = false;
    for (int h = 0; h < kMaxHalvings && !lowered; ++h, dx *= 0.5) {
      auto [next, nextSlope] = shotOf(x + dx);
      if (std::isfinite(next.residual) && std::abs(next.residual) < std::abs(shot.residual)) {
        x += dx;
        shot = next;
        slope = nextSlope;
        lowered = true;
      }
    }
    if (!lowered) return std::nullopt;
  }
  return std::nullopt;
}

// Other roots of the residual have f' overshooting 1 or running negative far out (H below
// 1, even negative): no boundary layer. Those are refused.
std::optional<FalknerSkanProfile> physical(const std::optional<FalknerSkanProfile>& profile) {
  constexpr double kMaxOvershoot = 1.0e-6;
  if (profile && (profile->H <= 1.0 || profile->maxU > 1.0 + kMaxOvershoot)) return std::nullopt;
  return profile;
}

}  // namespace

FalknerSkanProfile integrateFalknerSkan(double beta, double wallShear, double etaMax) {
  return shoot(beta, wallShear, etaMax).profile;
}

std::optional<FalknerSkanProfile> solveFalknerSkan(double beta, double wallShearGuess,
                                                   double etaMax) {
  // Solved on a short layer first and then on longer ones, each from the root before: on
  // the full length a guess a few per cent off lets f' run far from 1 (a residual of 2 at
  // beta = 1 and f''(0) 3 % low), where other roots of the residual lie.
  // A guess of reversed wall shear asks for the lower branch, whose reversed-flow region
  // a short layer may not hold: it is solved on the full length at once.
  constexpr double kFirstEtaMax = 6.0, kEtaMaxIncrement = 2.0;
  double s = wallShearGuess;
  std::optional<FalknerSkanProfile> profile;
  const double first = wallShearGuess > 0.0 ? std::min(kFirstEtaMax, etaMax) : etaMax;
  for (double length = first;; length += kEtaMaxIncrement) {
    length = std::min(length, etaMax);
    profile = newton(s, [&](double x) {
      const Shot shot = shoot(beta, x, length);
      return std::pair{shot, shot.dWallShear};
    });
    if (!profile || length >= etaMax) return physical(profile);
    s = profile->wallShear;
  }
}

std::optional<FalknerSkanProfile> solveFalknerSkanAtWallShear(double wallShear, double betaGuess,
                                                              double etaMax) {
  return physical(newton(betaGuess, [&](double beta) {
    const Shot shot = shoot(beta, wallShear, etaMax);
    return std::pair{shot, shot.dBeta};
  }));
}

namespace {

// Follows the curve R(beta, f''(0)) = 0 from `from` along the direction (tb, ts) by
// pseudo-arclength continuation, `step` apart, appending to `out` while keepGoing(profile).
template <class KeepGoing>
void traceFamily(const FalknerSkanProfile& from, double tb, double ts, double step,
                 const KeepGoing& keepGoing, std::vector<FalknerSkanProfile>& out) {
  constexpr std::size_t kMaxProfiles = 100000;
  FalknerSkanProfile last = from;
  while (out.size() < kMaxProfiles) {
    const double etaMax = std::max(kFalknerSkanEtaMax, last.etaEdge + kEdgeMargin);
    // The tangent at the last point, oriented along the previous one.
    const Shot at = shoot(last.beta, last.wallShear, etaMax);
    double nb = at.dWallShear, ns = -at.dBeta;
    const double norm = std::hypot(nb, ns);
    nb /= norm;
    ns /= norm;
    if (nb * tb + ns * ts < 0.0) {
      nb = -nb;
      ns = -ns;
    }
    tb = nb;
    ts = ns;
    // Predictor along the tangent, corrector by Newton on R = 0 together with the
    // arclength condition tb (beta - pb) + ts (s - ps) = 0; a corrector that fails is
    // tried again from a predictor half as far, up to kMaxStepHalvings times.
    constexpr int kMaxStepHalvings = 6;
    bool converged = false;
    Shot shot;
    double h = step;
    for (int halving = 0; halving <= kMaxStepHalvings && !converged; ++halving, h *= 0.5) {
      const double pb = last.beta + h * tb, ps = last.wallShear + h * ts;
      double b = pb, w = ps;
      for (int k = 0; k < kMaxNewtonSteps; ++k) {
        shot = shoot(b, w, etaMax);
        if (!std::isfinite(shot.residual)) break;
        const double r2 = tb * (b - pb) + ts * (w - ps);
        if (std::abs(shot.residual) < kResidualTolerance && std::abs(r2) < kResidualTolerance) {
          converged = true;
          break;
        }
        const double det = shot.dBeta * ts - shot.dWallShear * tb;
        if (det == 0.0) break;
        b += (-shot.residual * ts + r2 * shot.dWallShear) / det;
        w += (-r2 * shot.dBeta + shot.residual * tb) / det;
      }
    }
    if (!converged || !keepGoing(shot.profile)) return;
    out.push_back(shot.profile);
    last = shot.profile;
  }
}

}  // namespace

std::vector<FalknerSkanProfile> falknerSkanFamily(double betaStart, double maxH, double step) {
  std::vector<FalknerSkanProfile> family;
  constexpr double kBlasiusGuess = 0.4696;
  const auto blasius = solveFalknerSkan(0.0, kBlasiusGuess);
  if (!blasius) return family;
  // From Blasius toward the stagnation point, then reversed so that H increases.
  traceFamily(
      *blasius, 1.0, 0.0, step, [&](const FalknerSkanProfile& p) { return p.beta <= betaStart; },
      family);
  std::reverse(family.begin(), family.end());
  family.push_back(*blasius);
  // From Blasius through separation onto the lower branch, until H reaches maxH or beta
  // nearly 0 (where the lower branch's reversed-flow region grows without bound).
  constexpr double kMinBetaGap = 1.0e-4;
  traceFamily(
      *blasius, -1.0, 0.0, step,
      [&](const FalknerSkanProfile& p) {
        return p.H <= maxH && !(p.wallShear < 0.0 && p.beta > -kMinBetaGap);
      },
      family);
  return family;
}

}  // namespace coupled
