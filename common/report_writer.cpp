// Placeholder: the report line writer is being built.
#include "common/report_writer.h"

#include <stdexcept>

namespace common {

struct Layout::Item {
  int placeholder = 0;
};

Layout::Layout(std::string_view) : items_(std::make_unique<std::vector<Item>>()) {}
Layout::~Layout() = default;
const std::vector<Layout::Item>& Layout::items() const {
  return *items_;
}

void ReportWriter::write(const Layout&, std::span<const FieldValue>) {
  throw std::logic_error("ReportWriter::write not built yet");
}
void ReportWriter::writeArray(const Layout&, const float*, int) {
  throw std::logic_error("ReportWriter::writeArray not built yet");
}
void ReportWriter::writeFree(std::initializer_list<FreeItem>) {
  throw std::logic_error("ReportWriter::writeFree not built yet");
}

}  // namespace common
