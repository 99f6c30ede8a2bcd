#pragma once
// A section polar at one Reynolds number: lift, drag and quarter-chord moment against the
// angle of attack, as the wing solution reads them, and the readers of the polar files a
// wing description may name.
//
// Between two angles of a table the coefficients are linear in the angle. An interval
// whose ends had a point between them that did not converge is a gap: its values are a
// bridge for the iteration only, and a wing point that needs an angle inside it is
// reported as such, never with numbers.

#include <string>
#include <string_view>
#include <vector>

namespace wingpolar {

struct SectionPolar {
  double RE = 0.0;             // chord Reynolds number; 0 when the file does not say
  std::vector<double> alpha;   // [deg], strictly increasing, at least two
  std::vector<double> cl;      // section lift coefficient
  std::vector<double> cd;      // section drag coefficient
  std::vector<double> cm;      // moment about the quarter chord, nose up positive
  std::vector<char> gapAfter;  // 1 when (alpha[k], alpha[k+1]) held an angle without values
};

// The largest lift of the table.
double maxLift(const SectionPolar& polar);

// Reads a polar file and returns its table. Accepted layouts, told apart by their text:
//   - XFOIL's polar file (9 columns: alpha CL CD CDp CM Top_Xtr Bot_Xtr Top_Itr Bot_Itr)
//     and the 7-column polar_re*.txt of `polar`: the table after the column header and
//     its dashed line, columns found by their names alpha, CL, CD, CM; Re from the
//     "Re =" header line when there is one. Such a file lists only the points that
//     converged: its intervals are taken as they are.
//   - polar.csv of `polar` at one Reynolds number: the coupled method's CL, CD, CM of
//     its "converged" rows, the classic method's CLGAMMA, CDSY, CM_QC of its "completed"
//     rows; the rows of other statuses mark gaps.
// Throws common::RunError (exit status 1) with a message "line N: WHAT" (the line in the
// text, 1-based, and what is wrong there); the caller names the file.
SectionPolar readSectionPolar(std::string_view text);

// The tables of a polar.csv of any number of Reynolds numbers, by increasing RE (the
// section polars a wing run writes); the same faults as readSectionPolar.
std::vector<SectionPolar> readSectionPolarSet(std::string_view text);

// The values of a table at `alpha` [deg]: linear between its angles, held at the end
// values outside them (for an iteration only: `where` says so).
enum class PolarPlace {
  kInside,  // within an interval with values at both ends and no gap
  kGap,     // inside a gap
  kBelow,   // below the first angle
  kAbove,   // above the last angle
};
struct PolarValue {
  double cl = 0.0, cd = 0.0, cm = 0.0;
  double slope = 0.0;  // dcl/dalpha of the interval [1/deg]; 0 outside
  PolarPlace where = PolarPlace::kInside;
};
PolarValue evaluate(const SectionPolar& polar, double alpha);

}  // namespace wingpolar
