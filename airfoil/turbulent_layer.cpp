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

namespace {

// One reported station of the turbulent march (the start of a Runge-Kutta step), as
// stored.
struct TurbulentStation {
  float S = 0.0f;     // distance from the stagnation point [% chord]
  float SARC = 0.0f;  // arc length, SSTAG + DIR S [% chord]
  float H = 0.0f;     // shape factor DSTAR / TETA
  float TAU = 0.0f;   // wall shear 0.5 CF UEDGE^2 [free-stream speed^2]
  float UDS = 0.0f;   // UEDGE DSTAR [% chord x free-stream speed]
};

// How a Runge-Kutta stage ended.
enum class StageEnd {
  kGoOn,    // the stage moved the marched variables on
  kReturn,  // the surface ended (separation ahead of 95 %, or the trailing-edge station)
  kFail,    // a quantity is not finite
};

// The turbulent march of one surface as named steps: the stations `now` (start of the
// step in progress) and `previous`, and the stage state of the surface record
// (c.surface: UEDGE, DUEDS, TETA, H, RETETA of the stage in progress).
class TurbulentMarch {
 public:
  explicit TurbulentMarch(BoundaryLayerContext& context)
      : c_(context),
        L_(context.surface),
        NU_(context.settings.NU),
        SSTAG_(context.SSTAG),
        dir_(context.surface.DIR),
        STEPT_(f32(std::max(0.5, 0.125 * context.settings.STEPFAC))) {}

  MarchStatus run() {
    L_.XSEP = 0.0f;
    if (c_.PRCAMLIM) c_.camlim.write(blreport::turbulentZoneMessage());
    L_.PRINTROW = true;
    if (!startAtTransition()) return cannotProceed();
    for (;;) {
      if (!stepLength()) return cannotProceed();
      switch (rungeKuttaStep()) {
        case StageEnd::kGoOn:
          break;
        case StageEnd::kReturn:
          return MarchStatus::kCompleted;
        case StageEnd::kFail:
          return cannotProceed();
      }
      // The end of this step is the start of the next.
      previous_ = now_;
      now_.SARC = SB_;
      now_.S = L_.S;
      ++n_;
      if (L_.S == L_.SEND) return trailingEdgeStation();
    }
  }

 private:
  // The transition point: UEDGE TETA from the laminar TETA, H1 from the starting H.
  // False when Newton for H1 fails.
  bool startAtTransition() {
    now_.S = L_.S;
    now_.SARC = f32(SSTAG_ + dir_ * L_.S);
    now_.H = L_.H;
    previous_.SARC = now_.SARC;
    takeEdge(edgeVelocityAt(c_.spline, now_.SARC, interval_));
    Y_[0] = f32(static_cast<double>(L_.TETA) * L_.UEDGE);
    L_.RETETA = f32(static_cast<double>(Y_[0]) / NU_);
    const H1Solution start = h1FromShape(L_.H, L_.RETETA);
    if (!start.converged) return false;
    Y_[1] = start.H1;
    return true;
  }

  // The step max(0.5, STEPFAC / 8) TETA, stretched to end at the trailing edge when
  // less than 0.2 DS would remain; false when it does not advance.
  bool stepLength() {
    DS_ = f32(static_cast<double>(STEPT_) * L_.TETA);
    L_.S = f32(static_cast<double>(now_.S) + DS_);
    if (L_.S > L_.SEND || std::fabs(static_cast<double>(L_.SEND) - L_.S) < kEndSnap * DS_) {
      L_.S = L_.SEND;
      DS_ = f32(static_cast<double>(L_.SEND) - now_.S);
    }
    if (!(L_.S > now_.S) || n_ >= kMaxSteps) return false;
    SB_ = f32(SSTAG_ + dir_ * L_.S);
    return true;
  }

  // The four stages at SA, the midpoint (twice) and SB. The edge velocities of the
  // midpoint and of SB do not depend on the stages, so they are evaluated first, where
  // the processor can overlap them with the first stage.
  StageEnd rungeKuttaStep() {
    const float XM = f32((static_cast<double>(now_.SARC) + SB_) / 2.0);
    const EdgeVelocity atMid = edgeVelocityAt(c_.spline, XM, interval_);
    const EdgeVelocity atEnd = edgeVelocityAt(c_.spline, SB_, interval_);
    float XE = now_.SARC;
    for (int k = 1; k <= 4; ++k) {
      if (k == 2) {
        XE = XM;
        takeEdge(atMid);
      } else if (k == 4) {
        XE = SB_;
        takeEdge(atEnd);
      }
      const StageEnd end = stage(k, XE);
      if (end != StageEnd::kGoOn) return end;
    }
    return StageEnd::kGoOn;
  }

  // The trailing-edge station, with UEDGE and DUEDS of the last stage.
  MarchStatus trailingEdgeStation() {
    L_.ENDREACHED = true;
    L_.PRINTROW = true;
    return stage(1, now_.SARC) == StageEnd::kFail ? cannotProceed() : MarchStatus::kCompleted;
  }

  // One Runge-Kutta stage k at arc length XE, UEDGE and DUEDS already there.
  StageEnd stage(int k, float XE) {
    const float H1 = Y_[1];
    L_.RETETA = f32(static_cast<double>(Y_[0]) / NU_);
    L_.TETA = f32(static_cast<double>(Y_[0]) / L_.UEDGE);
    const float LRE = f32(std::log10(static_cast<double>(L_.RETETA)));
    L_.H = shapeFromTerms(shapeTerms(H1, LRE));
    if (!finite(L_.H) || !finite(L_.TETA)) return StageEnd::kFail;
    if (L_.H >= kSeparationH) {
      const StageEnd end = separation(k, XE);
      if (end != StageEnd::kGoOn) return end;
    }
    const HeadRates rates = headRatesInline(L_.H, H1, L_.TETA, L_.UEDGE, L_.DUEDS, L_.RETETA);
    if (!finite(rates.F1) || !finite(rates.F2)) return StageEnd::kFail;
    if (k == 1 && reportStation(rates, H1)) return StageEnd::kReturn;
    const float F[2] = {rates.F1, rates.F2};
    rungeKuttaStage(Y_, F, rk_, DS_);
    return StageEnd::kGoOn;
  }

  // H has reached 2.4 at stage k (arc length XE). The first time, the separation point
  // is placed with H linear from the last station and reported; ahead of 95 % of the
  // chord the surface ends there. Once separated aft of 95 %, H grows linearly from it.
  StageEnd separation(int k, float XE) {
    if (separationFound_) {
      L_.H = f32(std::min(
          kSeparationH + static_cast<double>(HSLOPE_) * (static_cast<double>(XE) - SSEPARC_),
          kSeparatedMaxH));
      return StageEnd::kGoOn;
    }
    if (k == 1 && n_ == 0) {
      // Already separated at the transition point: no station before it to place the
      // crossing, the separation is the transition point itself.
      SSEPARC_ = now_.SARC;
      HSLOPE_ = 0.0f;
    } else {
      // H taken linear between the last station reported (the previous one at stage 1,
      // this step's start at later stages) and this stage.
      const TurbulentStation& last = k == 1 ? previous_ : now_;
      const double XA = last.SARC;
      const double HA = last.H;
      SSEPARC_ = f32(XA + (kSeparationH - HA) * (XE - XA) / (L_.H - HA));
      HSLOPE_ = f32((L_.H - HA) / (XE - XA));
    }
    if (!finite(SSEPARC_) || !finite(HSLOPE_)) return StageEnd::kFail;
    separationFound_ = true;
    const ContourPoint at = locateOnContour(c_.geometry, SSEPARC_);
    c_.geral.write(blreport::turbulentSeparationGeral());
    c_.geral.write(blreport::turbulentSeparationPosition(), {at.xc, at.panel});
    if (c_.PRCAMLIM) {
      c_.camlim.write(blreport::turbulentSeparationCamlim());
      c_.camlim.write(blreport::locationRow(), {at.panel, at.xc});
    }
    L_.XSEP = at.xc;
    if (at.xc <= kSeparationGoOnXc) {
      L_.LAYERSTATE = LayerState::kTurbulentSeparation;
      L_.H = kSeparationH32;
      if (c_.PRCAMLIM) c_.camlim.write(blreport::tableBottom());
      return StageEnd::kReturn;
    }
    c_.geral.write(blreport::goOnGeral());
    if (c_.PRCAMLIM) c_.camlim.write(blreport::goOnCamlim());
    return StageEnd::kGoOn;
  }

  // The station at the start of the step (stage 1): wall shear and UEDGE DSTAR, the
  // previous step handed to distributeStep, the CAMLIM row and the station store when
  // the step passed a panel end. True when the surface ends here (trailing edge).
  bool reportStation(const HeadRates& rates, float H1) {
    const double teta = L_.TETA;
    const float DSTAR = f32(teta * L_.H);
    now_.H = L_.H;
    const float DELTA = f32(teta * H1 + DSTAR);
    now_.UDS = f32(static_cast<double>(DSTAR) * L_.UEDGE);
    const float RES = f32(static_cast<double>(now_.S) * L_.UEDGE / NU_);
    now_.TAU = f32(L_.UEDGE * (static_cast<double>(rates.CF) / 2.0) * L_.UEDGE);
    if (n_ != 0 && now_.S != previous_.S) {
      const double length = static_cast<double>(now_.S) - previous_.S;
      const float DF = f32(length * (static_cast<double>(now_.TAU) + previous_.TAU) * 0.5);
      const float VWSTEP = f32((static_cast<double>(now_.UDS) - previous_.UDS) / length);
      distributeStep(c_, DF, n_, VWSTEP, previous_.SARC, now_.SARC);
    }
    if (!L_.PRINTROW) return false;
    const ContourPoint at = locateOnContour(c_.geometry, now_.SARC);
    if (c_.PRCAMLIM) {
      c_.camlim.write(blreport::turbulentRow(), {at.panel, at.xc, now_.S, rates.CF, DSTAR, L_.TETA,
                                                 DELTA, L_.H, rates.G, RES, L_.RETETA});
    }
    storeStation(L_, NU_, at.xc, rates.CF);
    L_.PRINTROW = false;
    if (!L_.ENDREACHED) return false;
    if (c_.PRCAMLIM) c_.camlim.write(blreport::tableBottom());
    return true;
  }

  void takeEdge(const EdgeVelocity& e) {
    L_.UEDGE = std::fabs(e.U);
    L_.DUEDS = e.DUDS;
  }

  // The table is closed.
  MarchStatus cannotProceed() {
    if (c_.PRCAMLIM) c_.camlim.write(blreport::tableBottom());
    return MarchStatus::kCannotProceed;
  }

  BoundaryLayerContext& c_;
  SurfaceLayer& L_;
  const float NU_;
  const float SSTAG_;
  const double dir_;
  const float STEPT_;            // step factor on TETA
  int interval_ = kSplineOrder;  // knot interval of the last edge velocity
  int n_ = 0;                    // steps completed
  float DS_ = 0.0f;              // length of the step in progress [% chord]
  float SB_ = 0.0f;              // arc length of the end of the step in progress [% chord]
  float Y_[2] = {0.0f, 0.0f};    // the marched variables UEDGE TETA and H1
  RungeKuttaMemory rk_;
  bool separationFound_ = false;
  float SSEPARC_ = 0.0f;  // arc length of the separation point found [% chord]
  float HSLOPE_ = 0.0f;   // dH/ds at the separation [1 / % chord]
  TurbulentStation now_;
  TurbulentStation previous_;
};

}  // namespace

MarchStatus turbulentLayer(BoundaryLayerContext& context) {
  return TurbulentMarch(context).run();
}

}  // namespace airfoil
