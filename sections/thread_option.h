#pragma once
// The --threads option of the commands that compute points side by side (polar,
// wing-polar) and of the Python calls that wrap them: one rule, one message.

#include <optional>
#include <string>

namespace sections {

// Threads a run may use; beyond any machine's cores, so a larger number is a typo.
constexpr int kMaxThreads = 256;

// The threads of `text` given with --threads, read by optionWhole: a whole number from 1 to
// kMaxThreads. Without a text, one a core (at most kMaxThreads). Throws common::UsageError
// "--threads takes a whole number from 1 to 256", or optionWhole's message.
int threadOption(const std::optional<std::string>& text);

}  // namespace sections
