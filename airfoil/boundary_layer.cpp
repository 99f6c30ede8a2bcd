// The boundary-layer pass: both surfaces from the stagnation point to the trailing edge,
// then the Squire-Young drag and the lift correction for separation.
#include "airfoil/boundary_layer.h"

#include <cmath>
#include <limits>

#include "airfoil/boundary_layer_records.h"
#include "airfoil/laminar_layer.h"
#include "airfoil/turbulent_layer.h"
#include "airfoil/velocity_spline.h"

namespace airfoil {

namespace {

constexpr std::string_view kIntradorso = "INTRADORSO";
constexpr std::string_view kExtradorso = "EXTRADORSO";
// An imposed transition position that lies on no panel of its surface before the
// trailing edge: the surface stays laminar (S never reaches it).
constexpr float kNoImposedTransition = std::numeric_limits<float>::max();

void writeStationBlocks(BoundaryLayerContext& c) {
  const StationStore& g = c.surface.stations;
  if (g.NG < 1) return;
  const Table1<float, kStationCapacity>* const quantities[6] = {&g.GCF,   &g.GDS,  &g.GH,
                                                                &g.GTETA, &g.GUED, &g.GYP3};
  for (int block = 0; block < 6; ++block) {
    c.grafic.write(blreport::graficBlockTitle(block), {c.surface.NAME});
    c.grafic.write(blreport::graficCount(), {g.NG});
    c.grafic.writeArray(blreport::graficArray(), g.GXC.data(), g.NG);
    c.grafic.writeArray(blreport::graficArray(), quantities[block]->data(), g.NG);
  }
}

// Marches one surface: the laminar layer and, when it has one, the turbulent part.
MarchStatus marchSurface(BoundaryLayerContext& c) {
  SurfaceLayer& L = c.surface;
  if (laminarLayer(c) == MarchStatus::kCannotProceed) return MarchStatus::kCannotProceed;
  float& transitionArc = L.DIR < 0 ? c.results.STRINT : c.results.STREXT;
  float& separationXc = L.DIR < 0 ? c.results.XSEPINT : c.results.XSEPEXT;
  transitionArc = L.ENDREACHED ? 0.0f : L.STRF;
  if (L.ENDREACHED) return MarchStatus::kCompleted;
  // No transition zone: the turbulent layer starts at the transition point with the
  // laminar TETA, its shape factor from RETETA there (outside the correlations unless
  // RETETA > 1).
  if (!(L.RETETA > 1.0f)) {
    if (c.PRCAMLIM) c.camlim.write(blreport::tableBottom());
    return MarchStatus::kCannotProceed;
  }
  L.H = turbulentStartShape(L.RETETA);
  if (turbulentLayer(c) == MarchStatus::kCannotProceed) return MarchStatus::kCannotProceed;
  separationXc = L.XSEP;
  return MarchStatus::kCompleted;
}

}  // namespace

void computeBoundaryLayer(BoundaryLayerContext& context) {
  BoundaryLayerContext& c = context;
  const PanelGeometry& g = c.geometry;
  const RunSettings& rs = c.settings;
  BoundaryLayerResults& r = c.results;
  SurfaceLayer& L = c.surface;

  // Pass results cleared. The separation positions are cleared too, so that a surface without a
  // turbulent part reports none.
  r.FX = 0.0f;
  r.FY = 0.0f;
  r.DCLSEP = 0.0f;
  r.CDSY = 0.0f;
  for (int i = 1; i <= g.NP; ++i) c.VW(i) = 0.0f;
  r.BLSTATUS = BoundaryLayerStatus::kCompleted;
  r.STRINT = 0.0f;
  r.STREXT = 0.0f;
  r.XSEPINT = 0.0f;
  r.XSEPEXT = 0.0f;
  r.XLSEPINT = 0.0f;
  r.XLSEPEXT = 0.0f;
  const int NH = g.NP / 2;

  // Imposed transition on the EXTRADORSO, on the panel holding x = XTREXT.
  float imposedExt = 0.0f;
  if (rs.ITRANS == 2 || rs.ITRANS == 4) {
    int J = NH + 1;
    for (int k = g.NP; k >= NH + 1; --k) {
      if (g.XN(k) <= rs.XTREXT) {
        J = k;
        break;
      }
    }
    imposedExt = f32(g.SNODE(J) + (static_cast<double>(rs.XTREXT) - g.XN(J)) / g.NY(J));
    r.STREXT = imposedExt;
  }
  // Imposed transition on the INTRADORSO, on the panel J - 1 between nodes J - 1
  // and J. At or beyond the trailing edge (J = 1) there is no such panel.
  float imposedInt = 0.0f;
  bool imposedIntOnSurface = true;
  if (rs.ITRANS == 3 || rs.ITRANS == 4) {
    int J = NH + 1;
    for (int k = 1; k <= NH; ++k) {
      if (g.XN(k) <= rs.XTRINT) {
        J = k;
        break;
      }
    }
    if (J > 1) {
      imposedInt =
          f32(g.SNODE(J - 1) + (static_cast<double>(rs.XTRINT) - g.XN(J - 1)) / g.NY(J - 1));
      r.STRINT = imposedInt;
    } else {
      imposedIntOnSurface = false;
    }
  }

  // The INTRADORSO, then the EXTRADORSO.
  for (int side = 0; side < 2; ++side) {
    const bool intrados = side == 0;
    L.NAME = intrados ? kIntradorso : kExtradorso;
    L.DIR = intrados ? -1 : 1;
    L.SEND = intrados ? c.SSTAG : f32(static_cast<double>(g.SNODE(g.NN)) - c.SSTAG);
    L.stations.NG = 0;
    L.ENDREACHED = false;
    L.WALKPANEL = 0;  // no step distributed on this surface yet
    if (intrados) {
      L.STRF = imposedIntOnSurface ? f32(static_cast<double>(c.SSTAG) - imposedInt)
                                   : kNoImposedTransition;
    } else {
      L.STRF = f32(static_cast<double>(imposedExt) - c.SSTAG);
    }

    if (c.PRCAMLIM) c.camlim.write(blreport::camlimTitle(), {L.NAME});
    c.geral.write(blreport::geralTitle(), {L.NAME});

    const MarchStatus status = marchSurface(c);

    if (c.PRGRAFBL) writeStationBlocks(c);
    if (c.reported != nullptr) {
      (intrados ? c.reported->lower : c.reported->upper) = L.stations;
      c.reported->reported = true;
    }

    if (status == MarchStatus::kCannotProceed || L.LAYERSTATE == LayerState::kThwaitesLimit) {
      r.BLSTATUS = BoundaryLayerStatus::kCannotProceed;
    } else if (L.LAYERSTATE == LayerState::kTurbulentSeparation &&
               r.BLSTATUS == BoundaryLayerStatus::kCompleted) {
      r.BLSTATUS = BoundaryLayerStatus::kSeparated;
    }

    // Drag of the surface, from the last station it reached.
    if (r.BLSTATUS == BoundaryLayerStatus::kCannotProceed) continue;
    if (r.BLSTATUS == BoundaryLayerStatus::kSeparated) {
      // Carry TETA from where the marching stopped to the trailing edge with
      // TETA UEDGE^((H + 5) / 2) constant, and take the separated length off the
      // circulation lift, with the flow leaving along the trailing-edge panel.
      const double dir = L.DIR;
      const float uStop = interpolantValue(c.spline, f32(c.SSTAG + dir * L.S), 0);
      const float uEnd = interpolantValue(c.spline, f32(c.SSTAG + dir * L.SEND), 0);
      L.TETA = f32(L.TETA * std::pow(std::fabs(static_cast<double>(uStop)) / std::fabs(uEnd),
                                     (static_cast<double>(L.H) + 5.0) / 2.0));
      L.UEDGE = std::fabs(uEnd);
      const float eps = intrados ? f32(-std::asin(std::fabs(static_cast<double>(g.NX(1)))))
                                 : f32(std::asin(std::fabs(static_cast<double>(g.NX(g.NP)))));
      r.DCLSEP = f32(r.DCLSEP + static_cast<double>(kPi32) * (static_cast<double>(rs.ALFA) + eps) *
                                    (static_cast<double>(L.SEND) - L.S) / 100.0);
    }
    // Squire-Young: CD = 2 (TETA / c) UEDGE^((H + 5) / 2), with TETA in per cent of chord.
    const float cdsy = f32(r.CDSY + (static_cast<double>(L.TETA) / 50.0) *
                                        std::pow(static_cast<double>(L.UEDGE),
                                                 (static_cast<double>(L.H) + 5.0) / 2.0));
    if (std::isfinite(cdsy)) {
      r.CDSY = cdsy;
    } else {
      r.BLSTATUS = BoundaryLayerStatus::kCannotProceed;
    }
  }
}

}  // namespace airfoil
