#pragma once
// Lifting-line solution of the wing (Prandtl's monoplane equation with a sine series
// of odd harmonics), its printed coefficients, the span file and the section queries.
//
// Stations: y = SEMI_SPAN cos(theta), theta = pi/2 at the root and 0 at the tip; only
// the half-wing y >= 0 is solved, the loading being symmetric. The circulation over
// the free-stream speed and the root chord is
//   GAMMA(theta) = sum_{j=1..10} G_j sin(n_j theta),  n_j = 2j - 1,
// and the section lift coefficient belonging to it is 2 GAMMA / c.

#include <array>

#include "common/channels.h"
#include "common/record_reader.h"
#include "common/report_writer.h"
#include "common/tables.h"
#include "wing/wing_dialogue.h"

namespace wing {

inline constexpr int kTerms = 10;          // N_TERMS: harmonics, collocation stations, order
inline constexpr int kSpanStations = 100;  // data lines of output_span.dat
inline constexpr const char* kSpanFileName = "output_span.dat";

// The collocation system M G = r: row i = station i, column j = harmonic j, stored
// column after column with kTerms rows, as gaussSolve expects.
struct CollocationSystem {
  common::ColumnMajor<double, kTerms, kTerms> M;  // (2 sin/c/a + n sin/(sin(theta) 4b/2))
  common::Table1<double, kTerms> r;               // alpha + twist - alpha zero lift [rad]
};

// Builds M and r at theta_i = (1 - (i-1)/10) pi/2, i = 1..10 (90 deg at the root down
// to 9 deg; the tip is not a station).
void buildCollocationSystem(const WingGeometry& geometry, CollocationSystem& system);

struct WingCoefficients {
  double CL = 0.0;   // wing lift coefficient, on S
  double CDI = 0.0;  // induced drag coefficient, on S
  double E = 0.0;    // span efficiency factor CL^2 / (pi AR CDI)
};

// CL, CDI and E of a sine series G_1..G_10 (G over 4 b/2 are the Glauert
// coefficients A_n). With G_1 != 0: delta = sum_{j>=2} n_j (G_j/G_1)^2,
// CDI = (1 + delta) CL^2 / (pi AR), E = 1 / (1 + delta). With G_1 = 0 the ratios do
// not exist: CL = 0, CDI = pi AR sum_{j>=2} n_j (G_j / 4b/2)^2 (the drag of the other
// harmonics, the limit of the first form) and E = 0 (drag without lift). The same
// direct form replaces the first when delta overflows.
WingCoefficients coefficientsFromSeries(const common::Table1<double, kTerms>& G, double AR,
                                        double fourSemiSpan);

struct LiftingLineSolution {
  common::Table1<double, kTerms> G;  // sine-series coefficients, harmonic order
  double CL = 0.0;                   // wing lift coefficient, on S
  double CDI = 0.0;                  // induced drag coefficient, on S
  double E = 0.0;                    // span efficiency factor
};

// Solves the collocation system once with Gauss elimination. An untwisted wing at its
// angle of zero lift has r = 0 and carries nothing: G = 0, CL = CDI = 0, and E is the
// span efficiency of the loading shape this wing takes at any other angle (the
// system is solved with r = 1 for it), since that shape does not depend on the angle.
// Throws common::RunError when the answers drive a result out of the range of
// numbers.
LiftingLineSolution solveLiftingLine(const WingGeometry& geometry);

struct SpanStation {
  double Y = 0.0;          // spanwise coordinate [root chords]
  double THETA = 0.0;      // station angle, y = b/2 cos(THETA) [rad]
  double GAMMA = 0.0;      // circulation / (free-stream speed x root chord)
  double C_L = 0.0;        // section lift coefficient
  double ALPHA_G = 0.0;    // geometric angle of attack, twist + ALPHA [rad]
  double ALPHA_EFF = 0.0;  // effective angle of attack, ALPHA_G - ALPHA_I [rad]
  double ALPHA_I = 0.0;    // induced angle of attack [rad], positive = downwash
};

// The values at the station theta, y (y = b/2 cos(theta); 0 < theta < pi for ALPHA_I).
SpanStation stationAt(const LiftingLineSolution& solution, const WingGeometry& geometry,
                      double theta, double y);

// True when every value of the station, in the units written, is a finite number.
bool isFinite(const SpanStation& station);

// The 100 stations of output_span.dat: theta = (1 - k/100) pi/2, k = 0..99, root first.
using SpanTable = std::array<SpanStation, kSpanStations>;
SpanTable spanTable(const LiftingLineSolution& solution, const WingGeometry& geometry);

// Refuses results that cannot be written: throws common::RunError when a coefficient or
// a span station is not a finite number.
void requireFiniteResults(const LiftingLineSolution& solution, const SpanTable& table);

// The seven console lines of wing results.
void printWingResults(common::ReportWriter& console, const WingGeometry& geometry,
                      const LiftingLineSolution& solution);

// Writes output_span.dat (Tecplot point format, 3 header lines and 100 data lines in
// 7F15.9) and closes it. Throws common::RunError when it cannot be written.
void writeSpanFile(common::FileSystem& files, const SpanTable& table);

// Asks for the number of single sections and answers each: y, GAMMA, C_L and the three
// angles in degrees. A section with |y| >= b/2 lies outside the wing (no station, or
// the tip where the induced angle divides by sin(theta) = 0): it is refused with a
// console line and the dialogue goes on with the next section.
void querySections(common::RecordReader& answers, common::ReportWriter& console,
                   const LiftingLineSolution& solution, const WingGeometry& geometry);

}  // namespace wing
