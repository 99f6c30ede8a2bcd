#pragma once
// The polar command line: a profile (coordinate file, database file or NACA designation)
// analysed in-process over Reynolds numbers and angles of attack, written as a table in
// XFOIL's polar layout, CSV, JSON Lines and per-angle distributions. The executable only
// forwards its arguments here, so the whole command runs in the tests.

#include <ostream>
#include <string>
#include <vector>

namespace polar {

// Runs `polar` with `args` (without the program name). The report goes to `out`,
// messages to `err`; with `progressBar` a bar on `err` follows the points as they end.
// Returns the exit status: 0 done (points that ended early included), 1 refused input,
// a file that cannot be written or no point with results, 2 a usage error.
int runPolarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool progressBar);

// The text of `polar --help`.
std::string polarUsage();

}  // namespace polar
