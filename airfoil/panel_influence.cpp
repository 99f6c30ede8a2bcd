#include "airfoil/panel_influence.h"

#include <cmath>

namespace airfoil {

namespace {

// Exponent of the mean-line vortex density: proportional to (distance from the
// trailing edge along the mean line)^0.4.
constexpr double kVortexDensityExponent = 0.4;

}  // namespace

SegmentVelocity segmentVelocity(float dx1, float dx2, float dy1, float dy2, float pi) {
  const double x1 = dx1, x2 = dx2, y1 = dy1, y2 = dy2;
  const float r1sq = f32(x1 * x1 + y1 * y1);
  const float r2sq = f32(x2 * x2 + y2 * y2);
  const float ratio = f32(static_cast<double>(r1sq) / r2sq);
  SegmentVelocity w;
  w.u = f32(std::log(static_cast<double>(ratio)) * 0.25 / pi);
  // Angle subtended by the segment at the field point, signed: negative on the left.
  w.v = f32(std::atan2(y1 * x2 - x1 * y2, x1 * x2 + y1 * y2) * 0.5 / pi);
  return w;
}

void buildPanels(PanelGeometry& g) {
  g.NP = g.NN - 1;
  g.SNODE(1) = 0.0f;
  for (int i = 1; i <= g.NP; ++i) {
    g.XCP(i) = f32((static_cast<double>(g.XN(i)) + g.XN(i + 1)) * 0.5);
    g.YCP(i) = f32((static_cast<double>(g.YN(i)) + g.YN(i + 1)) * 0.5);
    const float dx = f32(static_cast<double>(g.XN(i + 1)) - g.XN(i));
    const float dy = f32(static_cast<double>(g.YN(i + 1)) - g.YN(i));
    const float len = f32(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    g.SCP(i) = f32(len * 0.5 + g.SNODE(i));
    g.SNODE(i + 1) = f32(static_cast<double>(len) + g.SNODE(i));
    g.NX(i) = f32(-static_cast<double>(dy) / len);
    g.NY(i) = f32(static_cast<double>(dx) / len);
  }
}

void sourceInfluence(const PanelGeometry& g, InfluenceData& inf) {
  const int np = g.NP;
  for (int j = 1; j <= np; ++j) {
    const float phi = f32(std::atan2(static_cast<double>(g.YN(j + 1)) - g.YN(j),
                                     static_cast<double>(g.XN(j + 1)) - g.XN(j)));
    const double cosPhi = f32(std::cos(static_cast<double>(phi)));
    const double sinPhi = f32(std::sin(static_cast<double>(phi)));
    for (int i = 1; i <= np; ++i) {
      if (i == j) continue;
      const SegmentVelocity w =
          segmentVelocity(f32(static_cast<double>(g.XCP(i)) - g.XN(j)),
                          f32(static_cast<double>(g.XCP(i)) - g.XN(j + 1)),
                          f32(static_cast<double>(g.YCP(i)) - g.YN(j)),
                          f32(static_cast<double>(g.YCP(i)) - g.YN(j + 1)), kPi32);
      // Segment frame to profile frame.
      const double gx = f32(w.u * cosPhi + w.v * sinPhi);
      const double gy = f32(w.u * sinPhi - w.v * cosPhi);
      inf.AN(i, j) = f32(g.NX(i) * gx + g.NY(i) * gy);
      inf.AT(i, j) = f32(g.NY(i) * gx - g.NX(i) * gy);
    }
    // On its own control point a source sheet of unit density induces half its
    // density as outward normal velocity and nothing along the panel.
    inf.AN(j, j) = 0.5f;
    inf.AT(j, j) = 0.0f;
    inf.ATV(j) = 0.0f;
  }
}

void vortexInfluence(const PanelGeometry& g, InfluenceData& inf) {
  const int nn = g.NN;
  const int np = g.NP;
  const int segments = np / 2;

  inf.GUNIT = 0.0f;
  for (int i = 1; i <= np; ++i) {
    inf.AN(i, nn) = 0.0f;
    inf.ATV(i) = 0.0f;
  }
  // Mean-line points half-way between the nodes of the two surfaces at the same station:
  // point 1 at the trailing edge, point segments + 1 at the leading-edge node.
  for (int k = 1; k <= segments + 1; ++k) {
    inf.XM(k) = f32((static_cast<double>(g.XN(k)) + g.XN(nn + 1 - k)) * 0.5);
    inf.YM(k) = f32((static_cast<double>(g.YN(k)) + g.YN(nn + 1 - k)) * 0.5);
  }

  float S = 0.0f;  // arc length along the mean line from the trailing edge [% chord]
  for (int m = 1; m <= segments; ++m) {
    const double dxm = static_cast<double>(inf.XM(m + 1)) - inf.XM(m);
    const double dym = static_cast<double>(inf.YM(m + 1)) - inf.YM(m);
    const float phi = f32(std::atan2(dym, dxm));
    const double cosPhi = f32(std::cos(static_cast<double>(phi)));
    const double sinPhi = f32(std::sin(static_cast<double>(phi)));
    const float L = f32(std::sqrt(dxm * dxm + dym * dym));
    // Density of the segment: that of its mid-point, constant over the segment.
    const double W = f32(std::pow(S + L * 0.5, kVortexDensityExponent));
    inf.GUNIT = f32(inf.GUNIT + L * W);
    S = f32(static_cast<double>(S) + L);
    for (int i = 1; i <= np; ++i) {
      const SegmentVelocity w =
          segmentVelocity(f32(static_cast<double>(g.XCP(i)) - inf.XM(m)),
                          f32(static_cast<double>(g.XCP(i)) - inf.XM(m + 1)),
                          f32(static_cast<double>(g.YCP(i)) - inf.YM(m)),
                          f32(static_cast<double>(g.YCP(i)) - inf.YM(m + 1)), kPi32);
      const double gx = f32(w.u * cosPhi + w.v * sinPhi);
      const double gy = f32(w.u * sinPhi - w.v * cosPhi);
      // A vortex sheet's velocity is the source sheet's turned by +90 deg.
      const double vx = f32(-W * gy);
      const double vy = f32(W * gx);
      inf.AN(i, nn) = f32(inf.AN(i, nn) + (g.NX(i) * vx + g.NY(i) * vy));
      inf.ATV(i) = f32(inf.ATV(i) + (g.NY(i) * vx - g.NX(i) * vy));
    }
  }

  // Kutta condition: the tangential velocities of the two trailing-edge panels, each
  // along the node order, add up to zero (equal speeds leaving the trailing edge).
  for (int j = 1; j <= np; ++j) {
    inf.AN(nn, j) = f32(static_cast<double>(inf.AT(1, j)) + inf.AT(np, j));
  }
  inf.AN(nn, nn) = f32(static_cast<double>(inf.ATV(1)) + inf.ATV(np));
}

}  // namespace airfoil
