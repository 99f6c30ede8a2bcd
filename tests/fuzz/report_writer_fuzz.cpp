// Renders arbitrary values in fields of arbitrary width, and writes arbitrary values
// through layouts parsed from arbitrary text.
//
// Field checks: every field has exactly its width (24 columns for a free-form real,
// 12 for a free-form integer); a finite value is never shown as NaN or Infinity; a
// field that is not all asterisks reads back as a number within half a unit of its
// last digit of the value.
//
// Layout checks: a malformed layout throws std::logic_error when parsed, and a value
// of the wrong kind for its item, or values left over for a layout without a data
// item to restart on, throw std::logic_error when written; anything else (a crash, a
// hang, another exception, another std::logic_error) is a finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/channels.h"
#include "common/report_writer.h"

namespace {

constexpr int kMaxFuzzWidth = 40;
constexpr int kMaxFuzzDecimals = 40;
// Layout texts longer than this add nothing that shorter ones do not reach.
constexpr std::size_t kMaxLayoutText = 96;
constexpr std::size_t kMaxValues = 24;

// Stops the run with the field and the value that break a check, for the crash report.
[[noreturn]] void fail(const char* check, std::string_view field, double value) {
  std::fprintf(stderr, "report_writer_fuzz: %s: field \"%.*s\" for %.17g\n", check,
               static_cast<int>(field.size()), field.data(), value);
  std::abort();
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool allAsterisks(std::string_view field) {
  return field.find_first_not_of('*') == std::string_view::npos;
}

void requireWidth(const std::string& field, std::size_t width) {
  if (field.size() != width) fail("field width", field, static_cast<double>(width));
}

// A finite value shows no NaN/Infinity text; a non-finite value shows nothing else
// (or asterisks).
void requireNumberText(const std::string& field, double value) {
  const bool notFiniteText =
      field.find("NaN") != std::string::npos || field.find("Inf") != std::string::npos;
  if (std::isfinite(value) && notFiniteText) fail("finite value shown as not finite", field, value);
  if (!std::isfinite(value) && !notFiniteText && !allAsterisks(field)) {
    fail("value that is not finite shown as a number", field, value);
  }
}

// Reads a field back as a double; an exponent written without its letter ("-.12+105")
// gets one. Read in long double, so a field rounded up past the largest double still
// reads as a number. F1.0 of a value below one half is "." (the zero before the point has no
// room, and no decimals follow): that reads as zero.
long double readBack(std::string field) {
  if (field == ".") return 0.0L;
  const std::size_t last = field.find_last_of("+-");
  if (last != std::string::npos && last > 0 && field[last - 1] != 'E' &&
      field.find_first_not_of(' ') != last) {
    field.insert(last, "E");
  }
  char* end = nullptr;
  const long double value = std::strtold(field.c_str(), &end);
  if (end == field.c_str()) fail("no number in a numeric field", field, 0.0);
  return value;
}

// |shown - value| within half a unit of the last digit shown, with slack for the
// decimal-to-binary conversion of the read-back; in long double, whose range holds
// the units of the smallest subnormal doubles.
void requireClose(const std::string& field, double value, long double halfUnit) {
  const long double slack = halfUnit * 1e-6L + std::fabs(value) * 1e-15L;
  if (!(std::fabs(readBack(field) - value) <= halfUnit + slack)) {
    fail("field does not read back as the value", field, value);
  }
}

double anyDouble(FuzzedDataProvider& in) {
  const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float anyFloat(FuzzedDataProvider& in) {
  const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void renderOneField(FuzzedDataProvider& in) {
  const int width = in.ConsumeIntegralInRange<int>(1, kMaxFuzzWidth);
  switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0: {
      const auto value = in.ConsumeIntegral<std::int64_t>();
      const std::string field = common::renderInteger(value, width);
      requireWidth(field, static_cast<std::size_t>(width));
      if (!allAsterisks(field) && std::strtoll(field.c_str(), nullptr, 10) != value) {
        fail("integer does not read back", field, static_cast<double>(value));
      }
      return;
    }
    case 1:
    case 2: {
      const int decimals = in.ConsumeIntegralInRange<int>(0, kMaxFuzzDecimals);
      const double value = in.ConsumeBool() ? anyDouble(in) : static_cast<double>(anyFloat(in));
      const std::string field = common::renderFixed(value, width, decimals);
      requireWidth(field, static_cast<std::size_t>(width));
      requireNumberText(field, value);
      if (std::isfinite(value) && !allAsterisks(field)) {
        requireClose(field, value, 0.5L * std::pow(10.0L, -decimals));
      }
      return;
    }
    case 3: {
      const int scale = in.ConsumeIntegralInRange<int>(0, 1);
      const int decimals = in.ConsumeIntegralInRange<int>(1 - scale, kMaxFuzzDecimals);
      const double value = in.ConsumeBool() ? anyDouble(in) : static_cast<double>(anyFloat(in));
      const std::string field = common::renderExponent(value, width, decimals, scale);
      requireWidth(field, static_cast<std::size_t>(width));
      requireNumberText(field, value);
      if (std::isfinite(value) && value != 0.0 && !allAsterisks(field)) {
        // decimals significant digits under 0P, decimals + 1 under 1P.
        const int significant = decimals + scale;
        const long double unit =
            std::pow(10.0L, std::floor(std::log10(std::fabs(value))) - (significant - 1));
        // The value's leading digit may round up a decade: allow that unit too.
        requireClose(field, value, 0.5L * unit * 10.0L);
      }
      return;
    }
    case 4: {
      const std::string text = in.ConsumeRandomLengthString(2 * kMaxFuzzWidth);
      requireWidth(common::renderText(text, width), static_cast<std::size_t>(width));
      return;
    }
    case 5: {
      const double value = anyDouble(in);
      const std::string field = common::renderFreeReal(value);
      requireWidth(field, 24);
      requireNumberText(field, value);
      if (std::isfinite(value)) {
        if (!(std::fabs(readBack(field) - value) <= std::fabs(value) * 1e-14L)) {
          fail("free-form real does not read back", field, value);
        }
      }
      return;
    }
    default: {
      const int value = in.ConsumeIntegral<int>();
      const std::string field = common::renderFreeInteger(value);
      requireWidth(field, 12);
      if (std::strtol(field.c_str(), nullptr, 10) != value) {
        fail("free-form integer does not read back", field, value);
      }
      return;
    }
  }
}

bool isExpectedWriteError(const std::logic_error& e) {
  const std::string_view message = e.what();
  return startsWith(message, "report item ") ||
         startsWith(message, "report layout has no data item for the values left over");
}

// True when the notation holds a number of three digits or more. Such counts and widths
// are legal up to 999, but nested they expand a few bytes of layout into 100000 items of
// 999 blanks each (100 MB, seconds per input): a cost the parser bounds, not a fault.
bool hasLargeNumber(std::string_view notation) {
  int run = 0;
  for (const char c : notation) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

void writeThroughLayout(FuzzedDataProvider& in) {
  const std::string notation = in.ConsumeRandomLengthString(kMaxLayoutText);
  if (hasLargeNumber(notation)) return;
  std::unique_ptr<common::Layout> layout;
  try {
    layout = std::make_unique<common::Layout>(notation);
  } catch (const std::logic_error& e) {
    if (!startsWith(e.what(), "malformed layout")) fail(e.what(), notation, 0.0);
    return;
  }
  common::MemoryChannel channel("the fuzz report");
  common::ReportWriter writer(channel);
  const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, kMaxValues);
  std::vector<std::string> texts;
  texts.reserve(count);
  std::vector<common::FieldValue> values;
  std::vector<float> reals;
  const bool array = in.ConsumeBool();
  for (std::size_t k = 0; k < count; ++k) {
    if (array) {
      reals.push_back(anyFloat(in));
      continue;
    }
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        values.emplace_back(in.ConsumeIntegral<std::int64_t>());
        break;
      case 1:
        values.emplace_back(anyFloat(in));
        break;
      case 2:
        values.emplace_back(anyDouble(in));
        break;
      default:
        texts.push_back(in.ConsumeRandomLengthString(kMaxFuzzWidth));
        values.emplace_back(std::string_view(texts.back()));
        break;
    }
  }
  try {
    if (array) {
      writer.writeArray(*layout, reals.data(), static_cast<int>(reals.size()));
    } else {
      writer.write(*layout, values);
    }
  } catch (const std::logic_error& e) {
    if (!isExpectedWriteError(e)) fail(e.what(), notation, 0.0);
    return;
  }
  // Every line written ends with CR LF.
  const std::string& text = channel.text();
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
    fail("report does not end with CR LF", notation, 0.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    writeThroughLayout(in);
  } else {
    while (in.remaining_bytes() > 0) renderOneField(in);
  }
  return 0;
}
