#include "airfoil/potential_flow.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "airfoil/panel_influence.h"
#include "common/lu_factorization.h"

namespace airfoil {

namespace {

void writePotenTable(const PanelGeometry& g, const Table1<float, kPanelCapacity>& VW,
                     const PotentialSolution& sol, common::ReportWriter& poten) {
  static const common::Layout kHeader(
      R"~(/, 51X, "CALCULO DE ESCOAMENTO POTENCIAL", /, 15X, "|", 2(50("-"), "|"), /, )~"
      R"~(15X, "|", 20X, "INTRADORSO", 20X, "|", 20X, "EXTRADORSO", 20X, "|", /, )~"
      R"~(15X, "|", 2(5("-"), "|", 5(8("-"), "|")), /, )~"
      R"~(15X, "|", 2("  I  |   XCP  |   YCP  | U/UINF |   CP   | VW/UINF|"), /, )~"
      R"~(15X, "|", 2(5X, "|", 2(3X, "(%)", 2X, "|"), 2(8X, "|"), 3X, "(%)", 2X, "|"), /, )~"
      R"~(15X, "|", 2(5("-"), "|", 5(8("-"), "|")))~");
  static const common::Layout kRow(R"~(15X, "|", 2(1X, I3, " |", 5(1X, F7.3, "|")))~");
  static const common::Layout kRule(R"~(15X, "|", 2(5("-"), "|", 5(8("-"), "|")))~");

  poten.write(kHeader);
  // Each line pairs an INTRADORSO panel with the EXTRADORSO panel at the same distance
  // from the trailing edge; the transpiration velocity is printed in per cent.
  for (int m = 1; m <= g.NP / 2; ++m) {
    const int k = g.NP + 1 - m;
    poten.write(kRow, {m, g.XCP(m), g.YCP(m), sol.UE(m), sol.CP(m), f32(100.0 * VW(m)), k, g.XCP(k),
                       g.YCP(k), sol.UE(k), sol.CP(k), f32(100.0 * VW(k))});
  }
  poten.write(kRule);
}

void writeGraficBlock(const PanelGeometry& g, PotentialSolution& sol,
                      common::ReportWriter& grafic) {
  static const common::Layout kTitle(R"~(1X, "-CP VERSUS X/C")~");
  static const common::Layout kCount("1X, I5");
  static const common::Layout kValues("1X, 6E13.4");
  grafic.write(kTitle);
  grafic.write(kCount, {g.NP});
  grafic.writeArray(kValues, g.XCP.data(), g.NP);
  for (int i = 1; i <= g.NP; ++i) sol.MINUSCP(i) = -sol.CP(i);
  grafic.writeArray(kValues, sol.MINUSCP.data(), g.NP);
}

}  // namespace

int solvePotentialFlow(int STAGE, RunSettings& settings, const Table1<float, kPanelCapacity>& VW,
                       bool PRPOTEN, bool PRGRAFPOT, PanelGeometry& geometry,
                       InfluenceData& influence, PotentialSolution& solution,
                       const PotentialFlowReports& reports) {
  static const common::Layout kTitle(R"~(/, 25X, "CALCULO DE ESCOAMENTO POTENCIAL", /)~");
  static const common::Layout kSingular(
      R"~(/, /, "  O CALCULO E INTERROMPIDO. A MATRIZ DOS COEFICIENTES DE INFLUENCIA E SINGULAR", /)~");

  reports.geral.write(kTitle);
  const PanelGeometry& g = geometry;
  InfluenceData& inf = influence;
  PotentialSolution& sol = solution;

  if (STAGE == 0) {
    // Once per run: the geometry never changes, so AN is factorised in place and kept.
    buildPanels(geometry);
    sourceInfluence(geometry, influence);
    vortexInfluence(geometry, influence);
    int INFO = 0;
    common::luFactor(inf.AN.data(), kMatrixCapacity, g.NN, inf.IPVT.data(), INFO);
    if (INFO != 0) {
      reports.geral.write(kSingular);
      return INFO;
    }
  }
  if (STAGE != 2) {
    // Degrees as read to radians, in place; pi as the 32-bit constant, product first.
    settings.ALFA = f32(static_cast<double>(kPi32) * settings.ALFA / 180.0);
    sol.COSA = f32(std::cos(static_cast<double>(settings.ALFA)));
    sol.SINA = f32(std::sin(static_cast<double>(settings.ALFA)));
  }

  const int np = g.NP;
  const int nn = g.NN;
  const double cosa = sol.COSA;
  const double sina = sol.SINA;
  // Right-hand side: the normal velocity the singularities must add to the free
  // stream's so that the total equals the transpiration velocity VW (positive out).
  for (int i = 1; i <= np; ++i) {
    sol.Q(i) = f32(VW(i) - (cosa * g.NX(i) + sina * g.NY(i)));
    sol.VT(i) = f32(cosa * g.NY(i) - sina * g.NX(i));
  }
  sol.Q(nn) = f32(-(static_cast<double>(sol.VT(1)) + sol.VT(np)));

  common::luSolve(inf.AN.data(), kMatrixCapacity, nn, inf.IPVT.data(), sol.Q.data());

  // VT(i) += sum over j of AT(i, j) Q(j): each row summed in increasing j in double
  // precision and rounded once; the loops run down the columns of AT.
  std::array<double, kPanelCapacity> sum;
  for (int i = 1; i <= np; ++i) sum[static_cast<std::size_t>(i - 1)] = sol.VT(i);
  for (int j = 1; j <= np; ++j) {
    const double qj = sol.Q(j);
    const float* column = &inf.AT(1, j);
    for (int i = 0; i < np; ++i) {
      sum[static_cast<std::size_t>(i)] += static_cast<double>(column[i]) * qj;
    }
  }
  for (int i = 1; i <= np; ++i) sol.VT(i) = f32(sum[static_cast<std::size_t>(i - 1)]);

  sol.CIRC = f32(static_cast<double>(inf.GUNIT) * sol.Q(nn));
  sol.CLGAMMA = f32(-(sol.CIRC * 2.0 / 100.0));
  for (int i = 1; i <= np; ++i) {
    sol.UE(i) = f32(sol.VT(i) + static_cast<double>(inf.ATV(i)) * sol.Q(nn));
    sol.CP(i) = f32(1.0 - static_cast<double>(sol.UE(i)) * sol.UE(i));
  }

  if (PRPOTEN) writePotenTable(g, VW, sol, reports.poten);
  if (PRGRAFPOT) writeGraficBlock(g, sol, reports.grafic);
  return 0;
}

}  // namespace airfoil
