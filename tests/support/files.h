#pragma once
// Whole-file reads and writes for the tests that run the programs in scratch folders.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// The bytes of a file (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces a file's contents with `text`, byte for byte.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace test_support
