#include "sections/starting_deck.h"

#include <cmath>
#include <cstdio>

#include "common/run_error.h"
#include "sections/coordinate_file.h"
#include "sections/number_text.h"

namespace sections {

namespace {

// An angle with the digits it needs, at least one decimal: "-4.0", "2.5", "0.125".
std::string angleText(double angle) {
  std::string text = formatFixed(angle, 4);
  while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

std::string padded(std::string value, std::size_t width) {
  if (value.size() < width) value += std::string(width - value.size(), ' ');
  return value + " ";
}

// What a list holds, for its messages: "angles" and "angle of attack", or "lifts" and
// "lift".
struct ListNouns {
  const char* plural;
  const char* singular;
};

double parseValue(std::string_view field, std::string_view whole, const ListNouns& nouns) {
  const std::optional<double> value = parseReal(field);
  if (!value) {
    throw common::RunError(std::string(nouns.plural) + " '" + std::string(whole) + "': '" +
                           std::string(field) + "' is " + whyNotReal(field));
  }
  return *value;
}

// The values of one item "first:last:step" of the list `whole`, appended to `values`.
void appendRange(std::string_view text, std::string_view whole, const ListNouns& nouns,
                 std::vector<double>& values) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  const std::string plural = nouns.plural;
  if (parts.size() != 3) {
    throw common::RunError(plural + " '" + std::string(text) + "': expected first:last:step");
  }
  const double first = parseValue(parts[0], whole, nouns);
  const double last = parseValue(parts[1], whole, nouns);
  const double step = parseValue(parts[2], whole, nouns);
  if (step == 0.0 || (last - first) * step < 0.0) {
    throw common::RunError(plural + " '" + std::string(text) +
                           "': the step must be non-zero and lead from first to last");
  }
  // A tolerance of a millionth of a step keeps the last value of 0:1:0.1 in the list.
  const double count = std::floor((last - first) / step + 1e-6) + 1.0;
  if (count + static_cast<double>(values.size()) > static_cast<double>(kMaxAngles)) {
    throw common::RunError(plural + " '" + std::string(whole) + "': more than " +
                           std::to_string(kMaxAngles) + " " + plural);
  }
  for (int k = 0; k < static_cast<int>(count); ++k) values.push_back(first + k * step);
}

std::vector<double> parseRangeList(std::string_view text, const ListNouns& nouns) {
  const std::string plural = nouns.plural;
  std::vector<double> values;
  std::vector<std::string_view> items;
  if (text.find(',') == std::string_view::npos && text.find(':') != std::string_view::npos) {
    items = {text};
  } else {
    try {
      items = splitListItems(text);
    } catch (const common::RunError& e) {
      throw common::RunError(plural + " " + e.what());
    }
  }
  for (std::string_view item : items) {
    if (item.find(':') != std::string_view::npos) {
      appendRange(item, text, nouns, values);
    } else {
      values.push_back(parseValue(item, text, nouns));
    }
    if (values.size() > kMaxAngles) {
      throw common::RunError("more than " + std::to_string(kMaxAngles) + " " + plural);
    }
  }
  if (values.empty()) throw common::RunError("no " + std::string(nouns.singular) + " given");
  return values;
}

}  // namespace

std::vector<double> parseAngleList(std::string_view text) {
  return parseRangeList(text, {"angles", "angle of attack"});
}

std::vector<double> parseLiftList(std::string_view text) {
  return parseRangeList(text, {"lifts", "lift"});
}

std::string writeStartingDeck(const DeckRequest& r) {
  if (r.coordinateFile.empty() || r.coordinateFile.size() > kNameLength ||
      r.coordinateFile.front() == ' ' || r.coordinateFile.find('\n') != std::string::npos) {
    throw common::RunError("the coordinate file name '" + r.coordinateFile +
                           "' must have 1 to 20 characters and start with no blank (the "
                           "program reads the first 20 characters of the line)");
  }
  for (int s : r.switches) {
    if (s != 0 && s != 1) throw common::RunError("output switches are 0 or 1");
  }
  if (r.transition < 0 || r.transition > 5) {
    throw common::RunError("the transition option is 0 to 5");
  }
  const bool upperImposed = r.transition == 2 || r.transition == 4;
  const bool lowerImposed = r.transition == 3 || r.transition == 4;
  for (const auto& [imposed, position] :
       {std::pair{upperImposed, r.upperTransition}, std::pair{lowerImposed, r.lowerTransition}}) {
    if (imposed && !(position >= 0.0 && position <= 100.0)) {
      throw common::RunError("an imposed transition position is 0 to 100 (% chord)");
    }
  }
  if (!(r.reynolds > 100.0) || !std::isfinite(r.reynolds)) {
    throw common::RunError("the Reynolds number must be above 100");
  }
  if (r.angles.empty()) throw common::RunError("no angle of attack given");

  constexpr std::size_t kValueWidth = 20;  // comments start after the name field
  std::string deck = padded(r.coordinateFile, kValueWidth) + "coordinate file\n";
  std::string switches;
  for (int s : r.switches) {
    if (!switches.empty()) switches += ' ';
    switches += std::to_string(s);
  }
  deck += padded(switches, kValueWidth) +
          "switches: BL to GRAFIC, potential to GRAFIC, CAMLIM, POTEN\n";
  deck += padded(std::to_string(r.transition), kValueWidth) +
          "transition option (0 H-Rex, 1 Cebeci & Smith, 2-4 imposed)\n";
  if (r.transition == 2) {
    deck += padded(angleText(r.upperTransition), kValueWidth) + "imposed on EXTRADORSO [% c]\n";
  } else if (r.transition == 3) {
    deck += padded(angleText(r.lowerTransition), kValueWidth) + "imposed on INTRADORSO [% c]\n";
  } else if (r.transition == 4) {
    deck += padded(angleText(r.upperTransition) + " " + angleText(r.lowerTransition), kValueWidth) +
            "imposed on EXTRADORSO, INTRADORSO [% c]\n";
  }
  char reynolds[32];
  std::snprintf(reynolds, sizeof reynolds, "%.4E", r.reynolds);
  deck += padded(reynolds, kValueWidth) + "Reynolds number\n";
  deck += padded(angleText(r.angles[0]), kValueWidth) + "angle of attack [deg]\n";
  for (std::size_t k = 1; k < r.angles.size(); ++k) {
    deck += padded("1", kValueWidth) + "another angle follows\n";
    deck += padded(angleText(r.angles[k]), kValueWidth) + "angle of attack [deg]\n";
  }
  deck += padded("0", kValueWidth) + "no further angle\n";
  deck += padded("0", kValueWidth) + "no further Reynolds number: end\n";
  return deck;
}

}  // namespace sections
