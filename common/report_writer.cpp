// Report lines from column layouts, and the free-form console lines.
//
// A layout is parsed once into a flat list of items: every group and every repeat
// count is expanded, adjacent literal texts and blank runs are merged into one
// literal. Writing then walks that list from left to right; the only state is the
// index of the next value and the scale factor.
#include "common/report_writer.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace common {

struct Layout::Item {
  enum class Kind {
    kLiteral,   // text (blank runs of nX included), written as it is
    kLineEnd,   // "/"
    kScale,     // 0P or 1P
    kInteger,   // Iw
    kFixed,     // Fw.d
    kExponent,  // Ew.d
    kText,      // Aw
  };
  Kind kind = Kind::kLiteral;
  int width = 0;     // data items: field width in columns
  int decimals = 0;  // Fw.d, Ew.d: d
  int scale = 0;     // kScale: 0 or 1
  std::string text;  // kLiteral: ISO-8859-1 bytes

  bool takesValue() const {
    return kind == Kind::kInteger || kind == Kind::kFixed || kind == Kind::kExponent ||
           kind == Kind::kText;
  }
};

namespace {

using Item = Layout::Item;
using Kind = Layout::Item::Kind;

// Limits of the notation; larger numbers are typing errors, not report columns.
constexpr int kMaxCount = 999;             // repeat counts and nX
constexpr int kMaxWidth = 999;             // w of a data item
constexpr int kMaxDecimals = 99;           // d of Fw.d, Ew.d
constexpr int kMaxDepth = 8;               // nesting of groups
constexpr std::size_t kMaxItems = 100000;  // items after expansion

// Digits of the widest conversion: 309 integer digits of the largest double, the
// point, kMaxDecimals decimals, the exponent; rounded up generously.
constexpr std::size_t kDigitBufferSize = 512;
using DigitBuffer = std::array<char, kDigitBufferSize>;

// ---------------------------------------------------------------------------------
// Text conversion

bool decodeLatin1(std::string_view utf8, std::string& out) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    // ISO-8859-1 letters above 0x7F are the two-byte sequences C2 80 .. C3 BF.
    if ((byte != 0xC2 && byte != 0xC3) || i + 1 == utf8.size()) return false;
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if ((next & 0xC0) != 0x80) return false;
    out.push_back(static_cast<char>(((byte & 0x1F) << 6) | (next & 0x3F)));
    ++i;
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Layout parsing

class LayoutParser {
 public:
  explicit LayoutParser(std::string_view notation) : notation_(notation) {}

  void parse(std::vector<Item>& items, std::size_t& restart) {
    parseSequence(0);
    if (position_ != notation_.size()) fail("unbalanced \")\"");
    items = std::move(items_);
    restart = restart_;
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const {
    throw std::logic_error("malformed layout \"" + std::string(notation_) + "\" at column " +
                           std::to_string(position_ + 1) + ": " + reason);
  }

  bool atEnd() const { return position_ >= notation_.size(); }
  char peek() const { return atEnd() ? '\0' : notation_[position_]; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  void skipBlanks() {
    while (!atEnd() && (notation_[position_] == ' ' || notation_[position_] == '\t')) {
      ++position_;
    }
  }

  int parseNumber(int limit, const char* what) {
    if (!isDigit(peek())) fail(std::string("digits expected for ") + what);
    int value = 0;
    while (isDigit(peek())) {
      value = value * 10 + (peek() - '0');
      if (value > limit) fail(std::string(what) + " too large");
      ++position_;
    }
    return value;
  }

  void push(Item item) {
    if (items_.size() >= kMaxItems) fail("layout too long once expanded");
    items_.push_back(std::move(item));
  }

  // Items separated by commas, up to the end of the notation or a ")". A comma may be
  // left out after "/" and after a scale factor (1PE8.2), and before "/".
  void parseSequence(int depth) {
    skipBlanks();
    if (atEnd() || peek() == ')') {
      if (depth > 0) fail("empty group");
      return;  // an empty layout writes one empty line
    }
    for (;;) {
      const bool delimitsItself = parseItem(depth);
      skipBlanks();
      if (atEnd()) {
        if (depth > 0) fail("\")\" missing");
        return;
      }
      const char c = peek();
      if (c == ')') {
        if (depth == 0) fail("unbalanced \")\"");
        return;
      }
      if (c == ',') {
        ++position_;
        skipBlanks();
        if (atEnd() || peek() == ')') fail("item expected after \",\"");
        continue;
      }
      if (c == '/' || delimitsItself) continue;
      fail("\",\" expected");
    }
  }

  // Parses one item; returns true when the next item may follow without a comma.
  bool parseItem(int depth) {
    skipBlanks();
    const char first = peek();
    if (first == '"') {
      parseLiteral();
      return false;
    }
    if (first == '/') {
      ++position_;
      Item item;
      item.kind = Kind::kLineEnd;
      push(std::move(item));
      return true;
    }
    int count = 1;
    bool counted = false;
    if (isDigit(first)) {
      count = parseNumber(kMaxCount, "a count");
      counted = true;
    }
    const char letter = peek();
    switch (letter) {
      case '(':
        if (count < 1) fail("a group needs a repeat count of at least 1");
        parseGroup(count, depth);
        return false;
      case 'X': {
        if (!counted || count < 1) fail("nX needs a count of at least 1");
        ++position_;
        Item item;
        item.text.assign(static_cast<std::size_t>(count), ' ');
        push(std::move(item));
        return false;
      }
      case 'P': {
        if (!counted || count > 1) fail("only 0P and 1P are scale factors");
        ++position_;
        Item item;
        item.kind = Kind::kScale;
        item.scale = count;
        push(std::move(item));
        return true;
      }
      case 'I':
      case 'F':
      case 'E':
      case 'A':
        if (count < 1) fail("a repeat count must be at least 1");
        parseData(count);
        return false;
      default:
        fail(counted ? "X, P, I, F, E, A or \"(\" expected after a count" : "item expected");
    }
  }

  void parseLiteral() {
    ++position_;  // opening quote
    std::string utf8;
    for (;;) {
      if (atEnd()) fail("closing '\"' missing");
      const char c = notation_[position_++];
      if (c != '"') {
        utf8.push_back(c);
      } else if (peek() == '"') {  // "" stands for one quote character
        utf8.push_back('"');
        ++position_;
      } else {
        break;
      }
    }
    Item item;
    if (!decodeLatin1(utf8, item.text)) fail("text holds a letter outside ISO-8859-1");
    push(std::move(item));
  }

  void parseGroup(int count, int depth) {
    if (depth + 1 > kMaxDepth) fail("groups nested too deeply");
    const std::size_t begin = items_.size();
    ++position_;  // "("
    parseSequence(depth + 1);
    ++position_;  // ")", checked by parseSequence
    const std::size_t end = items_.size();
    for (int k = 1; k < count; ++k) {
      for (std::size_t i = begin; i < end; ++i) push(items_[i]);
    }
    if (depth == 0) restart_ = begin;
  }

  void parseData(int count) {
    const char letter = notation_[position_++];
    Item item;
    item.kind = letter == 'I'   ? Kind::kInteger
                : letter == 'F' ? Kind::kFixed
                : letter == 'E' ? Kind::kExponent
                                : Kind::kText;
    item.width = parseNumber(kMaxWidth, "a width");
    if (item.width < 1) fail("a field width must be at least 1");
    if (item.kind == Kind::kFixed || item.kind == Kind::kExponent) {
      if (peek() != '.') fail("\".d\" expected after the width");
      ++position_;
      item.decimals = parseNumber(kMaxDecimals, "decimals");
      if (item.kind == Kind::kExponent && item.decimals < 1) fail("Ew.d needs d of at least 1");
    }
    for (int k = 0; k < count; ++k) push(item);
  }

  std::string_view notation_;
  std::size_t position_ = 0;
  std::vector<Item> items_;
  std::size_t restart_ = 0;
};

// Joins consecutive literals of [begin, end) of `items` into one, keeping the rest.
void mergeLiterals(std::vector<Item>& items, std::size_t begin, std::size_t end,
                   std::vector<Item>& merged) {
  for (std::size_t i = begin; i < end; ++i) {
    if (items[i].kind == Kind::kLiteral && i > begin && merged.back().kind == Kind::kLiteral) {
      merged.back().text += items[i].text;
    } else {
      merged.push_back(std::move(items[i]));
    }
  }
}

// ---------------------------------------------------------------------------------
// Field rendering. Each appends exactly one field to `out`.

void appendPadded(std::string& out, int width, std::string_view sign, std::string_view body) {
  const auto used = static_cast<int>(sign.size() + body.size());
  out.append(static_cast<std::size_t>(width - used), ' ');
  out.append(sign);
  out.append(body);
}

void appendAsterisks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(width), '*');
}

// NaN and infinities: the longest text that fits, right-justified, else asterisks.
void appendNotFinite(std::string& out, double value, int width) {
  std::string_view longText;
  std::string_view shortText;
  if (std::isnan(value)) {
    longText = shortText = "NaN";
  } else if (value < 0) {
    longText = "-Infinity";
    shortText = "-Inf";
  } else {
    longText = "Infinity";
    shortText = "Inf";
  }
  const auto w = static_cast<std::size_t>(width);
  if (longText.size() <= w) {
    appendPadded(out, width, "", longText);
  } else if (shortText.size() <= w) {
    appendPadded(out, width, "", shortText);
  } else {
    appendAsterisks(out, width);
  }
}

std::string_view toChars(DigitBuffer& buffer, double magnitude, std::chars_format format,
                         int precision) {
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format, precision);
  if (result.ec != std::errc()) throw std::logic_error("report field conversion overflowed");
  return std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

bool allZeroDigits(std::string_view digits) {
  for (const char c : digits) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

// Scientific digits of |value| rounded to `significant` digits: the digits without the
// point, and the decimal exponent of the first digit (value = d.ddd x 10^exponent).
struct Significand {
  std::string_view digits;
  int exponent = 0;
};

Significand significand(DigitBuffer& buffer, double magnitude, int significant) {
  const std::string_view text =
      toChars(buffer, magnitude, std::chars_format::scientific, significant - 1);
  // text is "d.ddde+XX" (or "de+XX" with one digit); pack the digits to the front.
  const std::size_t e = text.find('e');
  std::size_t count = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') buffer[count++] = text[i];
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  return {std::string_view(buffer.data(), count), exponent};
}

void appendIntegerField(std::string& out, std::int64_t value, int width) {
  std::array<char, 24> digits{};
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::string_view body(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
  const std::string_view sign = value < 0 ? "-" : "";
  if (static_cast<int>(sign.size() + body.size()) > width) {
    appendAsterisks(out, width);
  } else {
    appendPadded(out, width, sign, body);
  }
}

void appendFixedField(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value)) {
    appendNotFinite(out, value, width);
    return;
  }
  DigitBuffer buffer;
  std::string_view body = toChars(buffer, std::fabs(value), std::chars_format::fixed, decimals);
  if (decimals == 0) {  // "12." : the point is always written
    buffer[body.size()] = '.';
    body = std::string_view(buffer.data(), body.size() + 1);
  }
  const std::string_view sign = std::signbit(value) && !allZeroDigits(body) ? "-" : "";
  if (static_cast<int>(sign.size() + body.size()) > width && body.size() >= 2 && body[0] == '0' &&
      body[1] == '.') {
    body.remove_prefix(1);  // ".500": the leading zero goes first when room is short
  }
  if (static_cast<int>(sign.size() + body.size()) > width) {
    appendAsterisks(out, width);
  } else {
    appendPadded(out, width, sign, body);
  }
}

// Writes the exponent of a field at `dest`: "E+dd" when |exponent| <= 99 and the E is
// wanted, otherwise the sign and three digits ("+100", "E+000" in free form).
// Returns the number of characters written (at most 5).
std::size_t putExponent(char* dest, int exponent, bool threeDigits) {
  std::size_t n = 0;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const bool wide = threeDigits || magnitude > 99;
  if (threeDigits || !wide) dest[n++] = 'E';
  dest[n++] = exponent < 0 ? '-' : '+';
  if (wide) dest[n++] = static_cast<char>('0' + magnitude / 100);
  dest[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  dest[n++] = static_cast<char>('0' + magnitude % 10);
  return n;
}

void appendExponentField(std::string& out, double value, int width, int decimals, int scale) {
  if (!std::isfinite(value)) {
    appendNotFinite(out, value, width);
    return;
  }
  const bool zero = value == 0.0;
  // 0P: 0.ddd x 10^(e+1) with d significant digits; 1P: d.ddd x 10^e with d+1.
  const int significant = scale == 0 ? decimals : decimals + 1;
  DigitBuffer buffer;
  const Significand s = significand(buffer, std::fabs(value), significant);
  const int exponent = zero ? 0 : (scale == 0 ? s.exponent + 1 : s.exponent);

  // The field without the optional "0" before the point of the 0P form.
  std::array<char, kMaxDecimals + 16> body{};
  std::size_t length = 0;
  if (scale == 0) {
    body[length++] = '.';
    for (const char c : s.digits) body[length++] = c;
  } else {
    body[length++] = s.digits[0];
    body[length++] = '.';
    for (std::size_t i = 1; i < s.digits.size(); ++i) body[length++] = s.digits[i];
  }
  length += putExponent(body.data() + length, exponent, false);

  const std::string_view sign = std::signbit(value) && !zero ? "-" : "";
  const int core = static_cast<int>(sign.size() + length);
  if (scale == 0 && core + 1 <= width) {  // room for "0."
    out.append(static_cast<std::size_t>(width - core - 1), ' ');
    out.append(sign);
    out.push_back('0');
    out.append(body.data(), length);
  } else if (core <= width) {
    appendPadded(out, width, sign, std::string_view(body.data(), length));
  } else {
    appendAsterisks(out, width);
  }
}

void appendTextField(std::string& out, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) {
    out.append(text.substr(0, w));
  } else {
    out.append(w - text.size(), ' ');
    out.append(text);
  }
}

constexpr int kFreeRealWidth = 24;
constexpr int kFreeFixedWidth = 19;   // fixed-point part of the 24 columns
constexpr int kFreeSignificant = 15;  // significant digits of the fixed-point form
constexpr int kFreeExponentDecimals = 15;
constexpr int kFreeIntegerWidth = 12;

void appendFreeRealField(std::string& out, double value) {
  if (!std::isfinite(value)) {
    appendNotFinite(out, value, kFreeRealWidth);
    return;
  }
  const std::string_view sign = std::signbit(value) && value != 0.0 ? "-" : "";
  DigitBuffer buffer;
  if (value != 0.0) {
    // The form is chosen on the value rounded to 15 significant digits, so that
    // 999999999999999.9 (which rounds to 1E+15) does not get a 16th digit.
    const Significand s = significand(buffer, std::fabs(value), kFreeSignificant);
    if (s.exponent >= -1 && s.exponent < kFreeSignificant) {
      std::array<char, kFreeSignificant + 4> body{};
      std::size_t length = 0;
      if (s.exponent < 0) {
        body[length++] = '0';
        body[length++] = '.';
        for (const char c : s.digits) body[length++] = c;
      } else {
        const auto integerDigits = static_cast<std::size_t>(s.exponent + 1);
        for (std::size_t i = 0; i < s.digits.size(); ++i) {
          if (i == integerDigits) body[length++] = '.';
          body[length++] = s.digits[i];
        }
        if (integerDigits == s.digits.size()) body[length++] = '.';
      }
      appendPadded(out, kFreeFixedWidth, sign, std::string_view(body.data(), length));
      out.append(static_cast<std::size_t>(kFreeRealWidth - kFreeFixedWidth), ' ');
      return;
    }
  }
  const Significand s = significand(buffer, std::fabs(value), kFreeExponentDecimals + 1);
  std::array<char, kFreeRealWidth> body{};
  std::size_t length = 0;
  body[length++] = s.digits[0];
  body[length++] = '.';
  for (std::size_t i = 1; i < s.digits.size(); ++i) body[length++] = s.digits[i];
  length += putExponent(body.data() + length, value == 0.0 ? 0 : s.exponent, true);
  appendPadded(out, kFreeRealWidth, sign, std::string_view(body.data(), length));
}

void checkRenderArguments(int width, int decimals) {
  if (width < 1 || width > kMaxWidth || decimals < 0 || decimals > kMaxDecimals) {
    throw std::invalid_argument("report field width " + std::to_string(width) + " or decimals " +
                                std::to_string(decimals) + " out of range");
  }
}

// ---------------------------------------------------------------------------------
// Writing

const char* itemName(Kind kind) {
  switch (kind) {
    case Kind::kInteger:
      return "Iw";
    case Kind::kFixed:
      return "Fw.d";
    case Kind::kExponent:
      return "Ew.d";
    case Kind::kText:
      return "Aw";
    case Kind::kLiteral:
    case Kind::kLineEnd:
    case Kind::kScale:
      break;
  }
  return "item";
}

[[noreturn]] void wrongKind(const Item& item, const char* given) {
  throw std::logic_error(std::string("report item ") + itemName(item.kind) + " given " + given);
}

void appendReal(std::string& out, const Item& item, double value, int scale) {
  switch (item.kind) {
    case Kind::kFixed:
      appendFixedField(out, value, item.width, item.decimals);
      return;
    case Kind::kExponent:
      appendExponentField(out, value, item.width, item.decimals, scale);
      return;
    case Kind::kInteger:
    case Kind::kText:
    case Kind::kLiteral:
    case Kind::kLineEnd:
    case Kind::kScale:
      break;
  }
  wrongKind(item, "a real value");
}

void appendValue(std::string& out, const Item& item, const FieldValue& value, int scale) {
  switch (value.kind()) {
    case FieldValue::Kind::kInteger:
      if (item.kind != Kind::kInteger) wrongKind(item, "an integer value");
      appendIntegerField(out, value.integer(), item.width);
      return;
    case FieldValue::Kind::kReal32:
    case FieldValue::Kind::kReal64:
      appendReal(out, item, value.real(), scale);
      return;
    case FieldValue::Kind::kText:
      if (item.kind != Kind::kText) wrongKind(item, "a text value");
      appendTextField(out, value.text(), item.width);
      return;
  }
}

// Ends the line in `line` with CR LF and hands it to the channel.
void putLine(OutputChannel& channel, std::string& line) {
  line.append("\r\n");
  channel.put(line);
  line.clear();
}

// The consumption and restart rules of a layout. `count` values are taken in order;
// `append(out, item, index, scale)` renders value `index` for a data item.
template <class AppendValue>
void writeLines(OutputChannel& channel, std::string& line, const std::vector<Item>& items,
                std::size_t restart, bool restartTakesValues, std::size_t count,
                AppendValue append) {
  line.clear();
  std::size_t next = 0;
  int scale = 0;  // every write starts at 0P
  std::size_t i = 0;
  for (;;) {
    for (; i < items.size(); ++i) {
      const Item& item = items[i];
      switch (item.kind) {
        case Kind::kLiteral:
          line.append(item.text);
          break;
        case Kind::kLineEnd:
          putLine(channel, line);
          break;
        case Kind::kScale:
          scale = item.scale;
          break;
        case Kind::kInteger:
        case Kind::kFixed:
        case Kind::kExponent:
        case Kind::kText:
          if (next == count) {  // values exhausted: the write ends at this data item
            putLine(channel, line);
            return;
          }
          append(line, item, next, scale);
          ++next;
          break;
      }
    }
    putLine(channel, line);
    if (next == count) return;
    if (!restartTakesValues) {
      throw std::logic_error("report layout has no data item for the values left over");
    }
    i = restart;  // values remain: a new line from the restart point
  }
}

}  // namespace

// ---------------------------------------------------------------------------------

Layout::Layout(std::string_view notation) : items_(std::make_unique<std::vector<Item>>()) {
  std::vector<Item> parsed;
  std::size_t restart = 0;
  LayoutParser(notation).parse(parsed, restart);
  // Merge literals on each side of the restart point, so that it stays an item index.
  mergeLiterals(parsed, 0, restart, *items_);
  restart_ = items_->size();
  mergeLiterals(parsed, restart, parsed.size(), *items_);
  for (std::size_t i = restart_; i < items_->size(); ++i) {
    if ((*items_)[i].takesValue()) restartTakesValues_ = true;
  }
}

Layout::~Layout() = default;

const std::vector<Layout::Item>& Layout::items() const {
  return *items_;
}

void ReportWriter::write(const Layout& layout, std::span<const FieldValue> values) {
  writeLines(*channel_, line_, *layout.items_, layout.restart_, layout.restartTakesValues_,
             values.size(),
             [values](std::string& out, const Layout::Item& item, std::size_t index, int scale) {
               appendValue(out, item, values[index], scale);
             });
}

void ReportWriter::writeArray(const Layout& layout, const float* values, int count) {
  if (count < 0) throw std::invalid_argument("writeArray given a negative count");
  assert(values != nullptr || count == 0);
  writeLines(*channel_, line_, *layout.items_, layout.restart_, layout.restartTakesValues_,
             static_cast<std::size_t>(count),
             [values](std::string& out, const Layout::Item& item, std::size_t index, int scale) {
               appendReal(out, item, static_cast<double>(values[index]), scale);
             });
}

void ReportWriter::writeFree(std::initializer_list<FreeItem> items) {
  line_.clear();
  line_.push_back(' ');
  for (const FreeItem& item : items) {
    switch (item.kind()) {
      case FreeItem::Kind::kText:
        line_.append(item.text());
        break;
      case FreeItem::Kind::kInteger:
        appendIntegerField(line_, item.integer(), kFreeIntegerWidth);
        break;
      case FreeItem::Kind::kReal64:
        appendFreeRealField(line_, item.real());
        break;
    }
  }
  putLine(*channel_, line_);
}

std::string renderInteger(std::int64_t value, int width) {
  checkRenderArguments(width, 0);
  std::string out;
  appendIntegerField(out, value, width);
  return out;
}

std::string renderFixed(double value, int width, int decimals) {
  checkRenderArguments(width, decimals);
  std::string out;
  appendFixedField(out, value, width, decimals);
  return out;
}

std::string renderExponent(double value, int width, int decimals, int scale) {
  checkRenderArguments(width, decimals);
  if (scale != 0 && scale != 1) throw std::invalid_argument("scale factor must be 0 or 1");
  if (scale == 0 && decimals < 1) throw std::invalid_argument("Ew.d under 0P needs d >= 1");
  std::string out;
  appendExponentField(out, value, width, decimals, scale);
  return out;
}

std::string renderText(std::string_view text, int width) {
  checkRenderArguments(width, 0);
  std::string out;
  appendTextField(out, text, width);
  return out;
}

std::string renderFreeReal(double value) {
  std::string out;
  appendFreeRealField(out, value);
  return out;
}

std::string renderFreeInteger(int value) {
  std::string out;
  appendIntegerField(out, value, kFreeIntegerWidth);
  return out;
}

std::string latin1FromUtf8(std::string_view utf8) {
  std::string out;
  if (!decodeLatin1(utf8, out)) {
    throw std::invalid_argument("text is not UTF-8 of ISO-8859-1 letters: " + std::string(utf8));
  }
  return out;
}

}  // namespace common
