// aerofoil._core: the programs' libraries seen from Python. The module holds no rule of
// its own: a polar is the polar command itself, run in-process on an argument list, a
// profile is what the polar tool loads, and a wing is the wing program's dialogue
// answered from memory. Every call releases the GIL while C++ runs, and every error of
// the libraries comes back as a Python exception carrying the tool's message.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/record_reader.h"
#include "common/report_writer.h"
#include "common/run_error.h"
#include "polar/polar_command.h"
#include "polar/polar_output.h"
#include "polar/polar_sweep.h"
#include "sections/coordinate_file.h"
#include "sections/profile_normalisation.h"
#include "wing/lifting_line.h"
#include "wing/wing_dialogue.h"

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

// The polar command on `args` (without the program name): its exit status, standard
// output and standard error, as bytes (profile names are ISO-8859-1).
py::tuple runPolar(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = 0;
  {
    py::gil_scoped_release release;
    status = polar::runPolarCommand(args, out, err, false);
  }
  return py::make_tuple(status, py::bytes(out.str()), py::bytes(err.str()));
}

// The profile the polar tool loads from `argument` (a file or a NACA designation).
py::dict loadProfile(const std::string& argument, const std::string& name, int surfacePoints) {
  if (surfacePoints < sections::kMinSurfacePoints || surfacePoints > sections::kMaxSurfacePoints) {
    throw common::RunError("points takes a whole number from " +
                           std::to_string(sections::kMinSurfacePoints) + " to " +
                           std::to_string(sections::kMaxSurfacePoints));
  }
  polar::PolarProfile profile;
  sections::CoordinateFile file;
  std::vector<double> x, y;
  {
    py::gil_scoped_release release;
    profile = polar::loadPolarProfile(argument, name, surfacePoints);
    file = sections::readCoordinateFile(profile.coordinateText, profile.origin);
    for (const sections::Point& p : sections::seligPointsOf(file)) {
      x.push_back(p.x);
      y.push_back(p.y);
    }
  }
  const char* source = "";
  switch (profile.source) {
    case polar::ProfileSource::kCoordinateFile:
      source = "coordinate-file";
      break;
    case polar::ProfileSource::kSelig:
      source = "selig";
      break;
    case polar::ProfileSource::kLednicer:
      source = "lednicer";
      break;
    case polar::ProfileSource::kNaca:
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

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The airfoil, polar and wing libraries, in-process.";
  // A refused input, an unreadable file: the tool's message as a ValueError.
  py::register_exception<common::RunError>(m, "RunError", PyExc_ValueError);
  m.def("run_polar", &runPolar, py::arg("args"),
        "Runs the polar command on an argument list: (exit status, stdout, stderr).");
  m.def("load_profile", &loadProfile, py::arg("argument"), py::arg("name"),
        py::arg("surface_points"),
        "The profile the polar tool loads: a file or a NACA designation.");
  m.def("wing", &solveWing, py::arg("semi_span"), py::arg("tip_chord"), py::arg("twist_root"),
        py::arg("twist_tip"), py::arg("lift_slope"), py::arg("zero_lift_angle"), py::arg("alpha"),
        "The lifting-line solution of the wing program for one set of answers.");
  m.def("version", &polar::programVersion, "The project's version.");
  m.attr("DEFAULT_SURFACE_POINTS") = sections::kDefaultSurfacePoints;
}
