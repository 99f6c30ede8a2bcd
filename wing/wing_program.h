#pragma once
// The wing program from start to end, on injected console channels and folder.

#include "common/channels.h"

namespace wing {

// Runs one wing at one angle of attack: the dialogue, the solution, the console block
// of results, output_span.dat in `files`, the section queries and the closing prompt.
// Throws common::RunError for a malformed or refused answer, the end of the console
// input before an answer, or a file that cannot be written.
void runWing(common::LineSource& consoleInput, common::OutputChannel& consoleOutput,
             common::FileSystem& files);

}  // namespace wing
