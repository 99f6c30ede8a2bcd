#include "sections/naca_sections.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/run_error.h"

namespace sections {

namespace {

// The standard five-digit mean lines for a design lift coefficient of 0.3: for the
// position digit P (largest camber at 0.05 P of the chord) the junction r and k1
// (Abbott & von Doenhoff, appendix II; Jacobs & Pinkerton, NACA Report 537).
struct FiveDigitLine {
  double junction;
  double k1;
};
constexpr FiveDigitLine kFiveDigitLines[5] = {
    {0.0580, 361.400}, {0.1260, 51.640}, {0.2025, 15.957}, {0.2900, 6.643}, {0.3910, 3.230}};

constexpr int kBuildPoints = 200;  // points per surface of the contour that gets normalised

int digit(char c) {
  return c - '0';
}

}  // namespace

NacaSection parseNacaDesignation(std::string_view text, bool closedTrailingEdge) {
  std::string digits;
  std::string_view rest = text;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (rest.size() >= 4) {
    std::string head(rest.substr(0, 4));
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head == "naca") rest.remove_prefix(4);
  }
  for (char c : rest) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '-' && c != '\t') {
      throw common::RunError("'" + std::string(text) +
                             "' is not a NACA designation (4 or 5 digits, e.g. 2412 or 23012)");
    }
  }
  NacaSection section;
  section.designation = digits;
  section.closedTrailingEdge = closedTrailingEdge;
  if (digits.size() == 4) {
    section.camber = digit(digits[0]) / 100.0;
    section.camberPosition = digit(digits[1]) / 10.0;
    section.thickness = (10 * digit(digits[2]) + digit(digits[3])) / 100.0;
    if (section.camber > 0.0 && section.camberPosition == 0.0) {
      throw common::RunError("NACA " + digits +
                             ": a cambered section needs the position of largest camber "
                             "(second digit 1 to 9)");
    }
  } else if (digits.size() == 5) {
    section.fiveDigit = true;
    const int lift = digit(digits[0]);
    const int position = digit(digits[1]);
    const int reflex = digit(digits[2]);
    section.thickness = (10 * digit(digits[3]) + digit(digits[4])) / 100.0;
    // The five-digit family is the design lift coefficient 0.3 (first digit 2) with the
    // five standard mean lines of Jacobs & Pinkerton (NACA Report 537): 210 to 250.
    if (lift != 2 || position < 1 || position > 5 || reflex != 0) {
      throw common::RunError(
          "NACA " + digits + ": " +
          (lift == 2 && position >= 1 && position <= 5 && reflex == 1
               ? std::string("reflexed mean lines (third digit 1) are not offered; ")
               : std::string()) +
          "the families are 4-digit (e.g. 2412) and 5-digit with the mean lines 210, 220, "
          "230, 240 and 250 (e.g. 23012)");
    }
    section.junction = kFiveDigitLines[position - 1].junction;
    section.k1 = kFiveDigitLines[position - 1].k1;
  } else {
    throw common::RunError("'" + std::string(text) +
                           "' is not a NACA designation (4 or 5 digits, e.g. 2412 or 23012)");
  }
  if (section.thickness <= 0.0) {
    throw common::RunError("NACA " + digits + ": the thickness (last two digits) must not be 0");
  }
  return section;
}

CamberPoint nacaCamber(const NacaSection& s, double x) {
  if (s.fiveDigit) {
    const double r = s.junction;
    const double f = s.liftFactor * s.k1 / 6.0;
    if (x < r) {
      return {f * (x * x * x - 3.0 * r * x * x + r * r * (3.0 - r) * x),
              f * (3.0 * x * x - 6.0 * r * x + r * r * (3.0 - r))};
    }
    return {f * r * r * r * (1.0 - x), -f * r * r * r};
  }
  const double m = s.camber;
  const double p = s.camberPosition;
  if (m == 0.0) return {};
  if (x < p) return {m / (p * p) * (2.0 * p * x - x * x), 2.0 * m / (p * p) * (p - x)};
  const double q = (1.0 - p) * (1.0 - p);
  return {m / q * (1.0 - 2.0 * p + 2.0 * p * x - x * x), 2.0 * m / q * (p - x)};
}

double nacaHalfThickness(const NacaSection& s, double x) {
  const double a4 = s.closedTrailingEdge ? 0.1036 : 0.1015;
  return 5.0 * s.thickness *
         (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
          a4 * x * x * x * x);
}

Point nacaSurfacePoint(const NacaSection& s, double x, bool upper) {
  const CamberPoint c = nacaCamber(s, x);
  const double yt = (upper ? 1.0 : -1.0) * nacaHalfThickness(s, x);
  const double theta = std::atan(c.slope);
  return {x - yt * std::sin(theta), c.yc + yt * std::cos(theta)};
}

NormalisedSection nacaProfile(const NacaSection& section, int surfacePoints) {
  // x = (1 - cos(beta)) / 2 puts the points close together at both ends.
  std::vector<Point> contour;
  const auto station = [](int k) {
    return k == kBuildPoints ? 1.0 : 0.5 * (1.0 - std::cos(std::numbers::pi * k / kBuildPoints));
  };
  for (int k = kBuildPoints; k >= 1; --k)
    contour.push_back(nacaSurfacePoint(section, station(k), true));
  contour.push_back({0.0, 0.0});
  for (int k = 1; k <= kBuildPoints; ++k)
    contour.push_back(nacaSurfacePoint(section, station(k), false));
  if (section.closedTrailingEdge) contour.back() = contour.front();
  return normaliseContour(withNosePoint(contour), surfacePoints, "NACA " + section.designation);
}

}  // namespace sections
