// Placeholder: the record reader is being built.
#include "common/record_reader.h"

#include <stdexcept>

namespace common {

ReadStatus RecordReader::readFree(std::span<const ReadItem>) {
  throw std::logic_error("RecordReader::readFree not built yet");
}
ReadStatus RecordReader::readText(int, std::string&) {
  throw std::logic_error("RecordReader::readText not built yet");
}

}  // namespace common
