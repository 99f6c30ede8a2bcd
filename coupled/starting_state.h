#pragma once
// The starting state of the coupled Newton iteration: a march of the integral boundary
// layer along both surfaces on the present edge speeds (Drela & Giles, AIAA J. 25(10),
// 1987), a smooth initial wake from the two trailing-edge layers, and the restart of the
// stations the stagnation point passed over (Hiemenz similarity state, Drela 1989).

#include "coupled/boundary_layer.h"
#include "coupled/coupled_options.h"
#include "coupled/geometry.h"
#include "coupled/stations.h"
#include "coupled/wake.h"

namespace coupled {

// The wake's initial H relaxes from the joined trailing-edge value toward 1 over this
// distance [chord].
constexpr double kWakeStartDecay = 0.25;

// Marches both surfaces from the stagnation point on st's edge speeds (the first station's
// speed K x), sets c, theta, M, the regimes and each surface's transition interval, then
// starts the wake from the two trailing-edge states. False when a station comes out
// non-finite or with theta <= 0.
bool initialMarch(const AirfoilGeometry& g, const Wake& wake, double re,
                  const CoupledOptions& options, Stations& st);

// The wake joined from the two trailing-edge layers (theta added, the mass defects and the
// trailing-edge gap, C_tau weighted by theta) and relaxed toward H = 1 over
// kWakeStartDecay; sets c, theta, M and the regime of every wake node.
void initialWake(const AirfoilGeometry& g, const Wake& wake, double re, double mach,
                 const StationState& upperTe, const StationState& lowerTe, Stations& st);

// The wake restarted from st's own trailing-edge stations (a warm start on a wake traced
// anew for the angle).
void restartWake(const AirfoilGeometry& g, const Wake& wake, double re, double mach, Stations& st);

// The stations the stagnation point passed over since node `before` (and the first two on
// each side of it) take the stagnation-point similarity state at their new distance from
// it. The edge speeds are out of date afterwards.
void restartMovedStations(int before, double re, double mach, Stations& st);

}  // namespace coupled
