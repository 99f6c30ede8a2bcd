#pragma once
// Least-squares cubic B-spline of the transformed edge velocity over the arc length
// (normal equations by banded Cholesky), and its evaluation as U and dU/ds.

#include "airfoil/run_state.h"

namespace airfoil {

// Fits the spline to (s(l), f(l)), l = 1..m, s strictly increasing, 4 <= m <= 196.
// Returns false when the factorisation failed; the spline then keeps the knots and
// coefficients of the previous successful fit together.
bool fitVelocitySpline(const Table1<float, 240>& s, const Table1<float, 240>& f, int m,
                       VelocitySpline& spline, SplineFitWork& work);

// Value (d = 0) or first derivative (d = 1) of the spline polynomial of interval J at x.
float evalBSpline(const VelocitySpline& spline, float x, int d, int J);

// kind 0: U(x) = 1/p(x) - USHIFT; kind 1: dU/ds(x) = -p'(x)/p(x)^2.
float interpolantValue(const VelocitySpline& spline, float x, int kind);

}  // namespace airfoil
