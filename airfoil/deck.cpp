// Placeholder: being built.
#include "airfoil/deck.h"

#include <stdexcept>

namespace airfoil {

void openRunFiles(common::FileSystem&, RunFiles&) {
  throw std::logic_error("deck: not built yet");
}
void closeRunFiles(RunFiles&) {
  throw std::logic_error("deck: not built yet");
}
DeckStatus readProfile(common::FileSystem&, RunFiles&, RunSettings&, ProfileCoordinates&) {
  throw std::logic_error("deck: not built yet");
}
DeckStatus readOutputSwitches(RunFiles&, RunSettings&) {
  throw std::logic_error("deck: not built yet");
}
DeckStatus readTransitionOption(RunFiles&, RunSettings&) {
  throw std::logic_error("deck: not built yet");
}
DeckStatus readReynolds(RunFiles&, RunSettings&) {
  throw std::logic_error("deck: not built yet");
}
DeckStatus readAngle(RunFiles&, RunSettings&) {
  throw std::logic_error("deck: not built yet");
}
ContinuationKind readContinuation(RunFiles&) {
  throw std::logic_error("deck: not built yet");
}
float stepFactor(float) {
  throw std::logic_error("deck: not built yet");
}

}  // namespace airfoil
