// The results of one coupled point: pressures, forces, boundary-layer distributions, drag
// (skin-friction integral, Squire-Young) and transition points (Drela & Giles 1987).

#include "coupled/point_results.h"

namespace coupled {

const char* statusName(PointStatus status) {
  switch (status) {
    case PointStatus::kConverged:
      return "converged";
    case PointStatus::kNotConverged:
      return "not converged";
    case PointStatus::kSupersonic:
      return "supersonic";
    case PointStatus::kFailed:
      return "failed";
  }
  return "failed";
}

}  // namespace coupled
