#pragma once
// Report lines from column layouts, and the free-form console lines.
//
// A layout is written in the notation of the reports themselves and parsed once:
//   static const Layout kTitle("/, 25X, \"CALCULO DE ESCOAMENTO POTENCIAL\", /");
// Items, separated by commas: "text", nX, Iw, Fw.d, Ew.d, 1P, 0P, Aw, /, k( ... ),
// k("c"), and repeat counts before data items (6E13.4). A scale factor may run into
// the item it scales (1PE8.2), and "/" needs no comma. A doubled quote inside a text
// stands for one quote. Literal texts may hold UTF-8 letters of ISO-8859-1 (the
// Portuguese accents); they are stored as one byte each. A malformed layout is a
// programming error and throws std::logic_error when parsed.
//
// Every line written ends with CR LF. A write that the channel refuses throws
// common::RunError naming the channel.
//
// Rounding: every field is rounded to nearest from the exact binary value; an exact
// decimal tie (0.125 to two decimals) goes to the even digit. A value whose shown
// digits are all zero is written without a minus sign (F6.3 of -0.0001 is " 0.000",
// -0.0 is written as 0.0), so a report never shows a "negative zero".
// Values that are not numbers: "NaN", "Infinity", "-Infinity" right-justified; when
// the field is narrower, "Inf" / "-Inf"; when even that does not fit, asterisks.
// Values of the wrong kind for an item (a real for Iw, an integer for Fw.d, a number
// for Aw), or values left over for a layout that has no data item to restart on, are
// programming errors and throw std::logic_error.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/channels.h"

namespace common {

// One value consumed by a data item (I, F, E, A): an integer, a 32-bit or 64-bit
// real, or a text of ISO-8859-1 bytes. Reals are rendered from their exact value.
class FieldValue {
 public:
  enum class Kind { kInteger, kReal32, kReal64, kText };

  FieldValue(int v) : kind_(Kind::kInteger), integer_(v) {}           // NOLINT(runtime/explicit)
  FieldValue(std::int64_t v) : kind_(Kind::kInteger), integer_(v) {}  // NOLINT
  FieldValue(float v) : kind_(Kind::kReal32), real_(v) {}             // NOLINT
  FieldValue(double v) : kind_(Kind::kReal64), real_(v) {}            // NOLINT
  FieldValue(std::string_view v) : kind_(Kind::kText), text_(v) {}    // NOLINT
  FieldValue(const char* v) : kind_(Kind::kText), text_(v) {}         // NOLINT

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return integer_; }
  double real() const { return real_; }  // exact for both real kinds
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
  std::string_view text_;
};

// Parsed, immutable layout.
class Layout {
 public:
  explicit Layout(std::string_view notation);
  ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  struct Item;  // defined in report_writer.cpp
  const std::vector<Item>& items() const;

 private:
  friend class ReportWriter;
  std::unique_ptr<std::vector<Item>> items_;
  // Where processing resumes when values remain at the end of the layout: the first
  // item of the last group at the outermost level, or item 0.
  std::size_t restart_ = 0;
  bool restartTakesValues_ = false;  // a data item lies at or after restart_
};

// One item of a free-form line.
class FreeItem {
 public:
  enum class Kind { kText, kInteger, kReal64 };
  FreeItem(std::string_view v) : kind_(Kind::kText), text_(v) {}  // NOLINT
  FreeItem(const char* v) : kind_(Kind::kText), text_(v) {}       // NOLINT
  FreeItem(int v) : kind_(Kind::kInteger), integer_(v) {}         // NOLINT
  FreeItem(double v) : kind_(Kind::kReal64), real_(v) {}          // NOLINT

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  int integer() const { return integer_; }
  double real() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_;
  int integer_ = 0;
  double real_ = 0.0;
};

class ReportWriter {
 public:
  explicit ReportWriter(OutputChannel& channel) : channel_(&channel) {}

  // Writes the lines of `layout` with `values`. Each data item takes the next value;
  // when the values run out, literal, blank and "/" items are still written up to the
  // next data item or the end of the layout, and the line is closed there. When values
  // remain at the end of the layout, a new line starts at the last group at the
  // outermost level (or at the first item). Each call starts on a new line at 0P; a
  // scale factor holds until the end of the call.
  void write(const Layout& layout, std::span<const FieldValue> values);
  void write(const Layout& layout, std::initializer_list<FieldValue> values) {
    write(layout, std::span<const FieldValue>(values.begin(), values.size()));
  }
  void write(const Layout& layout) { write(layout, std::span<const FieldValue>()); }
  // Array form: the layout consumes the `count` 32-bit reals of `values` in order.
  void writeArray(const Layout& layout, const float* values, int count);

  // One free-form line: a leading blank, texts as they are, reals in 24 columns,
  // integers in 12 (see renderFreeReal and renderFreeInteger).
  void writeFree(std::initializer_list<FreeItem> items);

  OutputChannel& channel() { return *channel_; }

 private:
  OutputChannel* channel_;
  std::string line_;  // reused line buffer
};

// Field renderers, pure functions exposed for tests.
std::string renderInteger(std::int64_t value, int width);        // Iw
std::string renderFixed(double value, int width, int decimals);  // Fw.d
std::string renderExponent(double value, int width, int decimals,
                           int scale);                     // Ew.d, scale 0 or 1 (0P/1P)
std::string renderText(std::string_view text, int width);  // Aw
// 24-column free-form real. The value is first rounded to 15 significant digits;
// when that rounded magnitude lies in [0.1, 1e15) it is written in fixed point with
// the decimals that leave 15 significant digits, right-justified in 19 columns and
// followed by 5 blanks ("    6.00000000000000     "). Otherwise, and for zero, it is
// written with 16 significant digits as d.dddddddddddddddE+ddd right-justified in the
// 24 columns ("  0.000000000000000E+000"). NaN and infinities are right-justified.
std::string renderFreeReal(double value);
std::string renderFreeInteger(int value);  // 12-column free-form integer, right-justified

// UTF-8 text of ISO-8859-1 letters turned into one byte per letter. Throws
// std::invalid_argument for malformed UTF-8 or a letter outside ISO-8859-1.
std::string latin1FromUtf8(std::string_view utf8);

}  // namespace common
