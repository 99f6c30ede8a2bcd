// The whole wing dialogue on arbitrary console input, in memory.
//
// Expected outcomes: a complete run, or common::RunError (a malformed or refused
// answer, the end of the input before an answer). Findings: a crash, undefined
// behaviour, a hang, another exception, and a "nan" or "inf" (in any letter case)
// where the console or output_span.dat shows a number.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/channels.h"
#include "common/run_error.h"
#include "wing/lifting_line.h"
#include "wing/wing_program.h"

namespace {

// True when a blank-separated word of `text` reads as a not-a-number or an infinity:
// "NaN", "Infinity", "-Inf", "nan", ... The dialogue's own words never start so.
bool showsNotFinite(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string word(text.substr(start, i - start));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view w = word;
    // Free-form lines glue a number to its label ("=NaN"): look past a leading '='.
    while (!w.empty() && (w[0] == '=' || w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
    if (w.substr(0, 3) == "nan" || w.substr(0, 3) == "inf") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::MemoryLineSource input("the console",
                                 std::string(reinterpret_cast<const char*>(data), size));
  common::MemoryChannel console("the console");
  common::MemoryFileSystem files;
  try {
    wing::runWing(input, console, files);
  } catch (const common::RunError&) {
    // Refused or malformed answers, or the end of the input: what was written so far
    // is still checked.
  }
  if (showsNotFinite(console.text())) std::abort();
  const auto span = files.files().find(wing::kSpanFileName);
  if (span != files.files().end() && showsNotFinite(span->second)) std::abort();
  return 0;
}
