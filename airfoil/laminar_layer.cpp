// Thwaites' laminar integral method with the transition and laminar-separation tests.
#include "airfoil/laminar_layer.h"

#include <cmath>
#include <optional>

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

namespace {

// One station of the laminar march, every quantity as stored (32-bit reals).
struct LaminarStation {
  float S = 0.0f;       // distance from the stagnation point [% chord]
  float SARC = 0.0f;    // arc length, SSTAG + DIR S [% chord]
  float DS = 0.0f;      // length of the step that ends here [% chord], 0 at the stagnation point
  float UEDGE = 0.0f;   // |U(SARC)| [free-stream speed], 0 at the stagnation point
  float DUEDS = 0.0f;   // dU/ds taken for the correlations [free-stream speed / % chord]
  float UE5 = 0.0f;     // UEDGE^5, the integrand of Thwaites' quadrature
  float I = 0.0f;       // Thwaites' quadrature TETA^2 UEDGE^6 [% chord^2]
  float TETA = 0.0f;    // momentum thickness [% chord]
  float H = 0.0f;       // shape factor DSTAR / TETA
  float LAMBDA = 0.0f;  // Thwaites' parameter TETA^2 (dU/ds) / NU
  float LSHEAR = 0.0f;  // Thwaites' shear parameter l = (TETA / UEDGE) dU/dy at the wall
  float RES = 0.0f;     // UEDGE S / NU
  float RETETA = 0.0f;  // UEDGE TETA / NU
  float UDS = 0.0f;     // UEDGE DSTAR [% chord x free-stream speed]
  float TAU = 0.0f;     // wall shear 0.5 CF UEDGE^2 [free-stream speed^2], 0 at station 0
};

// A transition found in the march: where, and by which test.
struct TransitionPoint {
  bool found = false;
  float STR = 0.0f;  // distance of the transition point from the stagnation point [% chord]
  float RX = 0.0f;   // UEDGE S / NU there
  TransitionKind kind = TransitionKind::kNone;
};

// The laminar march of one surface as named steps over the current station `now` and
// the previous one; the surface record (c.surface) is given the current station's
// quantities before anything reads them and on every way out.
class LaminarMarch {
 public:
  explicit LaminarMarch(BoundaryLayerContext& context)
      : c_(context),
        L_(context.surface),
        NU_(context.settings.NU),
        STEPFAC_(context.settings.STEPFAC),
        SSTAG_(context.SSTAG),
        dir_(context.surface.DIR),
        imposed_(imposedOn(context.settings.ITRANS, context.surface.DIR)) {}

  MarchStatus run() {
    startAtStagnation();
    for (;;) {
      if (const std::optional<MarchStatus> end = station()) return *end;
      if (const std::optional<MarchStatus> end = advance()) return *end;
    }
  }

 private:
  // The stagnation point, station 0.
  void startAtStagnation() {
    now_.S = 0.0f;
    now_.SARC = SSTAG_;
    previous_.SARC = SSTAG_;
    L_.LAYERSTATE = LayerState::kLaminar;
    L_.PRINTROW = true;
    publish();
    if (c_.PRCAMLIM) c_.camlim.write(blreport::camlimHeader());
  }

  // Everything of the station at now_.S; returns how the march ends when it ends here.
  std::optional<MarchStatus> station() {
    edgeFlow();
    // The stagnation-point solution needs an accelerating flow there.
    if (n_ == 0 && !(now_.DUEDS > 0.0f)) return cannotProceed();
    holdStagnationGradient();
    momentumThickness();
    if (!layerParameters()) return cannotProceed();
    if (thwaitesOn_) {
      if (static_cast<double>(now_.LAMBDA) >= kLambdaLimit) return thwaitesLimit();
      const ThwaitesCorrelation correlation = thwaitesCorrelation(now_.LAMBDA);
      now_.H = correlation.H;
      now_.LSHEAR = correlation.LSHEAR;
      if (imposed_) {
        imposedTransition();
      } else {
        freeTransition();
      }
      const std::optional<float> SSEP = laminarSeparation();
      if (SSEP && !finite(*SSEP)) return cannotProceed();
      if (SSEP) {
        separateAt(*SSEP);
      } else if (transition_.found) {
        moveToTransitionPoint();
      }
      if ((SSEP || transition_.found) && !turnTurbulent()) return cannotProceed();
    }
    return reportStation();
  }

  // Edge velocity and its streamwise gradient at the station.
  void edgeFlow() {
    const EdgeVelocity e = edgeVelocityAt(c_.spline, now_.SARC, interval_);
    now_.UEDGE = n_ == 0 ? 0.0f : std::fabs(e.U);
    now_.DUEDS = e.DUDS;
  }

  // Keeps the stagnation-point gradient until dU/ds departs from it by 1 %; from then on
  // Thwaites' quadrature holds for the rest of the surface.
  void holdStagnationGradient() {
    if (thwaitesOn_ || n_ < 1) return;
    if (n_ >= 2 && std::fabs((static_cast<double>(now_.DUEDS) - previous_.DUEDS) /
                             previous_.DUEDS) > kGradientChange) {
      thwaitesOn_ = true;
    } else {
      now_.DUEDS = previous_.DUEDS;
    }
  }

  // TETA by Thwaites' quadrature (trapezoidal), or by Hiemenz near the stagnation point.
  void momentumThickness() {
    const double u = now_.UEDGE;
    now_.UE5 = f32(u * u * u * u * u);
    if (thwaitesOn_) {
      now_.I =
          f32(previous_.I + kThwaitesConstant * NU_ *
                                (static_cast<double>(now_.UE5) + previous_.UE5) * now_.DS / 2.0);
      now_.TETA = f32(std::sqrt(static_cast<double>(now_.I)) / (u * u * u));
    } else {
      now_.TETA = f32(kHiemenzTheta * std::sqrt(static_cast<double>(NU_) / now_.DUEDS));
      now_.H = kHiemenzH;
      now_.LSHEAR = kHiemenzShear;
    }
  }

  // Reynolds numbers of the station and Thwaites' pressure-gradient parameter; false when
  // one of them is not finite.
  bool layerParameters() {
    const double u = now_.UEDGE;
    const double teta = now_.TETA;
    now_.RES = f32(static_cast<double>(now_.S) * u / NU_);
    now_.RETETA = f32(teta * u / NU_);
    now_.LAMBDA = f32(teta * teta * now_.DUEDS / NU_);
    return finite(now_.TETA) && finite(now_.LAMBDA) && finite(now_.RES) && finite(now_.RETETA);
  }

  // Range limit of the correlations, placed where LAMBDA passes 0.25: the surface ends.
  MarchStatus thwaitesLimit() {
    const double lambda = now_.LAMBDA;
    const float SLIM = f32(previous_.S + (kLambdaLimit - previous_.LAMBDA) * now_.DS /
                                             (lambda - previous_.LAMBDA));
    if (!finite(SLIM)) return cannotProceed();
    now_.SARC = f32(SSTAG_ + dir_ * SLIM);
    publish();
    c_.geral.write(blreport::thwaitesLimitGeral());
    if (c_.PRCAMLIM) {
      const ContourPoint at = locateOnContour(c_.geometry, now_.SARC);
      c_.camlim.write(blreport::thwaitesLimitCamlim());
      c_.camlim.write(blreport::locationRow(), {at.panel, at.xc});
    }
    L_.ENDREACHED = true;
    L_.LAYERSTATE = LayerState::kThwaitesLimit;
    if (c_.PRCAMLIM) c_.camlim.write(blreport::tableBottom());
    return MarchStatus::kCompleted;
  }

  // Imposed transition: at the first station at or beyond STRF.
  void imposedTransition() {
    if (now_.S < L_.STRF) return;
    transition_.found = true;
    transition_.kind = TransitionKind::kImposed;
    transition_.STR = L_.STRF;
    now_.UEDGE = edgeSpeed(f32(SSTAG_ + dir_ * L_.STRF));
    transition_.RX = f32(static_cast<double>(now_.UEDGE) * L_.STRF / NU_);
  }

  // Free transition by the criterion of the run (transitionCriterion), placed linear in
  // RES between the previous and this station.
  void freeTransition() {
    const float Htested = now_.H;
    const TransitionVerdict verdict =
        transitionCriterion(now_.H, now_.RES, now_.RETETA, c_.settings.ITRANS, c_.memory);
    if (verdict.found) {
      transition_.found = true;
      transition_.kind = verdict.kind;
      if (!criterionTested_) {
        // The criterion's memory belongs to another surface or pass: with no tested
        // station before this one on the surface, the transition is placed here.
        now_.H = Htested;
        transition_.RX = now_.RES;
        transition_.STR = now_.S;
      } else {
        transition_.RX = verdict.RX;
        const double den = static_cast<double>(now_.RES) - previous_.RES;
        transition_.STR =
            den != 0.0 ? f32(previous_.S +
                             (static_cast<double>(transition_.RX) - previous_.RES) * now_.DS / den)
                       : now_.S;
      }
    }
    criterionTested_ = true;
  }

  // Laminar separation, where l passes 0 or LAMBDA passes -0.0898047: its distance from
  // the stagnation point when it happens in this step ahead of a transition found.
  std::optional<float> laminarSeparation() const {
    if (!(now_.LSHEAR <= 0.0f || static_cast<double>(now_.LAMBDA) <= kSeparationLambda)) {
      return std::nullopt;
    }
    const float SSEP = laminarSeparationDistance(previous_.S, now_.DS, previous_.LSHEAR,
                                                 now_.LSHEAR, previous_.LAMBDA, now_.LAMBDA);
    if (!finite(SSEP)) return SSEP;
    if (!laminarSeparationWins(transition_.found, transition_.STR, SSEP)) return std::nullopt;
    return SSEP;
  }

  // Transition is assumed at the laminar separation point SSEP.
  void separateAt(float SSEP) {
    now_.SARC = f32(SSTAG_ + dir_ * SSEP);
    const ContourPoint at = locateOnContour(c_.geometry, now_.SARC);
    c_.geral.write(blreport::laminarSeparationGeral());
    c_.geral.write(blreport::locationRow(), {at.panel, at.xc});
    (L_.DIR < 0 ? c_.results.XLSEPINT : c_.results.XLSEPEXT) = at.xc;
    if (c_.PRCAMLIM) {
      c_.camlim.write(blreport::laminarSeparationCamlim());
      c_.camlim.write(blreport::locationRow(), {at.panel, at.xc});
      c_.camlim.write(blreport::transitionAssumedMessage());
    }
    transition_.STR = SSEP;
    transition_.kind = TransitionKind::kLaminarSeparation;
    now_.UEDGE = edgeSpeed(now_.SARC);
    now_.H = kSeparationH;
    now_.LSHEAR = 0.0f;
    now_.RES = f32(static_cast<double>(transition_.STR) * now_.UEDGE / NU_);
  }

  // The free or imposed transition point inside the step: l linear in S, UEDGE from RX.
  void moveToTransitionPoint() {
    const float STR = transition_.STR;
    now_.LSHEAR =
        f32(previous_.LSHEAR + (static_cast<double>(STR) - previous_.S) *
                                   (static_cast<double>(now_.LSHEAR) - previous_.LSHEAR) / now_.DS);
    if (STR != 0.0f) now_.UEDGE = f32(static_cast<double>(transition_.RX) * NU_ / STR);
    now_.RES = transition_.RX;
    now_.SARC = f32(SSTAG_ + dir_ * STR);
    if (c_.PRCAMLIM) {
      if (transition_.kind == TransitionKind::kHRex) c_.camlim.write(blreport::hrexMessage());
      if (transition_.kind == TransitionKind::kCebeciSmith) {
        c_.camlim.write(blreport::cebeciSmithMessage());
      }
    }
  }

  // The layer turns turbulent at the point found: the station moves there, TETA linear
  // in S. False when a quantity of the point is not finite.
  bool turnTurbulent() {
    const float STR = transition_.STR;
    L_.LAYERSTATE = LayerState::kTransition;
    L_.PRINTROW = true;
    now_.S = STR;
    L_.STRF = now_.SARC;
    now_.TETA =
        f32(previous_.TETA + (static_cast<double>(STR) - previous_.S) *
                                 (static_cast<double>(now_.TETA) - previous_.TETA) / now_.DS);
    now_.RETETA = f32(static_cast<double>(now_.UEDGE) * now_.TETA / NU_);
    return finite(now_.TETA) && finite(now_.UEDGE) && finite(now_.RETETA) && finite(now_.LSHEAR);
  }

  // Skin friction, the step handed to distributeStep, the reports and the station
  // store; ends the march at the trailing edge or the transition point.
  std::optional<MarchStatus> reportStation() {
    const float DSTAR = f32(static_cast<double>(now_.TETA) * now_.H);
    now_.UDS = f32(static_cast<double>(now_.UEDGE) * DSTAR);
    float CF = kStagnationCF;
    now_.TAU = 0.0f;
    publish();
    if (n_ >= 1) {
      const double ue = now_.UEDGE;
      CF = f32(2.0 * NU_ * now_.LSHEAR / (ue * now_.TETA));
      now_.TAU = f32(0.5 * CF * (ue * ue));
      const float VWSTEP = f32((static_cast<double>(now_.UDS) - previous_.UDS) / now_.DS);
      const float DF = f32((static_cast<double>(now_.TAU) + previous_.TAU) * now_.DS * 0.5);
      if (!finite(CF) || !finite(VWSTEP) || !finite(DF)) return cannotProceed();
      if (now_.SARC != previous_.SARC) {
        distributeStep(c_, DF, n_, VWSTEP, previous_.SARC, now_.SARC);
      }
    }
    if (L_.LAYERSTATE == LayerState::kTransition) {
      const ContourPoint at = locateOnContour(c_.geometry, now_.SARC);
      c_.geral.write(blreport::locationRow(), {at.panel, at.xc});
    }
    if (L_.PRINTROW) {
      L_.PRINTROW = false;
      const ContourPoint at = locateOnContour(c_.geometry, now_.SARC);
      if (c_.PRCAMLIM) {
        c_.camlim.write(blreport::laminarRow(), {at.panel, at.xc, now_.S, CF, DSTAR, now_.TETA,
                                                 now_.H, now_.RES, now_.RETETA});
      }
      storeStation(L_, NU_, at.xc, CF);
    }
    if (now_.S == L_.SEND) {
      L_.ENDREACHED = true;
      if (c_.PRCAMLIM) c_.camlim.write(blreport::tableBottom());
      return MarchStatus::kCompleted;
    }
    if (L_.LAYERSTATE == LayerState::kTransition) return MarchStatus::kCompleted;
    return std::nullopt;
  }

  // The next station: DS = TETA STEPFAC, stretched to end at the trailing edge when less
  // than a tenth of a step would remain. Thwaites' quadrature restarts from the rounded
  // TETA of the station left.
  std::optional<MarchStatus> advance() {
    const double u = now_.UEDGE;
    const double teta = now_.TETA;
    now_.I = f32((u * u * u * u * u * u) * (teta * teta));
    previous_ = now_;
    now_.DS = f32(static_cast<double>(previous_.TETA) * STEPFAC_);
    now_.S = f32(static_cast<double>(previous_.S) + now_.DS);
    now_.SARC = f32(SSTAG_ + dir_ * now_.S);
    if (now_.S > L_.SEND || std::fabs(static_cast<double>(L_.SEND) - now_.S) < 0.1 * now_.DS) {
      now_.S = L_.SEND;
      L_.ENDREACHED = true;
      L_.PRINTROW = true;
      now_.SARC = f32(SSTAG_ + dir_ * L_.SEND);
      now_.DS = f32(static_cast<double>(L_.SEND) - previous_.S);
    }
    if (!(now_.S > previous_.S) || n_ >= kMaxStations) return cannotProceed();
    ++n_;
    return std::nullopt;
  }

  // The table is closed and nothing more written.
  MarchStatus cannotProceed() {
    publish();
    if (c_.PRCAMLIM) c_.camlim.write(blreport::tableBottom());
    L_.ENDREACHED = true;
    return MarchStatus::kCannotProceed;
  }

  float edgeSpeed(float sarc) const { return std::fabs(interpolantValue(c_.spline, sarc, 0)); }

  // The current station's quantities into the surface record read by the rest of the pass.
  void publish() {
    L_.S = now_.S;
    L_.SARC = now_.SARC;
    L_.UEDGE = now_.UEDGE;
    L_.DUEDS = now_.DUEDS;
    L_.TETA = now_.TETA;
    L_.H = now_.H;
    L_.RETETA = now_.RETETA;
  }

  BoundaryLayerContext& c_;
  SurfaceLayer& L_;
  const float NU_;
  const float STEPFAC_;
  const float SSTAG_;
  const double dir_;
  const bool imposed_;
  int interval_ = kSplineOrder;   // knot interval of the last edge velocity
  int n_ = 0;                     // station number, 0 at the stagnation point
  bool thwaitesOn_ = false;       // the stagnation-point gradient is no longer held
  bool criterionTested_ = false;  // transitionCriterion has seen a station of this surface
  TransitionPoint transition_;
  LaminarStation now_;
  LaminarStation previous_;
};

}  // namespace

MarchStatus laminarLayer(BoundaryLayerContext& context) {
  return LaminarMarch(context).run();
}

}  // namespace airfoil
