#pragma once
// The stations of the coupled boundary layer: the two surfaces from the stagnation point to
// the trailing edge and the wake behind it, the state of every node, and the edge speeds
// that follow from the mass defects through the mass-influence matrix
// (Drela & Giles, AIAA J. 25(10), 1987; Drela 1989).
//
// Nodes: airfoil 0..n-1 (the panel method's order, upper trailing edge first), then the
// wake n..nt-1. The upper surface runs from the stagnation point's upper node back to node
// 0, the lower from the node after it to n-1; the wake from n downstream.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "coupled/boundary_layer.h"
#include "coupled/compressibility.h"
#include "coupled/coupled_options.h"
#include "coupled/dense_matrix.h"
#include "coupled/geometry.h"
#include "coupled/stagnation_point.h"
#include "coupled/wake.h"

namespace coupled {

constexpr double kMinEdgeSpeed = 1.0e-6;  // floor of Ue in the closures [V_inf]
// The first station on each side stays at least this fraction of the stagnation panel
// from the stagnation point; its edge speed is taken as K x with K the speed gradient
// across that panel (Hiemenz flow), not as its own tiny coupled speed.
constexpr double kMinStagnationFraction = 0.1;

// One surface (or the wake) as a chain of stations in march order.
struct Surface {
  std::vector<int> nodes;     // global node indices, from the stagnation point downstream
  std::vector<double> x;      // arc length from the stagnation point [chord]
  double forcedX = -1.0;      // forced transition arc length [chord], < 0 for none
  int transition = -1;        // index in `nodes` of the first turbulent station; -1: none
  double xTransition = -1.0;  // [chord] arc length of transition
  // x[0] sits at its floor (kMinStagnationFraction of the stagnation panel): it does not
  // move with the stagnation point, and neither does the first station's speed K x[0].
  bool firstHeld = false;
  // Set by assignRegimes when transition was held one interval behind the previous one
  // while N, carried on at the last laminar rate, falls short of ncrit there too: the
  // free placement lies further downstream.
  bool heldShort = false;
};

// The stations and their state: what the set-up, the transition, the assembly, the Newton
// update and the results share. Sized once at construction.
struct Stations {
  Stations(int airfoilNodes, int wakeNodes);

  int n = 0;   // airfoil nodes N + 1
  int nw = 0;  // wake nodes
  int nt = 0;  // all nodes

  // Per node (airfoil 0..N, then wake).
  std::vector<double> qInv;   // inviscid signed speed [V_inf]
  std::vector<double> q;      // coupled signed incompressible speed [V_inf]
  std::vector<double> ue;     // coupled unsigned edge speed [V_inf]
  std::vector<double> dUedQ;  // d Ue / d q (sign and Karman-Tsien slope)
  std::vector<double> sign;   // +1 / -1: m_j = sign_j M_j, Ue_j = sign_j q_j
  std::vector<double> c;      // N (laminar) or sqrt(C_tau)
  std::vector<double> theta;  // momentum thickness [chord]
  std::vector<double> M;      // unsigned mass defect Ue delta* [chord x V_inf]
  std::vector<Regime> regime;
  std::vector<char> atShapeFloor;  // M was set by the H floor in the last update
  // Amplification rate dN/dx [1/chord] of each station when assignRegimes last found it
  // laminar in the present solution; < 0: never (reset at each start).
  std::vector<double> laminarRate;
  // Largest relative change of theta or M the last Newton update made at each station.
  std::vector<double> stationChange;
  std::vector<double> signedMass;  // scratch: sign_j times a mass defect (change)

  StagnationPoint stagnation;
  bool haveState = false;  // the present state's stagnation panel is worth keeping
  Surface upper, lower, wake;
  std::vector<int> order;              // march order: upper, lower, wake stations
  std::vector<std::array<int, 2>> up;  // upstream node(s) of each node, -1: none
};

// Splits the contour at st.stagnation into the two surfaces and the wake (x from the
// stagnation point, the wake's continued from the mean trailing-edge arc length), with the
// forced transition positions of `options`, the march order, the upstream nodes and the
// signs. wake: the traced wake of the present angle.
void splitSurfaces(const AirfoilGeometry& g, const Wake& wake, const CoupledOptions& options,
                   Stations& st);

// q = qInv + D m (m_j = sign_j M_j), Ue = sign q, Karman-Tsien corrected when kt is set,
// and dUe/dq.
void edgeSpeeds(const Matrix& D, const std::optional<KarmanTsien>& kt, Stations& st);

// dUe = F dM (nt values each), F_ij = dUe_i/dM_j = (dUe_i/dq_i) D_ij sign_j.
// signedMass: nt values of scratch.
void speedChange(const Matrix& D, const Stations& st, std::span<const double> dM,
                 std::span<double> dUe, std::span<double> signedMass);

// (c, theta, M, Ue) of node j for the residuals, the stagnation point moved so that the
// upper surface's arc lengths grow by `shift` [chord] and the lower's shrink by it (the
// first stations' speeds K x follow).
std::array<double, 4> stationVariables(const Stations& st, std::size_t j, double shift);

// The interval from station k - 1 to k of surface s (one of st's), arc lengths moved as
// in stationVariables.
IntervalSetup intervalSetup(const Stations& st, const Surface& s, std::size_t k, double re,
                            const CoupledOptions& options, double shift);

}  // namespace coupled
