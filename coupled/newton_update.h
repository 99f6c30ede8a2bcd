#pragma once
// The damped Newton update of the coupled boundary layer (Drela & Giles, AIAA J. 25(10),
// 1987): one relaxation factor for the whole step keeps theta, M, sqrt(C_tau) and the edge
// speeds within fixed relative bounds, each variable is then clipped to the same bounds,
// N's change is limited, and H = M / (Ue theta) is held above the closures' floor.

#include <span>

#include "coupled/closures.h"
#include "coupled/newton_step.h"
#include "coupled/stations.h"

namespace coupled {

constexpr double kMaxRelativeDecrease = 0.3;  // Newton damping: theta, M, sqrt(C_tau), Ue
constexpr double kMaxRelativeIncrease = 0.5;
constexpr double kMaxAmplificationChange = 2.0;  // Newton damping of N [N units]
constexpr double kMinDampedSpeed = 0.05;         // speeds below this (stagnation) are not damped
// theta and M of this many stations on each side of the stagnation point do not set the
// step's factor (they are clipped on their own).
constexpr int kStagnationStations = 2;
constexpr double kMinShapeLaminar = kMinHkLaminar;
constexpr double kMinShapeTurbulent = kMinHkTurbulent;
// With the wake's shape held (the sweep's last start of a point below Re 2e5): the largest
// fall of H - 1 at a wake station in one update, as a fraction. Measured on the E387,
// Clark Y, S1223 and S1020 at Re 2e4, 5e4 and 1e5, -4..12 deg (204 points), with the
// published turbulent closures, held in every solve: 0.3 converged 135 points (121
// without), 0.4 119, and both lost points above Re 2e5; as the last start, 0.3 converges
// 140 and changes no point that converged without (with the default closures 146 instead
// of 135, one lost).
constexpr double kMaxWakeShapeFall = 0.3;

// The factor of a step and its size.
struct StepMeasure {
  double relax = 1.0;  // largest factor in (0, 1] that keeps the step within the bounds
  double rms = 0.0;    // RMS over all nodes of the relative changes (see kNewtonTolerance)
};

// The factor and RMS change of the step (dx, dUe) at the state st; sets st.stationChange.
StepMeasure measureStep(std::span<const double> dx, std::span<const double> dUe, Stations& st);

// st += factor (dx, and dUe for the H floor), each variable clipped to the bounds; sets
// st.atShapeFloor. holdWakeShape: each wake station's M is also clipped so that its
// H - 1 falls by no more than kMaxWakeShapeFall.
void applyStep(double factor, std::span<const double> dx, std::span<const double> dUe, Stations& st,
               bool holdWakeShape = false);

// The damped update of st by the step; rms: its RMS change. False when that is not finite
// (then only st.stationChange has changed).
bool dampedUpdate(const NewtonStep& step, Stations& st, double& rms, bool holdWakeShape = false);

}  // namespace coupled
