#include "airfoil/airfoil_command_line.h"

#include "common/command_line.h"

namespace airfoil {

std::optional<int> airfoilCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err) {
  return common::parseBareCommandLine(
      "airfoil",
      "airfoil: viscous-inviscid analysis of a two-dimensional profile in incompressible flow",
      R"(Run without arguments in the folder of the case: reads the deck DADOS and the
coordinate file it names there, and writes the reports GERAL, POTEN, CAMLIM and
GRAFIC there (ISO-8859-1 text, CR LF line ends, in Portuguese), replacing any
earlier ones. README.md describes the deck and the coordinate file; "profile"
makes both from a database file or a NACA designation.

Exit status: 0 the deck ran to its closing records, 1 the run stopped at a condition
the deck or the coordinate file caused, 2 malformed input, a file that cannot be
opened or written, or usage, 3 an internal error.)",
      args, out, err);
}

}  // namespace airfoil
