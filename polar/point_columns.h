#pragma once
// The values of a point as the polar files write them: its status, its quarter-chord
// moment, and the columns of polar.csv and of the point records of polar.jsonl (one list
// of names and values, so that the two files always agree), with the words the files
// use for the request's settings.
//
// The coupled method's columns differ from the classic method's (a polar is of one
// method; the records' "method" says which):
//   RE, ALFA       as requested [deg]
//   method         "coupled"
//   status         converged, not-converged, supersonic, failed or interrupted
//   iterations     Newton iterations of the point (empty when interrupted)
//   residual       RMS Newton change of the last iteration
//   CL             pressure integral; CD Squire-Young at the wake's end; CDf the skin-friction
//                  integral; CDp = CD - CDf; CM about the quarter chord, nose up
//   xtr_upper      transition x/c as a fraction, 1 when laminar to the trailing edge
//   xtr_lower      the same on the lower surface
//   ncrit, xtrf_upper, xtrf_lower (forced transition x/c, empty when free), panels, mach,
//   closures (the turbulent closure set's name, coupled::kClosureSetNames):
//                  the settings (in the metadata record of polar.jsonl)
//   warnings       after profile and version, as the classic method's (point_warnings.h)
// CL to xtr_lower are empty unless the point converged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

// The quarter-chord moment of a point, nose up positive: -(CMC + 0.25 CN), CN = COSA CLP +
// SINA CDP the force normal to the chord (CMC is taken about mid-chord, nose-down positive).
double quarterChordMoment(const airfoil::CaseSummary& summary, float COSA, float SINA);

// "completed", "separated", "cannot-proceed", "run-failed" (classic), "converged",
// "not-converged", "supersonic", "failed" (coupled), "interrupted" (both).
const char* statusName(PointStatus status);

// Whether a point has values in the files: completed, separated (final values) or
// converged. The others have no table row and empty CSV fields.
bool pointHasValues(const PolarPoint& point);

// Whether the point's run read its case: RE and ALFA are then those of the run.
bool caseRead(const PolarPoint& point);

// A value in the shortest text that reads back to it, as the files write every number.
std::string exact(float value);
std::string exact(double value);

// Profile names are ISO-8859-1 bytes; CSV and JSON are UTF-8.
std::string utf8FromLatin1(std::string_view latin1);

// "coordinate-file", "selig", "lednicer", "naca": where the profile came from.
const char* sourceName(sections::ProfileSource source);
// The classic method's transition option ITRANS in words.
const char* transitionName(int ITRANS);
// Whether the classic option imposes transition on the upper (lower) surface.
bool upperImposed(const TransitionOption& t);
bool lowerImposed(const TransitionOption& t);

// A column of the CSV and of the point records, with its value; a missing value (a
// point without final values) is nullopt.
struct Column {
  const char* name;
  std::optional<std::string> value;
  bool setting = false;  // the same for every point: in the metadata of the JSON Lines
};

// The columns before the profile and version, in order: the method's own, and with a
// deflected flap the hinge moment and the flap's settings.
std::vector<Column> columnsOf(const PolarRequest& request, const PolarPoint& point);

// The columns after the profile and version (added later, so that every older column keeps
// its place): the laminar separation points (classic method only) and the warnings, "; "
// between reasons.
std::vector<Column> trailingColumns(const PolarRequest& request, const PolarPoint& point);

}  // namespace polar
