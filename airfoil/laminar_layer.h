#pragma once
// Laminar boundary layer of one surface: Thwaites' integral method from the stagnation
// point, free transition by Cebeci & Smith or by the H-Rex method, imposed transition,
// laminar separation (taken as transition) and the range limit of the method.

#include "airfoil/boundary_layer.h"
#include "airfoil/boundary_layer_records.h"

namespace airfoil {

// Verdict of the free-transition criteria at one station.
struct TransitionVerdict {
  bool found = false;  // a transition lies between the last station tested without one and this
  float RX = 0.0f;     // RES = UEDGE S / NU of the transition point
  TransitionKind kind = TransitionKind::kNone;  // kCebeciSmith or kHRex when found
};

// Free-transition test at a station of shape factor H, RES = UEDGE S / NU and
// RETETA = UEDGE TETA / NU. ITRANS >= 1: Cebeci & Smith, transition where RETETA reaches
// 1.174 (1 + 22400 / RES) RES^0.46 with RES >= 1e5; ITRANS <= 0: the H-Rex method,
// transition where log10 RES reaches the cubic limit in H, with H >= 2.1. The crossing
// is placed by taking both sides linear between the last station tested without a
// transition (kept in `memory`, for the whole run) and this one; H is replaced by its
// value interpolated there. Memory is updated only at stations without a transition.
// A crossing that cannot be placed (parallel lines, a result that is not finite: only
// with the memory of another surface or pass) is taken at this station.
TransitionVerdict transitionCriterion(float& H, float RES, float RETETA, int ITRANS,
                                      TransitionMemory& memory);

// Thwaites' correlations of the shape factor H and the shear parameter
// l = (TETA / UEDGE) dU/dy at the wall, in LAMBDA = TETA^2 (dU/ds) / NU.
struct ThwaitesCorrelation {
  float H = 0.0f;
  float LSHEAR = 0.0f;
};
ThwaitesCorrelation thwaitesCorrelation(float LAMBDA);

// Distance from the stagnation point of a laminar separation found in the step of
// length DS that ends at the current station: where l passes 0 when it is negative
// there, else where LAMBDA passes -0.0898047 (the zero of l for LAMBDA <= 0), both taken
// linear between the previous and the current station.
float laminarSeparationDistance(float Sprev, float DS, float LSHEARprev, float LSHEAR,
                                float LAMBDAprev, float LAMBDA);

// A laminar separation at SSEP and a transition at STR found in the same step: the one
// nearer the stagnation point happens; at equal distances the separation.
bool laminarSeparationWins(bool transitionFound, float STR, float SSEP);

// Marches the laminar layer of context.surface from the stagnation point (S = 0) with
// steps DS = TETA STEPFAC, reporting to CAMLIM, GERAL and the station store, and handing
// every step to distributeStep. Near the stagnation point the Hiemenz solution
// TETA = 0.292 sqrt(NU / (dU/ds)) is kept until the velocity gradient departs by more
// than 1 % from its stagnation value; then Thwaites' quadrature
// TETA^2 UEDGE^6 = 0.45 NU integral of UEDGE^5 ds (trapezoidal) with his H and l
// correlations of LAMBDA = TETA^2 (dU/ds) / NU.
// On return LAYERSTATE and ENDREACHED tell the outcome: laminar to the trailing edge
// (kLaminar, ENDREACHED), a transition point (kTransition; S, TETA, H, RETETA, UEDGE of
// that point, STRF its arc length; ENDREACHED only when found in the step reaching the
// trailing edge), or LAMBDA >= 0.25 (kThwaitesLimit, ENDREACHED).
// Returns kCannotProceed (tables closed, nothing more written) when the stagnation-point
// gradient is not positive or a quantity is not finite.
MarchStatus laminarLayer(BoundaryLayerContext& context);

}  // namespace airfoil
