// A whole airfoil run on arbitrary DADOS and coordinate-file bytes, in memory.
//
// Input: the bytes of DADOS, the separator "\n%%\n", then the bytes of the coordinate
// file, stored under the name that the first line of DADOS gives (its first 20
// characters without trailing blanks). Without a separator the whole input is DADOS.
// Capital N and I of the input are read as M and J, so no profile or file name can
// spell "NaN" or "Inf" into a report: any that appears there came from a number.
//
// Expected outcomes: any RunOutcome, or common::RunError for malformed input (and, while
// a stage is a placeholder, its "not built yet" error).
// Findings: a crash, undefined behaviour, a hang, another exception, and "NaN" or
// "Inf" in a report or on the console.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"

namespace {

// Every case costs whole passes; a short deck bounds the number of cases an input
// can ask for. Coordinate files need room for their 101 points.
constexpr std::size_t kMaxDeckBytes = 512;
constexpr std::size_t kMaxCoordinateBytes = 4096;
constexpr std::string_view kSeparator = "\n%%\n";
constexpr std::size_t kNameWidth = 20;

std::string coordinateFileName(std::string_view deck) {
  std::string_view line = deck.substr(0, deck.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  line = line.substr(0, kNameWidth);
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

bool showsNotFinite(std::string_view text) {
  return text.find("NaN") != std::string_view::npos || text.find("Inf") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (char& c : bytes) {
    if (c == 'N') c = 'M';
    if (c == 'I') c = 'J';
  }
  const std::size_t split = bytes.find(kSeparator);
  const std::string deck = bytes.substr(0, split);
  const std::string coordinates =
      split == std::string::npos ? std::string() : bytes.substr(split + kSeparator.size());
  if (deck.size() > kMaxDeckBytes || coordinates.size() > kMaxCoordinateBytes) return 0;

  common::MemoryFileSystem files;
  files.files()["DADOS"] = deck;
  const std::string name = coordinateFileName(deck);
  // DADOS itself, or a report, may be named as the coordinate file: the run meets the
  // same folder a user's run would.
  if (name != "DADOS") files.files()[name] = coordinates;
  common::MemoryChannel consoleChannel("the console");
  common::ReportWriter console(consoleChannel);
  auto run = std::make_unique<airfoil::AirfoilRun>();
  try {
    (void)airfoil::runAirfoil(*run, files, console);
  } catch (const common::RunError&) {
    // Malformed input: the reports hold what was written before it.
  } catch (const std::logic_error& e) {
    // A stage that is still a placeholder stops every run that reaches it; the stages
    // before it are fuzzed all the same. Any other logic error is a finding.
    if (!std::string_view(e.what()).ends_with("not built yet")) throw;
  }
  for (const auto& [fileName, text] : files.files()) {
    if (fileName != "DADOS" && fileName != name && showsNotFinite(text)) std::abort();
  }
  if (showsNotFinite(consoleChannel.text())) std::abort();
  return 0;
}
