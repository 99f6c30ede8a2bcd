#include "airfoil/velocity_spline.h"

#include <algorithm>
#include <cmath>

namespace airfoil {

namespace {

// Band accessors of the normal matrix and of its Cholesky factor: entry (i, j), i - j = 0..3,
// lives at row 1 + i - j of column j. The diagonal of the factor holds R(j) = 1 / L(j, j).
float& bandQ(SplineFitWork& work, int i, int j) {
  return work.Q(1 + i - j, j);
}
float& bandL(SplineFitWork& work, int i, int j) {
  return work.L(1 + i - j, j);
}
float& reciprocalDiagonal(SplineFitWork& work, int j) {
  return work.L(1, j);
}

// Puts back the spline as it was on entry to the fit (saved in the work record).
void restorePreviousFit(VelocitySpline& spline, const SplineFitWork& work) {
  spline.NKNOT = work.previousKnotCount;
  spline.NCOEF = work.previousCoefCount;
  for (int k = 1; k <= kSplineCapacity; ++k) spline.TKNOT(k) = work.previousKnots(k);
}

bool usableData(const Table1<float, 240>& s, const Table1<float, 240>& f, int m) {
  if (m < kSplineOrder || m > kMaxFitPoints) return false;
  for (int l = 1; l <= m; ++l) {
    if (!std::isfinite(s(l)) || !std::isfinite(f(l))) return false;
    if (l > 1 && !(s(l) > s(l - 1))) return false;
  }
  return true;
}

// De Boor's recurrence on interval J. With kZeroTail, a combination of two coefficients that
// are both exactly 0 is skipped: it is 0 anyway, and for J > NCOEF + 1 these are the only
// combinations that would reach knots beyond TKNOT(NKNOT).
template <bool kZeroTail>
float deBoor(const VelocitySpline& spline, float x, int d, int J) {
  constexpr int M = kSplineOrder;
  const auto& T = spline.TKNOT;
  float W[M + 1] = {};  // W[1..M]; W[0] unused
  for (int i = 1; i <= M; ++i) {
    const int c = J - M + i;
    W[i] = c <= spline.NCOEF ? spline.BCOEF(c) : 0.0f;
  }
  const double xd = x;
  if (d == 1) {
    for (int i = M; i >= 2; --i) {
      if (kZeroTail && W[i] == 0.0f && W[i - 1] == 0.0f) continue;
      const double dt = static_cast<double>(T(J + i - 1)) - static_cast<double>(T(J + i - M));
      W[i] = static_cast<float>((static_cast<double>(W[i]) - static_cast<double>(W[i - 1])) / dt);
    }
  }
  for (int j = d + 1; j <= M - 1; ++j) {
    for (int i = M; i >= j + 1; --i) {
      if (kZeroTail && W[i] == 0.0f && W[i - 1] == 0.0f) continue;
      const double tl = T(J + i - M);
      const double tr = T(J + i - j);
      W[i] = static_cast<float>(
          ((xd - tl) * static_cast<double>(W[i]) + (tr - xd) * static_cast<double>(W[i - 1])) /
          (tr - tl));
    }
  }
  return d == 1 ? static_cast<float>(static_cast<double>(W[M]) * (M - 1)) : W[M];
}

// The two recurrences of deBoor<false> written out for an interval whose four
// coefficients all exist (J <= NCOEF), on the same operations in the same order: the
// value p(x), and the derivative p'(x). The knots of interval J are t[k] = TKNOT(J + k),
// k = -2..3, and the coefficients w[i] = BCOEF(J - 4 + i), i = 1..4.
struct IntervalData {
  double t[6];  // TKNOT(J - 2) .. TKNOT(J + 3)
  float w[5];   // w[1..4]; w[0] unused
};

IntervalData intervalData(const VelocitySpline& spline, int J) {
  IntervalData a;
  for (int k = 0; k < 6; ++k) a.t[k] = spline.TKNOT(J - 2 + k);
  a.w[0] = 0.0f;
  for (int i = 1; i <= kSplineOrder; ++i) a.w[i] = spline.BCOEF(J - kSplineOrder + i);
  return a;
}

// One step of the recurrence: the combination of `right` and `left` over the knots tl, tr.
float blend(double xd, double tl, double tr, float right, float left) {
  return static_cast<float>(
      ((xd - tl) * static_cast<double>(right) + (tr - xd) * static_cast<double>(left)) / (tr - tl));
}

float intervalValue(const IntervalData& a, double xd) {
  const double* t = a.t + 2;  // t[k] = TKNOT(J + k)
  // j = 1: W(4) over TKNOT(J)..TKNOT(J+3), W(3) over J-1..J+2, W(2) over J-2..J+1.
  const float w4 = blend(xd, t[0], t[3], a.w[4], a.w[3]);
  const float w3 = blend(xd, t[-1], t[2], a.w[3], a.w[2]);
  const float w2 = blend(xd, t[-2], t[1], a.w[2], a.w[1]);
  // j = 2, then j = 3.
  const float v4 = blend(xd, t[0], t[2], w4, w3);
  const float v3 = blend(xd, t[-1], t[1], w3, w2);
  return blend(xd, t[0], t[1], v4, v3);
}

float intervalDerivative(const IntervalData& a, double xd) {
  const double* t = a.t + 2;
  // Differences of the coefficients over the knot spans of length 3.
  const float d4 = static_cast<float>((static_cast<double>(a.w[4]) - static_cast<double>(a.w[3])) /
                                      (t[3] - t[0]));
  const float d3 = static_cast<float>((static_cast<double>(a.w[3]) - static_cast<double>(a.w[2])) /
                                      (t[2] - t[-1]));
  const float d2 = static_cast<float>((static_cast<double>(a.w[2]) - static_cast<double>(a.w[1])) /
                                      (t[1] - t[-2]));
  // j = 2, then j = 3.
  const float v4 = blend(xd, t[0], t[2], d4, d3);
  const float v3 = blend(xd, t[-1], t[1], d3, d2);
  const float w = blend(xd, t[0], t[1], v4, v3);
  return static_cast<float>(static_cast<double>(w) * (kSplineOrder - 1));
}

// The interval of x when it is `hint` or one of its neighbours, else the search. On
// non-decreasing knots, TKNOT(J) <= x < TKNOT(J + 1) with M <= J <= NKNOT - 1 names the
// interval the written rule gives; anything else (x left of TKNOT(M), at or beyond
// TKNOT(NKNOT), not a number) goes to the search.
int intervalNear(const VelocitySpline& spline, float x, int hint) {
  const auto& T = spline.TKNOT;
  const int last = spline.NKNOT - 1;
  for (const int J : {hint, hint + 1, hint - 1}) {
    if (J >= kSplineOrder && J <= last && T(J) <= x && x < T(J + 1)) return J;
  }
  return splineInterval(spline, x);
}

}  // namespace

bool fitVelocitySpline(const Table1<float, 240>& s, const Table1<float, 240>& f, int m,
                       VelocitySpline& spline, SplineFitWork& work) {
  if (!usableData(s, f, m)) return false;

  // Keep the fit in force, so that a failure leaves knots and coefficients of one fit.
  work.previousKnotCount = spline.NKNOT;
  work.previousCoefCount = spline.NCOEF;
  for (int k = 1; k <= kSplineCapacity; ++k) work.previousKnots(k) = spline.TKNOT(k);

  // Sizes and knots: as many coefficients as points; interior knots s(3)..s(m-2), and the end
  // knots spread beyond the data at the spacing of the first and last knot intervals.
  const int n = m;
  spline.NCOEF = n;
  spline.NKNOT = n + kSplineOrder;
  auto& T = spline.TKNOT;
  T(4) = s(1);
  for (int k = 5; k <= n; ++k) T(k) = s(k - 2);
  T(n + 1) = s(m);
  const float h = static_cast<float>(static_cast<double>(T(5)) - T(4));
  T(3) = static_cast<float>(static_cast<double>(T(4)) - h);
  T(2) = static_cast<float>(static_cast<double>(T(3)) - h);
  T(1) = static_cast<float>(static_cast<double>(T(2)) - h);
  const float hEnd = static_cast<float>(static_cast<double>(s(m)) - T(n));
  T(n + 2) = static_cast<float>(static_cast<double>(T(n + 1)) + hEnd);
  T(n + 3) = static_cast<float>(static_cast<double>(T(n + 2)) + hEnd);
  T(n + 4) = static_cast<float>(static_cast<double>(T(n + 3)) + hEnd);

  // Normal equations, band by band.
  for (int j = 1; j <= n; ++j) {
    for (int row = 1; row <= 4; ++row) work.Q(row, j) = 0.0f;
    work.r(j) = 0.0f;
  }
  int left = 4;
  for (int l = 1; l <= m; ++l) {
    const double sl = s(l);
    while (left < n && sl >= T(left + 1)) ++left;  // TKNOT(left) <= s(l) < TKNOT(left + 1)

    // The four cubic B-splines not zero at s(l), B_{left-3}..B_left (Cox-de Boor).
    float b[5] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    float v[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 1; j <= 3; ++j) {
      v[1] = 0.0f;
      for (int i = 1; i <= j; ++i) {
        const double tRight = T(left + i);
        const double tLeft = T(left + i - j);
        const float term = static_cast<float>(static_cast<double>(b[i]) / (tRight - tLeft));
        v[i] = static_cast<float>(static_cast<double>(v[i]) + (tRight - sl) * term);
        v[i + 1] = static_cast<float>((sl - tLeft) * term);
      }
      for (int i = 1; i <= j + 1; ++i) b[i] = v[i];
    }

    const double weight = spline.WFIT(l);
    const double fl = f(l);
    for (int mm = 1; mm <= 4; ++mm) {
      const int c = left - 4 + mm;
      work.r(c) = static_cast<float>(work.r(c) + (b[mm] * fl) * weight);
      for (int jj = mm; jj <= 4; ++jj) {
        float& q = bandQ(work, c + jj - mm, c);
        q = static_cast<float>(q + (static_cast<double>(b[mm]) * b[jj]) * weight);
      }
    }
  }

  // Banded Cholesky Q = L L^T, row by row; R(i) = 1 / L(i, i) replaces every division.
  for (int i = 1; i <= n; ++i) {
    const int first = std::max(1, i - 3);
    for (int j = first; j < i; ++j) {
      double sum = 0.0;
      for (int k = first; k < j; ++k) {
        sum += static_cast<double>(bandL(work, i, k)) * bandL(work, j, k);
      }
      bandL(work, i, j) =
          static_cast<float>((bandQ(work, i, j) - sum) * reciprocalDiagonal(work, j));
    }
    double sum = 0.0;
    for (int k = first; k < i; ++k) {
      const double lik = bandL(work, i, k);
      sum += lik * lik;
    }
    const float rho = static_cast<float>(bandQ(work, i, i) - sum);
    if (!(rho > 0.0f)) {
      restorePreviousFit(spline, work);
      return false;
    }
    reciprocalDiagonal(work, i) = static_cast<float>(1.0 / std::sqrt(static_cast<double>(rho)));
  }

  // Forward substitution L y = r, then back substitution L^T c = y, in place in y.
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int k = std::max(1, i - 3); k < i; ++k) {
      sum += static_cast<double>(bandL(work, i, k)) * work.y(k);
    }
    work.y(i) = static_cast<float>((work.r(i) - sum) * reciprocalDiagonal(work, i));
  }
  bool finite = true;
  for (int i = n; i >= 1; --i) {
    double sum = 0.0;
    for (int k = i + 1; k <= std::min(n, i + 3); ++k) {
      sum += static_cast<double>(bandL(work, k, i)) * work.y(k);
    }
    work.y(i) = static_cast<float>((work.y(i) - sum) * reciprocalDiagonal(work, i));
    finite = finite && std::isfinite(work.y(i));
  }
  if (!finite) {
    restorePreviousFit(spline, work);
    return false;
  }
  for (int i = 1; i <= n; ++i) spline.BCOEF(i) = work.y(i);
  return true;
}

float evalBSpline(const VelocitySpline& spline, float x, int d, int J) {
  // Past interval NCOEF + 1 the recurrence would reach knots beyond TKNOT(NKNOT); only zero
  // coefficients meet them there, so the guarded variant skips those combinations.
  if (J > spline.NCOEF + 1) return deBoor<true>(spline, x, d, J);
  return deBoor<false>(spline, x, d, J);
}

int splineInterval(const VelocitySpline& spline, float x) {
  constexpr int M = kSplineOrder;
  const auto& T = spline.TKNOT;
  if (x < T(M)) return M;
  // First i in M+1..NKNOT with x < TKNOT(i); every i <= M has TKNOT(i) <= TKNOT(M) <= x.
  int lo = M + 1;
  int hi = spline.NKNOT + 1;  // "no such i"
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (x < T(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo <= spline.NKNOT ? lo - 1 : spline.NCOEF;
}

float interpolantValue(const VelocitySpline& spline, float x, int kind) {
  if (spline.NCOEF < kSplineOrder) return 0.0f;  // no fit yet
  const int J = splineInterval(spline, x);
  const float p = evalBSpline(spline, x, 0, J);
  const double inverse = 1.0 / static_cast<double>(p);
  if (kind == 0) return static_cast<float>(inverse - spline.USHIFT);
  const float dp = evalBSpline(spline, x, 1, J);
  return static_cast<float>(-(inverse * inverse) * dp);
}

EdgeVelocity edgeVelocityAt(const VelocitySpline& spline, float x, int& interval) {
  EdgeVelocity e;
  if (spline.NCOEF < kSplineOrder) return e;  // no fit yet
  const int J = intervalNear(spline, x, interval);
  interval = J;
  float p;
  float dp;
  if (J <= spline.NCOEF) {
    const IntervalData a = intervalData(spline, J);
    p = intervalValue(a, x);
    dp = intervalDerivative(a, x);
  } else {
    p = evalBSpline(spline, x, 0, J);
    dp = evalBSpline(spline, x, 1, J);
  }
  const double inverse = 1.0 / static_cast<double>(p);
  e.U = static_cast<float>(inverse - spline.USHIFT);
  e.DUDS = static_cast<float>(-(inverse * inverse) * dp);
  return e;
}

}  // namespace airfoil
