#pragma once
// Helpers shared by the tests of the sections library and the tools that use it: its
// database files and an analytic NACA 0012 contour.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sections/contour_spline.h"
#include "sections/naca_sections.h"
#include "sections/number_text.h"
#include "support/files.h"

namespace test_support {

// A database file copied into tests/sections/data.
inline std::string dataFile(const std::string& name) {
  return readFile(std::string(AERO_SOURCE_DIR) + "/tests/sections/data/" + name);
}

// The analytic NACA 0012 at `perSurface` cosine-spaced stations, in Selig order (upper
// trailing edge first) with one nose point, chord fractions.
inline std::vector<sections::Point> naca0012Contour(int perSurface) {
  const sections::NacaSection section = sections::parseNacaDesignation("0012", false);
  std::vector<sections::Point> points;
  const auto x = [&](int k) { return 0.5 * (1.0 - std::cos(3.141592653589793 * k / perSurface)); };
  for (int k = perSurface; k >= 1; --k)
    points.push_back(sections::nacaSurfacePoint(section, x(k), true));
  points.push_back({0.0, 0.0});
  for (int k = 1; k <= perSurface; ++k)
    points.push_back(sections::nacaSurfacePoint(section, x(k), false));
  return points;
}

// "x y" lines, seven decimals.
inline std::string pointLines(const std::vector<sections::Point>& points) {
  std::string text;
  for (const sections::Point& p : points) {
    text += sections::formatFixed(p.x, 7) + " " + sections::formatFixed(p.y, 7) + "\n";
  }
  return text;
}

}  // namespace test_support
