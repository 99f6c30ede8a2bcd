#pragma once
// What the marching stages of the boundary layer share: their outcome, the report
// records of GERAL, CAMLIM and GRAFIC, the station store of the plot file, and the walk
// that spreads each marching step over the panels as friction force and transpiration.

#include "airfoil/boundary_layer.h"
#include "common/report_writer.h"

namespace airfoil {

// How a marching stage ended. Its regular outcomes (laminar to the trailing edge,
// transition, Thwaites' range limit, turbulent separation) are told by LAYERSTATE; this
// status only says whether the numbers could be computed at all.
enum class MarchStatus {
  kCompleted,      // the stage ended in one of its regular outcomes
  kCannotProceed,  // a quantity left the domain of the method (a non-positive stagnation-point
                   // gradient, RETETA <= 1 at transition, Newton of H1 not converging, a value
                   // that is not finite, a step that does not advance): the pass ends with
                   // BoundaryLayerStatus::kCannotProceed and nothing of it is printed as a number
};

// Report records of the boundary layer, in the layout notation of the reports. Each is
// parsed once, on first use.
namespace blreport {
const common::Layout& geralTitle();                // GERAL: NAME
const common::Layout& camlimTitle();               // CAMLIM: NAME
const common::Layout& camlimHeader();              // CAMLIM: no values
const common::Layout& laminarRow();                // panel, x/c, S, CF, DSTAR, TETA, H, RES, RETETA
const common::Layout& turbulentRow();              // panel, x/c, S, CF, DSTAR, TETA, DELTA, H, G,
                                                   // RES, RETETA
const common::Layout& locationRow();               // panel, x/c
const common::Layout& tableBottom();               // no values
const common::Layout& hrexMessage();               // CAMLIM
const common::Layout& cebeciSmithMessage();        // CAMLIM
const common::Layout& laminarSeparationGeral();    // GERAL
const common::Layout& laminarSeparationCamlim();   // CAMLIM
const common::Layout& transitionAssumedMessage();  // CAMLIM
const common::Layout& thwaitesLimitGeral();        // GERAL
const common::Layout& thwaitesLimitCamlim();       // CAMLIM
const common::Layout& turbulentZoneMessage();      // CAMLIM
const common::Layout& turbulentSeparationGeral();  // GERAL
const common::Layout& turbulentSeparationPosition();  // GERAL: x/c, panel
const common::Layout& turbulentSeparationCamlim();    // CAMLIM
const common::Layout& goOnGeral();                    // GERAL
const common::Layout& goOnCamlim();                   // CAMLIM
// GRAFIC station blocks: block titles 0..5 (CF, D*, H, TETA, UED*, Y+=3) with NAME, the
// count NG, and the arrays six to a line.
const common::Layout& graficBlockTitle(int block);
const common::Layout& graficCount();
const common::Layout& graficArray();
// A station value as graficArray prints it (E13.4: four significant digits), read back:
// what a reader of GRAFIC gets for `value`.
double graficPrintedValue(float value);
}  // namespace blreport

// Appends a reported station to the surface's store: x/c [%] XC, skin friction CF, and
// from the record DSTAR = TETA H, H, TETA, UEDGE DSTAR, and the wall distance of y+ = 3,
// 3 NU / (UEDGE sqrt(CF / 2)) [% chord]. Where the friction velocity vanishes (the
// stagnation point) the y+ entry keeps what it held. A full store (120 stations, more
// than 80 panels can produce) takes no more entries.
void storeStation(SurfaceLayer& surface, float NU, float XC, float CF);

// Spreads one marching step from arc length SA to SB over the panels it covers.
// DF: friction force of the step, trapezoidal integral of 0.5 CF UEDGE^2 over its
// length; NSTEP: number of the station that ends the step (1 for the first step of the
// surface); VWSTEP: d(UEDGE DSTAR)/ds of the step [free-stream speed].
// Each panel gets the share of DF of the length it holds, pointed along its tangent in
// the flow direction, added to FX, FY; a control point inside the step takes VWSTEP as
// its transpiration velocity, one on a step boundary half from each of the two steps.
// Suction is never produced: a step with VWSTEP <= 0 takes the previous step's value.
// Passing a panel end sets PRINTROW. The walk never leaves panels 1..NP. It starts on
// the panel holding SSTAG at NSTEP 1, or at the first step handed over while WALKPANEL
// is 0 (the surface's driver sets it so before the march).
void distributeStep(BoundaryLayerContext& context, float DF, int NSTEP, float VWSTEP, float SA,
                    float SB);

}  // namespace airfoil
