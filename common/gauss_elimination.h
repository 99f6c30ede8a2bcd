#pragma once
// Gauss elimination without row exchanges for small dense systems whose pivots are
// non-zero by construction (the 4 x 4 nose fit, the 10 x 10 lifting-line system).
//
// A is n x n, column after column with leading dimension n: A(i, j) = A[(j-1)*n + i-1].
// On return b holds the solution; A's upper triangle holds the eliminated matrix and
// the entries below the diagonal keep their values. The multiplier and the running
// sum are held in double precision in both variants; every element written back is
// rounded to the element type.

namespace common {

void gaussSolve(float* A, float* b, int n);
void gaussSolve(double* A, double* b, int n);

}  // namespace common
