#pragma once
// Whole files of text as the command-line tools read and write them, and the lines of a
// text. A failure ends the run with common::RunError and the status kExitRefused (a file
// not readable or writable).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The largest input file the tools read [bytes]: coordinate files, database files, wing
// descriptions and polar files are a few kilobytes; anything this big is refused before it
// is read.
constexpr std::uintmax_t kLargestInputFile = 1 << 20;

// The bytes of the input file `path`, a KIND ("coordinate file", "wing description") to the
// user. Throws RunError with `exitStatus`: "cannot read PATH: REASON" when its size cannot
// be had (a missing file among them), "PATH: N bytes, too large for a KIND" above
// `largest`, "cannot read PATH" when reading fails. An empty file is the empty text.
std::string readInputFile(const std::filesystem::path& path, std::string_view kind, int exitStatus,
                          std::uintmax_t largest = kLargestInputFile);

// The bytes of `path` as they are. Throws RunError("cannot read PATH") when the file cannot
// be read; a missing file reads as the empty text only if the caller has not checked for it
// first, so callers that must tell the two apart test is_regular_file before.
std::string readWholeFile(const std::filesystem::path& path);

// Writes `text` to `path` whole: under the name with ".tmp" added first, then renamed, so
// that a reader (or an interruption) never meets a file half written and an earlier
// version is replaced in one step. Throws RunError("cannot write PATH[: reason]"), and
// leaves no working copy then.
void writeWholeFile(const std::filesystem::path& path, const std::string& text);

// The lines of `text`, split at LF; a CR before the LF is dropped, and a last line without
// LF counts. The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text);

// `text` (UTF-8) as a JSON string: in quotes, with quotes, backslashes and control
// characters escaped.
std::string jsonString(std::string_view text);

}  // namespace common
