#include "common/text_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/command_line.h"
#include "common/run_error.h"

namespace common {

std::string readInputFile(const std::filesystem::path& path, std::string_view kind, int exitStatus,
                          std::uintmax_t largest) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw RunError("cannot read " + path.string() + ": " + error.message(), exitStatus);
  if (size > largest) {
    throw RunError(path.string() + ": " + std::to_string(size) + " bytes, too large for a " +
                       std::string(kind),
                   exitStatus);
  }
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.is_open() || file.bad()) throw RunError("cannot read " + path.string(), exitStatus);
  return text;
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw RunError("cannot read " + path.string(), kExitRefused);
  return text;
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path working = path;
  working += ".tmp";
  std::error_code error;
  {
    std::ofstream file(working, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      std::filesystem::remove(working, error);  // a part written before a full disk
      throw RunError("cannot write " + path.string(), kExitRefused);
    }
  }
  std::filesystem::rename(working, path, error);
  if (error) {
    const std::string reason = error.message();
    std::filesystem::remove(working, error);  // e.g. `path` is a folder
    throw RunError("cannot write " + path.string() + ": " + reason, kExitRefused);
  }
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace common
