// Points that keep their place and status whatever happens to their run.

#include "polar/polar_sweep.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "airfoil/boundary_layer_records.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "sections/profile_argument.h"

namespace {

// A point whose run cannot even start keeps its place among the others, with the reason.
TEST(PolarSweep, FailedRunKeepsItsPlace) {
  polar::PolarRequest request;
  request.profile = sections::resolveProfile("naca0012", "", 40);
  request.reynolds = {50.0, 1e6};  // the first is refused by the deck
  request.angles = {0.0, 2.0};
  const std::vector<polar::PolarPoint> points = polar::runPolar(request, 2);
  ASSERT_EQ(points.size(), 4u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(points[k].requestedRE, request.reynolds[k / 2]);
    EXPECT_EQ(points[k].requestedALFA, request.angles[k % 2]);
    const bool refused = k < 2;
    EXPECT_EQ(points[k].status == polar::PointStatus::kRunFailed, refused) << k;
    EXPECT_EQ(points[k].failure.find("Reynolds") != std::string::npos, refused) << k;
  }
}

// The stations a point takes from its run are those of the GRAFIC blocks the program
// writes for the equivalent deck, digit for digit: the blocks rendered from the point's
// values stand in that GRAFIC. A case that ends before pass 19 has none.
TEST(PolarSweep, StationsAreThoseOfTheProgramsGraficBlocks) {
  polar::PolarRequest request;
  request.profile = sections::resolveProfile("naca2412", "", 40);
  const auto run = std::make_unique<airfoil::AirfoilRun>();
  for (const double alfa : {4.0, 14.0}) {
    SCOPED_TRACE(alfa);
    const polar::PolarPoint point = polar::runPolarPoint(request, 3e6, alfa, true, *run);
    ASSERT_NE(point.status, polar::PointStatus::kRunFailed) << point.failure;
    const polar::Distributions& d = point.distributions;
    EXPECT_EQ(d.boundaryLayer, point.summary.ITER >= 20);

    common::MemoryFileSystem files;
    files.files()["DADOS"] = polar::equivalentDeck(request, 3e6, alfa, true);
    files.files()[polar::kPolarCoordinateFile] = request.profile.coordinateText;
    common::MemoryChannel consoleChannel("console");
    common::ReportWriter console(consoleChannel);
    auto fresh = std::make_unique<airfoil::AirfoilRun>();
    ASSERT_EQ(airfoil::runAirfoil(*fresh, files, console), airfoil::RunOutcome::kCompleted);
    const std::string grafic = files.file("GRAFIC");
    EXPECT_EQ(grafic.find(" EVOLUCAO DE ") != std::string::npos, d.boundaryLayer);
    if (!d.boundaryLayer) continue;

    common::MemoryChannel blocksChannel("blocks");
    common::ReportWriter blocks(blocksChannel);
    for (const auto& [name, s] : {std::pair{"INTRADORSO", &d.lower}, {"EXTRADORSO", &d.upper}}) {
      ASSERT_GT(s->XC.size(), 2u);
      const std::vector<double>* values[6] = {&s->CF, &s->DSTAR, &s->H, &s->TETA, &s->UED, &s->YP3};
      for (int block = 0; block < 6; ++block) {
        blocks.write(airfoil::blreport::graficBlockTitle(block), {name});
        blocks.write(airfoil::blreport::graficCount(), {static_cast<int>(s->XC.size())});
        for (const std::vector<double>* column : {&s->XC, values[block]}) {
          std::vector<common::FieldValue> fields(column->begin(), column->end());
          blocks.write(airfoil::blreport::graficArray(), fields);
        }
      }
    }
    EXPECT_NE(grafic.find(blocksChannel.text()), std::string::npos);
  }
}

}  // namespace
