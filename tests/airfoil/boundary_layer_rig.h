#pragma once
// A boundary-layer pass outside the run: a thin flat plate of 80 equal panels (2.5 % of
// the chord each, leading edge at node 41, arc length SNODE(k) = 2.5 (k - 1)), an edge
// velocity U(arc length) of the test's choosing fitted as the run fits it, and the
// report channels kept in memory.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "airfoil/boundary_layer.h"
#include "airfoil/velocity_spline.h"
#include "common/channels.h"
#include "common/report_writer.h"

namespace bltest {

using airfoil::Table1;

constexpr float kPanelLength = 2.5f;  // [% chord]
constexpr float kLeadingEdgeArc = 100.0f;

// Nodes 1..41 run along the lower side from x = 100 to the leading edge, nodes 41..81
// back along the upper side; outward normals (0, -1) below and (0, +1) above.
inline void buildFlatPlate(airfoil::PanelGeometry& g) {
  g.NN = airfoil::kNodeCount;
  g.NP = airfoil::kPanelCount;
  for (int k = 1; k <= g.NN; ++k) {
    g.XN(k) = k <= 41 ? 100.0f - kPanelLength * static_cast<float>(k - 1)
                      : kPanelLength * static_cast<float>(k - 41);
    g.YN(k) = 0.0f;
    g.SNODE(k) = kPanelLength * static_cast<float>(k - 1);
  }
  for (int i = 1; i <= g.NP; ++i) {
    g.XCP(i) = 0.5f * (g.XN(i) + g.XN(i + 1));
    g.YCP(i) = 0.0f;
    g.SCP(i) = 0.5f * (g.SNODE(i) + g.SNODE(i + 1));
    g.NX(i) = 0.0f;
    g.NY(i) = i <= 40 ? -1.0f : 1.0f;
  }
}

struct Rig {
  std::unique_ptr<airfoil::AirfoilRun> run = std::make_unique<airfoil::AirfoilRun>();
  common::MemoryChannel geralOut{"GERAL"};
  common::MemoryChannel camlimOut{"CAMLIM"};
  common::MemoryChannel graficOut{"GRAFIC"};
  common::ReportWriter geral{geralOut};
  common::ReportWriter camlim{camlimOut};
  common::ReportWriter grafic{graficOut};
  int KSTAG = 40;
  float SSTAG = kLeadingEdgeArc;
  bool PRCAMLIM = true;
  bool PRGRAFBL = true;

  explicit Rig(float reynolds = 1.0e5f, int itrans = 1) {
    buildFlatPlate(run->geometry);
    run->spline.WFIT.fill(1.0f);
    setReynolds(reynolds);
    run->settings.ITRANS = itrans;
  }

  // NU = 100 / RE and the step factor of the deck: 16 10^(n/2), n = log10(RE) - 6
  // truncated toward zero, at least 1.
  void setReynolds(float reynolds) {
    run->settings.RE = reynolds;
    run->settings.NU = 100.0f / reynolds;
    const int n = static_cast<int>(std::log10(static_cast<double>(reynolds)) - 6.0);
    run->settings.STEPFAC = std::max(1.0f, static_cast<float>(16.0 * std::pow(10.0, 0.5 * n)));
  }

  // Fits the velocity spline to U at the given arc lengths (strictly increasing, at most
  // 196), with the shift the run would choose so that USHIFT + U >= 1.
  template <class Fn>
  void setEdgeVelocity(const std::vector<double>& arcs, Fn U) {
    auto s = std::make_unique<Table1<float, 240>>();
    auto f = std::make_unique<Table1<float, 240>>();
    double umin = 1.0e30;
    for (double x : arcs) umin = std::min(umin, U(x));
    const float shift = static_cast<float>(1.0 - umin);
    run->spline.USHIFT = shift;
    for (std::size_t l = 0; l < arcs.size(); ++l) {
      const int i = static_cast<int>(l) + 1;
      (*s)(i) = static_cast<float>(arcs[l]);
      (*f)(i) = static_cast<float>(1.0 / (shift + static_cast<float>(U(arcs[l]))));
    }
    airfoil::fitVelocitySpline(*s, *f, static_cast<int>(arcs.size()), run->spline, run->splineWork);
  }

  airfoil::BoundaryLayerContext context() {
    return {run->settings,
            run->geometry,
            run->spline,
            KSTAG,
            SSTAG,
            PRCAMLIM,
            PRGRAFBL,
            run->driver.VW,
            run->boundaryLayer,
            run->surface,
            run->transitionMemory,
            geral,
            camlim,
            grafic};
  }

  airfoil::SurfaceLayer& surface() { return run->surface; }
  airfoil::BoundaryLayerResults& results() { return run->boundaryLayer; }
  float VW(int i) const { return run->driver.VW(i); }
};

// Arc lengths 0..200 for the velocity fit: spacing `fine` at the leading edge (arc
// length 100), growing smoothly by `growth` per unit of distance up to `coarse`, so that
// the interpolating spline does not ripple where the spacing changes (at most 196).
inline std::vector<double> plateArcs(double fine = 0.05, double growth = 0.1, double coarse = 2.0) {
  std::vector<double> half{0.0};
  while (half.back() < 100.0) {
    half.push_back(half.back() + std::min(coarse, fine + growth * half.back()));
  }
  half.back() = 100.0;
  std::vector<double> arcs;
  for (auto it = half.rbegin(); it != half.rend(); ++it) arcs.push_back(100.0 - *it);
  for (std::size_t i = 1; i < half.size(); ++i) arcs.push_back(100.0 + half[i]);
  return arcs;
}

// Lines of a report (CR LF removed).
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

inline int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Any rendering of a value that is not a number or is infinite.
inline bool printsNonFinite(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

}  // namespace bltest
