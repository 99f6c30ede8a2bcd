// bl-march: the coupled method's integral boundary layer marched along a given edge speed
// (similarity/bl_march.h), stations "x,ue" on standard input, the table on standard output.
// Exit status: 0 done, 1 stations refused or a station not solved, 2 usage.

#include <CLI/CLI.hpp>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "similarity/bl_march.h"

int main(int argc, char** argv) {
  CLI::App app(
      "bl-march: the integral boundary layer of the coupled method marched along a given edge "
      "speed; stations x,ue (arc length from the start [chord], edge speed [free-stream speed]) "
      "on standard input, one a line",
      "bl-march");
  similarity::MarchRequest request;
  std::string start = "stagnation";
  app.add_option("--re", request.re, "Reynolds number on the chord")->required();
  app.add_option("--ncrit", request.ncrit, "critical amplification exponent (9)");
  app.add_option("--xtr", request.forcedX, "forced transition at this arc length [chord]");
  const std::vector<std::string> names(coupled::kClosureSetNames.begin(),
                                       coupled::kClosureSetNames.end());
  std::string closures = coupled::closureSetName(coupled::kDefaultClosureSet);
  app.add_option("--closures", closures,
                 "turbulent closure set, any of the coupled method's (" + closures + ")")
      ->check(CLI::IsMember(names));
  app.add_option("--start", start,
                 "stagnation (a stagnation point at x = 0, the default) or blasius")
      ->check(CLI::IsMember({"stagnation", "blasius"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;  // help, or a usage error
  }
  for (std::size_t k = 0; k < names.size(); ++k)
    if (closures == names[k]) request.closures = static_cast<coupled::ClosureSet>(k);
  request.start =
      start == "blasius" ? similarity::MarchStart::kBlasius : similarity::MarchStart::kStagnation;
  const std::string input(std::istreambuf_iterator<char>(std::cin), {});
  try {
    const similarity::MarchTable table = similarity::marchTable(input, request);
    std::cout << table.csv;
    if (!table.solved) std::cerr << "bl-march: a station's local Newton did not converge\n";
    return table.solved ? 0 : 1;
  } catch (const common::RunError& error) {
    std::cerr << "bl-march: " << error.what() << "\n";
    return 1;
  }
}
