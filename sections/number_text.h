#pragma once
// Numbers as they stand in coordinate files and decks: strict parsing (a token is a
// number only if all of it is), and fixed-point writing without a negative zero.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sections {

// The value of `token` if the whole token is a finite real: optional sign, digits with
// an optional point (".5", "-.0042603", "5."), optional exponent with E, e, D or d.
// Nothing for text, NaN, infinities and numbers out of the range of a double.
std::optional<double> parseReal(std::string_view token);

// Why `token` is not accepted by parseReal, for messages: "not a number" or
// "not a finite number".
std::string whyNotReal(std::string_view token);

// The value of `text` given with the command-line option `option`. Throws
// common::UsageError "<option> '<text>' is not a number" (or "not a finite number").
double optionReal(const std::string& option, std::string_view text);

// The whole number of `text` given with `option`, read as optionReal reads it (so 3e0 is
// 3); its range is the caller's to check, and values beyond an int are held at its ends,
// out of every range. Throws common::UsageError as optionReal does, or "<option> takes a
// whole number" for a fraction.
int optionWhole(const std::string& option, std::string_view text);

// Fields of a line separated by blanks, tabs or commas (a CR is a blank).
std::vector<std::string_view> splitFields(std::string_view line);

// Items of a list given on a command line: separated by commas, blanks or both ("1e6,3e6",
// "0 2 4"). An empty item (two commas in a row, a comma first or last) is refused, as is
// a list without items: throws common::RunError naming the list.
std::vector<std::string_view> splitListItems(std::string_view list);

// `value` with `decimals` digits after the point; a value that rounds to zero is
// written without a sign.
std::string formatFixed(double value, int decimals);

// The shortest text that reads back as the same value (std::to_chars): a value stored
// by the program is written exactly, without digits it does not hold.
std::string formatShortest(double value);
std::string formatShortest(float value);

}  // namespace sections
