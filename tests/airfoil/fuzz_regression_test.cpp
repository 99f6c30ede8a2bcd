// Whole runs on inputs that fuzzing found faults with, each kept as the smallest input
// that showed its fault. Every run must end with an outcome or a RunError, and no
// report may show a NaN or an infinity.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"

namespace {

struct FuzzedDeck {
  const char* fault;  // what the input once did
  const char* dados;
  const char* coordinateName;
  const char* coordinates;
};

// Ordinates of tens of thousands of per cent of chord: the contour is some 10^5 long, the
// first laminar steps of the INTRADORSO do not move SARC in float and are not handed to
// the panel walk, which then started from panel 0 (SNODE(0), SCP(0)) at its first step.
constexpr const char* kHugeContour = R"(81
100.00000 99.87 99.384 98.61850 97.55283 96.19398 94.55033 92.63201
90.45085 88.02030 85.35534 82.0 79.38926 76.12493 72.69952 69.13417
65.45 61.67227 57.82 53.92295 50.00000 46.07705 42.178 38.327 34.55 30.8658 27.30048 23.87507 20.6107 17.5276 14.64466 11.97970
9.915 7.36799 5.4967 3.80602 2.44 1.38150 0.61558 0.15413
0.0 0.413 0.6 1.38 2 3.80602 5.4 7.36799
9.54915 11.970 14.64466 17.52760 20.610 23.87507 27.30048 30.86 34.54915 38.32773 42.17828 46.07705 50.0 53.92295 57.82172 61.67227
65.5085 69.13417 72. 76.12493 79.38926 82.4724 85.534 88 90.45085 92.6201 94.55033 96.19398 97.55283 98.618 99.38 99.84587
100.00000
-0.12600 -0.1820 -0 -3.74762
-4.09174 -4236 -4.73830 -5.03025 -5.29403 -5.52406 -51 -5 -5. -5. -64466 152760 1074 23.87507 27.0048 303
3 742.17828 5 5 61.67227
65.0 69.13417 722 93 79.38926 82.47240 85.35534 0
90.45085 92.63201 94.55033 98 00000
0.12/1  -374762
-4.9174 -4.420012
)";

const FuzzedDeck kDecks[] = {
    {"panel walk started on panel 0 after steps too short to move SARC",
     "naca0\n1 1 1 1\n1\n3.0E6\n0\n", "naca0", kHugeContour},
};

TEST(WholeRunFromFuzzing, EndsWithAnOutcomeAndReportsOnlyFiniteNumbers) {
  for (const FuzzedDeck& deck : kDecks) {
    common::MemoryFileSystem files;
    files.files()["DADOS"] = deck.dados;
    files.files()[deck.coordinateName] = deck.coordinates;
    common::MemoryChannel consoleChannel("console");
    common::ReportWriter console(consoleChannel);
    auto run = std::make_unique<airfoil::AirfoilRun>();
    try {
      (void)airfoil::runAirfoil(*run, files, console);
    } catch (const common::RunError&) {
    }
    for (const char* report : {"GERAL", "POTEN", "CAMLIM", "GRAFIC"}) {
      const std::string& text = files.file(report);
      EXPECT_EQ(text.find("NaN"), std::string::npos) << report << ": " << deck.fault;
      EXPECT_EQ(text.find("Inf"), std::string::npos) << report << ": " << deck.fault;
    }
  }
}

}  // namespace
