// The input deck DADOS and the coordinate file it names.
//
// Every read is one free-form or fixed-width record request: it starts on a new
// line and skips whatever stands after its last value, so words written after the
// values of a line are comments. End of data is returned as a status; a malformed
// number throws common::RunError from the reader, naming the file.

#include "airfoil/deck.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/run_error.h"

namespace airfoil {

namespace {

constexpr int kTextWidth = kNameWidth;  // text records: COORDFILE, PERFIL
constexpr float kMinimumReynolds = 100.0f;

// Copies a text record (already blank-padded to the field width by the reader).
void storeText(const std::string& text, Text20& field) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), field.size()), field.begin());
}

// The name held in a blank-padded text field: trailing blanks are not part of it.
std::string trimmedName(const Text20& field) {
  std::string name(field.begin(), field.end());
  std::size_t end = name.find_last_not_of(' ');
  name.erase(end == std::string::npos ? 0 : end + 1);
  return name;
}

// Reads `count` reals into entries 1..count of a table in one free-form read. A
// count of 0 or less still consumes one record, holding no values.
common::ReadStatus readReals(common::RecordReader& reader, float* first, int count) {
  if (count <= 0) return reader.readFree(std::span<const common::ReadItem>());
  return reader.readFree({common::ReadItem(first, count)});
}

}  // namespace

void openRunFiles(common::FileSystem& files, RunFiles& run) {
  // All five files are opened before anything is read, so the four reports exist
  // after every run, whatever ends it.
  run.dadosSource = files.openInput("DADOS");
  run.geralChannel = files.openOutput("GERAL");
  run.potenChannel = files.openOutput("POTEN");
  run.camlimChannel = files.openOutput("CAMLIM");
  run.graficChannel = files.openOutput("GRAFIC");
  run.dados = std::make_unique<common::RecordReader>(*run.dadosSource);
  run.geral = std::make_unique<common::ReportWriter>(*run.geralChannel);
  run.poten = std::make_unique<common::ReportWriter>(*run.potenChannel);
  run.camlim = std::make_unique<common::ReportWriter>(*run.camlimChannel);
  run.grafic = std::make_unique<common::ReportWriter>(*run.graficChannel);
}

void closeRunFiles(RunFiles& run) {
  run.dados.reset();
  run.geral.reset();
  run.poten.reset();
  run.camlim.reset();
  run.grafic.reset();
  // Each report is flushed and closed on its own, so that a file that cannot be
  // written is named; the channels left behind are closed by their destructors.
  for (auto* channel :
       {&run.geralChannel, &run.potenChannel, &run.camlimChannel, &run.graficChannel}) {
    if (!*channel) continue;
    (*channel)->flush();
    if (auto* stream = dynamic_cast<common::StreamChannel*>(channel->get())) stream->close();
    channel->reset();
  }
  run.dadosSource.reset();
}

DeckStatus readProfile(common::FileSystem& files, RunFiles& run, RunSettings& settings,
                       ProfileCoordinates& profile) {
  std::string text;
  if (run.dados->readText(kTextWidth, text) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfData;
  }
  storeText(text, settings.COORDFILE);
  const std::string name = trimmedName(settings.COORDFILE);
  if (name.empty()) {
    throw common::RunError("DADOS: the first line names no coordinate file");
  }

  // The coordinate file is open only while it is read; it closes when `source`
  // goes, whatever ends the read.
  std::unique_ptr<common::LineSource> source = files.openInput(name);
  common::RecordReader coordinates(*source);
  if (coordinates.readFree({&profile.NIN}) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfCoordinates;
  }
  // Refused before any value is read, so XIN and YIN are never filled beyond their
  // capacity; the caller reports it with NIN.
  if (profile.NIN > kInputCapacity) return DeckStatus::kBadProfile;
  if (readReals(coordinates, profile.XIN.data(), profile.NIN) == common::ReadStatus::kEndOfData ||
      readReals(coordinates, profile.YIN.data(), profile.NIN) == common::ReadStatus::kEndOfData ||
      coordinates.readText(kTextWidth, text) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfCoordinates;
  }
  storeText(text, profile.PERFIL);
  return DeckStatus::kOk;
}

DeckStatus readOutputSwitches(RunFiles& run, RunSettings& settings) {
  if (run.dados->readFree({&settings.SWGRAFBL, &settings.SWGRAFPOT, &settings.SWCAMLIM,
                           &settings.SWPOTEN}) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfData;
  }
  return DeckStatus::kOk;
}

DeckStatus readTransitionOption(RunFiles& run, RunSettings& settings) {
  common::RecordReader& dados = *run.dados;
  if (dados.readFree({&settings.ITRANS}) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfData;
  }
  settings.XTREXT = 0.0f;
  settings.XTRINT = 0.0f;
  // Record 3a: the imposed transition positions the option needs, x/c in per cent.
  common::ReadStatus status = common::ReadStatus::kOk;
  switch (settings.ITRANS) {
    case 2:
      status = dados.readFree({&settings.XTREXT});
      break;
    case 3:
      status = dados.readFree({&settings.XTRINT});
      break;
    case 4:
      status = dados.readFree({&settings.XTREXT, &settings.XTRINT});
      break;
    default:
      break;
  }
  if (status == common::ReadStatus::kEndOfData) return DeckStatus::kEndOfData;
  // An unknown option falls back to the H-Rex criterion on both surfaces.
  if (settings.ITRANS < 0 || settings.ITRANS > 5) settings.ITRANS = 0;
  return DeckStatus::kOk;
}

float stepFactor(float RE) {
  // One decade of Reynolds number away from 10^6 (counted toward 10^6) changes the
  // factor by sqrt(10); within a decade of 10^6 it is 16.
  const double x = std::log10(static_cast<double>(RE)) - 6.0;
  const double k = std::trunc(x);
  double factor = 16.0;
  if (k != 0.0) factor = 16.0 * std::pow(10.0, k / 2.0);
  return static_cast<float>(std::max(1.0, factor));
}

DeckStatus readReynolds(RunFiles& run, RunSettings& settings) {
  if (run.dados->readFree({&settings.RE}) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfData;
  }
  if (!(settings.RE > kMinimumReynolds)) return DeckStatus::kReynoldsTooLow;
  if (!std::isfinite(settings.RE)) {
    throw common::RunError("DADOS: the Reynolds number is too large for a 32-bit real");
  }
  settings.NU = static_cast<float>(100.0 / static_cast<double>(settings.RE));
  settings.STEPFAC = stepFactor(settings.RE);
  return DeckStatus::kOk;
}

DeckStatus readAngle(RunFiles& run, RunSettings& settings) {
  if (run.dados->readFree({&settings.ALFA}) == common::ReadStatus::kEndOfData) {
    return DeckStatus::kEndOfData;
  }
  return DeckStatus::kOk;
}

ContinuationKind readContinuation(RunFiles& run) {
  std::int32_t KCONT = 0;
  if (run.dados->readFree({&KCONT}) == common::ReadStatus::kEndOfData) {
    return ContinuationKind::kEndOfData;
  }
  if (KCONT == 1) return ContinuationKind::kNewAngle;
  if (run.dados->readFree({&KCONT}) == common::ReadStatus::kEndOfData) {
    return ContinuationKind::kEndOfData;
  }
  if (KCONT == 1) return ContinuationKind::kNewReynolds;
  return ContinuationKind::kEndOfRun;
}

}  // namespace airfoil
