// aerofoil._core: the programs' libraries seen from Python. The module holds no rule of
// its own: a polar is the request the polar command builds from the same options
// (polar::polarRequest, which checks them), run and written as the command's
// polar.csv; a profile is what the polar tool loads; and a wing is the wing program's
// dialogue answered from memory. Every call releases the GIL while C++ runs, and every error of
// the libraries comes back as a Python exception carrying the tool's message.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/channels.h"
#include "common/command_line.h"
#include "common/record_reader.h"
#include "common/report_writer.h"
#include "common/run_error.h"
#include "common/version.h"
#include "polar/polar_command.h"
#include "polar/polar_csv.h"
#include "polar/polar_options.h"
#include "polar/polar_sweep.h"
#include "sections/coordinate_file.h"
#include "sections/number_text.h"
#include "sections/profile_argument.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"
#include "sections/section_geometry.h"
#include "sections/starting_deck.h"
#include "sections/thread_option.h"
#include "wing/lifting_line.h"
#include "wing/wing_dialogue.h"
#include "wingpolar/wing_description.h"
#include "wingpolar/wing_polar_command.h"
#include "wingpolar/wing_polar_output.h"

namespace py = pybind11;

namespace {

// Shortest text that reads back as the same double, as the console answers are read.
std::string shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

py::array_t<double> array(const std::vector<double>& values) {
  py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
  auto view = out.mutable_unchecked<1>();
  for (std::size_t i = 0; i < values.size(); ++i) view(static_cast<py::ssize_t>(i)) = values[i];
  return out;
}

// The request `options` describe, checked and with its profile read: the profile's file
// is not needed afterwards. Throws common::UsageError or common::RunError with the
// command's message.
polar::PolarRequest polarRequestOf(const polar::PolarOptions& options) {
  py::gil_scoped_release release;
  return polar::polarRequest(options);
}

// polar.csv of `request`, computed on `threads` threads (0: one a core), with the
// profile's description and the warnings the runs wrote: (csv, report, messages).
py::tuple polarCsvOf(const polar::PolarRequest& request, unsigned threads) {
  std::string csv, report, messages;
  {
    py::gil_scoped_release release;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const std::vector<polar::PolarPoint> points = polar::runPolar(request, threads);
    csv = polar::polarCsv(request, points);
    report =
        request.profile.origin + ": " + request.profile.name + "\n" + request.profile.description;
    for (const polar::PolarPoint& point : points) messages += point.console;
  }
  return py::make_tuple(py::str(csv), py::bytes(report), py::bytes(messages));
}

// The profile `argument` names (a file or a NACA designation), resolved as every front
// end resolves it.
py::dict loadProfile(const std::string& argument, const std::string& name, int surfacePoints) {
  if (!sections::isSurfacePointCount(surfacePoints)) {
    throw common::RunError(sections::surfacePointsRule("points"));
  }
  sections::ResolvedProfile profile;
  sections::CoordinateFile file;
  std::vector<double> x, y;
  {
    py::gil_scoped_release release;
    profile = sections::resolveProfile(argument, name, surfacePoints);
    file = sections::readCoordinateFile(profile.coordinateText, profile.origin);
    for (const sections::Point& p : sections::seligPointsOf(file)) {
      x.push_back(p.x);
      y.push_back(p.y);
    }
  }
  const char* source = "";
  switch (profile.source) {
    case sections::ProfileSource::kCoordinateFile:
      source = "coordinate-file";
      break;
    case sections::ProfileSource::kSelig:
      source = "selig";
      break;
    case sections::ProfileSource::kLednicer:
      source = "lednicer";
      break;
    case sections::ProfileSource::kNaca:
      source = "naca";
      break;
  }
  py::dict result;
  result["source"] = source;
  result["origin"] = profile.origin;
  result["name"] = py::bytes(profile.name);
  result["coordinate_text"] = py::bytes(profile.coordinateText);
  result["report"] = py::bytes(profile.description);
  result["x"] = array(x);
  result["y"] = array(y);
  return result;
}

// The profile of `coordinateText` with its shape edited (when `edit` changes anything)
// and then a flap deflected (`flap`, "XH,YH,DEG"), as the profile tool's edit and flap
// commands make it: the coordinate file and its points.
py::dict shapeProfile(const std::string& coordinateText, const std::string& origin,
                      const sections::ShapeEdit& edit, const std::optional<std::string>& flap) {
  sections::checkShapeEdit(edit);
  std::optional<sections::FlapEdit> flapEdit;
  if (flap) {
    flapEdit = sections::parseFlapSetting(*flap, "flap");
    sections::checkFlapEdit(*flapEdit);
  }
  std::string text;
  std::string report;
  std::vector<double> x, y;
  {
    py::gil_scoped_release release;
    sections::SectionProfile profile =
        sections::sectionProfileOf(sections::readCoordinateFile(coordinateText, origin), origin);
    profile = sections::editSection(profile, edit);
    if (flapEdit) {
      const std::string name = profile.name;
      profile = sections::flapSection(profile, *flapEdit).profile;
      profile.name = name;
      report += "flap deflected " + sections::formatFixed(flapEdit->deflection, 2) + " deg\n";
    }
    text = sections::writeCoordinateFile(profile);
    const sections::CoordinateFile file = sections::readCoordinateFile(text, origin);
    sections::acceptedProfileLimits(file, "the edited profile");
    report = sections::describeSectionNumbers(sections::sectionNumbers(profile)) + report;
    for (const sections::Point& p : sections::seligPointsOf(file)) {
      x.push_back(p.x);
      y.push_back(p.y);
    }
  }
  py::dict result;
  result["coordinate_text"] = py::bytes(text);
  result["report"] = py::bytes(report);
  result["x"] = array(x);
  result["y"] = array(y);
  return result;
}

// The wing program's computation for one set of answers, in the dialogue's units.
py::dict solveWing(double semiSpan, double tipChord, double twistRoot, double twistTip,
                   double liftSlope, double zeroLiftAngle, double alpha) {
  wing::WingInput input;
  wing::LiftingLineSolution solution;
  wing::SpanTable table;
  std::string console;
  {
    py::gil_scoped_release release;
    // The answers go through the dialogue, so that every answer is refused exactly as
    // the program refuses it.
    std::string answers;
    for (double v : {semiSpan, tipChord, twistRoot, twistTip, liftSlope, zeroLiftAngle, alpha}) {
      answers += shortest(v) + "\n";
    }
    common::MemoryLineSource source("the answers", answers);
    common::RecordReader reader(source);
    common::MemoryChannel consoleChannel("the console");
    common::ReportWriter writer(consoleChannel);
    input = wing::askWingInput(reader, writer);
    const wing::WingGeometry geometry(input);
    solution = wing::solveLiftingLine(geometry);
    table = wing::spanTable(solution, geometry);
    wing::requireFiniteResults(solution, table);
    consoleChannel.clear();
    wing::printWingResults(writer, geometry, solution);
    console = consoleChannel.text();
  }
  const wing::WingGeometry geometry(input);
  std::vector<double> G, Y, THETA, GAMMA, C_L, ALPHA_G, ALPHA_EFF, ALPHA_I;
  for (int j = 1; j <= wing::kTerms; ++j) G.push_back(solution.G(j));
  for (const wing::SpanStation& st : table) {
    Y.push_back(st.Y);
    THETA.push_back(st.THETA);
    GAMMA.push_back(st.GAMMA);
    C_L.push_back(st.C_L);
    ALPHA_G.push_back(st.ALPHA_G);
    ALPHA_EFF.push_back(st.ALPHA_EFF);
    ALPHA_I.push_back(st.ALPHA_I);
  }
  py::dict result;
  result["CL"] = solution.CL;
  result["CDI"] = solution.CDI;
  result["E"] = solution.E;
  result["S"] = geometry.S;
  result["AR"] = geometry.AR;
  result["G"] = array(G);
  result["y"] = array(Y);
  result["theta"] = array(THETA);
  result["gamma"] = array(GAMMA);
  result["cl"] = array(C_L);
  result["alpha_g"] = array(ALPHA_G);
  result["alpha_eff"] = array(ALPHA_EFF);
  result["alpha_i"] = array(ALPHA_I);
  result["console"] = py::bytes(console);
  return result;
}

// wing_polar.csv of the wing description `text` (or, when none, the file at `path`;
// relative paths of the description resolve against the folder of `path`) at `alphas`
// [deg], with `stations` per semi-span, its section polars computed on `threads` threads
// (0: one a core): (csv, summary). Throws common::UsageError or common::RunError with the
// wing-polar command's message.
py::tuple wingPolarCsvOf(const std::optional<std::string>& text, const std::string& path,
                         const std::vector<double>& alphas, int stations, unsigned threads) {
  std::string csv, summary;
  {
    py::gil_scoped_release release;
    wingpolar::checkWingPolarOptions(alphas, stations);
    const wingpolar::WingDescription wing =
        text ? wingpolar::parseWingDescription(*text, path, wingpolar::readTextFile)
             : wingpolar::readWingDescription(path);
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const wingpolar::WingPolarRun run = wingpolar::runWingPolar(wing, alphas, stations, threads);
    csv = wingpolar::wingPolarCsv(run.points);
    summary = wingpolar::wingSummary(run.wing, run.stations, run.points);
  }
  return py::make_tuple(py::str(csv), py::str(summary));
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The airfoil, polar and wing libraries, in-process.";
  // A refused input, an unreadable file: the tool's message as a ValueError.
  const auto runError = py::register_exception<common::RunError>(m, "RunError", PyExc_ValueError);
  py::register_exception<common::UsageError>(m, "UsageError", runError.ptr());
  // The fields carry the names of the Python options, which are the command's options
  // with '_' for '-'.
  py::class_<polar::PolarOptions>(m, "PolarOptions")
      .def(py::init<>())
      .def_property(
          "method",
          [](const polar::PolarOptions& o) { return std::string(polar::methodName(o.method)); },
          [](polar::PolarOptions& o, const std::string& text) {
            polar::setOption(o, "--method", text);
          })
      .def_readwrite("profile", &polar::PolarOptions::profile)
      .def_readwrite("name", &polar::PolarOptions::name)
      .def_readwrite("points", &polar::PolarOptions::surfacePoints)
      .def_readwrite("re", &polar::PolarOptions::reynolds)
      .def_readwrite("alpha", &polar::PolarOptions::angles)
      .def_readwrite("cl", &polar::PolarOptions::lifts)
      .def_readwrite("re_sqrt_cl", &polar::PolarOptions::loadings)
      .def_readwrite("transition", &polar::PolarOptions::transition)
      .def_readwrite("xtr_upper", &polar::PolarOptions::upperTransition)
      .def_readwrite("xtr_lower", &polar::PolarOptions::lowerTransition)
      .def_readwrite("ncrit", &polar::PolarOptions::ncrit)
      .def_readwrite("panels", &polar::PolarOptions::panels)
      .def_readwrite("mach", &polar::PolarOptions::mach)
      .def_readwrite("closures", &polar::PolarOptions::closures)
      .def_property(
          "flap",
          [](const polar::PolarOptions& o) -> std::optional<std::string> {
            if (!o.flap) return std::nullopt;
            std::string height;
            switch (o.flap->height) {
              case sections::HingeHeight::kGiven:
                height = sections::formatFixed(o.flap->hingeY, 6);
                break;
              case sections::HingeHeight::kTop:
                height = "top";
                break;
              case sections::HingeHeight::kBottom:
                height = "bottom";
                break;
              case sections::HingeHeight::kMiddle:
                height = "mid";
                break;
            }
            return sections::formatFixed(o.flap->hingeX, 6) + "," + height + "," +
                   sections::formatFixed(o.flap->deflection, 6);
          },
          [](polar::PolarOptions& o, const std::optional<std::string>& text) {
            if (text) {
              o.flap = sections::parseFlapSetting(*text, "--flap");
            } else {
              o.flap.reset();
            }
          });
  py::class_<sections::ShapeEdit>(m, "ShapeEdit")
      .def(py::init<>())
      .def_readwrite("thickness", &sections::ShapeEdit::thicknessScale)
      .def_readwrite("camber", &sections::ShapeEdit::camberScale)
      .def_readwrite("radius_scale", &sections::ShapeEdit::radiusScale)
      .def_readwrite("radius_blend", &sections::ShapeEdit::radiusBlend)
      .def_readwrite("te_gap", &sections::ShapeEdit::teGap)
      .def_readwrite("te_blend", &sections::ShapeEdit::teBlend);
  m.def("shape_profile", &shapeProfile, py::arg("coordinate_text"), py::arg("origin"),
        py::arg("edit"), py::arg("flap"),
        "A coordinate file with its shape edited and a flap deflected, as the profile tool "
        "makes them.");
  m.def("check_polar_options", &polar::checkPolarOptions, py::arg("options"),
        "Refuses options the polar command refuses, with its message; reads no file.");
  // A checked request with its profile loaded, held for polar_csv; nothing of it is read
  // from Python.
  py::class_<polar::PolarRequest>(m, "PolarRequest");
  m.def("polar_request", &polarRequestOf, py::arg("options"),
        "The request of the options, checked and with its profile read, as the polar command "
        "builds it.");
  m.def("polar_csv", &polarCsvOf, py::arg("request"), py::arg("threads"),
        "polar.csv of a request, as the polar command writes it: (csv, report, messages).");
  m.def("list_option", &polar::listOption, py::arg("option"), py::arg("text"),
        "The values of a list option's text (--re, --alpha, --cl, --re-sqrt-cl, "
        "--distributions) as the polar command reads it.");
  m.def("option_real", &sections::optionReal, py::arg("option"), py::arg("text"),
        "The number of a text given with an option, as the polar command reads it.");
  m.def("option_whole", &sections::optionWhole, py::arg("option"), py::arg("text"),
        "The whole number of a text given with an option, as the polar command reads it "
        "(its range is the caller's).");
  m.def("thread_option", &sections::threadOption, py::arg("text"),
        "The threads of a --threads text (None: one a core), as the commands read it.");
  m.def("set_option", &polar::setOption, py::arg("options"), py::arg("option"), py::arg("text"),
        "Sets the field of a single-value option of the polar command (--points, --ncrit, "
        "...) from its text, as the command reads it.");
  m.def("load_profile", &loadProfile, py::arg("argument"), py::arg("name"),
        py::arg("surface_points"),
        "The profile the polar tool loads: a file or a NACA designation.");
  m.def("wing", &solveWing, py::arg("semi_span"), py::arg("tip_chord"), py::arg("twist_root"),
        py::arg("twist_tip"), py::arg("lift_slope"), py::arg("zero_lift_angle"), py::arg("alpha"),
        "The lifting-line solution of the wing program for one set of answers.");
  m.def("wing_polar_csv", &wingPolarCsvOf, py::arg("text"), py::arg("path"), py::arg("alpha"),
        py::arg("stations"), py::arg("threads"),
        "wing_polar.csv of a wing description, as wing-polar writes it: (csv, summary).");
  m.attr("DEFAULT_WING_STATIONS") = wingpolar::kDefaultStations;
  m.def("version", &common::projectVersion, "The project's version.");
  m.attr("DEFAULT_SURFACE_POINTS") = sections::kDefaultSurfacePoints;
}
