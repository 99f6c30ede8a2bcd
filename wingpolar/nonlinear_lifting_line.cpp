#include "wingpolar/nonlinear_lifting_line.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "coupled/dense_matrix.h"
#include "sections/number_text.h"

namespace wingpolar {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 180.0 / kPi;
// Below this |CL| the span efficiency is a ratio of rounding errors: not given.
constexpr double kLiftForEfficiency = 1.0e-6;
// Armijo's sufficient decrease of the line search, a small fraction of the predicted one.
constexpr double kSufficientDecrease = 1.0e-4;

// The state of one Newton solve at one wing angle.
struct Solve {
  std::vector<double> gamma;  // circulation over V at the stations [length]
  bool converged = false;
  std::string failure;  // why it did not converge
  int iterations = 0;
  double residual = 0.0;
};

// Induced angles [rad] of the circulation `gamma`.
void inducedAngles(const WingStations& w, std::span<const double> gamma, std::vector<double>& out) {
  const std::size_t n = w.y.size();
  out.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double g = gamma[i];
    const double* column = &w.A[i * n];
    for (std::size_t j = 0; j < n; ++j) out[j] += column[j] * g;
  }
}

// The section residuals r_j = 2 Gamma_j / c_j - cl_j (in section lift), the values of the
// polars used, and the merit sum r_j^2.
double residuals(const WingStations& w, double alpha, std::span<const double> gamma,
                 std::vector<double>& alphaI, std::vector<PolarValue>& values,
                 std::vector<double>& r) {
  inducedAngles(w, gamma, alphaI);
  const std::size_t n = w.y.size();
  values.resize(n);
  r.resize(n);
  double merit = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const double alphaEff = alpha + w.twist[j] - alphaI[j] * kDegreesPerRadian;
    values[j] = evaluate(w.polar[j].table, alphaEff);
    r[j] = 2.0 * gamma[j] / w.chord[j] - values[j].cl;
    merit += r[j] * r[j];
  }
  return merit;
}

double largest(const std::vector<double>& r) {
  double m = 0.0;
  for (double v : r) m = std::max(m, std::abs(v));
  return m;
}

// Newton's method from `start`, at most kMaxNewtonIterations.
Solve newton(const WingStations& w, double alpha, const std::vector<double>& start) {
  const auto n = static_cast<int>(w.y.size());
  const auto un = static_cast<std::size_t>(n);
  Solve s;
  s.gamma = start;
  std::vector<double> alphaI, r, trialR, trial(un), step(un);
  std::vector<PolarValue> values, trialValues;
  double merit = residuals(w, alpha, s.gamma, alphaI, values, r);
  coupled::Matrix J(n, n);
  coupled::LuFactorization lu(n);
  for (s.iterations = 0; s.iterations <= kMaxNewtonIterations; ++s.iterations) {
    s.residual = largest(r);
    if (!std::isfinite(s.residual)) {
      s.failure = "the iteration left the range of numbers";
      return s;
    }
    if (s.residual < kLiftTolerance) {
      s.converged = true;
      return s;
    }
    if (s.iterations == kMaxNewtonIterations) {
      s.failure =
          "Newton's method used up its " + std::to_string(kMaxNewtonIterations) + " iterations";
      return s;
    }
    // In r_j units: dr_j/dGamma_i = 2/c_j delta_ji + dcl/dalpha [1/deg] (180/pi) A_ji.
    // A falling lift curve can make J singular; its slopes are then taken as zero.
    coupled::LuStatus status = coupled::LuStatus::kSingular;
    for (int attempt = 0; attempt < 2 && status != coupled::LuStatus::kOk; ++attempt) {
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const auto uj = static_cast<std::size_t>(j);
          double slope = values[uj].slope;
          if (attempt == 1) slope = std::max(slope, 0.0);
          J.at(j, i) = slope * kDegreesPerRadian * w.A[static_cast<std::size_t>(i) * un + uj];
        }
        J.at(i, i) += 2.0 / w.chord[static_cast<std::size_t>(i)];
      }
      status = lu.factor(J);
    }
    if (status != coupled::LuStatus::kOk) {
      s.failure = "the Newton system is singular";
      return s;
    }
    for (std::size_t j = 0; j < un; ++j) step[j] = -r[j];
    lu.solve(step);
    double lambda = 1.0;
    bool accepted = false;
    for (int h = 0; h <= kMaxLineSearchHalvings; ++h, lambda *= 0.5) {
      for (std::size_t j = 0; j < un; ++j) trial[j] = s.gamma[j] + lambda * step[j];
      const double trialMerit = residuals(w, alpha, trial, alphaI, trialValues, trialR);
      if (std::isfinite(trialMerit) &&
          trialMerit <= (1.0 - 2.0 * kSufficientDecrease * lambda) * merit) {
        s.gamma = trial;
        values = trialValues;
        r = trialR;
        merit = trialMerit;
        accepted = true;
        break;
      }
    }
    if (!accepted) {
      s.failure = "no Newton step lowers the residual (several solutions near the stall)";
      return s;
    }
  }
  return s;
}

}  // namespace

SpanRegularity spanRegularity(const WingStations& w, const std::vector<double>& alphaEff,
                              const std::vector<double>& slope) {
  SpanRegularity result;
  const std::size_t n = alphaEff.size();
  if (n < 4) return result;
  // d2[j] at station j, the root's neighbour its own mirror image (symmetric loading).
  std::vector<double> d2(n - 1);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const double inboard = j == 0 ? alphaEff[0] : alphaEff[j - 1];
    d2[j] = alphaEff[j] - 0.5 * (inboard + alphaEff[j + 1]);
  }
  for (std::size_t j = 1; j + 1 < d2.size(); ++j) {
    if (!(d2[j - 1] * d2[j] < 0.0 && d2[j] * d2[j + 1] < 0.0)) continue;
    const double amplitude = std::min({std::abs(d2[j - 1]), std::abs(d2[j]), std::abs(d2[j + 1])});
    // The stations these three second differences read: j - 2 .. j + 2.
    bool falling = false;
    for (std::size_t k = j < 2 ? 0 : j - 2; k <= j + 2 && k < n; ++k) falling |= slope[k] <= 0.0;
    if (falling && amplitude > result.zigzag) {
      result.zigzag = amplitude;
      result.y = w.y[j];
    }
    if (amplitude > result.anyZigzag) result.anyZigzag = amplitude;
  }
  return result;
}

namespace {

// The effective angles [deg] of the circulation `gamma` at the wing angle `alpha`.
std::vector<double> effectiveAngles(const WingStations& w, double alpha,
                                    const std::vector<double>& gamma) {
  std::vector<double> alphaI;
  inducedAngles(w, gamma, alphaI);
  std::vector<double> out(w.y.size());
  for (std::size_t j = 0; j < out.size(); ++j) {
    out[j] = alpha + w.twist[j] - alphaI[j] * kDegreesPerRadian;
  }
  return out;
}

// Where a solve began: the wing angle [deg] and the effective angles there [deg].
struct SolveStart {
  double alpha = 0.0;
  std::vector<double> alphaEff;
};

// A converged or failed Newton solve, begun at `begin`, made into the point's results.
WingPoint pointOf(const WingStations& w, double alpha, const Solve& s, const SolveStart& begin) {
  WingPoint p;
  p.alpha = alpha;
  p.iterations = s.iterations;
  p.residual = std::isfinite(s.residual) ? s.residual : 0.0;
  if (!s.converged) {
    p.status = WingPointStatus::kNotConverged;
    p.problem = s.failure + " (section lift residual " + sections::formatFixed(p.residual, 6) + ")";
    return p;
  }
  std::vector<double> alphaI, r;
  std::vector<PolarValue> values;
  residuals(w, alpha, s.gamma, alphaI, values, r);
  const std::size_t n = w.y.size();
  p.status = WingPointStatus::kConverged;
  double lift = 0.0, induced = 0.0, profile = 0.0, moment = 0.0;
  double bestMargin = 0.0;
  bool haveMargin = false;
  double furthestPast = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const double alphaEff = alpha + w.twist[j] - alphaI[j] * kDegreesPerRadian;
    const PolarValue& v = values[j];
    const SectionPolar& table = w.polar[j].table;
    const std::string where = "station y = " + sections::formatFixed(w.y[j], 4) +
                              " needs the section angle " + sections::formatFixed(alphaEff, 2) +
                              " deg";
    if (p.status == WingPointStatus::kConverged) {
      if (!w.polar[j].overlap) {
        p.status = WingPointStatus::kOutsidePolar;
        p.problem = "station y = " + sections::formatFixed(w.y[j], 4) +
                    ": the polars of its two sections share no angle";
      } else if (v.where == PolarPlace::kBelow || v.where == PolarPlace::kAbove) {
        const std::string range = "(" + sections::formatFixed(table.alpha.front(), 2) + " to " +
                                  sections::formatFixed(table.alpha.back(), 2) + " deg)";
        const double moved = std::abs(alphaEff - begin.alphaEff[j]);
        if (moved > std::abs(alpha - begin.alpha) + kOutsideReach) {
          p.status = WingPointStatus::kNotConverged;
          p.problem = "Newton's method wandered: it ended with " + where + ", beyond its polar " +
                      range + ", " + sections::formatFixed(moved, 2) +
                      " deg from where it began; no solution of this angle was found";
        } else {
          p.status = WingPointStatus::kOutsidePolar;
          p.problem = where + ", beyond its polar " + range;
        }
      } else if (v.where == PolarPlace::kGap) {
        p.status = WingPointStatus::kSectionNotConverged;
        p.problem = where + ", where its section polar has no converged point";
      }
    }
    StationResult st;
    st.alphaEff = alphaEff;
    st.alphaI = alphaI[j] * kDegreesPerRadian;
    st.cl = v.cl;
    st.cd = v.cd;
    st.cm = v.cm;
    st.gamma = s.gamma[j];
    p.stations.push_back(st);
    lift += s.gamma[j] * w.dEta[j];
    induced += s.gamma[j] * alphaI[j] * w.dEta[j];
    profile += w.chord[j] * v.cd * w.dEta[j];
    moment += w.chord[j] * w.chord[j] * v.cm * w.dEta[j];
    const double past = alphaEff - w.polar[j].alphaClMax;
    if (past > 0.0 && (!p.pastPeak || past > furthestPast)) {
      p.pastPeak = true;
      p.pastPeakY = w.y[j];
      furthestPast = past;
    }
    const double clMax = w.polar[j].clMax;
    if (clMax > 0.0) {
      const double margin = 1.0 - v.cl / clMax;
      if (!haveMargin || margin < bestMargin) {
        bestMargin = margin;
        p.stallY = w.y[j];
        haveMargin = true;
      }
    }
  }
  if (p.status != WingPointStatus::kConverged) {
    p.stations.clear();
    return p;
  }
  std::vector<double> alphaEff(n), slope(n);
  for (std::size_t j = 0; j < n; ++j) {
    alphaEff[j] = p.stations[j].alphaEff;
    slope[j] = values[j].slope;
  }
  p.regularity = spanRegularity(w, alphaEff, slope);
  p.CL = 4.0 * lift / w.S;
  p.CDi = 4.0 * induced / w.S;
  p.CDp = 2.0 * profile / w.S;
  p.CD = p.CDi + p.CDp;
  p.CM = 2.0 * moment / (w.S * w.cMac);
  p.stallMargin = haveMargin ? bestMargin : 1.0;
  if (p.CDi > 0.0 && std::abs(p.CL) > kLiftForEfficiency) {
    p.e = p.CL * p.CL / (kPi * w.AR * p.CDi);
    p.hasE = std::isfinite(p.e);
  }
  if (p.CD != 0.0) {
    p.LD = p.CL / p.CD;
    p.hasLD = std::isfinite(p.LD);
  }
  const double checks[] = {p.CL, p.CDi, p.CDp, p.CD, p.CM, p.stallMargin};
  if (!std::all_of(std::begin(checks), std::end(checks),
                   [](double x) { return std::isfinite(x); })) {
    p = WingPoint();
    p.alpha = alpha;
    p.status = WingPointStatus::kNotConverged;
    p.problem = "a coefficient is not a finite number";
    return p;
  }
  if (p.regularity.zigzag > kIrregularZigzag) {
    p.status = WingPointStatus::kIrregularLoading;
    p.problem = "the effective angle saw-tooths along the span past the stall (" +
                sections::formatFixed(p.regularity.zigzag, 3) +
                " deg at y = " + sections::formatFixed(p.regularity.y, 4) + ", above " +
                sections::formatFixed(kIrregularZigzag, 2) +
                " deg): a solution of the discrete equations, not a wing's flow; its CL " +
                sections::formatFixed(p.CL, 4) + " is not reported";
  }
  return p;
}

// Solves `alpha` from the converged circulation `from` of angle `fromAlpha`: directly,
// then in 2, 4, ... 2^kMaxContinuationHalvings equal steps.
Solve continued(const WingStations& w, double fromAlpha, const std::vector<double>& from,
                double alpha) {
  Solve s = newton(w, alpha, from);
  for (int h = 1; h <= kMaxContinuationHalvings && !s.converged; ++h) {
    const int steps = 1 << h;
    std::vector<double> gamma = from;
    bool ok = true;
    for (int k = 1; k <= steps && ok; ++k) {
      const double a = fromAlpha + (alpha - fromAlpha) * static_cast<double>(k) / steps;
      s = newton(w, a, gamma);
      ok = s.converged;
      gamma = s.gamma;
    }
  }
  return s;
}

}  // namespace

const char* wingPointStatusName(WingPointStatus status) {
  switch (status) {
    case WingPointStatus::kConverged:
      return "converged";
    case WingPointStatus::kNotConverged:
      return "not-converged";
    case WingPointStatus::kOutsidePolar:
      return "outside-polar";
    case WingPointStatus::kSectionNotConverged:
      return "section-not-converged";
    case WingPointStatus::kIrregularLoading:
      return "irregular-loading";
  }
  return "";
}

WingStations wingStations(const WingDescription& wing, const std::vector<SectionData>& data,
                          int N) {
  WingStations w;
  const double s = wing.semiSpan;
  const auto n = static_cast<std::size_t>(N);
  for (std::size_t k = 0; k <= n; ++k) {
    w.eta.push_back(k == n ? s : s * std::sin(kPi * static_cast<double>(k) / (2.0 * N)));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double y = s * std::sin(kPi * (static_cast<double>(i) + 0.5) / (2.0 * N));
    w.y.push_back(y);
    w.dEta.push_back(w.eta[i + 1] - w.eta[i]);
    w.chord.push_back(wing.chordAt(y));
    w.twist.push_back(wing.twistAt(y));
    w.RE.push_back(wing.reynoldsOf(w.chord.back()));
    w.polar.push_back(stationPolar(wing, data, y, w.RE.back()));
  }
  double area = 0.0, second = 0.0;
  for (std::size_t k = 1; k < wing.sections.size(); ++k) {
    const WingSection& a = wing.sections[k - 1];
    const WingSection& b = wing.sections[k];
    const double h = b.y - a.y;
    area += 0.5 * (a.chord + b.chord) * h;
    second += h * (a.chord * a.chord + a.chord * b.chord + b.chord * b.chord) / 3.0;
  }
  w.S = 2.0 * area;
  w.cMac = 2.0 * second / w.S;
  w.AR = 4.0 * s * s / w.S;
  w.A.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = w.eta[i], b = w.eta[i + 1];
    for (std::size_t j = 0; j < n; ++j) {
      const double y = w.y[j];
      // The root legs of a horseshoe and its mirror image cancel (a = 0).
      const double mirror = a == 0.0 ? 0.0 : 1.0 / (y - a) - 1.0 / (y + a);
      w.A[i * n + j] = (1.0 / (b - y) + 1.0 / (y + b) + mirror) / (4.0 * kPi);
    }
  }
  return w;
}

std::vector<WingPoint> solveWingPolar(const WingStations& w, const std::vector<double>& alphas) {
  std::vector<WingPoint> points(alphas.size());
  if (alphas.empty()) return points;
  std::vector<std::size_t> order(alphas.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return alphas[a] < alphas[b]; });
  std::size_t start = 0;
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (std::abs(alphas[order[k]]) < std::abs(alphas[order[start]])) start = k;
  }
  const std::vector<double> zero(w.y.size(), 0.0);
  // The last regular solution of a chain, which the chain goes on from.
  struct Anchor {
    bool valid = false;
    double alpha = 0.0;         // [deg]
    std::vector<double> gamma;  // circulation over V [length]
  };
  // The point `alpha` solved from `anchor` (from no circulation when there is none); a
  // regular solution becomes the anchor.
  const auto solveFrom = [&](Anchor& anchor, double alpha) {
    const Solve s =
        anchor.valid ? continued(w, anchor.alpha, anchor.gamma, alpha) : newton(w, alpha, zero);
    const SolveStart begin =
        anchor.valid ? SolveStart{anchor.alpha, effectiveAngles(w, anchor.alpha, anchor.gamma)}
                     : SolveStart{alpha, effectiveAngles(w, alpha, zero)};
    WingPoint p = pointOf(w, alpha, s, begin);
    if (p.status == WingPointStatus::kConverged) anchor = {true, alpha, s.gamma};
    return p;
  };
  // The first angle, reached from 0 deg in steps of at most kRampStep (unreported); if a
  // step fails, from the last regular step, and from no circulation when 0 deg itself fails.
  const double first = alphas[order[start]];
  Anchor ramp;
  if (std::abs(first) > kRampStep) {
    const int steps = static_cast<int>(std::ceil(std::abs(first) / kRampStep));
    for (int k = 0; k < steps; ++k) {
      const double a = first * static_cast<double>(k) / steps;
      solveFrom(ramp, a);
      if (!ramp.valid || ramp.alpha != a) break;  // not regular: on from the step before
    }
  }
  points[order[start]] = solveFrom(ramp, first);
  // The two chains, upward from the start and downward from it.
  for (const int direction : {1, -1}) {
    Anchor anchor = ramp;
    for (auto k = static_cast<std::ptrdiff_t>(start) + direction;
         k >= 0 && k < static_cast<std::ptrdiff_t>(order.size()); k += direction) {
      const std::size_t index = order[static_cast<std::size_t>(k)];
      points[index] = solveFrom(anchor, alphas[index]);
    }
  }
  return points;
}

}  // namespace wingpolar
