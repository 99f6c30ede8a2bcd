#pragma once
// The nonlinear lifting line: Prandtl's lifting line with the section lift taken from
// the section polar at the local effective angle, solved for the spanwise circulation by
// Newton's method.
//
// The method is the discrete form of Prandtl's equation of Phillips & Snyder (J.
// Aircraft 37(4), 2000, "Modern adaptation of Prandtl's classic lifting-line theory":
// horseshoe vortices on the lifting line, the section lift at each control point's
// effective angle, Newton's method on the circulations), reduced to a straight, unswept
// and flat lifting line at small angles: the
// semi-span is split at the nodes eta_k = b/2 sin(pi k / 2N), k = 0..N (cosine spacing
// over the whole span, clustered toward the tip); horseshoe vortex i has its bound
// segment on the quarter-chord line from eta_i to eta_(i+1), strength Gamma_i, and its
// two trailing legs downstream, each mirrored on the other half (symmetric loading).
// Control points lie on the lifting line at y_i = b/2 sin(pi (i + 1/2) / 2N). A bound
// segment induces nothing on its own line, so the downwash over the free-stream speed is
//   alpha_i(y_j) = sum_i A_ji Gamma_i / V,
//   A_ji = 1/(4 pi) [1/(eta_(i+1) - y_j) + 1/(y_j - eta_i) + 1/(y_j + eta_(i+1))
//                    - 1/(y_j + eta_i)]
// and the circulation satisfies the section relation (Kutta-Joukowski's lift rho V Gamma
// equal to the section's lift)
//   R_j = Gamma_j - V c_j cl_j(alpha + twist_j - alpha_i(y_j)) / 2 = 0,
// held scaled as a section lift, r_j = 2 R_j / (V c_j). Newton's method on r with the
// exact Jacobian of the piecewise-linear section lift
//   dr_j/dGamma_i = 2/(V c_j) delta_ji + dcl_j/dalpha [1/rad] A_ji,
// with a backtracking line search on |r|^2.
//
// Coefficients on the wing area S (both halves, exact for the linear chord):
//   CL  = (4/S) sum Gamma_i d_eta_i / V
//   CDi = (4/S) sum Gamma_i alpha_i(y_i) d_eta_i / V, Prandtl's induced drag
//         rho int Gamma V alpha_i dy, which is the drag of the trailing sheet in the
//         Trefftz plane (whose downwash is twice the lifting line's)
//   CDp = (2/S) sum c_i cd_i d_eta_i
//   CM  = (2/(S c_mac)) sum c_i^2 cm_i d_eta_i about the quarter chord of the mean
//         aerodynamic chord, nose up positive: every section's lift acts on the straight
//         unswept quarter-chord line, which passes through that point, so only the
//         sections' own moments remain.

#include <string>
#include <vector>

#include "wingpolar/section_data.h"
#include "wingpolar/wing_description.h"

namespace wingpolar {

constexpr int kDefaultStations = 60;  // per semi-span
constexpr int kMinStations = 4;
constexpr int kMaxStations = 1000;
// Newton: converged when every |R_j| / (c_j V / 2) (a section lift) is below this.
constexpr double kLiftTolerance = 1.0e-10;
constexpr int kMaxNewtonIterations = 60;
constexpr int kMaxLineSearchHalvings = 12;
// A failed angle is approached from the last converged one in at most this many halvings
// of the step.
constexpr int kMaxContinuationHalvings = 4;
// The first angle of a request is reached from 0 deg in steps of at most this [deg]:
// Newton's method from no circulation near the stall finds no solution, or one whose
// stations sit far beyond their polars on the held end values.
constexpr double kRampStep = 1.0;
// A saw tooth of the effective angle along the span (see SpanRegularity) larger than this
// makes a loading irregular [deg]. Measured at 60 stations on the ten wings of the
// cross-check (docs/wing.md) from -3 to 22 deg: the loadings the independent series
// finds smooth show at most 0.047 deg, the saw-toothed ones at least 0.127 deg.
constexpr double kIrregularZigzag = 0.08;
// A Newton solve that ends with a station beyond its section polar is that angle's
// solution (outside-polar) only when the station's effective angle moved from the start
// of the solve by no more than the change of the wing angle and this [deg]; a larger move
// is an iterate that wandered onto the polar's held end values (not-converged).
constexpr double kOutsideReach = 3.0;

// The planform and the stations of a solution.
struct WingStations {
  double S = 0.0;                   // wing area, both halves [length^2]
  double AR = 0.0;                  // aspect ratio (2 b/2)^2 / S
  double cMac = 0.0;                // mean aerodynamic chord (2/S) int c^2 dy [length]
  std::vector<double> eta;          // nodes, 0 .. b/2 [length], N + 1
  std::vector<double> y;            // control points [length], N
  std::vector<double> dEta;         // eta_(i+1) - eta_i [length]
  std::vector<double> chord;        // [length]
  std::vector<double> twist;        // [deg]
  std::vector<double> RE;           // chord Reynolds number (0 when the wing gives none)
  std::vector<StationPolar> polar;  // the blended section polar of each station
  std::vector<double> A;            // influence A_ji at j + i N [1/length]
};

// The stations of `wing` (N per semi-span, kMinStations..kMaxStations) with their polars.
WingStations wingStations(const WingDescription& wing, const std::vector<SectionData>& data, int N);

// How the solution of one wing angle ended.
enum class WingPointStatus {
  kConverged,            // Newton's residual fell below kLiftTolerance, every station in its polar
  kNotConverged,         // the iterations (and the continuation's halvings) were used up
  kOutsidePolar,         // a station needs an angle beyond its section polar's range
  kSectionNotConverged,  // a station needs an angle where its section did not converge
  kIrregularLoading,     // converged, but the effective angle saw-tooths along the span
                         // past a station's stall (SpanRegularity above kIrregularZigzag):
                         // a solution of the discrete equations, not a wing's flow
};

// "converged", "not-converged", "outside-polar", "section-not-converged",
// "irregular-loading".
const char* wingPointStatusName(WingPointStatus status);

// How far a span loading is from smooth: the alternation of the second difference of the
// effective angle along the span, d2_j = alpha_eff,j - (alpha_eff,j-1 + alpha_eff,j+1)/2
// over the stations (uniform in the cosine-spacing angle; the root's inboard neighbour is
// its mirror image). A run of three second differences of alternating sign is a saw tooth;
// its amplitude is the smallest of the three |d2|. Where a section's lift falls with its
// angle the lifting line is ill-posed: its solution is no longer unique (Sears, J. Aero.
// Sci. 23(5), 1956; Piszkin & Levinsky, General Dynamics CASD-NSC-76-001, 1976), and the
// discrete equations also have loadings whose stations alternate between the rising and
// the falling side of a flat-topped lift curve. Only saw teeth next to a station on the
// falling (or flat) side count: before the stall the problem is well posed, and the saw
// teeth there are the kinks of piecewise-linear polars near the tip (up to 0.11 deg on
// the cross-check's wings at 60 stations).
struct SpanRegularity {
  double zigzag = 0.0;     // largest amplitude of a saw tooth that reads a station on the
                           // falling (or flat) side of its lift curve [deg]
  double y = 0.0;          // its middle station [length]
  double anyZigzag = 0.0;  // largest amplitude of any saw tooth [deg]
};

struct StationResult {
  double alphaEff = 0.0;  // effective angle [deg]
  double alphaI = 0.0;    // induced angle [deg], positive downwash
  double cl = 0.0, cd = 0.0, cm = 0.0;
  double gamma = 0.0;  // circulation over V [length]
};

struct WingPoint {
  double alpha = 0.0;  // wing angle of attack (root chord's geometric angle less twist) [deg]
  WingPointStatus status = WingPointStatus::kNotConverged;
  int iterations = 0;     // Newton iterations of the last solve
  double residual = 0.0;  // largest |R_j| / (c_j V / 2) at the end
  std::string problem;    // what went wrong, for messages; empty when converged
  double CL = 0.0, CDi = 0.0, CDp = 0.0, CD = 0.0, CM = 0.0;
  double e = 0.0;  // CL^2 / (pi AR CDi); hasE false when CDi <= 0 or CL is ~0
  bool hasE = false;
  double LD = 0.0;  // CL / CD; 0 when CD is 0
  bool hasLD = false;
  double stallY = 0.0;       // station closest to its own maximum lift [length]
  double stallMargin = 0.0;  // 1 - cl / cl_max there
  // The station furthest past the angle of its polar's largest lift, when any is past it:
  // where the stall has begun.
  bool pastPeak = false;
  double pastPeakY = 0.0;               // [length]
  std::vector<StationResult> stations;  // converged or irregular-loading: at every station
  SpanRegularity regularity;            // converged or irregular-loading
};

// The regularity of the loading with effective angles `alphaEff` [deg] and section lift
// slopes `slope` [1/deg] at the stations of `w`.
SpanRegularity spanRegularity(const WingStations& w, const std::vector<double>& alphaEff,
                              const std::vector<double>& slope);

// Solves every angle of `alphas` [deg] (results in the same order). The angles are
// solved in increasing order upward from the one nearest 0 deg and downward from it,
// each starting from the circulation of the nearest converged (regular) angle before it
// in its chain; the first is reached from 0 deg in steps of at most kRampStep (not
// reported), or from no circulation when that fails; an angle that fails is approached
// from its start in halved steps. Bounded: at
// most kMaxNewtonIterations per solve. No result holds a NaN or infinity.
std::vector<WingPoint> solveWingPolar(const WingStations& stations,
                                      const std::vector<double>& alphas);

}  // namespace wingpolar
