#pragma once
// The contour of the coupled method: a profile given as points, normalised to chord 1 and
// repanelled with nodes placed by curvature.
//
// Frame: leading edge (the contour point farthest from the trailing-edge midpoint) at
// (0, 0), trailing-edge midpoint at (1, 0). Nodes run from the upper-surface trailing
// edge over the leading edge to the lower-surface trailing edge (counter-clockwise, body
// on the left when walking). N panels join nodes 0..N; a blunt trailing edge adds the
// trailing-edge panel from node N back to node 0, which is not counted in N.

#include <cmath>
#include <span>
#include <vector>

#include "sections/coordinate_file.h"

namespace coupled {

constexpr int kDefaultPanelCount = 160;
// The panel counts the coupled method accepts, measured on NACA 0012, 2412, 4415, E387
// and S1223 at Re 2e5, 1e6 and 3e6, -4..14 deg (docs/polar.md): against 320 panels, 120
// give CD within 1.3 % (median; 8 % at worst) and CL within 0.05; 80 give CD up to 34 %
// off and CL up to 0.13 (20 panels double the drag of NACA 0012 at Re 1e6 and still
// converge). Above 320 fewer points converge (133 of those 150 at 320, 114 at 360; at
// 500 and 1000 most fail, after seconds a point and hundreds of megabytes at 2000) and
// the values no longer change beyond their scatter.
constexpr int kMinPanelCount = 120;
constexpr int kMaxPanelCount = 320;

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

inline double dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
// a scaled to length 1 (a must not be zero).
inline Vec2 unit(Vec2 a) {
  const double l = std::hypot(a.x, a.y);
  return {a.x / l, a.y / l};
}

struct PanelOptions {
  int panels = kDefaultPanelCount;  // N, kMinPanelCount..kMaxPanelCount
  // Node density w(s) = 1 + curvatureWeight sqrt(|kappa| c) + trailingEdgeWeight
  // (exp(-s / (l c)) + exp(-(Stot - s) / (l c))), l = trailingEdgeReach, s the arc length
  // from the upper trailing edge, Stot the contour's length; see geometry.cpp.
  double curvatureWeight = 1.0;
  double trailingEdgeWeight = 2.0;
  double trailingEdgeReach = 0.04;  // [chord]
};

struct AirfoilGeometry {
  int N = 0;                      // airfoil panels; nodes 0..N
  std::vector<double> X;          // node abscissae [chord], 0..N
  std::vector<double> Y;          // node ordinates [chord], 0..N
  std::vector<double> S;          // arc length along the panels from node 0 [chord], 0..N
  int leadingEdgeNode = 0;        // the node placed at the leading edge (0, 0)
  bool sharpTrailingEdge = true;  // nodes 0 and N coincide at (1, 0)
  double trailingEdgeGap = 0.0;   // distance from node N to node 0 [chord]
  // Map from the input frame: p_chord = R(-rotation) (p_input - inputNose) / inputChord.
  Vec2 inputNose;           // leading edge in input units
  double inputChord = 1.0;  // leading edge to trailing-edge midpoint [input units]
  double rotation = 0.0;    // angle of the chord line in the input frame [rad], anticlockwise > 0
};

// Repanels the contour through (x[i], y[i]) [any unit; a Selig file's order or the
// reverse: the points are put counter-clockwise from the trailing edge]. The contour is
// a natural cubic spline of x and y in accumulated chord length (sections::ContourSpline).
// Throws common::RunError for a contour that sections::prepareContour refuses, unequal
// array lengths or a panel count out of range.
AirfoilGeometry repanel(std::span<const double> x, std::span<const double> y,
                        const PanelOptions& options = {});

// The same from the program's coordinate file [% chord].
AirfoilGeometry repanel(const sections::CoordinateFile& file, const PanelOptions& options = {});

// The same nodes in the input frame, divided by `unit` [input units per chord]: for a
// contour whose chord line is not the line from its nose to its trailing edge (a
// deflected flap), so that angles, forces and moments refer to the input's chord line
// and its chord `unit`. The input-frame fields are set so that toChordFrame maps the
// input to the new frame.
AirfoilGeometry inInputFrame(const AirfoilGeometry& geometry, double unit);

// Input frame to the normalised frame of `geometry` [chord].
Vec2 toChordFrame(const AirfoilGeometry& geometry, Vec2 input);

}  // namespace coupled
