#include "polar/polar_journal.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "common/run_error.h"
#include "polar/point_columns.h"
#include "polar/polar_json_lines.h"
#include "sections/number_text.h"

namespace polar {

namespace {

constexpr const char* kMagic = "polar-journal";
// 2: the coupled hinge moment CH and branch check; 3: the angle and Reynolds number each
// coupled point ran at (a target lift finds its angle, a fixed loading its Reynolds
// number) and the status beyond-clmax.
constexpr const char* kLayoutVersion = "4";

// The reals of the case summary, in the order of the journal's fields.
constexpr float airfoil::CaseSummary::*kSummaryReals[] = {
    &airfoil::CaseSummary::RE,        &airfoil::CaseSummary::ALFA,
    &airfoil::CaseSummary::CLGAMMA,   &airfoil::CaseSummary::CLP,
    &airfoil::CaseSummary::CDP,       &airfoil::CaseSummary::CMC,
    &airfoil::CaseSummary::CDF,       &airfoil::CaseSummary::CLF,
    &airfoil::CaseSummary::CDSY,      &airfoil::CaseSummary::CPMIN,
    &airfoil::CaseSummary::XCPMIN,    &airfoil::CaseSummary::XSTAG,
    &airfoil::CaseSummary::XTRANSEXT, &airfoil::CaseSummary::XTRANSINT,
    &airfoil::CaseSummary::XSEPEXT,   &airfoil::CaseSummary::XSEPINT,
    &airfoil::CaseSummary::XLSEPEXT,  &airfoil::CaseSummary::XLSEPINT,
};
constexpr std::size_t kSummaryRealCount = std::size(kSummaryReals);
// A field added to the case summary must be added to the journal too (above, or beside
// ITER and the ending), or a resumed polar would lose it.
static_assert(sizeof(airfoil::CaseSummary) ==
                  sizeof(airfoil::CaseEnding) + sizeof(int) + kSummaryRealCount * sizeof(float),
              "a field of airfoil::CaseSummary is missing from the journal's fields");
// point, INDEX, STATUS, RE, ALFA, ITER, ENDING, the summary reals, COSA, SINA, FAILURE,
// CONSOLE
constexpr std::size_t kPointFields = 7 + kSummaryRealCount + 4;

// The reals of a coupled point, in the order of the journal's fields.
constexpr double coupled::PointResult::*kCoupledReals[] = {
    &coupled::PointResult::residual, &coupled::PointResult::CL,       &coupled::PointResult::CD,
    &coupled::PointResult::CDf,      &coupled::PointResult::CDp,      &coupled::PointResult::CM,
    &coupled::PointResult::xtrUpper, &coupled::PointResult::xtrLower, &coupled::PointResult::CH,
    &coupled::PointResult::alpha,    &coupled::PointResult::re,
};
// coupled, INDEX, STATUS, RE, ALFA, ITERATIONS, the reals, the branch check (OFF_TREND
// EXPECTED_CL OTHER OTHER_CL STEEP_STEP STEEP_FROM)
constexpr std::size_t kCoupledFields = 6 + std::size(kCoupledReals) + 6;

// The OTHER field of the branch check: where the other solution came from, "-" for none.
const char* otherText(const coupled::BranchCheck& b) {
  if (!b.otherFound) return "-";
  switch (b.otherStart) {
    case coupled::BranchStart::kBelow:
      return "below";
    case coupled::BranchStart::kAbove:
      return "above";
    case coupled::BranchStart::kCold:
      return "cold";
  }
  return "-";
}

bool isCoupled(PointStatus status) {
  switch (status) {
    case PointStatus::kConverged:
    case PointStatus::kNotConverged:
    case PointStatus::kSupersonic:
    case PointStatus::kFailed:
    case PointStatus::kBeyondClmax:
      return true;
    case PointStatus::kCompleted:
    case PointStatus::kSeparated:
    case PointStatus::kCannotProceed:
    case PointStatus::kRunFailed:
    case PointStatus::kInterrupted:
      return false;
  }
  return false;
}

// The shortest decimal text that reads back to the same value (from_chars / to_chars).
template <typename Real>
std::string exactText(Real value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <typename Real>
Real exactValue(std::string_view text) {
  Real value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw common::RunError("polar.journal: '" + std::string(text) + "' is not a number", 1);
  }
  return value;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string_view> tabFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// FNV-1a, 64 bits (Fowler, Noll & Vo): enough to tell requests apart, not a guard
// against anyone forging a journal.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

[[noreturn]] void malformed(std::size_t line, const std::string& what) {
  throw common::RunError("polar.journal, line " + std::to_string(line) + ": " + what, 1);
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool startsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

}  // namespace

std::string requestIdentity(const PolarRequest& request) {
  std::string text = polarJsonMetadata(request);
  for (double a : request.distributionAngles) text += exactText(a) + ",";
  text += "\n" + request.profile.coordinateText;
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
  return buffer;
}

std::string journalHeader(const PolarRequest& request) {
  return std::string(kMagic) + "\t" + kLayoutVersion + "\t" + requestIdentity(request) + "\t" +
         std::to_string(request.reynolds.size() * pointsPerGroup(request)) + "\n";
}

std::string journalLine(std::size_t index, const PolarPoint& point) {
  if (isCoupled(point.status)) {
    const coupled::PointResult& r = point.coupled;
    std::string line = "coupled\t" + std::to_string(index) + "\t" + statusName(point.status) +
                       "\t" + exactText(point.requestedRE) + "\t" + exactText(point.requestedALFA) +
                       "\t" + std::to_string(r.iterations);
    for (const auto member : kCoupledReals) line += "\t" + exactText(r.*member);
    const coupled::BranchCheck& b = point.branch;
    line += std::string("\t") + (b.offTrend ? "1" : "0") + "\t" + exactText(b.expectedCL) + "\t" +
            otherText(b) + "\t" + exactText(b.otherCL) + "\t" + exactText(b.steepStep) + "\t" +
            exactText(b.steepFrom);
    return line + "\t" + escaped(point.failure) + "\n";
  }
  const airfoil::CaseSummary& s = point.summary;
  std::string line = "point\t" + std::to_string(index) + "\t" + statusName(point.status) + "\t" +
                     exactText(point.requestedRE) + "\t" + exactText(point.requestedALFA) + "\t" +
                     std::to_string(s.ITER) + "\t" + std::to_string(static_cast<int>(s.ending));
  for (const auto member : kSummaryReals) line += "\t" + exactText(s.*member);
  line += "\t" + exactText(point.COSA) + "\t" + exactText(point.SINA);
  line += "\t" + escaped(point.failure) + "\t" + escaped(point.console) + "\n";
  return line;
}

std::string journalIdentity(std::string_view text) {
  const std::string_view first = text.substr(0, text.find('\n'));
  const std::vector<std::string_view> fields = tabFields(first);
  if (fields.size() != 4 || fields[0] != kMagic || fields[1] != kLayoutVersion) return {};
  return std::string(fields[2]);
}

namespace {

// The index of the point of record fields `f` on journal line `lineNumber`, checked
// against the request's `count` points.
std::size_t recordIndex(const std::vector<std::string_view>& f, std::size_t lineNumber,
                        std::size_t count) {
  std::size_t index = 0;
  const auto [indexEnd, indexError] =
      std::from_chars(f[1].data(), f[1].data() + f[1].size(), index);
  if (indexError != std::errc() || indexEnd != f[1].data() + f[1].size() || index >= count) {
    malformed(lineNumber, "no point " + std::string(f[1]) + " in the request");
  }
  return index;
}

// The status named `name` of a record of the method (coupled or classic) given.
PointStatus recordStatus(std::string_view name, bool coupledRecord, std::size_t lineNumber) {
  PointStatus found = PointStatus::kFailed;
  bool known = false;
  for (PointStatus status :
       {PointStatus::kCompleted, PointStatus::kSeparated, PointStatus::kCannotProceed,
        PointStatus::kRunFailed, PointStatus::kConverged, PointStatus::kNotConverged,
        PointStatus::kSupersonic, PointStatus::kFailed, PointStatus::kBeyondClmax}) {
    if (name == statusName(status) && isCoupled(status) == coupledRecord) {
      found = status;
      known = true;
    }
  }
  if (!known) malformed(lineNumber, "unknown status '" + std::string(name) + "'");
  return found;
}

// The fields of a coupled record from its sixth on: the results, the branch check and
// the failure.
void readCoupledFields(const std::vector<std::string_view>& f, std::size_t lineNumber,
                       PolarPoint& point) {
  point.coupled.iterations = exactValue<int>(f[5]);
  std::size_t k = 6;
  for (const auto member : kCoupledReals) point.coupled.*member = exactValue<double>(f[k++]);
  coupled::BranchCheck& b = point.branch;
  const std::string_view offTrend = f[k++];
  if (offTrend != "0" && offTrend != "1") malformed(lineNumber, "unknown branch check");
  b.offTrend = offTrend == "1";
  b.expectedCL = exactValue<double>(f[k++]);
  const std::string_view other = f[k++];
  b.otherFound = other != "-";
  bool knownStart = !b.otherFound;
  for (const coupled::BranchStart from :
       {coupled::BranchStart::kBelow, coupled::BranchStart::kAbove, coupled::BranchStart::kCold}) {
    b.otherStart = from;
    if (b.otherFound && other == otherText(b)) {
      knownStart = true;
      break;
    }
  }
  if (!knownStart) malformed(lineNumber, "unknown branch start");
  if (!b.otherFound) b.otherStart = coupled::BranchStart::kCold;
  b.otherCL = exactValue<double>(f[k++]);
  b.steepStep = exactValue<double>(f[k++]);
  b.steepFrom = exactValue<double>(f[k++]);
  point.failure = unescaped(f[k]);
}

// The fields of a classic record from its sixth on: the case summary, the angle's
// cosine and sine, the failure and the program's console; whether the point has
// distributions follows from the request.
void readClassicFields(const std::vector<std::string_view>& f, std::size_t lineNumber,
                       const PolarRequest& request, PolarPoint& point) {
  point.summary.ITER = exactValue<int>(f[5]);
  const int ending = exactValue<int>(f[6]);
  if (ending < 0 || ending > static_cast<int>(airfoil::CaseEnding::kCannotProceed)) {
    malformed(lineNumber, "unknown case ending");
  }
  point.summary.ending = static_cast<airfoil::CaseEnding>(ending);
  std::size_t k = 7;
  for (const auto member : kSummaryReals) point.summary.*member = exactValue<float>(f[k++]);
  point.COSA = exactValue<float>(f[k++]);
  point.SINA = exactValue<float>(f[k++]);
  point.failure = unescaped(f[k++]);
  point.console = unescaped(f[k++]);
  point.hasDistributions =
      std::any_of(request.distributionAngles.begin(), request.distributionAngles.end(),
                  [&](double a) { return sameAngle(a, point.requestedALFA); });
}

}  // namespace

std::size_t readJournal(std::string_view text, const PolarRequest& request,
                        std::vector<PolarPoint>& points) {
  if (journalIdentity(text) != requestIdentity(request)) {
    throw common::RunError("polar.journal is the journal of another request", 1);
  }
  std::size_t read = 0;
  std::size_t lineNumber = 1;
  std::size_t start = text.find('\n') + 1;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;  // cut short: the point did not end
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    const std::vector<std::string_view> f = tabFields(line);
    const bool coupledRecord = request.method == Method::kCoupled;
    if (coupledRecord ? (f.size() != kCoupledFields + 1 || f[0] != "coupled")
                      : (f.size() != kPointFields || f[0] != "point")) {
      malformed(lineNumber, "not a point record");
    }
    const std::size_t index = recordIndex(f, lineNumber, points.size());
    PolarPoint point;
    point.status = recordStatus(f[2], coupledRecord, lineNumber);
    point.requestedRE = exactValue<double>(f[3]);
    point.requestedALFA = exactValue<double>(f[4]);
    if (point.requestedRE != points[index].requestedRE ||
        point.requestedALFA != points[index].requestedALFA) {
      malformed(lineNumber, "point " + std::to_string(index) + " is not the request's");
    }
    point.requestedCL = points[index].requestedCL;
    if (coupledRecord) {
      readCoupledFields(f, lineNumber, point);
    } else {
      readClassicFields(f, lineNumber, request, point);
    }
    points[index] = std::move(point);
    ++read;
  }
  return read;
}

bool isPolarFileName(std::string_view name) {
  if (endsWith(name, ".tmp")) name.remove_suffix(4);
  if (name == kPolarCoordinateFile || name == "polar.csv" || name == "polar.jsonl" ||
      name == kJournalFile) {
    return true;
  }
  return (startsWith(name, "polar_re") && endsWith(name, ".txt")) ||
         ((startsWith(name, "cp_re") || startsWith(name, "bl_re")) && endsWith(name, ".csv"));
}

}  // namespace polar
