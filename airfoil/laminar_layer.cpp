// Thwaites' laminar integral method with the transition and laminar-separation tests.
#include "airfoil/laminar_layer.h"

#include <cmath>

#include "airfoil/coefficients.h"
#include "airfoil/velocity_spline.h"

namespace airfoil {

namespace {

// Hiemenz' plane stagnation-point flow: TETA sqrt(a / NU) = 0.292 for U = a s, with
// H = 2.21 and the wall-shear parameter l = 0.360328.
constexpr double kHiemenzTheta = 0.292;
constexpr float kHiemenzH = 2.21f;
constexpr float kHiemenzShear = 0.360328f;
// The stagnation-point solution is kept while dU/ds stays within 1 % of its value there.
constexpr double kGradientChange = 0.01;
// Thwaites' quadrature constant: TETA^2 UEDGE^6 = 0.45 NU integral of UEDGE^5 ds.
constexpr double kThwaitesConstant = 0.45;
// Upper end of the correlations in LAMBDA (strong acceleration).
constexpr double kLambdaLimit = 0.25;
// Laminar separation: LAMBDA at or below -0.09, or l(LAMBDA) <= 0; the l correlation
// for LAMBDA <= 0 vanishes at -0.0898047, where H = 3.544312.
constexpr double kSeparationLambda = -0.09;
constexpr double kZeroShearLambda = -0.0898047;
constexpr float kSeparationH = 3.544312f;
// Skin friction reported at the stagnation point, where UEDGE = 0.
constexpr float kStagnationCF = 1.0e30f;
// Range of the Cebeci & Smith criterion and of the H-Rex method.
constexpr double kCebeciSmithMinRes = 100000.0;
constexpr double kHRexMinH = 2.1;
// RX of a test that is not used.
constexpr float kNoTransitionRx = 1.0e30f;
// No surface needs this many steps (about 40 panels, steps of TETA STEPFAC); reaching it
// means the step has collapsed.
constexpr int kMaxStations = 100000;

bool imposedOn(int ITRANS, int DIR) {
  return ITRANS == 4 || (ITRANS == 3 && DIR < 0) || (ITRANS == 2 && DIR > 0);
}

bool finite(float v) {
  return std::isfinite(v);
}

}  // namespace

TransitionVerdict transitionCriterion(float& H, float RES, float RETETA, int ITRANS,
                                      TransitionMemory& memory) {
  TransitionMemory& m = memory;
  const double res = RES;
  float RXCS = kNoTransitionRx;
  float RXHR = kNoTransitionRx;
  bool fired = false;
  if (ITRANS >= 1) {
    // Cebeci & Smith: RETETA against 1.174 (1 + 22400 / RES) RES^0.46.
    const float CRIT = f32(1.174 * (1.0 + 22400.0 / res) * std::pow(res, 0.46));
    if (res < kCebeciSmithMinRes || RETETA < CRIT) {
      m.CRITPREV = CRIT;
    } else {
      fired = true;
      // RETETA and CRIT, both linear in RES, meet at RXCS.
      const double den =
          (static_cast<double>(CRIT) - m.CRITPREV) - (static_cast<double>(RETETA) - m.RETPREV);
      RXCS =
          f32(m.RESPREV + (res - m.RESPREV) * (static_cast<double>(m.RETPREV) - m.CRITPREV) / den);
      if (den == 0.0 || !finite(RXCS)) RXCS = RES;
    }
  } else {
    // H-Rex: log10 RES against a cubic limit in H.
    const double h = H;
    const float CH = f32(((3.3819 * h - 26.7538) * h + 64.8066) * h - 40.4557);
    const float LR = f32(std::log10(res));
    if (h < kHRexMinH || LR < CH) {
      m.LRPREV = LR;
      m.CHPREV = CH;
    } else {
      fired = true;
      // log10 RES and the limit, both linear, meet at LT.
      const double den =
          (static_cast<double>(LR) - m.LRPREV) - (static_cast<double>(CH) - m.CHPREV);
      const float LT = f32(m.LRPREV + (static_cast<double>(LR) - m.LRPREV) *
                                          (static_cast<double>(m.CHPREV) - m.LRPREV) / den);
      RXHR = f32(std::pow(10.0, static_cast<double>(LT)));
      if (den == 0.0 || !finite(RXHR)) RXHR = RES;
    }
  }
  if (!fired) {
    m.HPREV = H;
    m.RESPREV = RES;
    m.RETPREV = RETETA;
    return {};
  }
  TransitionVerdict verdict;
  verdict.found = true;
  if (RXHR < RXCS) {
    verdict.RX = RXHR;
    verdict.kind = TransitionKind::kHRex;
  } else {
    verdict.RX = RXCS;
    verdict.kind = TransitionKind::kCebeciSmith;
  }
  const double den = res - m.RESPREV;
  if (den != 0.0) {
    const float h = f32(m.HPREV + (static_cast<double>(verdict.RX) - m.RESPREV) *
                                      (static_cast<double>(H) - m.HPREV) / den);
    if (finite(h)) H = h;
  }
  return verdict;
}

ThwaitesCorrelation thwaitesCorrelation(float LAMBDA) {
  const double lambda = LAMBDA;
  ThwaitesCorrelation t;
  if (lambda > 0.0) {
    t.H = f32(2.61 - 3.75 * lambda + 5.24 * (lambda * lambda));
    t.LSHEAR = f32(0.22 + 1.57 * lambda - 1.8 * (lambda * lambda));
  } else {
    t.H = f32(2.088 + 0.0731 / (lambda + 0.14));
    t.LSHEAR = f32(0.22 + 1.402 * lambda + 0.018 * lambda / (lambda + 0.107));
  }
  return t;
}

float laminarSeparationDistance(float Sprev, float DS, float LSHEARprev, float LSHEAR,
                                float LAMBDAprev, float LAMBDA) {
  if (LSHEAR < 0.0f) {
    return f32(Sprev + DS * (0.0 - LSHEARprev) / (static_cast<double>(LSHEAR) - LSHEARprev));
  }
  return f32(Sprev +
             DS * (kZeroShearLambda - LAMBDAprev) / (static_cast<double>(LAMBDA) - LAMBDAprev));
}

bool laminarSeparationWins(bool transitionFound, float STR, float SSEP) {
  return !(transitionFound && SSEP > STR);
}

MarchStatus laminarLayer(BoundaryLayerContext& context) {
  BoundaryLayerContext& c = context;
  SurfaceLayer& L = c.surface;
  const float NU = c.settings.NU;
  const float STEPFAC = c.settings.STEPFAC;
  const float SSTAG = c.SSTAG;
  const double dir = L.DIR;
  const bool imposed = imposedOn(c.settings.ITRANS, L.DIR);

  // The stagnation point, station 0.
  L.S = 0.0f;
  L.SARC = SSTAG;
  L.LAYERSTATE = LayerState::kLaminar;
  L.PRINTROW = true;
  float STR = 0.0f;
  bool transitionFound = false;
  int n = 0;
  bool THWAITESON = false;
  bool criterionTested = false;  // transitionCriterion has seen a station of this surface
  float SARCprev = SSTAG;
  float Sprev = 0.0f;
  float DS = 0.0f;
  float I = 0.0f;
  float LAMBDA = 0.0f;
  float LSHEAR = 0.0f;
  float RES = 0.0f;
  float RX = 0.0f;
  float UE5 = 0.0f;
  TransitionKind TRKIND = TransitionKind::kNone;
  float DUEDSprev = 0.0f;
  float LAMBDAprev = 0.0f;
  float LSHEARprev = 0.0f;
  float RESprev = 0.0f;
  float TAUprev = 0.0f;
  float TETAprev = 0.0f;
  float UE5prev = 0.0f;
  float UDSprev = 0.0f;
  if (c.PRCAMLIM) c.camlim.write(blreport::camlimHeader());

  const auto cannotProceed = [&]() {
    if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
    L.ENDREACHED = true;
    return MarchStatus::kCannotProceed;
  };
  int interval = kSplineOrder;  // knot interval of the last edge velocity
  const auto edgeSpeed = [&](float sarc) { return std::fabs(interpolantValue(c.spline, sarc, 0)); };

  for (;;) {
    // Edge velocity and its streamwise gradient.
    const EdgeVelocity e = edgeVelocityAt(c.spline, L.SARC, interval);
    L.UEDGE = n == 0 ? 0.0f : std::fabs(e.U);
    L.DUEDS = e.DUDS;
    // The stagnation-point solution needs an accelerating flow there.
    if (n == 0 && !(L.DUEDS > 0.0f)) return cannotProceed();

    // Keep the stagnation-point gradient until dU/ds departs from it by 1 %.
    if (!THWAITESON && n >= 1) {
      if (n >= 2 &&
          std::fabs((static_cast<double>(L.DUEDS) - DUEDSprev) / DUEDSprev) > kGradientChange) {
        THWAITESON = true;
      } else {
        L.DUEDS = DUEDSprev;
      }
    }

    // Momentum thickness.
    const double u = L.UEDGE;
    if (THWAITESON) {
      UE5 = f32(u * u * u * u * u);
      I = f32(I + kThwaitesConstant * NU * (static_cast<double>(UE5) + UE5prev) * DS / 2.0);
      L.TETA = f32(std::sqrt(static_cast<double>(I)) / (u * u * u));
    } else {
      L.TETA = f32(kHiemenzTheta * std::sqrt(static_cast<double>(NU) / L.DUEDS));
      L.H = kHiemenzH;
      LSHEAR = kHiemenzShear;
    }

    // Reynolds numbers of the station and Thwaites' pressure-gradient parameter.
    const double teta = L.TETA;
    RES = f32(static_cast<double>(L.S) * u / NU);
    L.RETETA = f32(teta * u / NU);
    LAMBDA = f32(teta * teta * L.DUEDS / NU);
    if (!finite(L.TETA) || !finite(LAMBDA) || !finite(RES) || !finite(L.RETETA)) {
      return cannotProceed();
    }

    if (THWAITESON) {
      const double lambda = LAMBDA;
      // Range limit of the correlations, placed where LAMBDA passes 0.25.
      if (lambda >= kLambdaLimit) {
        const float SLIM = f32(Sprev + (kLambdaLimit - LAMBDAprev) * DS / (lambda - LAMBDAprev));
        if (!finite(SLIM)) return cannotProceed();
        L.SARC = f32(SSTAG + dir * SLIM);
        c.geral.write(blreport::thwaitesLimitGeral());
        if (c.PRCAMLIM) {
          const ContourPoint at = locateOnContour(c.geometry, L.SARC);
          c.camlim.write(blreport::thwaitesLimitCamlim());
          c.camlim.write(blreport::locationRow(), {at.panel, at.xc});
        }
        L.ENDREACHED = true;
        L.LAYERSTATE = LayerState::kThwaitesLimit;
        if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
        return MarchStatus::kCompleted;
      }

      // Thwaites' correlations for H and l(LAMBDA).
      const ThwaitesCorrelation correlation = thwaitesCorrelation(LAMBDA);
      L.H = correlation.H;
      LSHEAR = correlation.LSHEAR;

      // Transition, imposed or free.
      if (imposed) {
        if (L.S >= L.STRF) {
          transitionFound = true;
          TRKIND = TransitionKind::kImposed;
          STR = L.STRF;
          L.UEDGE = edgeSpeed(f32(SSTAG + dir * L.STRF));
          RX = f32(static_cast<double>(L.UEDGE) * L.STRF / NU);
        }
      } else {
        const float Htested = L.H;
        const TransitionVerdict verdict =
            transitionCriterion(L.H, RES, L.RETETA, c.settings.ITRANS, c.memory);
        if (verdict.found) {
          transitionFound = true;
          TRKIND = verdict.kind;
          if (!criterionTested) {
            // The criterion's memory belongs to another surface or pass: with no tested
            // station before this one on the surface, the transition is placed here.
            L.H = Htested;
            RX = RES;
            STR = L.S;
          } else {
            RX = verdict.RX;
            // Linear in RES between the previous and this station.
            const double den = static_cast<double>(RES) - RESprev;
            STR = den != 0.0 ? f32(Sprev + (static_cast<double>(RX) - RESprev) * DS / den) : L.S;
          }
        }
        criterionTested = true;
      }

      // Laminar separation, where l passes 0 or LAMBDA passes -0.0898047.
      bool separation = false;
      float SSEP = 0.0f;
      if (LSHEAR <= 0.0f || lambda <= kSeparationLambda) {
        SSEP = laminarSeparationDistance(Sprev, DS, LSHEARprev, LSHEAR, LAMBDAprev, LAMBDA);
        if (!finite(SSEP)) return cannotProceed();
        separation = laminarSeparationWins(transitionFound, STR, SSEP);
      }

      if (separation) {
        // Transition is assumed at the laminar separation point.
        L.SARC = f32(SSTAG + dir * SSEP);
        const ContourPoint at = locateOnContour(c.geometry, L.SARC);
        c.geral.write(blreport::laminarSeparationGeral());
        c.geral.write(blreport::locationRow(), {at.panel, at.xc});
        (L.DIR < 0 ? c.results.XLSEPINT : c.results.XLSEPEXT) = at.xc;
        if (c.PRCAMLIM) {
          c.camlim.write(blreport::laminarSeparationCamlim());
          c.camlim.write(blreport::locationRow(), {at.panel, at.xc});
          c.camlim.write(blreport::transitionAssumedMessage());
        }
        STR = SSEP;
        TRKIND = TransitionKind::kLaminarSeparation;
        L.UEDGE = edgeSpeed(L.SARC);
        L.H = kSeparationH;
        LSHEAR = 0.0f;
        RES = f32(static_cast<double>(STR) * L.UEDGE / NU);
      } else if (transitionFound) {
        // The transition point inside the step.
        LSHEAR = f32(LSHEARprev + (static_cast<double>(STR) - Sprev) *
                                      (static_cast<double>(LSHEAR) - LSHEARprev) / DS);
        if (STR != 0.0f) L.UEDGE = f32(static_cast<double>(RX) * NU / STR);
        RES = RX;
        L.SARC = f32(SSTAG + dir * STR);
        if (c.PRCAMLIM) {
          if (TRKIND == TransitionKind::kHRex) c.camlim.write(blreport::hrexMessage());
          if (TRKIND == TransitionKind::kCebeciSmith) {
            c.camlim.write(blreport::cebeciSmithMessage());
          }
        }
      }
      if (separation || transitionFound) {
        // The layer turns turbulent at the point found.
        L.LAYERSTATE = LayerState::kTransition;
        L.PRINTROW = true;
        L.S = STR;
        L.STRF = L.SARC;
        L.TETA = f32(TETAprev + (static_cast<double>(STR) - Sprev) *
                                    (static_cast<double>(L.TETA) - TETAprev) / DS);
        L.RETETA = f32(static_cast<double>(L.UEDGE) * L.TETA / NU);
        if (!finite(L.TETA) || !finite(L.UEDGE) || !finite(L.RETETA) || !finite(LSHEAR)) {
          return cannotProceed();
        }
      }
    }

    // The station.
    const float DSTAR = f32(static_cast<double>(L.TETA) * L.H);
    const float UDS = f32(static_cast<double>(L.UEDGE) * DSTAR);
    float CF = kStagnationCF;
    float TAU = 0.0f;
    if (n >= 1) {
      const double ue = L.UEDGE;
      CF = f32(2.0 * NU * LSHEAR / (ue * L.TETA));
      TAU = f32(0.5 * CF * (ue * ue));
      const float VWSTEP = f32((static_cast<double>(UDS) - UDSprev) / DS);
      const float DF = f32((static_cast<double>(TAU) + TAUprev) * DS * 0.5);
      if (!finite(CF) || !finite(VWSTEP) || !finite(DF)) return cannotProceed();
      if (L.SARC != SARCprev) distributeStep(c, DF, n, VWSTEP, SARCprev, L.SARC);
    }
    if (L.LAYERSTATE == LayerState::kTransition) {
      const ContourPoint at = locateOnContour(c.geometry, L.SARC);
      c.geral.write(blreport::locationRow(), {at.panel, at.xc});
    }
    if (L.PRINTROW) {
      L.PRINTROW = false;
      const ContourPoint at = locateOnContour(c.geometry, L.SARC);
      if (c.PRCAMLIM) {
        c.camlim.write(blreport::laminarRow(),
                       {at.panel, at.xc, L.S, CF, DSTAR, L.TETA, L.H, RES, L.RETETA});
      }
      storeStation(L, NU, at.xc, CF);
    }
    if (L.S == L.SEND) {
      L.ENDREACHED = true;
      if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
      return MarchStatus::kCompleted;
    }
    if (L.LAYERSTATE == LayerState::kTransition) return MarchStatus::kCompleted;

    // Next step, DS = TETA STEPFAC, stretched to end at the trailing edge when less
    // than a tenth of a step would remain.
    Sprev = L.S;
    SARCprev = L.SARC;
    DS = f32(static_cast<double>(L.TETA) * STEPFAC);
    L.S = f32(static_cast<double>(L.S) + DS);
    L.SARC = f32(SSTAG + dir * L.S);
    if (L.S > L.SEND || std::fabs(static_cast<double>(L.SEND) - L.S) < 0.1 * DS) {
      L.S = L.SEND;
      L.ENDREACHED = true;
      L.PRINTROW = true;
      L.SARC = f32(SSTAG + dir * L.SEND);
      DS = f32(static_cast<double>(L.SEND) - Sprev);
    }
    if (!(L.S > Sprev) || n >= kMaxStations) return cannotProceed();

    DUEDSprev = L.DUEDS;
    LAMBDAprev = LAMBDA;
    LSHEARprev = LSHEAR;
    RESprev = RES;
    TAUprev = TAU;
    TETAprev = L.TETA;
    UE5prev = f32(u * u * u * u * u);
    UDSprev = UDS;
    I = f32((u * u * u * u * u * u) * (teta * teta));
    ++n;
  }
}

}  // namespace airfoil
