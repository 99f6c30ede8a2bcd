#include "sections/thread_option.h"

#include <algorithm>
#include <thread>

#include "common/command_line.h"
#include "sections/number_text.h"

namespace sections {

int threadOption(const std::optional<std::string>& text) {
  if (!text) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min(cores, static_cast<unsigned>(kMaxThreads)));
  }
  const int threads = optionWhole("--threads", *text);
  if (threads < 1 || threads > kMaxThreads) {
    throw common::UsageError("--threads takes a whole number from 1 to " +
                             std::to_string(kMaxThreads));
  }
  return threads;
}

}  // namespace sections
