#include "common/record_reader.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "common/run_error.h"

namespace common {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A value runs up to the next blank, tab, comma, slash or line end, so "3/" is the
// value 3 followed by the slash that ends the read.
bool endsValue(char c) {
  return isBlank(c) || c == ',' || c == '/';
}

std::size_t countDigits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - from;
}

// Longest part of an offending value quoted in a message; a 10 MB value is cut.
constexpr std::size_t kQuotedValueLimit = 40;

// The value as it appears in a message: bytes outside printable ASCII (a NUL, a tab
// inside a value, ISO-8859-1 letters) are shown as \xHH so the message stays one
// readable line; long values are cut with "...".
std::string quoteValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  std::size_t shown = std::min(text.size(), kQuotedValueLimit);
  for (std::size_t i = 0; i < shown; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0x0F];
    } else {
      quoted += text[i];
    }
  }
  if (shown < text.size()) quoted += "...";
  quoted += '"';
  return quoted;
}

// Shape of a real value: sign, digits with an optional point (at least one digit),
// and an optional exponent letter E or D (either case) with an optional sign and at
// least one digit. Returns false for anything else, including "inf", "nan", hex
// forms and an exponent written without its letter.
struct RealShape {
  std::size_t exponentLetter = std::string_view::npos;  // index of E/D, npos if none
};

bool parseRealShape(std::string_view text, RealShape& shape) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissaDigits = countDigits(text, i);
  i += mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t fraction = countDigits(text, i);
    i += fraction;
    mantissaDigits += fraction;
  }
  if (mantissaDigits == 0) return false;
  if (i == text.size()) return true;
  char letter = text[i];
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
  shape.exponentLetter = i++;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t exponentDigits = countDigits(text, i);
  return exponentDigits > 0 && i + exponentDigits == text.size();
}

// True when a well-shaped real that from_chars found out of range lies below the
// smallest representable magnitude (it rounds to a signed zero) rather than above the
// largest (it has no representation): the decimal order of its leading non-zero digit,
// exponent included, is negative. Counts saturate, so a 10 MB exponent is harmless.
bool isUnderflow(std::string_view text, const RealShape& shape) {
  std::string_view mantissa = text.substr(0, shape.exponentLetter);
  if (mantissa[0] == '+' || mantissa[0] == '-') mantissa.remove_prefix(1);
  std::size_t point = mantissa.find('.');
  std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
  std::size_t leading = mantissa.find_first_not_of("0.");
  if (leading == std::string_view::npos) return true;  // zero is never out of range
  // 123.4 has order 2, 0.0012 order -3.
  auto order = leading < integerDigits ? static_cast<std::int64_t>(integerDigits - leading) - 1
                                       : -static_cast<std::int64_t>(leading - integerDigits);
  if (shape.exponentLetter != std::string_view::npos) {
    std::string_view exponent = text.substr(shape.exponentLetter + 1);
    bool negative = exponent[0] == '-';
    if (exponent[0] == '+' || exponent[0] == '-') exponent.remove_prefix(1);
    constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    for (char digit : exponent) magnitude = std::min(kSaturation, magnitude * 10 + (digit - '0'));
    order += negative ? -magnitude : magnitude;
  }
  return order < 0;
}

// Where a malformed value was met, for the message.
struct ValueContext {
  const std::string& channel;
  long line;
};

[[noreturn]] void throwBadValue(std::string_view text, const char* problem, const char* itemKind,
                                const ValueContext& where) {
  throw RunError(std::string(problem) + " value " + quoteValue(text) + " for " + itemKind +
                 " item in " + where.channel + ", line " + std::to_string(where.line));
}

std::int32_t convertInteger(std::string_view text, const ValueContext& where) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  std::size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  if (digits.size() == start || countDigits(digits, start) != digits.size() - start) {
    throwBadValue(text, "malformed", "an integer", where);
  }
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    throwBadValue(text, "out-of-range", "an integer", where);
  }
  if (error != std::errc() || end != digits.data() + digits.size()) {
    throwBadValue(text, "malformed", "an integer", where);
  }
  return value;
}

// Converts decimal text to the nearest float or double (round to nearest even, as
// from_chars guarantees), so each stored value is exactly what the text denotes.
template <typename Real>
Real convertReal(std::string_view text, const char* itemKind, const ValueContext& where) {
  RealShape shape;
  if (!parseRealShape(text, shape)) throwBadValue(text, "malformed", itemKind, where);
  // from_chars takes neither a leading '+' nor a D exponent: convert a copy with E only
  // when a D is present.
  std::string_view body = text[0] == '+' ? text.substr(1) : text;
  std::string normalised;
  if (shape.exponentLetter != std::string_view::npos &&
      (text[shape.exponentLetter] == 'D' || text[shape.exponentLetter] == 'd')) {
    normalised.assign(body);
    normalised[shape.exponentLetter - (text.size() - body.size())] = 'E';
    body = normalised;
  }
  Real value = 0;
  auto [end, error] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    if (!isUnderflow(text, shape)) throwBadValue(text, "out-of-range", itemKind, where);
    return text[0] == '-' ? -Real{0} : Real{0};
  }
  if (error != std::errc() || end != body.data() + body.size()) {
    throwBadValue(text, "malformed", itemKind, where);
  }
  return value;
}

// Walks the items element by element: a run of `count` reals is `count` elements, a
// run of 0 none.
class ItemCursor {
 public:
  explicit ItemCursor(std::span<const ReadItem> items) : items_(items) { skipEmptyRuns(); }

  bool done() const { return index_ == items_.size(); }

  // Leaves the current element unchanged (a null value).
  void skip() {
    const ReadItem& item = items_[index_];
    if (item.kind() == ReadItem::Kind::kReal32Run && ++element_ < item.count()) return;
    ++index_;
    element_ = 0;
    skipEmptyRuns();
  }

  void store(std::string_view text, const ValueContext& where) {
    const ReadItem& item = items_[index_];
    switch (item.kind()) {
      case ReadItem::Kind::kInteger:
        *item.integer() = convertInteger(text, where);
        break;
      case ReadItem::Kind::kReal32:
        *item.real32() = convertReal<float>(text, "a 32-bit real", where);
        break;
      case ReadItem::Kind::kReal64:
        *item.real64() = convertReal<double>(text, "a 64-bit real", where);
        break;
      case ReadItem::Kind::kReal32Run:
        item.real32()[element_] = convertReal<float>(text, "a 32-bit real", where);
        break;
    }
    skip();
  }

 private:
  void skipEmptyRuns() {
    while (index_ < items_.size() && items_[index_].kind() == ReadItem::Kind::kReal32Run &&
           items_[index_].count() <= 0) {
      assert(items_[index_].count() == 0 && "a run of reals cannot have a negative count");
      ++index_;
    }
  }

  std::span<const ReadItem> items_;
  std::size_t index_ = 0;
  int element_ = 0;
};

// Splits r*c into the repeat count r and the value c (empty for r*, which stands for
// r null values). Returns false when the value has no star; throws when r is not a
// positive decimal count.
bool splitRepeat(std::string_view text, std::string_view& value, std::int64_t& repeat,
                 const ValueContext& where) {
  std::size_t star = text.find('*');
  if (star == std::string_view::npos) return false;
  std::string_view count = text.substr(0, star);
  if (count.empty() || countDigits(count, 0) != count.size()) {
    throw RunError("malformed repeat count in value " + quoteValue(text) + " in " + where.channel +
                   ", line " + std::to_string(where.line));
  }
  // Copies beyond the last item are dropped like the rest of the line, so the count
  // only needs to be known up to a bound; it is never looped over.
  constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
  repeat = 0;
  for (char digit : count) repeat = std::min(kSaturation, repeat * 10 + (digit - '0'));
  if (repeat == 0) {
    throw RunError("repeat count of zero in value " + quoteValue(text) + " in " + where.channel +
                   ", line " + std::to_string(where.line));
  }
  value = text.substr(star + 1);
  return true;
}

}  // namespace

bool RecordReader::nextLine() {
  if (!source_->nextLine(line_)) return false;
  ++lineNumber_;
  return true;
}

ReadStatus RecordReader::readFree(std::span<const ReadItem> items) {
  ItemCursor cursor(items);
  if (cursor.done()) return nextLine() ? ReadStatus::kOk : ReadStatus::kEndOfData;

  // A comma right after the start of the read or after another comma is a null value;
  // a comma after a value only ends that value. Line ends count as blanks.
  bool afterComma = true;
  while (!cursor.done()) {
    if (!nextLine()) return ReadStatus::kEndOfData;
    std::string_view line = line_;
    ValueContext where{source_->name(), lineNumber_};
    std::size_t i = 0;
    while (!cursor.done()) {
      while (i < line.size() && isBlank(line[i])) ++i;
      if (i == line.size()) break;
      if (line[i] == '/') return ReadStatus::kOk;
      if (line[i] == ',') {
        if (afterComma) cursor.skip();
        afterComma = true;
        ++i;
        continue;
      }
      std::size_t start = i;
      while (i < line.size() && !endsValue(line[i])) ++i;
      std::string_view text = line.substr(start, i - start);
      afterComma = false;
      std::string_view value;
      std::int64_t repeat = 1;
      if (!splitRepeat(text, value, repeat, where)) value = text;
      for (; repeat > 0 && !cursor.done(); --repeat) {
        if (value.empty()) {
          cursor.skip();
        } else {
          cursor.store(value, where);
        }
      }
    }
  }
  return ReadStatus::kOk;
}

ReadStatus RecordReader::readText(int width, std::string& text) {
  assert(width >= 0 && "a text record cannot have a negative width");
  if (!nextLine()) return ReadStatus::kEndOfData;
  auto size = static_cast<std::size_t>(std::max(width, 0));
  text.assign(line_, 0, std::min(size, line_.size()));
  text.resize(size, ' ');
  return ReadStatus::kOk;
}

}  // namespace common
