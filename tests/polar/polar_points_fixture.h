#pragma once
// Points of a classic polar made by hand, for the tests of the polar's files: a request
// of NACA 0012 at Re 3e6, the peer's first row, and points that ended early.

#include <vector>

#include "polar/polar_sweep.h"

namespace test_support {

inline polar::PolarPoint point(polar::PointStatus status, float ALFA) {
  polar::PolarPoint p;
  p.status = status;
  p.requestedRE = 3e6;
  p.requestedALFA = ALFA;
  p.summary.RE = 3e6f;
  p.summary.ALFA = ALFA;
  p.summary.ITER = status == polar::PointStatus::kCompleted ? 21 : 6;
  return p;
}

// Values chosen so that the row is the first row of the peer's polar of NACA 0012 at
// Re 3e6 (docs/validation/xfoil-naca0012-re3e6.txt): at zero incidence CN = CLP and the
// quarter-chord moment is -(CMC + 0.25 CLP).
inline polar::PolarPoint peerRow() {
  polar::PolarPoint p = point(polar::PointStatus::kCompleted, -4.0f);
  p.summary.CLGAMMA = -0.4424f;
  p.summary.CDSY = 0.00618f;
  p.summary.CDF = 0.00534f;
  p.summary.CLP = -0.4424f;
  p.summary.CMC = 0.1120f;
  p.summary.XTRANSEXT = 87.04f;
  p.summary.XTRANSINT = 14.75f;
  return p;
}

inline polar::PolarRequest request() {
  polar::PolarRequest r;
  r.profile.name = "NACA 0012";
  r.profile.origin = "naca0012";
  r.profile.source = sections::ProfileSource::kNaca;
  r.reynolds = {3e6};
  r.angles = {-4, 1, 2, 3};
  return r;
}

// A completed point, then one of each way to end early: separated (final values), cannot
// proceed and a run that failed (with a failure in quotes).
inline std::vector<polar::PolarPoint> endedEarlyPoints() {
  polar::PolarPoint failed = point(polar::PointStatus::kRunFailed, 3.0f);
  failed.failure = "a \"quoted\" reason";
  return {peerRow(), point(polar::PointStatus::kSeparated, 1.0f),
          point(polar::PointStatus::kCannotProceed, 2.0f), failed};
}

}  // namespace test_support
