#include "wing/lifting_line.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "common/gauss_elimination.h"
#include "common/run_error.h"

namespace wing {

namespace {

constexpr std::string_view kSectionCountQuestion =
    " Number of specific spanwise sections required ?";

double toDegrees(double radians) {
  return radians * kDegreesPerRadian;
}

// delta = sum_{j=2..10} n_j (G_j / G_1)^2, summed from 0 in harmonic order.
double harmonicRatioSum(const common::Table1<double, kTerms>& G) {
  double delta = 0.0;
  double n = 3.0;
  for (int j = 2; j <= kTerms; ++j) {
    delta = delta + ((G(j) / G(1)) * (G(j) / G(1))) * n;
    n = n + 2.0;
  }
  return delta;
}

}  // namespace

void buildCollocationSystem(const WingGeometry& geometry, CollocationSystem& system) {
  const WingInput& in = geometry.input;
  double t = 0.0;
  for (int i = 1; i <= kTerms; ++i) {
    const double theta = (1.0 - t / 10.0) * kHalfPi;
    const double y = in.SEMI_SPAN * std::cos(theta);
    const double s = std::sin(theta);
    const double c = geometry.chordAt(y);
    system.r(i) = (in.ALPHA + geometry.twistAt(y)) - in.ALPHA_ZERO_LIFT;
    double n = 1.0;
    for (int j = 1; j <= kTerms; ++j) {
      const double sinN = std::sin(n * theta);
      // Section lift of harmonic j over the lift slope, plus its induced angle.
      system.M(i, j) = 2.0 * sinN / c / in.LIFT_SLOPE + n * sinN / (s * geometry.FOUR_SEMI_SPAN);
      n = n + 2.0;
    }
    t = t + 1.0;
  }
}

WingCoefficients coefficientsFromSeries(const common::Table1<double, kTerms>& G, double AR,
                                        double fourSemiSpan) {
  WingCoefficients k;
  const double delta = G(1) != 0.0 ? harmonicRatioSum(G) : 0.0;
  if (G(1) != 0.0 && std::isfinite(delta)) {
    k.CL = (kPi * AR) * G(1) / fourSemiSpan;
    k.CDI = (delta + 1.0) * (k.CL * k.CL / kPi / AR);
    k.E = 1.0 / (delta + 1.0);
    return k;
  }
  // CDI = pi AR sum n A_n^2 with the Glauert coefficients A_n = G_n / 4b/2.
  double sum = 0.0;
  double n = 1.0;
  for (int j = 1; j <= kTerms; ++j) {
    const double A = G(j) / fourSemiSpan;
    sum = sum + n * (A * A);
    n = n + 2.0;
  }
  k.CL = G(1) != 0.0 ? (kPi * AR) * G(1) / fourSemiSpan : 0.0;
  k.CDI = kPi * AR * sum;
  k.E = 0.0;
  return k;
}

LiftingLineSolution solveLiftingLine(const WingGeometry& geometry) {
  // gaussSolve overwrites M and returns G in r.
  CollocationSystem system;
  buildCollocationSystem(geometry, system);

  bool unloaded = true;
  for (int i = 1; i <= kTerms; ++i) unloaded = unloaded && system.r(i) == 0.0;
  // r = 0 gives G = 0 and no ratios; the loading shape per radian of
  // (alpha - alpha zero lift) still defines the span efficiency.
  if (unloaded) system.r.fill(1.0);

  common::gaussSolve(system.M.data(), system.r.data(), kTerms);

  LiftingLineSolution solution;
  if (unloaded) {
    const double delta = harmonicRatioSum(system.r);
    solution.G.fill(0.0);
    solution.CL = 0.0;
    solution.CDI = 0.0;
    solution.E = 1.0 / (delta + 1.0);
  } else {
    solution.G = system.r;
    const WingCoefficients k =
        coefficientsFromSeries(solution.G, geometry.AR, geometry.FOUR_SEMI_SPAN);
    solution.CL = k.CL;
    solution.CDI = k.CDI;
    solution.E = k.E;
  }
  return solution;
}

SpanStation stationAt(const LiftingLineSolution& solution, const WingGeometry& geometry,
                      double theta, double y) {
  const WingInput& in = geometry.input;
  SpanStation st;
  st.Y = y;
  st.THETA = theta;
  double gamma = 0.0;
  double induced = 0.0;
  double n = 1.0;
  for (int j = 1; j <= kTerms; ++j) {
    const double sinN = std::sin(n * theta);
    gamma = gamma + solution.G(j) * sinN;
    induced = induced + (n * solution.G(j)) * sinN;
    n = n + 2.0;
  }
  st.GAMMA = gamma;
  st.ALPHA_I = induced / (std::sin(theta) * geometry.FOUR_SEMI_SPAN);
  st.ALPHA_G = geometry.geometricAngle(y);
  st.ALPHA_EFF = st.ALPHA_G - st.ALPHA_I;
  st.C_L = in.LIFT_SLOPE * (st.ALPHA_EFF - in.ALPHA_ZERO_LIFT);
  return st;
}

bool isFinite(const SpanStation& st) {
  return std::isfinite(st.Y) && std::isfinite(toDegrees(st.THETA)) && std::isfinite(st.GAMMA) &&
         std::isfinite(st.C_L) && std::isfinite(toDegrees(st.ALPHA_G)) &&
         std::isfinite(toDegrees(st.ALPHA_EFF)) && std::isfinite(toDegrees(st.ALPHA_I));
}

SpanTable spanTable(const LiftingLineSolution& solution, const WingGeometry& geometry) {
  SpanTable table;
  double t = 0.0;
  for (SpanStation& station : table) {
    const double theta = (1.0 - t / 100.0) * kHalfPi;
    const double y = geometry.input.SEMI_SPAN * std::cos(theta);
    station = stationAt(solution, geometry, theta, y);
    t = t + 1.0;
  }
  return table;
}

void requireFiniteResults(const LiftingLineSolution& solution, const SpanTable& table) {
  bool finite =
      std::isfinite(solution.CL) && std::isfinite(solution.CDI) && std::isfinite(solution.E);
  for (int j = 1; j <= kTerms; ++j) finite = finite && std::isfinite(solution.G(j));
  for (const SpanStation& station : table) finite = finite && isFinite(station);
  if (!finite) {
    throw common::RunError(
        "the answers drive the lifting-line solution out of the range of numbers (check the "
        "angles, the lift slope and the semi-span); nothing has been computed");
  }
}

void printWingResults(common::ReportWriter& console, const WingGeometry& geometry,
                      const LiftingLineSolution& solution) {
  console.writeFree({"Geometrical parameters of the wing"});
  console.writeFree({"S     = ", geometry.S});
  console.writeFree({"ar    = ", geometry.AR});
  console.writeFree({"Aerodynamic Coefficients"});
  console.writeFree({"cl    = ", solution.CL});
  console.writeFree({"cdi   = ", solution.CDI});
  console.writeFree({"e     = ", solution.E});
}

void writeSpanFile(common::FileSystem& files, const SpanTable& table) {
  static const common::Layout kDataLine("7F15.9");
  std::unique_ptr<common::OutputChannel> file = files.openOutput(kSpanFileName);
  common::ReportWriter span(*file);
  span.writeFree({"TITLE=\"GRID \""});
  span.writeFree({"VARIABLES= \"y\" \"`t\" \"`G\" \"c_l\" \"`a_g\" \"`a_e_f\" \"`a_i\""});
  span.writeFree({"ZONE T=\"semi-span\" F=POINT, I=100"});
  for (const SpanStation& st : table) {
    span.write(kDataLine, {st.Y, toDegrees(st.THETA), st.GAMMA, st.C_L, toDegrees(st.ALPHA_G),
                           toDegrees(st.ALPHA_EFF), toDegrees(st.ALPHA_I)});
  }
  file->flush();
  file.reset();  // closes the file before the section questions
}

void querySections(common::RecordReader& answers, common::ReportWriter& console,
                   const LiftingLineSolution& solution, const WingGeometry& geometry) {
  const double semiSpan = geometry.input.SEMI_SPAN;
  console.writeFree({kSectionCountQuestion});
  std::int32_t m = 0;
  if (answers.readFree({common::ReadItem(&m)}) == common::ReadStatus::kEndOfData) {
    throw common::RunError("end of file on " + answers.source().name() +
                           " before the answer to \"Number of specific spanwise sections "
                           "required ?\"");
  }
  for (int k = 1; k <= m; ++k) {
    console.writeFree({" y coordinate of section", k});
    const double y = readRealAnswer(answers, " y coordinate of section " + std::to_string(k));
    // arccos(y / b/2) has no station beyond the tip, and the induced angle divides by
    // sin(theta) = 0 at the tip itself.
    if (!(std::abs(y) < semiSpan)) {
      console.writeFree({" Section refused, |y| must be less than b/2 =", semiSpan});
      continue;
    }
    const SpanStation st = stationAt(solution, geometry, std::acos(y / semiSpan), y);
    if (!isFinite(st)) {
      console.writeFree({" Section refused, its values are out of the range of numbers"});
      continue;
    }
    console.writeFree({" Section at y             =", y});
    console.writeFree({" Circulation              =", st.GAMMA});
    console.writeFree({" Lift coefficient         =", st.C_L});
    console.writeFree({" Geometric angle of attack=", toDegrees(st.ALPHA_G)});
    console.writeFree({" Effective angle of attack=", toDegrees(st.ALPHA_EFF)});
    console.writeFree({" Induced angle of attack  =", toDegrees(st.ALPHA_I)});
  }
}

}  // namespace wing
