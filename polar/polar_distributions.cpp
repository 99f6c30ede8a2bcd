#include "polar/polar_distributions.h"

#include "polar/point_columns.h"

namespace polar {

namespace {

constexpr int kPanelsPerSurface = 40;  // panels 1..40 INTRADORSO, 41..80 EXTRADORSO

}  // namespace

std::string pressureCsv(const PolarPoint& point) {
  std::string text = "RE,ALFA,panel,surface,XCP,YCP,CP\n";
  const std::string prefix = exact(point.summary.RE) + "," + exact(point.summary.ALFA) + ",";
  const Distributions& d = point.distributions;
  for (std::size_t i = 0; i < d.CP.size(); ++i) {
    const int panel = static_cast<int>(i) + 1;
    text += prefix + std::to_string(panel) + "," +
            (panel <= kPanelsPerSurface ? "lower" : "upper") + "," + exact(d.XCP[i]) + "," +
            exact(d.YCP[i]) + "," + exact(d.CP[i]) + "\n";
  }
  return text;
}

std::string boundaryLayerCsv(const PolarPoint& point) {
  std::string text = "RE,ALFA,surface,station,XC,CF,DSTAR,H,TETA,UED,YP3\n";
  const Distributions& d = point.distributions;
  if (!d.boundaryLayer) return text;
  const std::string prefix = exact(point.summary.RE) + "," + exact(point.summary.ALFA) + ",";
  for (const auto& [surface, stations] : {std::pair{"lower", &d.lower}, {"upper", &d.upper}}) {
    const SurfaceStations& s = *stations;
    for (std::size_t k = 0; k < s.XC.size(); ++k) {
      text += prefix + surface + "," + std::to_string(k + 1) + "," + exact(s.XC[k]) + "," +
              exact(s.CF[k]) + "," + exact(s.DSTAR[k]) + "," + exact(s.H[k]) + "," +
              exact(s.TETA[k]) + "," + exact(s.UED[k]) + "," + exact(s.YP3[k]) + "\n";
    }
  }
  return text;
}

std::string coupledPressureCsv(const PolarPoint& point, const coupled::AirfoilGeometry& geometry) {
  std::string text = "RE,ALFA,node,surface,x,y,Cp\n";
  const coupled::PointResult& r = point.coupled;
  const std::string prefix = exact(r.re) + "," + exact(r.alpha) + ",";
  for (std::size_t i = 0; i < r.cp.size() && i < geometry.Y.size(); ++i) {
    const bool upper = static_cast<int>(i) <= geometry.leadingEdgeNode;
    text += prefix + std::to_string(i) + "," + (upper ? "upper" : "lower") + "," + exact(r.cpX[i]) +
            "," + exact(geometry.Y[i]) + "," + exact(r.cp[i]) + "\n";
  }
  return text;
}

std::string coupledBoundaryLayerCsv(const PolarPoint& point) {
  std::string text = "RE,ALFA,surface,station,x,y,s,Ue,dstar,theta,H,Cf,N_or_Ctau,turbulent\n";
  const coupled::PointResult& r = point.coupled;
  const std::string prefix = exact(r.re) + "," + exact(r.alpha) + ",";
  for (const auto& [surface, layer] :
       {std::pair{"upper", &r.upper}, {"lower", &r.lower}, {"wake", &r.wake}}) {
    const coupled::LayerDistribution& d = *layer;
    for (std::size_t k = 0; k < d.x.size(); ++k) {
      text += prefix + surface + "," + std::to_string(k + 1) + "," + exact(d.x[k]) + "," +
              exact(d.y[k]) + "," + exact(d.s[k]) + "," + exact(d.ue[k]) + "," + exact(d.dstar[k]) +
              "," + exact(d.theta[k]) + "," + exact(d.H[k]) + "," + exact(d.cf[k]) + "," +
              exact(d.nOrCtau[k]) + "," + std::to_string(d.turbulent[k]) + "\n";
    }
  }
  return text;
}

}  // namespace polar
