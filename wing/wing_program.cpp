#include "wing/wing_program.h"

#include "common/record_reader.h"
#include "common/report_writer.h"
#include "wing/lifting_line.h"
#include "wing/wing_dialogue.h"

namespace wing {

void runWing(common::LineSource& consoleInput, common::OutputChannel& consoleOutput,
             common::FileSystem& files) {
  common::RecordReader answers(consoleInput);
  common::ReportWriter console(consoleOutput);

  const WingInput input = askWingInput(answers, console);
  const WingGeometry geometry(input);

  const LiftingLineSolution solution = solveLiftingLine(geometry);
  const SpanTable table = spanTable(solution, geometry);
  // Checked before anything is printed, so no NaN or infinity reaches the console or
  // the file.
  requireFiniteResults(solution, table);

  printWingResults(console, geometry, solution);
  writeSpanFile(files, table);
  querySections(answers, console, solution, geometry);
  waitForStop(answers, console);
}

}  // namespace wing
