#include "similarity/bl_march.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "coupled/boundary_layer.h"
#include "sections/number_text.h"

namespace similarity {

namespace {

// Blasius's flat plate: theta = 0.664 sqrt(nu x / ue), H = 2.591 (Schlichting, Boundary
// Layer Theory, ch. 7).
constexpr double kBlasiusTheta = 0.664;
constexpr double kBlasiusShape = 2.591;

bool parseNumber(std::string_view text, double& value) {
  const std::string s(text);
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
  return *end == '\0' && std::isfinite(value);
}

// "x,ue" as two numbers, or false.
bool parseRow(std::string_view line, double& x, double& ue) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return false;
  return parseNumber(line.substr(0, comma), x) && parseNumber(line.substr(comma + 1), ue);
}

coupled::MarchInput readStations(std::string_view input, const MarchRequest& request) {
  coupled::MarchInput m;
  m.re = request.re;
  m.ncrit = request.ncrit;
  m.forcedX = request.forcedX;
  m.closures = request.closures;
  int number = 0;
  std::size_t from = 0;
  while (from <= input.size()) {
    std::size_t to = input.find('\n', from);
    if (to == std::string_view::npos) to = input.size();
    std::string_view line = input.substr(from, to - from);
    from = to + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    double x = 0.0, ue = 0.0;
    if (!parseRow(line, x, ue)) {
      if (number == 1) continue;  // a header
      throw common::RunError("line " + std::to_string(number) + ": not two numbers x,ue");
    }
    const std::string at = "line " + std::to_string(number) + ": ";
    if (!(x > 0.0)) throw common::RunError(at + "x must be positive");
    if (!m.x.empty() && !(x > m.x.back())) throw common::RunError(at + "x must increase");
    if (!(ue > 0.0)) throw common::RunError(at + "the edge speed must be positive");
    m.x.push_back(x);
    m.ue.push_back(ue);
  }
  if (m.x.size() < 2) throw common::RunError("at least two stations are needed");
  return m;
}

std::string number(double v) {
  return sections::formatShortest(v);
}

}  // namespace

MarchTable marchTable(std::string_view input, const MarchRequest& request) {
  const coupled::MarchInput m = readStations(input, request);
  coupled::StationState first;
  if (request.start == MarchStart::kStagnation) {
    first = coupled::stagnationState(m.x[0], m.ue[0], m.re, m.mach);
  } else {
    first.theta = kBlasiusTheta * std::sqrt(m.x[0] / (m.re * m.ue[0]));
    first.dstar = kBlasiusShape * first.theta;
    first.ue = m.ue[0];
    first.c = 0.0;
    first.regime = coupled::Regime::kLaminar;
  }
  const coupled::MarchResult r = coupled::marchBoundaryLayer(m, first);
  MarchTable table;
  table.solved = r.status == coupled::MarchStatus::kOk;
  table.csv = "x,Ue,theta,dstar,H,Cf,N_or_Ctau,turbulent\n";
  for (std::size_t k = 0; k < r.stations.size(); ++k) {
    const coupled::StationState& s = r.stations[k];
    const bool laminar = s.regime == coupled::Regime::kLaminar;
    const double ctau = laminar ? 0.0 : s.c * s.c;
    const coupled::StationClosure<double> c =
        coupled::stationClosure(s.regime, s.theta, s.dstar, s.ue, ctau, m.re, m.mach, m.closures);
    table.csv += number(m.x[k]) + "," + number(s.ue) + "," + number(s.theta) + "," +
                 number(s.dstar) + "," + number(s.dstar / s.theta) + "," + number(c.Cf) + "," +
                 number(laminar ? s.c : ctau) + "," + (laminar ? "0" : "1") + "\n";
  }
  return table;
}

}  // namespace similarity
