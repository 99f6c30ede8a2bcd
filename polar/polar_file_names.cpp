#include "polar/polar_file_names.h"

#include <cmath>
#include <cstdio>

#include "sections/number_text.h"

namespace polar {

std::string reynoldsTag(double RE) {
  int exponent = static_cast<int>(std::floor(std::log10(RE)));
  double mantissa = RE / std::pow(10.0, exponent);
  if (mantissa >= 9.9999995) {  // rounds up to the next decade in six digits
    mantissa /= 10.0;
    ++exponent;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", mantissa);
  return std::string(buffer) + "e" + std::to_string(exponent);
}

std::string groupTag(const PolarRequest& request, double value) {
  return (request.fixedLoading ? "resqrtcl" : "re") + reynoldsTag(value);
}

std::string angleTag(double ALFA) {
  std::string text = sections::formatFixed(ALFA, 4);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace polar
