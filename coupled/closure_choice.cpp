#include "coupled/closure_choice.h"

namespace coupled {

std::string offeredClosureNames() {
  std::string names;
  for (std::size_t k = 0; k < kOfferedClosureSets.size(); ++k) {
    if (k > 0) names += k + 1 == kOfferedClosureSets.size() ? " or " : ", ";
    names += closureSetName(kOfferedClosureSets[k]);
  }
  return names;
}

std::optional<ClosureSet> offeredClosureSet(std::string_view text) {
  for (ClosureSet set : kOfferedClosureSets) {
    if (text == closureSetName(set)) return set;
  }
  return std::nullopt;
}

std::string notAnOfferedClosureSet(std::string_view text) {
  return "is " + offeredClosureNames() + ", not '" + std::string(text) + "'";
}

}  // namespace coupled
