#pragma once
// Least-squares cubic B-spline of the transformed edge velocity over the arc length
// (normal equations by banded Cholesky), and its evaluation as U and dU/ds.
//
// The spline p(s) = sum_j BCOEF(j) B_j(s) fits F = 1 / (USHIFT + UE) over the arc length s
// [% chord, measured from node 1, the INTRADORSO trailing edge]; U is signed along the node
// order (negative on the INTRADORSO aft of the stagnation point).

#include "airfoil/run_state.h"

namespace airfoil {

constexpr int kSplineOrder = 4;     // M: cubic B-splines
constexpr int kMaxFitPoints = 196;  // TKNOT holds 200 = m + 4 knots

// Fits the spline to (s(l), f(l)), l = 1..m, s strictly increasing, 4 <= m <= 196, with the
// weights WFIT(l) (all 1). As many coefficients as points: NCOEF = m, NKNOT = m + 4; the
// interior knots are s(3)..s(m-2) and three knots at equal spacing extend each end, so the
// least-squares spline interpolates the data. Normal equations are assembled band by band
// (Cox-de Boor values) and solved by banded Cholesky with the reciprocal diagonal stored.
//
// Returns false when the data are unusable (m out of range, non-finite or not strictly
// increasing abscissae, non-finite values) or the factorisation meets a remainder <= 0
// (or a non-finite solution). The spline is then left exactly as it was on entry: knots,
// counts and coefficients of one and the same earlier fit (empty before the first fit).
// USHIFT is not touched here; the caller stores it only when the fit succeeds.
bool fitVelocitySpline(const Table1<float, 240>& s, const Table1<float, 240>& f, int m,
                       VelocitySpline& spline, SplineFitWork& work);

// Value (d = 0) or first derivative (d = 1) at x of the cubic polynomial that the spline is
// on knot interval J (TKNOT(J)..TKNOT(J+1)), by de Boor's recurrence on the four
// coefficients BCOEF(J-3..J); coefficients beyond NCOEF count as 0.
// Precondition: a fitted spline and M <= J <= NKNOT - 1 (the range of the interval search).
float evalBSpline(const VelocitySpline& spline, float x, int d, int J);

// kind 0: U(x) = 1/p(x) - USHIFT; kind 1: dU/ds(x) = -p'(x)/p(x)^2 [per % chord of arc].
// Left of TKNOT(M) the polynomial of the first interval is extended; at or beyond
// TKNOT(NKNOT) that of interval NCOEF. Returns 0 while no fit exists (NCOEF < 4).
float interpolantValue(const VelocitySpline& spline, float x, int kind);

// U(x) and dU/ds(x) together, the same values as interpolantValue(spline, x, 0) and
// interpolantValue(spline, x, 1) from one interval search and one evaluation of p(x).
// `interval` carries the knot interval of the previous evaluation from one call to the
// next (any value to start with; kSplineOrder will do): a march moves a small distance
// between calls, so the interval is usually that one or a neighbour and the search is a
// check of two knots.
struct EdgeVelocity {
  float U = 0.0f;     // [fraction of free-stream speed]
  float DUDS = 0.0f;  // [per % chord of arc]
};
EdgeVelocity edgeVelocityAt(const VelocitySpline& spline, float x, int& interval);

// Knot interval J used for x, as the written rule: M when x < TKNOT(M); otherwise i - 1 for
// the first i in 2..NKNOT with x < TKNOT(i); NCOEF when there is no such i. Found by
// bisection, which gives the same J as the linear scan on non-decreasing knots.
int splineInterval(const VelocitySpline& spline, float x);

}  // namespace airfoil
