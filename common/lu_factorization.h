#pragma once
// LU factorisation with partial pivoting (row exchanges by the largest magnitude in
// the pivot column) of a 32-bit matrix stored column after column with leading
// dimension lda, and the solve with the stored factors.
//
// Indices in the comments are 1-based; the pointers address element (1, 1).
// ipvt[k-1] is the row exchanged with row k at step k. info = 0 when every pivot was
// non-zero, otherwise the largest k whose pivot was exactly zero.

namespace common {

void luFactor(float* A, int lda, int n, int* ipvt, int& info);
void luSolve(const float* A, int lda, int n, const int* ipvt, float* b);

// Level-1 kernels on consecutive elements, with the semantics of isamax, sscal and
// saxpy at unit stride. indexOfMaxMagnitude returns a 1-based index (the smallest
// index of the largest |x(i)|; 0 when m < 1).
int indexOfMaxMagnitude(const float* x, int m);
void scaleVector(int m, float a, float* x);
// y(1..m) += a * x(1..m), each element computed in double precision and rounded
// when stored; nothing when m <= 0 or a == 0.
void addMultiple(int m, float a, const float* x, float* y);

}  // namespace common
