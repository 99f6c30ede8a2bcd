#pragma once
// Free-form and fixed-width reading of input records (decks, coordinate files, the
// console answers of wing).
//
// Each read request starts on a new line and skips what is left of the last line it
// used. End of data is returned to the caller; a value that is not a valid number for
// its item throws common::RunError naming the channel (nothing is silently read as 0).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "common/channels.h"

namespace common {

enum class ReadStatus { kOk, kEndOfData };

// Target of one free-form item: a 32-bit integer, a 32-bit or 64-bit real, or a run
// of `count` consecutive 32-bit reals starting at `first`.
class ReadItem {
 public:
  enum class Kind { kInteger, kReal32, kReal64, kReal32Run };
  ReadItem(std::int32_t* target) : kind_(Kind::kInteger), integer_(target) {}  // NOLINT
  ReadItem(float* target) : kind_(Kind::kReal32), real32_(target) {}           // NOLINT
  ReadItem(double* target) : kind_(Kind::kReal64), real64_(target) {}          // NOLINT
  ReadItem(float* first, int count) : kind_(Kind::kReal32Run), real32_(first), count_(count) {}

  Kind kind() const { return kind_; }
  std::int32_t* integer() const { return integer_; }
  float* real32() const { return real32_; }
  double* real64() const { return real64_; }
  int count() const { return count_; }

 private:
  Kind kind_;
  std::int32_t* integer_ = nullptr;
  float* real32_ = nullptr;
  double* real64_ = nullptr;
  int count_ = 1;
};

class RecordReader {
 public:
  explicit RecordReader(LineSource& source) : source_(&source) {}

  // Fills the items from free-form values (blanks, tabs and commas separate; null
  // values; r*c and r*; "/" ends the read; E or D exponents). An empty item list
  // consumes exactly one line.
  ReadStatus readFree(std::span<const ReadItem> items);
  ReadStatus readFree(std::initializer_list<ReadItem> items) {
    return readFree(std::span<const ReadItem>(items.begin(), items.size()));
  }

  // The next line's first `width` characters, padded with blanks.
  ReadStatus readText(int width, std::string& text);

  LineSource& source() { return *source_; }

 private:
  // Reads the next line into line_ and counts it; false at end of data.
  bool nextLine();

  LineSource* source_;
  std::string line_;     // reused line buffer
  long lineNumber_ = 0;  // lines read through this reader, for messages (1-based)
};

}  // namespace common
