#pragma once
// Potential-flow solution of a pass and its report (POTEN table, GRAFIC block).

#include "airfoil/run_state.h"
#include "common/report_writer.h"

namespace airfoil {

struct PotentialFlowReports {
  common::ReportWriter& geral;
  common::ReportWriter& poten;
  common::ReportWriter& grafic;
};

// Solves the potential flow for the current angle and VW. At STAGE 0 builds the panels
// and influence data and factorises AN; at STAGE 0 and 1 converts settings.ALFA from
// degrees to radians in place. Returns 0, or the INFO of a singular factorisation
// (message already written to GERAL).
int solvePotentialFlow(int STAGE, RunSettings& settings, const Table1<float, kPanelCapacity>& VW,
                       bool PRPOTEN, bool PRGRAFPOT, PanelGeometry& geometry,
                       InfluenceData& influence, PotentialSolution& solution,
                       const PotentialFlowReports& reports);

}  // namespace airfoil
