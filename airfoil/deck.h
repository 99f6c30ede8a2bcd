#pragma once
// The input deck DADOS, the coordinate file it names, and the files of a run.

#include <memory>

#include "airfoil/run_state.h"
#include "common/channels.h"
#include "common/record_reader.h"
#include "common/report_writer.h"

namespace airfoil {

// DADOS and the four report channels, opened at start in this order.
struct RunFiles {
  std::unique_ptr<common::LineSource> dadosSource;
  std::unique_ptr<common::OutputChannel> geralChannel, potenChannel, camlimChannel, graficChannel;
  std::unique_ptr<common::RecordReader> dados;
  std::unique_ptr<common::ReportWriter> geral, poten, camlim, grafic;
};

enum class DeckStatus { kOk, kEndOfData, kEndOfCoordinates, kReynoldsTooLow, kBadProfile };
enum class ContinuationKind { kNewAngle, kNewReynolds, kEndOfRun, kEndOfData };

void openRunFiles(common::FileSystem& files, RunFiles& run);
// Flushes and closes every channel (throws RunError naming a file that cannot be written).
void closeRunFiles(RunFiles& run);

DeckStatus readProfile(common::FileSystem& files, RunFiles& run, RunSettings& settings,
                       ProfileCoordinates& profile);
DeckStatus readOutputSwitches(RunFiles& run, RunSettings& settings);
DeckStatus readTransitionOption(RunFiles& run, RunSettings& settings);
DeckStatus readReynolds(RunFiles& run, RunSettings& settings);
DeckStatus readAngle(RunFiles& run, RunSettings& settings);
ContinuationKind readContinuation(RunFiles& run);

// STEPFAC for a Reynolds number.
float stepFactor(float RE);

}  // namespace airfoil
