#include "wingpolar/wing_polar_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/text_files.h"
#include "common/version.h"
#include "polar/polar_file_names.h"
#include "sections/number_text.h"

namespace wingpolar {

namespace {

std::string exact(double value) {
  return sections::formatShortest(value);
}

// The texts of a wing run come from its description (TOML: UTF-8) or are the program's own.
std::string jsonText(std::string_view text) {
  return common::jsonString(text);
}

struct Field {
  const char* name;
  std::optional<std::string> value;  // nothing: empty in CSV, null in JSON
  bool text = false;
};

std::vector<Field> fieldsOf(const WingPoint& p) {
  const bool values = p.status == WingPointStatus::kConverged;
  const auto real = [&](double v, bool defined = true) {
    return values && defined && std::isfinite(v) ? std::optional(exact(v)) : std::nullopt;
  };
  return {
      {"alpha", exact(p.alpha)},
      {"status", wingPointStatusName(p.status), true},
      {"CL", real(p.CL)},
      {"CDi", real(p.CDi)},
      {"CDp", real(p.CDp)},
      {"CD", real(p.CD)},
      {"CM", real(p.CM)},
      {"e", real(p.e, p.hasE)},
      {"L_D", real(p.LD, p.hasLD)},
      {"stall_y", real(p.stallY)},
      {"stall_margin", real(p.stallMargin)},
  };
}

std::string fixed(double value, int decimals) {
  return sections::formatFixed(value, decimals);
}

}  // namespace

std::string wingPolarCsv(const std::vector<WingPoint>& points) {
  std::string text;
  for (const Field& f : fieldsOf(WingPoint())) text += std::string(f.name) + ",";
  text.back() = '\n';
  for (const WingPoint& p : points) {
    std::string row;
    for (const Field& f : fieldsOf(p)) row += f.value.value_or("") + ",";
    row.back() = '\n';
    text += row;
  }
  return text;
}

std::string wingPolarJsonLines(const WingDescription& wing, const WingStations& stations,
                               const std::vector<SectionData>& data,
                               const std::vector<WingPoint>& points) {
  std::string text = "{\"record\":\"wing-polar\",\"program\":\"wing-polar\",\"version\":" +
                     jsonText(common::projectVersion()) + ",\"wing\":" + jsonText(wing.name) +
                     ",\"file\":" + jsonText(wing.file) + ",\"semi_span\":" + exact(wing.semiSpan) +
                     ",\"S\":" + exact(stations.S) + ",\"AR\":" + exact(stations.AR) +
                     ",\"mac\":" + exact(stations.cMac) +
                     ",\"stations\":" + std::to_string(stations.y.size()) + ",\"sections\":[";
  for (std::size_t k = 0; k < wing.sections.size(); ++k) {
    const WingSection& s = wing.sections[k];
    text += std::string(k > 0 ? "," : "") + "{\"y\":" + exact(s.y) +
            ",\"chord\":" + exact(s.chord) + ",\"twist\":" + exact(s.twist) +
            ",\"source\":" + jsonText(s.profile.empty() ? "polar" : "profile") +
            ",\"origin\":" + jsonText(data[k].origin) + ",\"reynolds\":[";
    for (std::size_t m = 0; m < data[k].tables.size(); ++m) {
      text += (m > 0 ? "," : "") + exact(data[k].tables[m].RE);
    }
    text += "]}";
  }
  text += "],\"units\":{\"angles\":\"deg\",\"lengths\":\"unit of the description\"}}\n";
  for (const WingPoint& p : points) {
    text += "{\"record\":\"point\"";
    for (const Field& f : fieldsOf(p)) {
      text += ",\"" + std::string(f.name) +
              "\":" + (f.value ? (f.text ? jsonText(*f.value) : *f.value) : std::string("null"));
    }
    text += ",\"iterations\":" + std::to_string(p.iterations) +
            ",\"problem\":" + (p.problem.empty() ? std::string("null") : jsonText(p.problem)) +
            "}\n";
  }
  return text;
}

std::string spanFileName(double alpha) {
  return "span_a" + polar::angleTag(alpha) + ".csv";
}

std::string spanCsv(const WingStations& w, const WingPoint& p) {
  std::string text = "y,chord,twist,re,alpha_eff,alpha_i,cl,cd,cm,cl_max\n";
  for (std::size_t j = 0; j < p.stations.size(); ++j) {
    const StationResult& s = p.stations[j];
    text += exact(w.y[j]) + "," + exact(w.chord[j]) + "," + exact(w.twist[j]) + "," +
            exact(w.RE[j]) + "," + exact(s.alphaEff) + "," + exact(s.alphaI) + "," + exact(s.cl) +
            "," + exact(s.cd) + "," + exact(s.cm) + "," + exact(w.polar[j].clMax) + "\n";
  }
  return text;
}

std::string wingSummary(const WingDescription& wing, const WingStations& w,
                        const std::vector<WingPoint>& points) {
  std::string text = "wing " + (wing.name.empty() ? std::string("(no name)") : wing.name) + ": " +
                     std::to_string(wing.sections.size()) + " sections, " +
                     std::to_string(w.y.size()) + " stations per semi-span\n";
  text += "S = " + fixed(w.S, 4) + ", AR = " + fixed(w.AR, 3) +
          ", mean aerodynamic chord = " + fixed(w.cMac, 4) + "\n";
  const WingPoint* top = nullptr;
  const WingPoint* best = nullptr;
  std::size_t converged = 0;
  for (const WingPoint& p : points) {
    if (p.status != WingPointStatus::kConverged) continue;
    ++converged;
    if (top == nullptr || p.CL > top->CL) top = &p;
    if (p.hasLD && (best == nullptr || p.LD > best->LD)) best = &p;
  }
  text +=
      std::to_string(converged) + " of " + std::to_string(points.size()) + " angles converged\n";
  std::string irregular;
  for (const WingPoint& p : points) {
    if (p.status == WingPointStatus::kIrregularLoading) irregular += " " + polar::angleTag(p.alpha);
  }
  if (!irregular.empty()) {
    text +=
        "irregular span loading (saw-toothed past the stall), left out of CLmax and the best "
        "L/D, at alpha =" +
        irregular + " deg\n";
  }
  if (top != nullptr) {
    double highest = top->alpha;
    for (const WingPoint& p : points) highest = std::max(highest, p.alpha);
    text += "CLmax = " + fixed(top->CL, 4) + " at alpha = " + fixed(top->alpha, 2) +
            (top->alpha == highest
                 ? " deg, the highest angle asked: the wing's maximum lift may lie beyond\n"
                 : " deg (the largest CL of the converged angles)\n");
    // Where the stall begins: the first converged angle, going up, with a station past
    // the angle of its section's maximum lift; else the station closest to it at CLmax.
    std::vector<const WingPoint*> up;
    for (const WingPoint& p : points) {
      if (p.status == WingPointStatus::kConverged) up.push_back(&p);
    }
    std::sort(up.begin(), up.end(),
              [](const WingPoint* a, const WingPoint* b) { return a->alpha < b->alpha; });
    const auto first =
        std::find_if(up.begin(), up.end(), [](const WingPoint* p) { return p->pastPeak; });
    const auto share = [&](double y) {
      return " (" + fixed(100.0 * y / wing.semiSpan, 1) + " % of the semi-span)";
    };
    if (first != up.end()) {
      text += "stall begins at y = " + fixed((*first)->pastPeakY, 4) + share((*first)->pastPeakY) +
              ": the first station past its section's maximum lift, at alpha = " +
              fixed((*first)->alpha, 2) + " deg\n";
    } else {
      text +=
          "no station passes its section's maximum lift at the converged angles; closest "
          "to it at CLmax: y = " +
          fixed(top->stallY, 4) + share(top->stallY) + ", stall margin " +
          fixed(top->stallMargin, 4) + "\n";
    }
  }
  if (best != nullptr) {
    text += "best L/D = " + fixed(best->LD, 2) + " at alpha = " + fixed(best->alpha, 2) +
            " deg (CL " + fixed(best->CL, 4) + ")\n";
  }
  return text;
}

}  // namespace wingpolar
