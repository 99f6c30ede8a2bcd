#pragma once
// Similarity solutions of the laminar boundary layer: the Falkner-Skan family (Falkner &
// Skan 1931) in Hartree's form (Hartree 1937),
//   f''' + f f'' + beta (1 - f'^2) = 0,  f(0) = f'(0) = 0,  f'(inf) = 1,
// with u/ue = f'(eta), eta = y sqrt((m + 1) ue / (2 nu x)), ue ~ x^m, beta = 2m/(m + 1).
// In this scaling Blasius's flat plate (beta = 0) has f''(0) = 0.469600 (0.332057 in the
// scaling eta = y sqrt(ue / (nu x)) with f''' + f f''/2 = 0). The integral quantities below
// are ratios of thicknesses or products of a wall gradient and a thickness: they do not
// depend on the scaling of eta.
//
// Two branches meet at beta = -0.19884 (Hartree's separation profile, f''(0) = 0): the
// upper (attached) one for beta > -0.19884, and for -0.19884 < beta < 0 Stewartson's
// (1954) lower branch, with f''(0) < 0 and reversed flow near the wall, whose shape
// parameter grows without bound as beta -> 0-.

#include <optional>
#include <vector>

namespace coupled {

// One similarity profile and the closure quantities of the integral boundary layer.
struct FalknerSkanProfile {
  double beta = 0.0;       // Hartree's pressure-gradient parameter 2m/(m + 1)
  double wallShear = 0.0;  // f''(0), Hartree's scaling
  double etaMax = 0.0;     // outer end of the integration (f'(etaMax) = 1 imposed)
  double theta = 0.0;      // momentum thickness int f'(1 - f') deta, Hartree's scaling
  double H = 0.0;          // shape parameter delta*/theta
  double Hs = 0.0;         // kinetic-energy shape parameter H* = theta*/theta
  double cfRe = 0.0;       // Re_theta Cf / 2 = f''(0) theta
  double cdRe = 0.0;       // Re_theta CD = theta int f''^2 deta (CD = int tau du/dy dy / ue^3)
  double minU = 0.0;       // smallest u/ue across the layer (negative: reversed flow)
  double maxU = 0.0;       // largest u/ue across the layer
  double etaEdge = 0.0;    // largest eta at which 1 - u/ue exceeds 1e-3
  // 2 Re_theta CD / H*, the quantity the laminar dissipation fit gives.
  double dissipation() const { return 2.0 * cdRe / Hs; }
};

// The profile of given beta and f''(0) integrated to etaMax (classical fourth-order
// Runge-Kutta, step kFalknerSkanStep; the thicknesses integrated with the profile).
// It satisfies the outer condition only when wallShear is the root for beta.
FalknerSkanProfile integrateFalknerSkan(double beta, double wallShear, double etaMax);

constexpr double kFalknerSkanStep = 0.005;   // RK4 step in eta: thicknesses to 1e-9
constexpr double kFalknerSkanEtaMax = 12.0;  // outer end of the attached profiles

// The solution of given beta reached from wallShearGuess by Newton's method on f''(0)
// (the residual f'(etaMax) - 1, its derivative from the variational equations, steps
// halved until |residual| falls); empty when Newton does not converge to
// |f'(etaMax) - 1| < 1e-11 in 50 steps or ends on a root that is no boundary layer (H <= 1,
// u/ue above 1). A guess within 2 % of the root is safe on the upper branch; a negative
// guess asks for the lower branch, whose etaMax must lie well outside the reversed-flow
// region (falknerSkanFamily sets it from the layer's thickness) and whose guess must be
// near (the family is the robust way onto that branch).
std::optional<FalknerSkanProfile> solveFalknerSkan(double beta, double wallShearGuess,
                                                   double etaMax = kFalknerSkanEtaMax);

// The solution of given f''(0) (0 gives the separation profile) whose beta is nearest
// betaGuess, by Newton's method on beta; empty as above.
std::optional<FalknerSkanProfile> solveFalknerSkanAtWallShear(double wallShear, double betaGuess,
                                                              double etaMax = kFalknerSkanEtaMax);

// Both branches traced by pseudo-arclength continuation in (beta, f''(0)): from beta =
// betaStart (> 0) on the upper branch down through separation and along the lower branch
// until H reaches maxH (or beta comes within 1e-4 of 0), about `step` apart in the
// (beta, f''(0)) plane. etaMax follows the layer: kFalknerSkanEtaMax, or the place where
// the previous profile's defect 1 - u/ue fell below 1e-3 plus 8. Ordered along the curve
// (H increasing); empty if the start does not converge.
std::vector<FalknerSkanProfile> falknerSkanFamily(double betaStart, double maxH, double step);

}  // namespace coupled
