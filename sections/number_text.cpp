#include "sections/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "common/command_line.h"
#include "common/run_error.h"

namespace sections {

namespace {

// Accepts the characters a coordinate file may put in a number and rewrites a Fortran
// D exponent as E; anything else makes the token text.
std::optional<std::string> normalisedToken(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::string text(token);
  bool digit = false;
  for (char& c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == 'D' || c == 'd') {
      c = 'E';
    } else if (c != '.' && c != '-' && c != '+' && c != 'E' && c != 'e') {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  return text;
}

bool looksNonFinite(std::string_view token) {
  std::string lower;
  for (char c : token) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

}  // namespace

std::optional<double> parseReal(std::string_view token) {
  const std::optional<std::string> text = normalisedToken(token);
  if (!text) return std::nullopt;
  double value = 0.0;
  const char* first = text->data();
  const char* last = first + text->size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string whyNotReal(std::string_view token) {
  if (looksNonFinite(token)) return "not a finite number";
  if (normalisedToken(token)) return "a number out of range or malformed";
  return "not a number";
}

double optionReal(const std::string& option, std::string_view text) {
  const std::optional<double> value = parseReal(text);
  if (!value) {
    throw common::UsageError(option + " '" + std::string(text) + "' is " + whyNotReal(text));
  }
  return *value;
}

int optionWhole(const std::string& option, std::string_view text) {
  const double value = optionReal(option, text);
  if (value != std::floor(value)) throw common::UsageError(option + " takes a whole number");
  return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  const auto separator = [](char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\f' || c == '\v';
  };
  while (i < line.size()) {
    while (i < line.size() && separator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separator(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::vector<std::string_view> splitListItems(std::string_view list) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view part =
        list.substr(start, comma == std::string_view::npos ? comma : comma - start);
    const std::vector<std::string_view> fields = splitFields(part);
    if (fields.empty() && (comma != std::string_view::npos || start > 0)) {
      throw common::RunError("'" + std::string(list) + "' has an empty item");
    }
    items.insert(items.end(), fields.begin(), fields.end());
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (items.empty()) throw common::RunError("the list is empty");
  return items;
}

std::string formatFixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string formatShortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string formatShortest(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace sections
