#pragma once
// Boundary-layer pass: both surfaces marched from the stagnation point (laminar
// Thwaites, transition, turbulent Head), friction force and transpiration shared
// among the panels, Squire-Young drag, separation correction, and the reports.

#include "airfoil/run_state.h"
#include "common/report_writer.h"

namespace airfoil {

// Everything a boundary-layer pass reads and writes.
struct BoundaryLayerContext {
  const RunSettings& settings;  // ITRANS, XTREXT, XTRINT, NU, STEPFAC, ALFA [rad]
  const PanelGeometry& geometry;
  const VelocitySpline& spline;
  int KSTAG;
  float SSTAG;
  bool PRCAMLIM;
  bool PRGRAFBL;
  Table1<float, kPanelCapacity>& VW;  // raw transpiration velocities, written here
  BoundaryLayerResults& results;
  SurfaceLayer& surface;
  TransitionMemory& memory;
  common::ReportWriter& geral;
  common::ReportWriter& camlim;
  common::ReportWriter& grafic;
  ReportedStations* reported = nullptr;  // given on the reported pass: the stations kept there
};

void computeBoundaryLayer(BoundaryLayerContext& context);

}  // namespace airfoil
