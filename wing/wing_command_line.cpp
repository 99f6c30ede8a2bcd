#include "wing/wing_command_line.h"

#include "common/command_line.h"

namespace wing {

std::optional<int> wingCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  return common::parseBareCommandLine(
      "wing",
      "wing: span loading of a straight wing with linear taper and twist, by lifting-line "
      "theory",
      R"(Run without arguments, it asks its questions on the console, one answer a line,
typed or piped from a file (wing < answers.txt): semi-span and tip chord in root
chords, twist at the root and at the tip, section lift slope, zero-lift angle and
angle of attack (degrees). It prints the wing's coefficients, writes output_span.dat
in the current folder (Tecplot ASCII, 100 spanwise stations), then answers
questions about single spanwise sections.

Exit status: 0 the dialogue ran to the closing prompt, 2 an answer refused,
malformed or missing, or usage, 3 an internal error.)",
      args, out, err);
}

}  // namespace wing
