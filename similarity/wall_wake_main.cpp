// wall-wake: the turbulent profile family of coupled/wall_wake.h over H and Re_theta, with
// the turbulent closure fits beside it, as CSV on standard output: per profile Re_theta,
// H, Pi, delta+, H*, Cf, then the fits' H* and Cf at Hk = H (Drela 1989), and the flat
// plate's profile (Pi from Coles's low-Reynolds-number data) at each Re_theta with the
// composite relations of Nagib, Chauhan & Monkewitz (2007) beside it (H = 0 rows: the
// flat plate).

#include <cmath>
#include <cstdio>

#include "coupled/closures.h"
#include "coupled/wall_wake.h"

int main() {
  constexpr double kReynolds[] = {300,  500,  700,  1000,  1500,  2000,
                                  3000, 5000, 7000, 10000, 20000, 50000};
  std::printf("Ret,H,Pi,deltaPlus,Hs,Cf,Hs_drela1989,Cf_drela1989,H_ncm,Cf_ncm\n");
  for (double ret : kReynolds) {
    if (const auto p = coupled::flatPlateProfile(ret)) {
      const double uPlus = std::log(ret) / 0.384 + 4.127;
      std::printf("%g,0,%.5f,%.2f,%.5f,%.6f,%.5f,%.6f,%.5f,%.6f\n", ret, p->wake, p->deltaPlus,
                  p->Hs, p->Cf, coupled::turbulentHs(p->H, ret, 0.0),
                  coupled::turbulentCf(p->H, ret, 0.0), uPlus / (uPlus - 7.11),
                  2.0 / (uPlus * uPlus));
      std::printf("# flat plate H %.5f\n", p->H);
    }
    for (double h = 1.25; h < 4.001; h += 0.05) {
      const auto p = coupled::wallWakeAt(h, ret);
      if (!p) continue;
      std::printf("%g,%.3f,%.5f,%.2f,%.5f,%.6f,%.5f,%.6f,,\n", ret, h, p->wake, p->deltaPlus, p->Hs,
                  p->Cf, coupled::turbulentHs(h, ret, 0.0), coupled::turbulentCf(h, ret, 0.0));
    }
  }
  return 0;
}
