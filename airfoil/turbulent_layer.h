#pragma once
// Turbulent boundary layer of one surface by Head's entrainment method: the momentum
// integral for UEDGE TETA and the entrainment equation for Head's shape factor H1,
// marched with the classical fourth-order Runge-Kutta scheme, with the turbulent
// separation test at H = 2.4.

#include "airfoil/boundary_layer.h"
#include "airfoil/boundary_layer_records.h"

namespace airfoil {

// Shape factor at the start of the turbulent layer, from the RETETA of the transition
// point: H = 1.4754 / log10(RETETA) + 0.9698. Needs RETETA > 1.
float turbulentStartShape(float RETETA);

// The shape-factor correlation of the marching: H (= DSTAR / TETA) from Head's shape
// factor H1 (= (DELTA - DSTAR) / TETA) and RETETA, through LRE = log10(RETETA):
// H = B(H1) + 91 exp(-P) / (LRE - GB(H1) + 10), P = LRE^(1.025 + 0.0196 H1),
// GB = 12.9 exp(-4 (H1 - 3.57)^2), B = 1.425 - 0.019 H1 + 34 exp(-1.04 H1)
// (+ 3.5 (4 - H1)^3 below H1 = 4).
float shapeFromH1(float H1, float RETETA);
// The same with LRE = log10(RETETA) already at hand (the marching computes it once per
// stage).
float shapeFromH1Log(float H1, float LRE);

// H1 such that shapeFromH1(H1, RETETA) = H, by Newton's method from Head's correlation
// H1 = 3.3 + 0.8234 (H - 1.1)^-1.287 (H <= 1.6) or 3.3 + 1.5501 (H - 0.6778)^-3.064,
// until a correction is at most 0.001. `converged` is false (and H1 meaningless) when
// 100 corrections do not get there or a value is not finite.
struct H1Solution {
  float H1 = 0.0f;
  bool converged = false;
};
H1Solution h1FromShape(float H, float RETETA);

// Derivatives of the two marched variables, Y1 = UEDGE TETA and Y2 = H1, with the skin
// friction and Clauser's parameter of the station:
// CF = 0.248 10^(-0.678 H) RETETA^-0.268 (Ludwieg & Tillmann),
// F1 = 0.5 CF UEDGE - (H + 1) (dU/ds) TETA (momentum integral),
// G = ((H - 1) / H) sqrt(2 / CF), and the entrainment rate F2 relaxing F1 / UEDGE toward
// its equilibrium value (1 + (H + 1) beta / H) CF / 2, beta = ((G + 1.7) / 6.1)^2 - 1.81.
struct HeadRates {
  float CF = 0.0f;
  float G = 0.0f;
  float F1 = 0.0f;  // d(UEDGE TETA)/ds
  float F2 = 0.0f;  // dH1/ds [1 / % chord]
};
HeadRates headRates(float H, float H1, float TETA, float UEDGE, float DUEDS, float RETETA);

// Memory of one classical Runge-Kutta step for the two variables.
struct RungeKuttaMemory {
  int m = 0;  // stage counter 0..4
  float Y0[2] = {0.0f, 0.0f};
  float K1[2] = {0.0f, 0.0f};
  float K2[2] = {0.0f, 0.0f};
  float K3[2] = {0.0f, 0.0f};
};
// One stage: with F the derivatives at the current stage position and DS the step,
// stage 1 keeps Y0 = Y and moves Y to the midpoint with K1 = F DS, stage 2 to the
// midpoint with K2, stage 3 to the end with K3, stage 4 completes the step,
// Y = Y0 + (K1 + 2 K2 + 2 K3 + K4) / 6.
void rk4Stage(float (&Y)[2], const float (&F)[2], RungeKuttaMemory& rk, float DS);

// Marches the turbulent layer of context.surface from the transition point (S, TETA,
// and the starting H in the record) to the trailing edge with steps
// max(0.5, STEPFAC / 8) TETA, reporting every station whose step passed a panel end and
// handing each step to distributeStep. A separation (H reaching 2.4) at x/c <= 95 %
// stops the surface (kTurbulentSeparation; H = 2.4, TETA of the stage that reached it,
// S the end of the step in progress); one further aft is reported and the marching goes
// on with H growing linearly from 2.4, at most 3. XSEP holds the x/c of a separation
// found, else 0. Returns kCannotProceed (table closed) when Newton for H1 fails or a
// quantity is not finite.
MarchStatus turbulentLayer(BoundaryLayerContext& context);

}  // namespace airfoil
