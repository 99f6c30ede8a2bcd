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

// The factor of a step and its size.
struct StepMeasure {
  double relax = 1.0;  // largest factor in (0, 1] that keeps the step within the bounds
  double rms = 0.0;    // RMS over all nodes of the relative changes (see kNewtonTolerance)
};

// The factor and RMS change of the step (dx, dUe) at the state st; sets st.stationChange.
StepMeasure measureStep(std::span<const double> dx, std::span<const double> dUe, Stations& st);

// st += factor (dx, and dUe for the H floor), each variable clipped to the bounds; sets
// st.atShapeFloor.
void applyStep(double factor, std::span<const double> dx, std::span<const double> dUe,
               Stations& st);

// The damped update of st by the step; rms: its RMS change. False when that is not finite
// (then only st.stationChange has changed).
bool dampedUpdate(const NewtonStep& step, Stations& st, double& rms);

}  // namespace coupled
