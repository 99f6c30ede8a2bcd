// falkner-skan [MAX_H] [STEP]: the Falkner-Skan family from beta = 2 through separation
// along the reversed-flow branch to H = MAX_H (default 30), STEP apart in the
// (beta, f''(0)) plane (default 0.01), as CSV on standard output: per profile beta,
// f''(0), H, H*, Re_theta Cf / 2, 2 Re_theta CD / H* and the smallest u/ue, then the
// same three closure quantities as each laminar fit set gives them at Hk = H.

#include <cstdio>
#include <cstdlib>

#include "coupled/closures.h"
#include "coupled/falkner_skan.h"

int main(int argc, char** argv) {
  constexpr double kBetaStart = 2.0;
  const double maxH = argc > 1 ? std::atof(argv[1]) : 30.0;
  const double step = argc > 2 ? std::atof(argv[2]) : 0.01;
  if (!(maxH > 4.1) || !(step > 0.0)) {
    std::fprintf(stderr, "usage: falkner-skan [MAX_H > 4.1] [STEP > 0]\n");
    return 2;
  }
  const auto family = coupled::falknerSkanFamily(kBetaStart, maxH, step);
  if (family.empty()) {
    std::fprintf(stderr, "falkner-skan: the start at beta %g did not converge\n", kBetaStart);
    return 1;
  }
  std::printf("beta,fpp0,H,Hs,cfRe,diss,minU");
  for (const auto& set : coupled::kLaminarFitNames)
    std::printf(",Hs_%s,cfRe_%s,diss_%s", set, set, set);
  std::printf("\n");
  constexpr double kRe = 1000.0;  // the fits scale with 1/Re_theta: any value
  for (const auto& p : family) {
    std::printf("%.8f,%.8f,%.8f,%.8f,%.8f,%.8f,%.6f", p.beta, p.wallShear, p.H, p.Hs, p.cfRe,
                p.dissipation(), p.minU);
    for (std::size_t k = 0; k < coupled::kLaminarFitNames.size(); ++k) {
      const auto fits = static_cast<coupled::LaminarFits>(k);
      const double hs = coupled::laminarHs(p.H, fits);
      std::printf(",%.6f,%.6f,%.6f", hs, 0.5 * kRe * coupled::laminarCf(p.H, kRe, fits),
                  2.0 * kRe * coupled::laminarCD(p.H, hs, kRe, fits) / hs);
    }
    std::printf("\n");
  }
  return 0;
}
