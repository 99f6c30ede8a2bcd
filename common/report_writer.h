#pragma once
// Report lines from column layouts, and the free-form console lines.
//
// A layout is written in the notation of the reports themselves and parsed once:
//   static const Layout kTitle("/, 25X, \"CALCULO DE ESCOAMENTO POTENCIAL\", /");
// Items: "text", nX, Iw, Fw.d, Ew.d, 1P, 0P, Aw, /, k( ... ), k("c"). Literal texts may
// hold UTF-8 letters of ISO-8859-1 (the Portuguese accents); they are stored as one
// byte each. A malformed layout is a programming error and throws std::logic_error
// when parsed.
//
// Every line written ends with CR LF. A write that the channel refuses throws
// common::RunError naming the channel.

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
  std::unique_ptr<std::vector<Item>> items_;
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

  // Writes the lines of `layout` with `values`, following the consumption and
  // restart rules of the layout notation. Each call starts on a new line at 0P.
  void write(const Layout& layout, std::span<const FieldValue> values);
  void write(const Layout& layout, std::initializer_list<FieldValue> values) {
    write(layout, std::span<const FieldValue>(values.begin(), values.size()));
  }
  void write(const Layout& layout) { write(layout, std::span<const FieldValue>()); }
  // Array form: the layout consumes the `count` 32-bit reals of `values` in order.
  void writeArray(const Layout& layout, const float* values, int count);

  // One free-form line: a leading blank, texts as they are, reals in 24 columns,
  // integers in 12.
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
std::string renderFreeReal(double value);                  // 24-column free-form real
std::string renderFreeInteger(int value);                  // 12-column free-form integer

// UTF-8 text of ISO-8859-1 letters turned into one byte per letter.
std::string latin1FromUtf8(std::string_view utf8);

}  // namespace common
