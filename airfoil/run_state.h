#pragma once
// The fixed tables of one airfoil run. Every record lives in the AirfoilRun object,
// allocated once when the run starts; no stage allocates while the passes go on.
//
// Conventions: lengths in per cent of the chord (chord 100, leading edge at x = 0);
// velocities over the free-stream speed; angles read and printed in degrees, held in
// radians. Every real is stored as a 32-bit float; expressions are evaluated in
// double locals and rounded when stored. Tables are indexed 1-based, as the reports
// number panels and nodes (common::Table1).

#include <array>
#include <cstdint>
#include <string_view>

#include "common/tables.h"

namespace airfoil {

using common::ColumnMajor;
using common::Table1;

constexpr int kNodeCount = 81;        // NN: nodes of the repanelled profile
constexpr int kPanelCount = 80;       // NP = NN - 1
constexpr int kHalf = 40;             // HALF = NN / 2: nodes per surface besides the leading edge
constexpr int kPanelCapacity = 200;   // per-panel tables
constexpr int kNodeCapacity = 201;    // per-node tables
constexpr int kMatrixCapacity = 200;  // rows and columns of AN, AT (LDA)
constexpr int kInputCapacity = 101;   // points of the coordinate file
constexpr int kSurfaceKnotCapacity = 51;  // knots of one surface spline
constexpr int kSplineCapacity = 200;      // knots and coefficients of the velocity spline
constexpr int kStationCapacity = 120;     // station store of one surface
constexpr int kNameWidth = 20;            // COORDFILE, PERFIL
constexpr float kPi32 = 3.14159274f;      // pi rounded to 32 bits, where the method asks for it

// Rounds a value evaluated in double precision to the 32-bit real it is stored as.
inline float f32(double v) {
  return static_cast<float>(v);
}

// A 20-character text field, padded with blanks on reading.
using Text20 = std::array<char, kNameWidth>;
inline std::string_view asView(const Text20& t) {
  return {t.data(), t.size()};
}

// ---------------------------------------------------------------- input deck
struct RunSettings {
  Text20 COORDFILE{};          // coordinate file name, blank-padded; trailing blanks not part of it
  std::int32_t SWGRAFBL = 0;   // 1: boundary-layer data to GRAFIC
  std::int32_t SWGRAFPOT = 0;  // 1: potential-flow data to GRAFIC
  std::int32_t SWCAMLIM = 0;   // 1: boundary-layer report to CAMLIM
  std::int32_t SWPOTEN = 0;    // 1: potential-flow report to POTEN
  std::int32_t ITRANS = 0;     // transition option 0..5
  float XTREXT = 0.0f;         // imposed transition on the EXTRADORSO [% chord]
  float XTRINT = 0.0f;         // imposed transition on the INTRADORSO [% chord]
  float RE = 0.0f;             // chord Reynolds number
  float NU = 0.0f;             // 100 / RE [% chord x free-stream speed]
  float STEPFAC = 0.0f;        // factor (>= 1) on the marching steps of the boundary layer
  float ALFA = 0.0f;  // angle of attack: [deg] as read, [rad] once the first pass converted it
};

struct ProfileCoordinates {
  std::int32_t NIN = 0;               // number of points, at most 101
  Table1<float, kInputCapacity> XIN;  // abscissae [% chord], 1..NIN
  Table1<float, kInputCapacity> YIN;  // ordinates [% chord], 1..NIN
  Text20 PERFIL{};                    // profile name, blank-padded
};

// ---------------------------------------------------------------- geometry
struct PanelGeometry {
  int NN = kNodeCount;   // nodes
  int NP = kPanelCount;  // panels
  Table1<float, kNodeCapacity>
      XN;  // node abscissae [% chord], 1..NN (1: INTRADORSO TE, 41: LE, 81: EXTRADORSO TE)
  Table1<float, kNodeCapacity> YN;     // node ordinates [% chord]
  Table1<float, kNodeCapacity> SNODE;  // arc length from node 1 [% chord], SNODE(1) = 0
  Table1<float, kPanelCapacity> XCP;   // control-point abscissa [% chord], 1..NP
  Table1<float, kPanelCapacity> YCP;   // control-point ordinate [% chord]
  Table1<float, kPanelCapacity> SCP;   // arc length of the control point [% chord]
  Table1<float, kPanelCapacity> NX;    // outward unit normal, x component
  Table1<float, kPanelCapacity> NY;    // outward unit normal, y component (tangent is (NY, -NX))
};

// Quartic nose curve x' = c4 y' + c3 y'^2 + c2 y'^3 + c1 y'^4 in the frame turned to the nose axis.
struct NoseFit {
  int ILE = 0;                      // index of the leading-edge input point
  float TNOSE = 0.0f;               // slope of the nose axis
  float C = 1.0f;                   // cos of the nose-axis angle
  float S = 0.0f;                   // sin of the nose-axis angle
  Table1<float, 4> XP;              // nose-frame abscissae of the fitting points P1..P4
  Table1<float, 4> YP;              // nose-frame ordinates of P1..P4
  Table1<float, 4> CNOSE;           // c1..c4
  float Y0INT = 0.0f;               // nose-frame ordinate of the point before the leading edge
  float Y0EXT = 0.0f;               // nose-frame ordinate of the point after it
  ColumnMajor<float, 4, 4> matrix;  // fitting system (destroyed by the solve)
  Table1<float, 4> rhs;             // right-hand side, then the solution
};

// Clamped cubic spline through the input points of one surface; knot 1 next to the
// leading edge, knot n at the trailing edge.
struct SurfaceSpline {
  int n = 0;
  Table1<float, kSurfaceKnotCapacity> x;  // knot abscissae
  Table1<float, kSurfaceKnotCapacity> y;  // knot ordinates
  Table1<float, kSurfaceKnotCapacity> m;  // slopes dy/dx at the knots
  Table1<float, kSurfaceKnotCapacity> c;  // quadratic coefficient of interval k
  Table1<float, kSurfaceKnotCapacity> d;  // cubic coefficient of interval k
};

struct NodePlacementWork {
  Table1<float, kHalf> XS;  // node stations of one surface, XS(1) = 100
  NoseFit nose;
  SurfaceSpline lower;            // INTRADORSO
  SurfaceSpline upper;            // EXTRADORSO
  Table1<float, 1000> h;          // slope solver: interval lengths
  Table1<float, 1000> diag;       // slope solver: interval slopes, then the diagonal
  Table1<float, 1000> upperDiag;  // slope solver: upper diagonal
  Table1<float, 1000> rhs;        // slope solver: right-hand side
};

// ---------------------------------------------------------------- potential flow
struct InfluenceData {
  ColumnMajor<float, kMatrixCapacity, kMatrixCapacity>
      AN;  // normal velocities + Kutta row; LU factors after STAGE 0
  ColumnMajor<float, kMatrixCapacity, kMatrixCapacity> AT;  // tangential velocities of the sources
  Table1<float, kPanelCapacity>
      ATV;             // tangential velocity of the mean-line vortex at unit strength
  float GUNIT = 0.0f;  // circulation of the unit mean-line vortex [% chord x free-stream speed]
  Table1<std::int32_t, kMatrixCapacity> IPVT;  // pivot rows of the factorisation
  Table1<float, kHalf + 1> XM;  // mean-line points, 1 = trailing edge, 41 = leading edge
  Table1<float, kHalf + 1> YM;
};

struct PotentialSolution {
  Table1<float, kPanelCapacity>
      Q;  // right-hand side, then source densities 1..NP and vortex strength NN
  Table1<float, kPanelCapacity> VT;  // work: tangential velocity of free stream and sources
  Table1<float, kPanelCapacity>
      UE;  // tangential velocity at the control points, signed along the node order
  Table1<float, kPanelCapacity> CP;  // pressure coefficient 1 - UE^2
  float CIRC = 0.0f;                 // circulation, counter-clockwise positive
  float CLGAMMA = 0.0f;              // lift coefficient from the circulation, -2 CIRC / 100
  float COSA = 1.0f;                 // cos of the angle of attack
  float SINA = 0.0f;                 // sin of the angle of attack

  // work: -CP(1..NP), the values of the GRAFIC block
  Table1<float, kPanelCapacity> MINUSCP;
};

// ---------------------------------------------------------------- edge velocity
// Cubic B-spline of 1 / (USHIFT + UE) over the arc length.
struct VelocitySpline {
  int NKNOT = 0;                         // knots, NCOEF + 4
  int NCOEF = 0;                         // coefficients
  Table1<float, kSplineCapacity> TKNOT;  // knots [% chord of arc], non-decreasing
  Table1<float, kSplineCapacity> BCOEF;  // coefficients; an index beyond NCOEF counts as 0
  Table1<float, kSplineCapacity> WFIT;   // weight of each fitted point (all 1)
  float USHIFT = 0.0f;                   // velocity shift: the spline fits 1 / (USHIFT + U)
};

// Work tables of the least-squares fit: band of the normal matrix (diagonal + three
// sub-diagonals, column j holds Q(j..j+3, j)), its Cholesky factor, the right side.
struct SplineFitWork {
  ColumnMajor<float, 4, kSplineCapacity> Q;  // Q(1 + i - j, j) = Q(i, j), i - j = 0..3
  ColumnMajor<float, 4, kSplineCapacity>
      L;                             // factor in the same band; L(1, j) holds R(j) = 1 / L(j, j)
  Table1<float, kSplineCapacity> r;  // right side
  Table1<float, kSplineCapacity> y;  // forward-substitution result
  Table1<float, kSplineCapacity> previousKnots;  // knots of the last successful fit
  int previousKnotCount = 0;
  int previousCoefCount = 0;
};

struct EdgeVelocityWork {
  int refinedCount = 0;     // number of refined intervals, at most 10
  Table1<int, 10> KREF;     // start control point of each refined interval
  Table1<float, 30> SINS;   // arc lengths of the inserted points
  Table1<float, 30> UINS;   // velocities of the inserted points
  Table1<float, 240> SFIT;  // merged abscissae
  Table1<float, 240> FFIT;  // merged data values
  int NFIT = 0;
  float GMAX = 0.0f;  // largest gradient |dUE| / dSCP
  float UMIN = 0.0f;  // smallest UE
};

// ---------------------------------------------------------------- coefficients
struct AeroCoefficients {
  float CLP = 0.0f;    // lift from the integrated pressures
  float CDP = 0.0f;    // drag from the integrated pressures
  float CMC = 0.0f;    // moment about mid-chord, counter-clockwise, that is nose-down, positive
  float CDF = 0.0f;    // friction drag
  float CLF = 0.0f;    // friction lift
  float SSTAG = 0.0f;  // arc length of the stagnation point [% chord]
  float XSTAG = 0.0f;  // x/c of the stagnation point [%]
  std::int32_t PANSTAG = 0;
  float CPMIN = 0.0f;   // minimum pressure coefficient
  float SCPMIN = 0.0f;  // arc length of the velocity peak
  float XCPMIN = 0.0f;  // x/c of the velocity peak [%]
  std::int32_t PANCPMIN = 0;
};

// ---------------------------------------------------------------- boundary layer
enum class LayerState { kLaminar, kTransition, kThwaitesLimit, kTurbulentSeparation };
enum class TransitionKind { kNone, kImposed, kCebeciSmith, kHRex, kLaminarSeparation };

// How a boundary-layer pass ended, and with it the case: a case goes on to its next
// pass while its passes complete, and ends as the first pass that does not.
enum class BoundaryLayerStatus {
  kCompleted,      // both surfaces marched to the trailing edge, or to a turbulent separation
                   // aft of 95 % of the chord. As a case ending: all 21 passes ran, the
                   // pass-20 table holds the results
  kSeparated,      // turbulent separation (H reaching 2.4) at or ahead of 95 % of the chord
                   // on either surface; the case ends with the final-values block (CLGAMMA
                   // reduced by DCLSEP)
  kCannotProceed,  // Thwaites' LAMBDA reached 0.25 (the laminar method left its range), a
                   // march could not go on (MarchStatus::kCannotProceed), or the Squire-Young
                   // drag is not finite; the case ends with the cannot-proceed message and
                   // no final values
};

// Results of one boundary-layer pass, read by the run driver.
struct BoundaryLayerResults {
  BoundaryLayerStatus BLSTATUS = BoundaryLayerStatus::kCompleted;
  float FX = 0.0f;       // friction force along x (integral of 0.5 CF UEDGE^2)
  float FY = 0.0f;       // friction force along y
  float CDSY = 0.0f;     // Squire-Young drag, both surfaces
  float DCLSEP = 0.0f;   // lift reduction for separation
  float STRINT = 0.0f;   // arc length of transition on the INTRADORSO, 0 when none
  float STREXT = 0.0f;   // arc length of transition on the EXTRADORSO, 0 when none
  float XSEPINT = 0.0f;  // x/c of turbulent separation on the INTRADORSO [%], 0 when none
  float XSEPEXT = 0.0f;  // x/c of turbulent separation on the EXTRADORSO [%], 0 when none

  // Laminar separation, where transition was assumed (the GERAL line of the pass).
  float XLSEPINT = 0.0f;  // x/c on the INTRADORSO [%], 0 when none
  float XLSEPEXT = 0.0f;  // x/c on the EXTRADORSO [%], 0 when none
};

// The reported stations of one surface, from the stagnation point on: the values of
// GRAFIC's boundary-layer blocks.
struct StationStore {
  int NG = 0;                             // stations in the store, 0..120
  Table1<float, kStationCapacity> GXC;    // x/c [%]
  Table1<float, kStationCapacity> GCF;    // CF; 1e30 at the stagnation point
  Table1<float, kStationCapacity> GDS;    // DSTAR [% chord]
  Table1<float, kStationCapacity> GH;     // H
  Table1<float, kStationCapacity> GTETA;  // TETA [% chord]
  Table1<float, kStationCapacity> GUED;   // UEDGE * DSTAR [% chord x free-stream speed]
  Table1<float, kStationCapacity> GYP3;   // wall distance of y+ = 3 [% chord]
};

// The stations of both surfaces as the reported boundary-layer pass of a case (pass 19)
// left them, for the run's observers; `reported` is false until that pass has marched.
struct ReportedStations {
  bool reported = false;
  StationStore lower;  // INTRADORSO
  StationStore upper;  // EXTRADORSO
};

// The state of the surface being marched, with its station store.
struct SurfaceLayer {
  std::string_view NAME;  // "INTRADORSO" or "EXTRADORSO"
  int DIR = 1;            // -1 on the INTRADORSO (decreasing arc length), +1 on the EXTRADORSO
  float SEND = 0.0f;      // distance from the stagnation point to the trailing edge
  float STRF = 0.0f;    // in: imposed transition distance; out: arc length of the transition point
  float S = 0.0f;       // distance of the current station from the stagnation point
  float SARC = 0.0f;    // arc length of the current station, SSTAG + DIR * S
  float UEDGE = 0.0f;   // |U(SARC)|
  float DUEDS = 0.0f;   // dU/ds at SARC
  float TETA = 0.0f;    // momentum thickness [% chord]
  float H = 0.0f;       // shape factor
  float RETETA = 0.0f;  // UEDGE TETA / NU
  LayerState LAYERSTATE = LayerState::kLaminar;
  bool ENDREACHED = false;
  bool PRINTROW = false;
  float XSEP = 0.0f;      // x/c of turbulent separation [%], 0 when none
  StationStore stations;  // the reported stations of this surface
  int WALKPANEL = 0;      // panel reached by distributeStep, 0 before it starts
  float VWLAST = 0.0f;    // transpiration velocity of the previous step
};

// Memory of the transition criteria, kept for the whole run.
struct TransitionMemory {
  float HPREV = 0.0f;
  float RESPREV = 0.0f;
  float RETPREV = 0.0f;
  float CRITPREV = 0.0f;
  float LRPREV = 0.0f;
  float CHPREV = 0.0f;
};

// ---------------------------------------------------------------- driver
struct DriverState {
  int ITER = 0;           // pass counter of the case
  int STAGE = 0;          // 0 first pass of the run, 1 first pass of a later case, 2 further passes
  bool LASTPASS = false;  // pass 20
  bool BLREPORT = false;  // passes 19 and 20
  bool PRPOTEN = false;
  bool PRGRAFPOT = false;
  bool PRCAMLIM = false;
  bool PRGRAFBL = false;
  bool SEPIND = false;  // turbulent separation reported on either surface at the last pass
  Table1<float, kPanelCapacity> VW;     // transpiration velocity per panel [free-stream speed]
  Table1<float, kPanelCapacity> VWOLD;  // relaxation memory
};

// Everything a run keeps, allocated once.
struct AirfoilRun {
  RunSettings settings;
  ProfileCoordinates profile;
  PanelGeometry geometry;
  NodePlacementWork nodeWork;
  InfluenceData influence;
  PotentialSolution potential;
  int KSTAG = 0;  // stagnation panel: UE changes sign between KSTAG and KSTAG + 1
  EdgeVelocityWork edgeWork;
  VelocitySpline spline;
  SplineFitWork splineWork;
  AeroCoefficients coefficients;
  DriverState driver;
  BoundaryLayerResults boundaryLayer;
  SurfaceLayer surface;
  TransitionMemory transitionMemory;
  ReportedStations reportedStations;
};

}  // namespace airfoil
