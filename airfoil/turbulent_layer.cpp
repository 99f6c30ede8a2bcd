// Head's entrainment method for the turbulent boundary layer.
#include "airfoil/turbulent_layer.h"

#include <algorithm>
#include <cmath>

#include "airfoil/coefficients.h"
#include "airfoil/velocity_spline.h"

namespace airfoil {

namespace {

// Turbulent separation: H reaching 2.4. Aft of 95 % of the chord the marching goes on,
// H then growing linearly from 2.4 with the slope at the separation, at most 3.
constexpr double kSeparationH = 2.4;
constexpr float kSeparationH32 = 2.4f;
constexpr double kSeparationGoOnXc = 95.0;
constexpr double kSeparatedMaxH = 3.0;
// Exponentials below e^-89 are left out of the shape correlation (they would underflow
// 32-bit reals); exp(-P) beyond P = 675 likewise.
constexpr double kExpCutoff = -89.0;
constexpr double kPCutoff = 675.0;
constexpr double kNewtonPCutoff = 89.0;
// Newton for H1: correction tolerance, and a bound far beyond the handful of corrections
// the method needs from Head's starting value.
constexpr double kH1Tolerance = 0.001;
constexpr int kH1MaxCorrections = 100;
// A step closer than 0.2 DS to the trailing edge is stretched to end there.
constexpr double kEndSnap = 0.2;
// No surface needs this many steps; reaching it means the step has collapsed.
constexpr int kMaxSteps = 100000;

bool finite(float v) {
  return std::isfinite(v);
}

// The parts of the shape correlation shared by shapeFromH1 and the Newton inversion.
struct ShapeTerms {
  float P;
  float GB;
  float D;
  float B;
};

// The correlations and the Runge-Kutta stage, inline in the marching stage (the hot loop
// of a case: one call of each per stage); shapeFromH1Log, headRates and rk4Stage wrap
// them.
inline ShapeTerms shapeTerms(float H1, float LRE) {
  const double h1 = H1;
  ShapeTerms t{};
  t.P = f32(std::pow(static_cast<double>(LRE), 1.025 + 0.0196 * h1));
  const double gbExponent = -4.0 * ((h1 - 3.57) * (h1 - 3.57));
  t.GB = gbExponent <= kExpCutoff ? 0.0f : f32(12.9 * std::exp(gbExponent));
  t.D = f32(static_cast<double>(LRE) - t.GB + 10.0);
  const double bExponent = -1.04 * h1;
  t.B = f32(1.425 - 0.019 * h1 + (bExponent <= kExpCutoff ? 0.0 : 34.0 * std::exp(bExponent)));
  if (h1 < 4.0) {
    const double r = 4.0 - h1;
    t.B = f32(t.B + 3.5 * (r * r * r));
  }
  return t;
}

inline float shapeFromTerms(const ShapeTerms& t) {
  if (t.P >= kPCutoff) return t.B;
  return f32(t.B + 91.0 * std::exp(-static_cast<double>(t.P)) / t.D);
}

inline HeadRates headRatesInline(float H, float H1, float TETA, float UEDGE, float DUEDS,
                                 float RETETA) {
  const double h = H;
  const double ue = UEDGE;
  HeadRates r;
  r.CF = f32(0.248 * std::pow(10.0, -0.678 * h) * std::pow(static_cast<double>(RETETA), -0.268));
  const double cf = r.CF;
  r.F1 = f32(0.5 * cf * ue - (h + 1.0) * DUEDS * TETA);
  r.G = f32(((h - 1.0) / h) * std::sqrt(2.0 / cf));
  const double g = (r.G + 1.7) / 6.1;
  const float beta = f32(g * g - 1.81);
  // Equilibrium value of F1 / UEDGE.
  const float YEQ = f32((1.0 + (h + 1.0) * beta / h) * cf / 2.0);
  const float ratio = f32((r.F1 / ue) / YEQ);
  const double rr = ratio;
  const float FR =
      rr < 1.0 ? f32((5.0 - 4.0 * rr) / (3.0 - 2.0 * rr)) : f32(1.0 / (2.0 * rr - 1.0));
  r.F2 = f32(static_cast<double>(H1) * YEQ * (static_cast<double>(FR) - rr) / TETA);
  return r;
}

inline void rungeKuttaStage(float (&Y)[2], const float (&F)[2], RungeKuttaMemory& rk, float DS) {
  rk.m += 1;
  for (int i = 0; i < 2; ++i) {
    const float K = f32(static_cast<double>(F[i]) * DS);
    switch (rk.m) {
      case 2:
        rk.K2[i] = K;
        Y[i] = f32(rk.Y0[i] + static_cast<double>(K) / 2.0);
        break;
      case 3:
        rk.K3[i] = K;
        Y[i] = f32(static_cast<double>(rk.Y0[i]) + K);
        break;
      case 4:
        Y[i] = f32(rk.Y0[i] +
                   (static_cast<double>(rk.K1[i]) + 2.0 * rk.K2[i] + 2.0 * rk.K3[i] + K) / 6.0);
        break;
      default:  // the first stage, and a counter out of its cycle
        rk.Y0[i] = Y[i];
        rk.K1[i] = K;
        Y[i] = f32(rk.Y0[i] + static_cast<double>(K) / 2.0);
        break;
    }
  }
  if (rk.m == 4) {
    rk.m = 0;
  } else if (rk.m > 4 || rk.m < 1) {
    rk.m = 1;
  }
}

}  // namespace

float turbulentStartShape(float RETETA) {
  return f32(1.4754 / std::log10(static_cast<double>(RETETA)) + 0.9698);
}

float shapeFromH1Log(float H1, float LRE) {
  return shapeFromTerms(shapeTerms(H1, LRE));
}

float shapeFromH1(float H1, float RETETA) {
  return shapeFromH1Log(H1, f32(std::log10(static_cast<double>(RETETA))));
}

H1Solution h1FromShape(float H, float RETETA) {
  const float LRE = f32(std::log10(static_cast<double>(RETETA)));
  const double lnLRE = std::log(static_cast<double>(LRE));
  const double h = H;
  H1Solution s;
  s.H1 = h <= 1.6 ? f32(3.3 + 0.8234 * std::pow(h - 1.1, -1.287))
                  : f32(3.3 + 1.5501 * std::pow(h - 0.6778, -3.064));
  for (int i = 0; i < kH1MaxCorrections; ++i) {
    const ShapeTerms t = shapeTerms(s.H1, LRE);
    const double h1 = s.H1;
    float FN;
    float DQ;
    if (t.P < kNewtonPCutoff) {
      const float Q = f32(91.0 * std::exp(-static_cast<double>(t.P)) / t.D);
      FN = f32(static_cast<double>(t.B) + Q - h);
      DQ = f32(Q * (-0.0196 * t.P * lnLRE - 8.0 * (h1 - 3.57) * t.GB / t.D));
    } else {
      FN = f32(static_cast<double>(t.B) - h);
      DQ = 0.0f;
    }
    // dH/dH1 of the correlation, without the cubic term of B below H1 = 4.
    const double bExponent = -1.04 * h1;
    const float DF =
        f32(DQ - (bExponent <= kExpCutoff ? 0.0 : 35.36 * std::exp(bExponent)) - 0.019);
    const float delta = f32(static_cast<double>(FN) / DF);
    s.H1 = f32(h1 - delta);
    if (!finite(s.H1)) return s;
    if (std::fabs(static_cast<double>(delta)) <= kH1Tolerance) {
      s.converged = true;
      return s;
    }
  }
  return s;
}

HeadRates headRates(float H, float H1, float TETA, float UEDGE, float DUEDS, float RETETA) {
  return headRatesInline(H, H1, TETA, UEDGE, DUEDS, RETETA);
}

void rk4Stage(float (&Y)[2], const float (&F)[2], RungeKuttaMemory& rk, float DS) {
  rungeKuttaStage(Y, F, rk, DS);
}

MarchStatus turbulentLayer(BoundaryLayerContext& context) {
  BoundaryLayerContext& c = context;
  SurfaceLayer& L = c.surface;
  const float NU = c.settings.NU;
  const float SSTAG = c.SSTAG;
  const double dir = L.DIR;

  // Step factor, separation memory, and the zone heading.
  const float STEPT = f32(std::max(0.5, 0.125 * c.settings.STEPFAC));
  L.XSEP = 0.0f;
  bool separationFound = false;
  float SSEPARC = 0.0f;
  float HSLOPE = 0.0f;
  if (c.PRCAMLIM) c.camlim.write(blreport::turbulentZoneMessage());
  int n = 0;
  L.PRINTROW = true;
  RungeKuttaMemory rk;

  const auto cannotProceed = [&]() {
    if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
    return MarchStatus::kCannotProceed;
  };
  int interval = kSplineOrder;  // knot interval of the last edge velocity
  const auto takeEdge = [&](const EdgeVelocity& e) {
    L.UEDGE = std::fabs(e.U);
    L.DUEDS = e.DUDS;
  };

  // Steps 2 and 3: the transition point.
  float SA = f32(SSTAG + dir * L.S);
  takeEdge(edgeVelocityAt(c.spline, SA, interval));
  float Y[2];
  Y[0] = f32(static_cast<double>(L.TETA) * L.UEDGE);
  L.RETETA = f32(static_cast<double>(Y[0]) / NU);
  float Hprev = L.H;
  const H1Solution start = h1FromShape(L.H, L.RETETA);
  if (!start.converged) return cannotProceed();
  Y[1] = start.H1;

  float Sstart = L.S;
  float SB = SA;
  float DS = 0.0f;
  float Sprev = 0.0f;
  float prevArc = SA;
  float TAU = 0.0f;
  float TAUprev = 0.0f;
  float UDS = 0.0f;
  float UDSprev = 0.0f;

  enum class StageEnd { kGoOn, kReturn, kFail };
  // One Runge-Kutta stage k at arc length XE, UEDGE and DUEDS already there.
  const auto stage = [&](int k, float XE) -> StageEnd {
    const float H1 = Y[1];
    L.RETETA = f32(static_cast<double>(Y[0]) / NU);
    L.TETA = f32(static_cast<double>(Y[0]) / L.UEDGE);
    const float LRE = f32(std::log10(static_cast<double>(L.RETETA)));
    L.H = shapeFromTerms(shapeTerms(H1, LRE));
    if (!finite(L.H) || !finite(L.TETA)) return StageEnd::kFail;

    if (L.H >= kSeparationH) {
      if (separationFound) {
        // Separated aft of 95 %: H grows linearly from the separation point.
        L.H = f32(std::min(
            kSeparationH + static_cast<double>(HSLOPE) * (static_cast<double>(XE) - SSEPARC),
            kSeparatedMaxH));
      } else {
        if (k == 1 && n == 0) {
          // Already separated at the transition point: no station before it to place
          // the crossing, the separation is the transition point itself.
          SSEPARC = SA;
          HSLOPE = 0.0f;
        } else {
          // H taken linear between the previous station (stage 1) or this step's
          // start (later stages) and this stage.
          const double XA = k == 1 ? prevArc : SA;
          const double HA = Hprev;
          SSEPARC = f32(XA + (kSeparationH - HA) * (XE - XA) / (L.H - HA));
          HSLOPE = f32((L.H - HA) / (XE - XA));
        }
        if (!finite(SSEPARC) || !finite(HSLOPE)) return StageEnd::kFail;
        separationFound = true;
        const ContourPoint at = locateOnContour(c.geometry, SSEPARC);
        c.geral.write(blreport::turbulentSeparationGeral());
        c.geral.write(blreport::turbulentSeparationPosition(), {at.xc, at.panel});
        if (c.PRCAMLIM) {
          c.camlim.write(blreport::turbulentSeparationCamlim());
          c.camlim.write(blreport::locationRow(), {at.panel, at.xc});
        }
        L.XSEP = at.xc;
        if (at.xc <= kSeparationGoOnXc) {
          L.LAYERSTATE = LayerState::kTurbulentSeparation;
          L.H = kSeparationH32;
          if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
          return StageEnd::kReturn;
        }
        c.geral.write(blreport::goOnGeral());
        if (c.PRCAMLIM) c.camlim.write(blreport::goOnCamlim());
      }
    }

    const HeadRates rates = headRatesInline(L.H, H1, L.TETA, L.UEDGE, L.DUEDS, L.RETETA);
    if (!finite(rates.F1) || !finite(rates.F2)) return StageEnd::kFail;

    if (k == 1) {
      // The station at SA.
      const double teta = L.TETA;
      const float DSTAR = f32(teta * L.H);
      Hprev = L.H;
      const float DELTA = f32(teta * H1 + DSTAR);
      UDS = f32(static_cast<double>(DSTAR) * L.UEDGE);
      const float RES = f32(static_cast<double>(Sstart) * L.UEDGE / NU);
      TAU = f32(L.UEDGE * (static_cast<double>(rates.CF) / 2.0) * L.UEDGE);
      if (n != 0 && Sstart != Sprev) {
        const double length = static_cast<double>(Sstart) - Sprev;
        const float DF = f32(length * (static_cast<double>(TAU) + TAUprev) * 0.5);
        const float VWSTEP = f32((static_cast<double>(UDS) - UDSprev) / length);
        distributeStep(c, DF, n, VWSTEP, prevArc, SA);
      }
      if (L.PRINTROW) {
        const ContourPoint at = locateOnContour(c.geometry, SA);
        if (c.PRCAMLIM) {
          c.camlim.write(blreport::turbulentRow(), {at.panel, at.xc, Sstart, rates.CF, DSTAR,
                                                    L.TETA, DELTA, L.H, rates.G, RES, L.RETETA});
        }
        storeStation(L, NU, at.xc, rates.CF);
        L.PRINTROW = false;
        if (L.ENDREACHED) {
          if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
          return StageEnd::kReturn;
        }
      }
    }
    const float F[2] = {rates.F1, rates.F2};
    rungeKuttaStage(Y, F, rk, DS);
    return StageEnd::kGoOn;
  };

  for (;;) {
    // The step, stretched to end at the trailing edge when less than 0.2 DS
    // would remain.
    DS = f32(static_cast<double>(STEPT) * L.TETA);
    L.S = f32(static_cast<double>(Sstart) + DS);
    if (L.S > L.SEND || std::fabs(static_cast<double>(L.SEND) - L.S) < kEndSnap * DS) {
      L.S = L.SEND;
      DS = f32(static_cast<double>(L.SEND) - Sstart);
    }
    if (!(L.S > Sstart) || n >= kMaxSteps) return cannotProceed();
    SB = f32(SSTAG + dir * L.S);

    // The four stages at SA, the midpoint (twice) and SB. The edge velocities of the
    // midpoint and of SB do not depend on the stages, so they are evaluated first, where
    // the processor can overlap them with the first stage.
    const float XM = f32((static_cast<double>(SA) + SB) / 2.0);
    const EdgeVelocity atMid = edgeVelocityAt(c.spline, XM, interval);
    const EdgeVelocity atEnd = edgeVelocityAt(c.spline, SB, interval);
    float XE = SA;
    for (int k = 1; k <= 4; ++k) {
      if (k == 2) {
        XE = XM;
        takeEdge(atMid);
      } else if (k == 4) {
        XE = SB;
        takeEdge(atEnd);
      }
      switch (stage(k, XE)) {
        case StageEnd::kGoOn:
          break;
        case StageEnd::kReturn:
          return MarchStatus::kCompleted;
        case StageEnd::kFail:
          return cannotProceed();
      }
    }

    // The end of this step is the start of the next.
    TAUprev = TAU;
    Sprev = Sstart;
    UDSprev = UDS;
    prevArc = SA;
    SA = SB;
    Sstart = L.S;
    ++n;

    // The trailing-edge station, with UEDGE and DUEDS of the last stage.
    if (L.S == L.SEND) {
      L.ENDREACHED = true;
      L.PRINTROW = true;
      switch (stage(1, SA)) {
        case StageEnd::kGoOn:
        case StageEnd::kReturn:
          return MarchStatus::kCompleted;
        case StageEnd::kFail:
          return cannotProceed();
      }
    }
  }
}

}  // namespace airfoil
