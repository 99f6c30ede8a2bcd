#pragma once
// The closure sets a user may choose by name (polar --closures, the closures key of a wing
// description): the one reader of the names and the one wording of a refusal.

#include <optional>
#include <string>
#include <string_view>

#include "coupled/closures.h"

namespace coupled {

// The names of kOfferedClosureSets as a list in words: "lowre, drela1989 or wallwake-lowre".
std::string offeredClosureNames();

// The offered closure set named `text` (closureSetName); nullopt for any other text.
std::optional<ClosureSet> offeredClosureSet(std::string_view text);

// Why `text` names no offered set, to follow the option or key that was given:
// "is lowre, drela1989 or wallwake-lowre, not 'TEXT'".
std::string notAnOfferedClosureSet(std::string_view text);

}  // namespace coupled
