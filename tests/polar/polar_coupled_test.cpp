// polar --method coupled end to end: its files and statuses, the same bytes on one
// thread and two, the options of one method refused with the other, and a stopped or
// cut sweep resumed to the bytes of an uninterrupted one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "polar/polar_command.h"
#include "polar_command_fixture.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

using Folder = test_support::FolderFiles;  // file name -> bytes
using test_support::folderFiles;
using test_support::lines;

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) result.push_back(field);
  return result;
}

class PolarCoupled : public test_support::PolarCommandTest {};

// Two Reynolds numbers of four angles each: both chains (up from 0 deg, down from -2)
// and both ways of sharing two threads (between Reynolds numbers, within one). 120 panels,
// the fewest allowed, keep the Newton systems small enough for the sanitizer builds.
const std::vector<std::string> kRequest = {"naca0012", "--method",        "coupled", "--re",
                                           "1e6,3e6",  "--alpha",         "-2:4:2",  "--panels",
                                           "120",      "--distributions", "2"};

std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(PolarCoupled, WritesItsFilesTheSameOnOneThreadAndTwo) {
  Folder first;
  for (const char* threads : {"1", "2"}) {
    const fs::path out = folder_ / threads;
    ASSERT_EQ(run(with(kRequest, {"--threads", threads, "-o", out.string()})), 0) << err_;
    const Folder files = folderFiles(out);
    if (first.empty()) {
      first = files;
    } else {
      EXPECT_EQ(files, first);
    }
  }
  // 2 tables, CSV, JSON Lines, journal, profile, CP and BL at 2 deg x 2
  ASSERT_EQ(first.size(), 10u);
  for (const auto& [name, text] : first) {
    for (const char* bad : {"nan", "inf", "NaN", "Inf"}) {
      EXPECT_EQ(text.find(bad), std::string::npos) << name << " holds " << bad;
    }
  }

  const std::vector<std::string> csv = lines(first.at("polar.csv"));
  ASSERT_EQ(csv.size(), 9u);
  EXPECT_EQ(csv[0],
            "RE,ALFA,method,status,iterations,residual,CL,CD,CDp,CDf,CM,xtr_upper,xtr_lower,ncrit,"
            "xtrf_upper,xtrf_lower,panels,mach,closures,profile,version,warnings");
  const std::vector<std::string> columns = fields(csv[0]);
  std::size_t converged = 0;
  for (std::size_t k = 1; k < csv.size(); ++k) {
    std::vector<std::string> row = fields(csv[k]);
    row.resize(columns.size());
    EXPECT_EQ(row[2], "coupled");
    if (row[3] != "converged") {
      EXPECT_EQ(row[6], "") << "values of a point that did not converge: " << csv[k];
      continue;
    }
    ++converged;
    // Attached flow on a symmetric section: CL of the sign of alpha, positive drag.
    const double alpha = std::stod(row[1]);
    const double CL = std::stod(row[6]);
    EXPECT_TRUE(alpha == 0.0 ? std::abs(CL) < 1e-3 : CL * alpha > 0.0) << csv[k];
    EXPECT_GT(std::stod(row[7]), 0.0) << csv[k];
    EXPECT_EQ(row.back(), "") << "a warning on a healthy point: " << csv[k];
  }
  EXPECT_GE(converged, 6u) << first.at("polar.csv");
  EXPECT_NE(first.at("polar.jsonl").find("\"panels\":120"), std::string::npos);

  // The peer's table layout: Ncrit in the Mach line, one row a converged point.
  const std::string table = first.at("polar_re1e6.txt");
  const std::vector<std::string> rows = lines(table);
  ASSERT_GE(rows.size(), 12u);
  EXPECT_EQ(rows[8], " Mach =   0.000     Re =     1.000 e 6     Ncrit =   9.000");
  EXPECT_EQ(rows[9], "  ");  // the line of the points with warnings: none
  EXPECT_EQ(rows[10], "   alpha    CL        CD       CDp       CM     Top_Xtr  Bot_Xtr");
  EXPECT_NE(first.at("polar.jsonl").find("\"warnings\":[]}"), std::string::npos);
  EXPECT_EQ(first.at("polar.jsonl").find("{\"record\":\"polar\""), 0u);
  EXPECT_NE(first.at("polar.jsonl").find("\"method\":\"coupled\""), std::string::npos);

  // The boundary layer of both surfaces and of the wake.
  const std::string bl = first.at("bl_re1e6_a2.csv");
  EXPECT_EQ(lines(bl).at(0),
            "RE,ALFA,surface,station,x,y,s,Ue,dstar,theta,H,Cf,N_or_Ctau,turbulent");
  for (const char* surface : {",upper,", ",lower,", ",wake,"}) {
    EXPECT_NE(bl.find(surface), std::string::npos) << surface;
  }
  EXPECT_EQ(lines(first.at("cp_re3e6_a2.csv")).at(0), "RE,ALFA,node,surface,x,y,Cp");
}

TEST_F(PolarCoupled, RefusesTheOptionsOfTheOtherMethod) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {{"--method", "coupled", "--transition", "1"}, "--transition goes with --method classic"},
      {{"--ncrit", "9"}, "--ncrit goes with --method coupled only"},
      {{"--method", "classic", "--panels", "120"}, "--panels goes with --method coupled only"},
      {{"--mach", "0.3"}, "--mach goes with --method coupled only"},
      {{"--closures", "drela1989"}, "--closures goes with --method coupled only"},
      {{"--method", "panel"}, "--method is classic or coupled, not 'panel'"},
      {{"--method", "coupled", "--ncrit", "0"}, "--ncrit takes a positive number"},
      {{"--method", "coupled", "--panels", "8"}, "--panels takes a whole number from"},
      // Fewer panels than 120 leave the drag up to a third off (20 panels double it) and
      // still converge; more than 320 converge ever less often, slowly.
      {{"--method", "coupled", "--panels", "119"}, "--panels takes a whole number from 120 to 320"},
      {{"--method", "coupled", "--panels", "321"}, "--panels takes a whole number from 120 to 320"},
      {{"--method", "coupled", "--mach", "1"}, "--mach is 0 or more and below"},
      // The sets kept for measuring are not offered, nor a name of the wrong case.
      {{"--method", "coupled", "--closures", "peer-yardstick"},
       "--closures is lowre, drela1989 or wallwake-lowre, not 'peer-yardstick'"},
      {{"--method", "coupled", "--closures", "Drela1989"},
       "--closures is lowre, drela1989 or wallwake-lowre, not 'Drela1989'"},
      {{"--method", "coupled", "--xtr-upper", "120"}, "--xtr-upper is 0 to 100"},
      {{"--flap", "0.75,mid,10"}, "--flap goes with --method coupled only"},
      {{"--method", "coupled", "--flap", "1.5,mid,10"}, "--flap: the flap's hinge abscissa"},
      {{"--method", "coupled", "--flap", "0.75,mid,60"}, "--flap: the flap's deflection must"},
      {{"--method", "coupled", "--flap", "0.75,mid"}, "--flap takes XH,YH,DEG"},
      {{"--cl", "0.5"}, "--cl and --alpha do not go together"},
      {{"--method", "coupled", "--re-sqrt-cl", "5e5"}, "--re and --re-sqrt-cl do not go together"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args =
        with(with({"naca0012", "--re", "1e6", "--alpha", "0"}, c.options),
             {"-o", (folder_ / "out").string()});
    EXPECT_EQ(run(args), 2) << c.message;
    EXPECT_EQ(err_.rfind("polar: ", 0), 0u) << err_;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(folder_ / "out")) << c.message;
  }
  // Without --alpha or --re, each of the coupled method's replacements alone.
  const Case alone[] = {
      {{"--cl", "0.5", "--re", "1e6"}, "--cl goes with --method coupled only"},
      {{"--re-sqrt-cl", "5e5", "--alpha", "0"}, "--re-sqrt-cl goes with --method coupled only"},
      {{"--method", "coupled", "--cl", "0.5", "--re", "1e6", "--distributions", "0"},
       "--distributions goes with --alpha only"},
      {{"--method", "coupled", "--cl", "0.5,,1", "--re", "1e6"},
       "--cl: lifts '0.5,,1' has an empty"},
      {{"--method", "coupled", "--alpha", "0", "--re-sqrt-cl", "50"},
       "--re-sqrt-cl: every value must be above 100"},
  };
  for (const Case& c : alone) {
    EXPECT_EQ(run(with(with({"naca0012"}, c.options), {"-o", (folder_ / "out").string()})), 2)
        << c.message;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(folder_ / "out")) << c.message;
  }
  // Forced transition alone is the coupled method's own: no --transition needed.
  ASSERT_EQ(run(with(kRequest, {"--xtr-upper", "10", "-o", (folder_ / "forced").string()})), 0)
      << err_;
  EXPECT_NE(readFile(folder_ / "forced" / "polar_re1e6.txt").find("upper forced at x/c 0.1000"),
            std::string::npos);
}

TEST_F(PolarCoupled, FlapOutsideTheSectionIsRefusedBeforeAnyWork) {
  const fs::path out = folder_ / "out";
  EXPECT_EQ(run({"naca0012", "--method", "coupled", "--re", "1e6", "--alpha", "0", "--flap",
                 "0.75,0.2,10", "-o", out.string()}),
            1);
  EXPECT_NE(err_.find("--flap: the hinge (0.7500, 0.2000) lies outside the section"),
            std::string::npos)
      << err_;
  EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
  EXPECT_FALSE(fs::exists(out));
}

// A flap deflected trailing edge down: more lift than the plain section at the same angle
// from the undeflected chord line, and a hinge moment that pushes the flap back up.
TEST_F(PolarCoupled, DeflectedFlapAddsLiftAndAHingeMomentTrailingEdgeUp) {
  const std::vector<std::string> request = {"naca0012", "--method", "coupled",  "--re", "1e6",
                                            "--alpha",  "0",        "--panels", "120"};
  ASSERT_EQ(run(with(request, {"-o", (folder_ / "plain").string()})), 0) << err_;
  ASSERT_EQ(run(with(request, {"--flap", "0.75,mid,10", "-o", (folder_ / "flap").string()})), 0)
      << err_;
  const std::vector<std::string> plain = lines(readFile(folder_ / "plain" / "polar.csv"));
  const std::vector<std::string> flapped = lines(readFile(folder_ / "flap" / "polar.csv"));
  ASSERT_EQ(flapped.size(), 2u);
  EXPECT_NE(flapped[0].find(",mach,closures,CH,flap_x,flap_y,flap_deg,profile,version"),
            std::string::npos)
      << flapped[0];
  const std::vector<std::string> header = fields(flapped[0]);
  const std::vector<std::string> row = fields(flapped[1]);
  ASSERT_EQ(row[3], "converged");
  EXPECT_NEAR(std::stod(fields(plain[1])[6]), 0.0, 1e-4);  // symmetric at 0 deg
  // Thin-aerofoil theory: a 25 % flap at 10 deg gives dCL = 2 pi (0.609) 0.1745 = 0.67 in
  // inviscid flow, the boundary layer takes some of it; XFOIL's viscous peer gives 0.60.
  EXPECT_GT(std::stod(row[6]), 0.5);
  EXPECT_LT(std::stod(row[6]), 0.7);
  const double CH = std::stod(row[std::find(header.begin(), header.end(), "CH") - header.begin()]);
  EXPECT_GT(CH, 0.05);  // trailing edge up, the peer's sign
  EXPECT_LT(CH, 0.4);
  EXPECT_NE(readFile(folder_ / "flap" / "polar.jsonl").find("\"flap_deg\":10"), std::string::npos);
  // The table names the flap in its first line; the plain section's says nothing of one.
  const std::string table = lines(readFile(folder_ / "flap" / "polar_re1e6.txt")).at(0);
  EXPECT_NE(table.find("; flap hinged at (0.7500, 0.0000) chord, deflected 10.00 deg"),
            std::string::npos)
      << table;
  EXPECT_EQ(lines(readFile(folder_ / "plain" / "polar_re1e6.txt")).at(0).find("flap"),
            std::string::npos);
}

// Another turbulent closure set: other values from the same request (close to the default's:
// the sets differ by a few per cent in the turbulent layer), its name in the files, and the
// default's folder refused to it for --resume. Naming the default changes no byte.
TEST_F(PolarCoupled, AnotherClosureSetGivesOtherValuesAndIsAnotherRequest) {
  const std::vector<std::string> request = {"naca4412", "--method", "coupled",  "--re", "1e6",
                                            "--alpha",  "0,4",      "--panels", "120"};
  const fs::path lowre = folder_ / "lowre";
  const fs::path named = folder_ / "named";
  const fs::path published = folder_ / "published";
  ASSERT_EQ(run(with(request, {"-o", lowre.string()})), 0) << err_;
  ASSERT_EQ(run(with(request, {"--closures", "lowre", "-o", named.string()})), 0) << err_;
  ASSERT_EQ(run(with(request, {"--closures", "drela1989", "-o", published.string()})), 0) << err_;
  const Folder defaults = folderFiles(lowre);
  EXPECT_EQ(folderFiles(named), defaults);
  const Folder others = folderFiles(published);

  const std::vector<std::string> a = lines(defaults.at("polar.csv"));
  const std::vector<std::string> b = lines(others.at("polar.csv"));
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  const std::vector<std::string> header = fields(a[0]);
  const auto at = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  ASSERT_LT(at("closures"), header.size());
  for (std::size_t k : {1u, 2u}) {
    const std::vector<std::string> x = fields(a[k]);
    const std::vector<std::string> y = fields(b[k]);
    ASSERT_EQ(x[3], "converged") << a[k];
    ASSERT_EQ(y[3], "converged") << b[k];
    EXPECT_EQ(x[at("closures")], "lowre");
    EXPECT_EQ(y[at("closures")], "drela1989");
    EXPECT_NE(x[at("CD")], y[at("CD")]) << "the closures did not reach the solver";
    EXPECT_NEAR(std::stod(y[at("CD")]) / std::stod(x[at("CD")]), 1.0, 0.05) << b[k];
    EXPECT_NEAR(std::stod(y[at("CL")]), std::stod(x[at("CL")]), 0.02) << b[k];
  }
  EXPECT_NE(others.at("polar.jsonl").find(",\"closures\":\"drela1989\","), std::string::npos);
  EXPECT_NE(lines(others.at("polar_re1e6.txt")).at(0).find("; turbulent closures drela1989"),
            std::string::npos);
  EXPECT_EQ(defaults.at("polar_re1e6.txt").find("closures"), std::string::npos);

  EXPECT_EQ(run(with(request, {"--closures", "drela1989", "-o", lowre.string(), "--resume"})), 1);
  EXPECT_NE(err_.find("of another request"), std::string::npos) << err_;
  EXPECT_EQ(folderFiles(lowre), defaults);
}

// A sweep stopped after its first Reynolds number, and a journal cut inside the second:
// --resume recomputes the Reynolds numbers not complete, whole, and ends with the bytes
// of the uninterrupted sweep.
TEST_F(PolarCoupled, ResumesWholeReynoldsNumbersToTheBytesOfAnUninterruptedSweep) {
  const fs::path whole = folder_ / "whole";
  const fs::path parts = folder_ / "parts";
  ASSERT_EQ(run(with(kRequest, {"-o", whole.string()})), 0) << err_;
  const Folder complete = folderFiles(whole);

  int asked = 0;
  const auto stopAfterOne = [&] { return ++asked > 1 ? SIGTERM : 0; };
  ASSERT_EQ(run(with(kRequest, {"-o", parts.string(), "--threads", "1"}), stopAfterOne),
            128 + SIGTERM)
      << err_;
  EXPECT_NE(err_.find("interrupted: 4 of 8 point(s) done"), std::string::npos) << err_;
  const Folder stopped = folderFiles(parts);
  EXPECT_EQ(stopped.at("polar_re1e6.txt"), complete.at("polar_re1e6.txt"));
  EXPECT_NE(stopped.at("polar_re3e6.txt").find("interrupted before it ran"), std::string::npos);
  EXPECT_FALSE(stopped.count("cp_re3e6_a2.csv"));

  ASSERT_EQ(run(with(kRequest, {"-o", parts.string(), "--resume"})), 0) << err_;
  EXPECT_NE(out_.find("resuming: 4 of 8 point(s) already done"), std::string::npos) << out_;
  EXPECT_EQ(folderFiles(parts), complete);

  // A journal cut after the first point of the second Reynolds number (a run killed
  // there): that Reynolds number is computed again whole, from its chains' starts.
  const std::vector<std::string> journal = lines(complete.at("polar.journal"));
  ASSERT_EQ(journal.size(), 9u);
  std::string cut;
  for (std::size_t k = 0; k < 6; ++k) cut += journal[k] + "\n";
  writeFile(parts / "polar.journal", cut);
  fs::remove(parts / "polar_re3e6.txt");
  ASSERT_EQ(run(with(kRequest, {"-o", parts.string(), "--resume"})), 0) << err_;
  EXPECT_NE(out_.find("resuming: 4 of 8 point(s) already done"), std::string::npos) << out_;
  EXPECT_EQ(folderFiles(parts), complete);
}

// Target lifts and a fixed loading: the angle found and the Reynolds number run in every
// row, the target beyond the maximum without values but with the lift it reached, the
// fixed-loading table's type in its header, and --resume back to the same bytes.
TEST_F(PolarCoupled, TargetLiftAndFixedLoadingPolarsWriteWhereEachPointRan) {
  const std::vector<std::string> targets = {"naca2412", "--method", "coupled", "--panels", "120",
                                            "--re",     "1e6",      "--cl",    "0.4,3,0.8"};
  const fs::path lift = folder_ / "lift";
  ASSERT_EQ(run(with(targets, {"-o", lift.string()})), 0) << err_;
  EXPECT_NE(err_.find("polar: RE 1e6, CL 3: beyond the section's extreme of lift (highest lift "
                      "reached 1.4"),
            std::string::npos)
      << err_;
  const Folder files = folderFiles(lift);
  const std::vector<std::string> csv = lines(files.at("polar.csv"));
  ASSERT_EQ(csv.size(), 4u);
  const std::vector<std::string> columns = fields(csv[0]);
  EXPECT_EQ(columns[13], "CL_target");
  for (std::size_t k : {1u, 3u}) {
    const std::vector<std::string> row = fields(csv[k]);
    EXPECT_EQ(row[3], "converged");
    EXPECT_NEAR(std::stod(row[6]), std::stod(row[13]), 1e-4) << csv[k];  // CL, CL_target
    EXPECT_GT(std::stod(row[1]), 0.0) << csv[k];  // the angle found, 0.4: about 1.7 deg
  }
  const std::vector<std::string> beyond = fields(csv[2]);
  EXPECT_EQ(beyond[3], "beyond-clmax");
  EXPECT_EQ(beyond[1], "");  // no angle and no values: nothing that looks converged
  EXPECT_EQ(beyond[6], "");
  EXPECT_NE(
      files.at("polar.jsonl").find(R"("ALFA":null,"method":"coupled","status":"beyond-clmax")"),
      std::string::npos);
  EXPECT_NE(files.at("polar.jsonl").find(R"("failure":"highest lift reached 1.4)"),
            std::string::npos);
  EXPECT_NE(files.at("polar_re1e6.txt")
                .find("beyond the extreme of lift, not listed below, at "
                      "CL 3.0000 (highest lift reached"),
            std::string::npos);
  EXPECT_EQ(lines(files.at("polar_re1e6.txt")).size(), 14u);  // 12 header lines, 2 rows

  const std::vector<std::string> loading = {
      "naca2412", "--method",     "coupled", "--panels",        "120", "--alpha",
      "0,4",      "--re-sqrt-cl", "5e5",     "--distributions", "4"};
  const fs::path fixed = folder_ / "fixed";
  ASSERT_EQ(run(with(loading, {"-o", fixed.string()})), 0) << err_;
  const Folder fixedFiles = folderFiles(fixed);
  const std::vector<std::string> table = lines(fixedFiles.at("polar_resqrtcl5e5.txt"));
  ASSERT_EQ(table.size(), 14u);
  EXPECT_EQ(table[5], " 2 1 Reynolds number ~ 1/sqrt(CL)   Mach number fixed         ");
  EXPECT_EQ(table[8], " Mach =   0.000     Re =     5.000 e 5     Ncrit =   9.000");
  EXPECT_TRUE(fixedFiles.count("cp_resqrtcl5e5_a4.csv"));
  const std::vector<std::string> rows = lines(fixedFiles.at("polar.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(fields(rows[0])[13], "RE_sqrt_CL");
  for (std::size_t k : {1u, 2u}) {
    const std::vector<std::string> row = fields(rows[k]);
    ASSERT_EQ(row[3], "converged");
    EXPECT_NEAR(std::stod(row[0]) * std::sqrt(std::stod(row[6])) / 5e5, 1.0, 1e-6) << rows[k];
  }

  // Other lifts, or the same values as Re*sqrt(CL), are another request: not resumed.
  for (const auto& [key, value] : {std::pair{"--re", "1e6"}, std::pair{"--re-sqrt-cl", "1e6"}}) {
    const std::vector<std::string> other = {
        "naca2412", "--method", "coupled",
        "--panels", "120",      key,
        value,      "--cl",     std::string(key) == "--re" ? "0.4,3,0.9" : "0.4,3,0.8"};
    EXPECT_EQ(run(with(other, {"-o", lift.string(), "--resume"})), 1) << key;
    EXPECT_NE(err_.find("of another request"), std::string::npos) << err_;
  }
  EXPECT_EQ(folderFiles(lift), files);

  // Stopped after nothing, then resumed: the bytes of the uninterrupted runs.
  for (const auto& [request, complete] :
       {std::pair{targets, files}, std::pair{loading, fixedFiles}}) {
    const fs::path parts = folder_ / "parts";
    fs::remove_all(parts);
    ASSERT_EQ(run(with(request, {"-o", parts.string()}), [] { return SIGTERM; }), 128 + SIGTERM);
    ASSERT_EQ(run(with(request, {"-o", parts.string(), "--resume"})), 0) << err_;
    EXPECT_EQ(folderFiles(parts), complete);
    // A journal read back whole: nothing to compute, the same files.
    ASSERT_EQ(run(with(request, {"-o", parts.string(), "--resume"})), 0) << err_;
    EXPECT_EQ(folderFiles(parts), complete);
  }
}

// NACA 4415 at Re 5e5 (default panels), walked from CL 0.5 to 0.6: the walk's next step
// fails even halved 1.1e-5 short of the target. The target counts as reached within the
// 1e-4 a target lift is reported to, not as a point that did not converge.
TEST_F(PolarCoupled, TargetWhoseWalkStopsJustShortOfItIsReached) {
  const fs::path out = folder_ / "short";
  ASSERT_EQ(run({"naca4415", "--method", "coupled", "--re", "5e5", "--cl", "0.5,0.6", "-o",
                 out.string()}),
            0)
      << err_;
  const std::vector<std::string> csv = lines(folderFiles(out).at("polar.csv"));
  ASSERT_EQ(csv.size(), 3u);
  for (std::size_t k : {1u, 2u}) {
    const std::vector<std::string> row = fields(csv[k]);
    EXPECT_EQ(row[3], "converged") << csv[k];
    EXPECT_NEAR(std::stod(row[6]), std::stod(row[13]), 1e-4) << csv[k];  // CL, CL_target
  }
}

}  // namespace
