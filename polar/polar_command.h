#pragma once
// The polar command line: a profile (coordinate file, database file or NACA designation)
// analysed in-process over Reynolds numbers and angles of attack, written as a table in
// XFOIL's polar layout, CSV, JSON Lines and per-angle distributions. The executable only
// forwards its arguments here, so the whole command runs in the tests.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace polar {

// Runs `polar` with `args` (without the program name). The report goes to `out`,
// per-point messages and errors to `err`; with `progressBar` a bar on `err` follows the
// points as they end. `interruption`, when given, is asked before each point starts:
// 0 lets the sweep go on, a signal number N stops it (no new point starts, the running
// ones end, the files are written with the others marked "interrupted") and makes the
// exit status 128 + N. It is read from the sweep's threads; a signal handler's atomic
// flag in main() is what the executable passes.
// Returns the exit status: 0 done (points that ended early included), 1 refused input,
// a refused results folder, a file that cannot be written or no point with results,
// 2 a usage error, 128 + N interrupted.
int runPolarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool progressBar, const std::function<int()>& interruption = nullptr);

// The text of `polar --help`.
std::string polarUsage();

}  // namespace polar
