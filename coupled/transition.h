#pragma once
// Regimes and transition of the coupled boundary layer: on each surface the stations are
// laminar from the stagnation point to the interval where the amplification exponent N of
// the e^N method reaches ncrit (or the forced position), turbulent behind it; the wake is
// turbulent (Drela & Giles, AIAA J. 25(10), 1987; Drela 1989). The interval equations place
// transition continuously inside the chosen interval; this part chooses the interval, with
// hysteresis so that the choice settles.

#include "coupled/coupled_options.h"
#include "coupled/stations.h"

namespace coupled {

// Upstream of the present transition interval N must pass ncrit by this margin [N units].
constexpr double kTransitionHysteresis = 0.2;
// A laminar station's amplification rate is remembered only when the last update changed
// its theta and M by less than this fraction.
constexpr double kSettledChange = 0.1;

// Places transition on both surfaces and sets every station's regime (wake: kWake). A
// station that changes regime keeps theta and M and gets the third variable of its new
// kind. Reads and updates st.laminarRate; sets each surface's transition and heldShort.
// True when it changed a mass defect (the edge speeds are then out of date).
bool assignRegimes(double re, const CoupledOptions& options, Stations& st);

}  // namespace coupled
