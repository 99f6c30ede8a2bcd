// Report records of the boundary layer, the station store, and the walk over the panels.
#include "airfoil/boundary_layer_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace airfoil {

namespace blreport {

const common::Layout& geralTitle() {
  static const common::Layout layout(R"L(/, 21X, "CALCULO DE CAMADA LIMITE NO ", A10, /)L");
  return layout;
}

const common::Layout& camlimTitle() {
  static const common::Layout layout(R"L(/, 47X, "CALCULO DE CAMADA LIMITE NO ", A10, /)L");
  return layout;
}

const common::Layout& camlimHeader() {
  static const common::Layout layout(
      R"L(12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), 2(7("-"), "|"), 2(10("-"), "|"), /, 12X, "|  I  |   X/C  |    S/C   |    CF    | DELTA*/C |  TETA/C  |  DELTA/C |   H   |   G   |    RES   |  RETETA  |", /, 12X, "|", 5X, "|", "   (%)  |    (%)   |", 10X, "|", 3("    (%)   |"), 2(7X, "|"), 2(10X, "|"), /, 12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), 2(7("-"), "|"), 2(10("-"), "|"))L");
  return layout;
}

const common::Layout& laminarRow() {
  static const common::Layout layout(
      R"L(12X, "| ", I3, " | ", F6.2, " |", 4(1X, 1P, E8.2, " |"), 10X, "| ", 0P, F5.3, " |", 7X, "|", 2(1X, 1P, E8.2, " |"))L");
  return layout;
}

const common::Layout& turbulentRow() {
  static const common::Layout layout(
      R"L(12X, "| ", I3, " | ", F6.2, " |", 5(1X, 1P, E8.2, " |"), 1X, 0P, F5.3, " |", 1X, 0P, F5.2, " |", 2(1X, 1P, E8.2, " |"))L");
  return layout;
}

const common::Layout& locationRow() {
  static const common::Layout layout(
      R"L(12X, "| ", I3, " | ", F6.2, " | LOCALIZACAO APROXIMADA DO PONTO", 60X, "|")L");
  return layout;
}

const common::Layout& tableBottom() {
  static const common::Layout layout(
      R"L(12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), 2(7("-"), "|"), 2(10("-"), "|"))L");
  return layout;
}

const common::Layout& hrexMessage() {
  static const common::Layout layout(
      R"L(12X, "| TRANSICAO PREVISTA PELO METODO H-REX ", 69X, "|")L");
  return layout;
}

const common::Layout& cebeciSmithMessage() {
  static const common::Layout layout(
      R"L(12X, "| TRANSICAO PREVISTA PELO CRITERIO DE CEBECCI & SMITH", 55X, "|")L");
  return layout;
}

const common::Layout& laminarSeparationGeral() {
  static const common::Layout layout(R"L(/, 23X, "SEPARACAO DE CAMADA LIMITE LAMINAR")L");
  return layout;
}

const common::Layout& laminarSeparationCamlim() {
  static const common::Layout layout(R"L(12X, "| SEPARACAO DE CAMADA LIMITE LAMINAR", 72X, "|")L");
  return layout;
}

const common::Layout& transitionAssumedMessage() {
  static const common::Layout layout(
      R"L(12X, "| TRANSICAO FOI ASSUMIDA NO PONTO DE SEPARACAO DA CAMADA LIMITE LAMINAR", 37X, "|")L");
  return layout;
}

const common::Layout& thwaitesLimitGeral() {
  static const common::Layout layout(
      R"L(/, 6X, "ATINGIU-SE O LIMITE DE VALIDADE DO METODO DE THWAITES LAMBDA > 0.25", /)L");
  return layout;
}

const common::Layout& thwaitesLimitCamlim() {
  static const common::Layout layout(
      R"L(12X, "| ATINGIU-SE O LIMITE DE VALIDADE DO METODO DE THWAITES LAMBDA > 0.25 ", 39X, "|")L");
  return layout;
}

const common::Layout& turbulentZoneMessage() {
  static const common::Layout layout(R"L(12X, "| ZONA TURBULENTA - METODO INTEGRAL ", 72X, "|")L");
  return layout;
}

const common::Layout& turbulentSeparationGeral() {
  static const common::Layout layout(R"L(/, 22X, "SEPARACAO DE CAMADA LIMITE TURBULENTA")L");
  return layout;
}

const common::Layout& turbulentSeparationPosition() {
  static const common::Layout layout(
      R"L(15X, "LOCALIZACAO APROXIMADA : X/C(%) = ", F6.2, " PAINEL", I4)L");
  return layout;
}

const common::Layout& turbulentSeparationCamlim() {
  static const common::Layout layout(
      R"L(12X, "| SEPARACAO DE CAMADA LIMITE TURBULENTA", 69X, "|")L");
  return layout;
}

const common::Layout& goOnGeral() {
  static const common::Layout layout(
      R"L(10X, "APESAR DE TER OCORRIDO SEPARACAO DE CAMADA LIMITE TURBULENTA", /, 33X, "O CALCULO VAI PROSSEGUIR")L");
  return layout;
}

const common::Layout& goOnCamlim() {
  static const common::Layout layout(
      R"L(12X, "| APESAR DE TER OCORRIDO SEPARACAO DE CAMADA LIMITE TURBULENTA VAI-SE PROSSEGUIR O CALCULO", 27X, "|")L");
  return layout;
}

const common::Layout& graficBlockTitle(int block) {
  static const common::Layout titles[6] = {
      common::Layout(R"L(/, " EVOLUCAO DE CF AO LONGO DO ", A10)L"),
      common::Layout(R"L(/, " EVOLUCAO DE D* AO LONGO DO ", A10)L"),
      common::Layout(R"L(/, " EVOLUCAO DE H AO LONGO DO ", A10)L"),
      common::Layout(R"L(/, " EVOLUCAO DE TETA AO LONGO DO ", A10)L"),
      common::Layout(R"L(/, " EVOLUCAO DE UED* AO LONGO DO ", A10)L"),
      common::Layout(R"L(/, " EVOLUCAO DE Y+=3 AO LONGO DO ", A10)L"),
  };
  return titles[block];
}

const common::Layout& graficCount() {
  static const common::Layout layout("1X, I5");
  return layout;
}

// Field of the GRAFIC station arrays: Ew.d.
constexpr int kGraficWidth = 13;
constexpr int kGraficDecimals = 4;

const common::Layout& graficArray() {
  static const common::Layout layout("1X, 6E" + std::to_string(kGraficWidth) + "." +
                                     std::to_string(kGraficDecimals));
  return layout;
}

double graficPrintedValue(float value) {
  const std::string field = common::renderExponent(value, kGraficWidth, kGraficDecimals, 0);
  const std::size_t first = field.find_first_not_of(' ');
  double printed = std::numeric_limits<double>::quiet_NaN();  // a field of asterisks
  if (first != std::string::npos) {
    std::from_chars(field.data() + first, field.data() + field.size(), printed);
  }
  return printed;
}

}  // namespace blreport

void storeStation(SurfaceLayer& surface, float NU, float XC, float CF) {
  if (surface.stations.NG >= kStationCapacity) return;
  const int ng = ++surface.stations.NG;
  const float DSTAR = static_cast<float>(static_cast<double>(surface.TETA) * surface.H);
  surface.stations.GCF(ng) = CF;
  surface.stations.GDS(ng) = DSTAR;
  surface.stations.GH(ng) = surface.H;
  surface.stations.GTETA(ng) = surface.TETA;
  surface.stations.GXC(ng) = XC;
  surface.stations.GUED(ng) = static_cast<float>(static_cast<double>(surface.UEDGE) * DSTAR);
  // Friction velocity over the free-stream speed; zero at the stagnation point.
  const float q = static_cast<float>(std::sqrt(static_cast<double>(CF) * 0.5) * surface.UEDGE);
  if (q > 1.0e-15) surface.stations.GYP3(ng) = static_cast<float>(3.0 * NU / q);
}

void distributeStep(BoundaryLayerContext& context, float DF, int NSTEP, float VWSTEP, float SA,
                    float SB) {
  SurfaceLayer& L = context.surface;
  const PanelGeometry& g = context.geometry;
  // The walk starts at the first step of the surface, or at the first one handed over
  // when that comes later: a step too short to move SARC in float (on a contour some
  // 10^5 per cent of chord long) is not handed over, and the walk must not start from
  // panel 0 or from where the other surface left it.
  if ((L.LAYERSTATE == LayerState::kLaminar && NSTEP == 1) || L.WALKPANEL < 1) {
    // The walk starts on the panel that holds the stagnation point; a stagnation point
    // exactly on the node between KSTAG and KSTAG + 1 belongs to the panel on the side
    // of the surface being marched.
    const float Sk = g.SNODE(context.KSTAG + 1);
    if (context.SSTAG < Sk) {
      L.WALKPANEL = context.KSTAG;
    } else if (context.SSTAG > Sk) {
      L.WALKPANEL = context.KSTAG + 1;
    } else {
      L.WALKPANEL = L.DIR < 0 ? context.KSTAG : context.KSTAG + 1;
    }
  } else if (VWSTEP <= 0.0f) {
    VWSTEP = L.VWLAST;  // a thinning displacement layer would mean suction: keep blowing
  }
  const float lo = std::min(SA, SB);
  const float hi = std::max(SA, SB);
  const double span = std::fabs(static_cast<double>(SB) - SA);
  if (!(span > 0.0)) return;  // a step of no length covers no panel
  float done = 0.0f;
  int p = L.WALKPANEL;
  for (;;) {
    const int E = L.DIR > 0 ? p + 1 : p;  // end node of panel p in the marching direction
    // Fraction of the step done at the end of panel p.
    float f = static_cast<float>(std::fabs(static_cast<double>(g.SNODE(E)) - SA) / span);
    bool last = false;
    if (f >= 0.9999999) {
      f = 1.0f;
      last = true;
    }
    const float df = static_cast<float>(static_cast<double>(f) - done);
    const float scp = g.SCP(p);
    if (lo <= scp && scp <= hi) {
      if (scp == lo || scp == hi) {
        context.VW(p) = static_cast<float>(context.VW(p) + 0.5 * VWSTEP);
      } else {
        context.VW(p) = VWSTEP;
      }
    }
    // The share of the step's friction force, along the panel tangent (NY, -NX) turned
    // to the flow direction.
    const float w = static_cast<float>(static_cast<double>(df) * L.DIR * DF);
    context.results.FX = static_cast<float>(context.results.FX + static_cast<double>(w) * g.NY(p));
    context.results.FY = static_cast<float>(context.results.FY - static_cast<double>(w) * g.NX(p));
    const int next = p + L.DIR;
    // The step cannot reach beyond the trailing edge; a fraction rounded just below 1 on
    // the last panel of the surface ends the walk there.
    if (last || next < 1 || next > g.NP) break;
    L.PRINTROW = true;
    done = static_cast<float>(static_cast<double>(done) + df);
    p = next;
    L.WALKPANEL = p;
    if (done == 1.0f) break;
  }
  L.VWLAST = VWSTEP;
}

}  // namespace airfoil
