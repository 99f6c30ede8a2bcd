#include "polar/flap_moment.h"

#include <cstddef>

namespace polar {

double hingeMoment(const coupled::AirfoilGeometry& g, const std::vector<double>& cp,
                   const sections::FlappedSection& flap) {
  const double hx = flap.hinge.x;
  const double hy = flap.hinge.y;
  double moment = 0.0;  // anticlockwise about the hinge [q c^2]
  // The force on a panel a -> b is -cp n ds, n the outward normal (the body lies on the
  // left); with cp linear along it the moment integral is exact for the panel.
  const auto panel = [&](double xa, double ya, double xb, double yb, double ca, double cb) {
    const double nx = yb - ya;  // outward normal times length
    const double ny = -(xb - xa);
    // Integral over the panel of cp times the arm (x - hx, y - hy).
    const double mean = 0.5 * (ca + cb);
    const double rx = (ca * (2.0 * xa + xb) + cb * (xa + 2.0 * xb)) / 6.0 - hx * mean;
    const double ry = (ca * (2.0 * ya + yb) + cb * (ya + 2.0 * yb)) / 6.0 - hy * mean;
    moment -= rx * ny - ry * nx;
  };
  const auto n = static_cast<std::size_t>(g.N);
  const auto le = static_cast<std::size_t>(g.leadingEdgeNode);
  for (std::size_t i = 0; i < n; ++i) {
    const bool upper = i < le;  // nodes 0..le run over the upper surface
    const sections::Point mid{0.5 * (g.X[i] + g.X[i + 1]), 0.5 * (g.Y[i] + g.Y[i + 1])};
    if (!sections::onFlap(flap, mid, upper)) continue;
    panel(g.X[i], g.Y[i], g.X[i + 1], g.Y[i + 1], cp[i], cp[i + 1]);
  }
  if (!g.sharpTrailingEdge) {
    const double base = 0.5 * (cp[0] + cp[n]);
    panel(g.X[n], g.Y[n], g.X[0], g.Y[0], base, base);
  }
  const double flapChord = 1.0 - flap.hinge.x;
  return moment / (flapChord * flapChord);
}

}  // namespace polar
