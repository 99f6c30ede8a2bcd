// Reads arbitrary bytes as free-form and fixed-width records.
//
// Input: byte 0 chooses the read (low bit 0: free-form, 1: text of width byte 1);
// for a free-form read, bits 1..3 of byte 0 give the number of items (0..7) and the
// next bytes one item each (low two bits the kind, for a run of reals the rest of
// the byte its length 0..63). The remaining bytes are the lines, read with the same
// request until the end of data.
//
// Expected outcomes: a read that succeeds, the end of data, or common::RunError for a
// malformed value. Anything else is a finding: a crash, undefined behaviour, another
// exception, a value stored that is not a finite number, or a write outside a target.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/record_reader.h"
#include "common/run_error.h"

namespace {

// Targets of the item list, each run in a heap block of its exact size so that the
// address sanitizer sees a store one past its end.
struct Targets {
  std::vector<std::unique_ptr<std::int32_t>> integers;
  std::vector<std::unique_ptr<float>> reals32;
  std::vector<std::unique_ptr<double>> reals64;
  std::vector<std::unique_ptr<float[]>> runs;
  std::vector<int> runLengths;
};

void requireFinite(const Targets& targets) {
  for (const auto& v : targets.reals32) {
    if (!std::isfinite(*v)) std::abort();
  }
  for (const auto& v : targets.reals64) {
    if (!std::isfinite(*v)) std::abort();
  }
  for (std::size_t r = 0; r < targets.runs.size(); ++r) {
    for (int k = 0; k < targets.runLengths[r]; ++k) {
      if (!std::isfinite(targets.runs[r][static_cast<std::size_t>(k)])) std::abort();
    }
  }
}

void readFreeRecords(const std::uint8_t* data, std::size_t size) {
  const int itemCount = (data[0] >> 1) & 7;
  std::size_t used = 1;
  Targets targets;
  std::vector<common::ReadItem> items;
  for (int k = 0; k < itemCount && used < size; ++k, ++used) {
    const std::uint8_t code = data[used];
    switch (code & 3) {
      case 0:
        targets.integers.push_back(std::make_unique<std::int32_t>(0));
        items.emplace_back(targets.integers.back().get());
        break;
      case 1:
        targets.reals32.push_back(std::make_unique<float>(0.0f));
        items.emplace_back(targets.reals32.back().get());
        break;
      case 2:
        targets.reals64.push_back(std::make_unique<double>(0.0));
        items.emplace_back(targets.reals64.back().get());
        break;
      default: {
        const int length = code >> 2;
        targets.runs.push_back(std::make_unique<float[]>(static_cast<std::size_t>(length)));
        targets.runLengths.push_back(length);
        items.emplace_back(targets.runs.back().get(), length);
        break;
      }
    }
  }
  common::MemoryLineSource source(
      "the fuzz input", std::string(reinterpret_cast<const char*>(data + used), size - used));
  common::RecordReader reader(source);
  try {
    while (reader.readFree(items) == common::ReadStatus::kOk) requireFinite(targets);
  } catch (const common::RunError&) {
    // A malformed or out-of-range value: the message names the channel and line.
  }
  requireFinite(targets);
}

void readTextRecords(const std::uint8_t* data, std::size_t size) {
  const int width = size > 1 ? data[1] : 0;
  const std::size_t used = size > 1 ? 2 : 1;
  common::MemoryLineSource source(
      "the fuzz input", std::string(reinterpret_cast<const char*>(data + used), size - used));
  common::RecordReader reader(source);
  std::string text;
  while (reader.readText(width, text) == common::ReadStatus::kOk) {
    if (text.size() != static_cast<std::size_t>(width)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    readFreeRecords(data, size);
  } else {
    readTextRecords(data, size);
  }
  return 0;
}
