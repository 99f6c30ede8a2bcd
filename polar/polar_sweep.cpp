#include "polar/polar_sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "airfoil/boundary_layer_records.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"
#include "coupled/sweep.h"
#include "coupled/target_lift.h"
#include "polar/flap_moment.h"
#include "sections/number_text.h"
#include "sections/starting_deck.h"

namespace polar {

namespace {

// The stations of one surface with the digits GRAFIC prints; false when a value is not
// finite.
bool takeStations(const airfoil::StationStore& store, SurfaceStations& surface) {
  const std::pair<const airfoil::Table1<float, airfoil::kStationCapacity>*, std::vector<double>*>
      columns[] = {{&store.GXC, &surface.XC},     {&store.GCF, &surface.CF},
                   {&store.GDS, &surface.DSTAR},  {&store.GH, &surface.H},
                   {&store.GTETA, &surface.TETA}, {&store.GUED, &surface.UED},
                   {&store.GYP3, &surface.YP3}};
  bool finite = true;
  for (const auto& [table, values] : columns) {
    values->clear();
    for (int k = 1; k <= store.NG; ++k) {
      values->push_back(airfoil::blreport::graficPrintedValue((*table)(k)));
      finite = finite && std::isfinite(values->back());
    }
  }
  return finite;
}

// Collects the summary of the one case of a run, and its distributions when asked.
class PointCollector : public airfoil::CaseObserver {
 public:
  PointCollector(PolarPoint& point, bool distributions)
      : point_(point), distributions_(distributions) {}

  void caseEnded(const airfoil::AirfoilRun& run, const airfoil::CaseSummary& summary) override {
    ++cases_;
    point_.summary = summary;
    point_.COSA = run.potential.COSA;
    point_.SINA = run.potential.SINA;
    switch (summary.ending) {
      case airfoil::CaseEnding::kCompleted:
        point_.status = PointStatus::kCompleted;
        break;
      case airfoil::CaseEnding::kSeparated:
        point_.status = PointStatus::kSeparated;
        break;
      case airfoil::CaseEnding::kCannotProceed:
        point_.status = PointStatus::kCannotProceed;
        break;
    }
    if (!distributions_) return;
    Distributions& d = point_.distributions;
    const int NP = run.geometry.NP;
    for (int i = 1; i <= NP; ++i) {
      d.XCP.push_back(run.geometry.XCP(i));
      d.YCP.push_back(run.geometry.YCP(i));
      d.CP.push_back(run.potential.CP(i));
    }
    const airfoil::ReportedStations& stations = run.reportedStations;
    if (stations.reported && stations.lower.NG >= 1 && stations.upper.NG >= 1) {
      d.boundaryLayer =
          takeStations(stations.lower, d.lower) && takeStations(stations.upper, d.upper);
      if (!d.boundaryLayer) point_.failure = "a boundary-layer value of pass 19 is not finite";
    }
  }

  int cases() const { return cases_; }

 private:
  PolarPoint& point_;
  bool distributions_;
  int cases_ = 0;
};

// Why a run gave no case: its outcome, or a deck that closed without one.
std::string outcomeText(airfoil::RunOutcome outcome, const std::string& problem) {
  if (outcome == airfoil::RunOutcome::kCompleted) return "the run ended without its case";
  return airfoil::runOutcomeText(outcome, problem);
}

}  // namespace

std::string equivalentDeck(const PolarRequest& request, double RE, double ALFA,
                           bool distributions) {
  sections::DeckRequest deck;
  deck.coordinateFile = kPolarCoordinateFile;
  deck.switches = {distributions ? 1 : 0, 0, 0, 0};
  deck.transition = request.transition.ITRANS;
  deck.upperTransition = request.transition.XTREXT;
  deck.lowerTransition = request.transition.XTRINT;
  deck.reynolds = RE;
  deck.angles = {ALFA};
  return sections::writeStartingDeck(deck);
}

PolarPoint runPolarPoint(const PolarRequest& request, double RE, double ALFA, bool distributions,
                         airfoil::AirfoilRun& run) {
  PolarPoint point;
  point.requestedRE = RE;
  point.requestedALFA = ALFA;
  point.hasDistributions = distributions;
  try {
    common::MemoryFileSystem files;
    files.files()["DADOS"] = equivalentDeck(request, RE, ALFA, distributions);
    files.files()[kPolarCoordinateFile] = request.profile.coordinateText;
    common::MemoryChannel consoleChannel("the console");
    common::ReportWriter console(consoleChannel);
    // runAirfoil needs a freshly constructed run; rebuilding it in place keeps its
    // megabyte of tables where they are.
    std::destroy_at(&run);
    std::construct_at(&run);
    PointCollector collector(point, distributions);
    std::string problem;
    const airfoil::RunOutcome outcome =
        airfoil::runAirfoil(run, files, console, &problem, &collector);
    point.console = consoleChannel.text();
    if (collector.cases() != 1 || outcome != airfoil::RunOutcome::kCompleted) {
      point.status = PointStatus::kRunFailed;
      point.failure = outcomeText(outcome, problem);
      return point;
    }
  } catch (const std::exception& e) {
    point.status = PointStatus::kRunFailed;
    point.failure = e.what();
  }
  return point;
}

bool sameAngle(double a, double b) {
  return sections::formatFixed(a, 4) == sections::formatFixed(b, 4);
}

std::size_t pointsPerGroup(const PolarRequest& request) {
  return request.lifts.empty() ? request.angles.size() : request.lifts.size();
}

std::vector<PolarPoint> pendingPoints(const PolarRequest& request) {
  std::vector<PolarPoint> points;
  for (double RE : request.reynolds) {
    for (std::size_t a = 0; a < pointsPerGroup(request); ++a) {
      PolarPoint& point = points.emplace_back();
      point.requestedRE = RE;
      if (request.lifts.empty()) {
        point.requestedALFA = request.angles[a];
      } else {
        point.requestedCL = request.lifts[a];
      }
      point.status = PointStatus::kInterrupted;
    }
  }
  return points;
}

std::vector<PolarPoint> runPolar(const PolarRequest& request, unsigned threads,
                                 const PolarProgress& progress) {
  std::vector<PolarPoint> points = pendingPoints(request);
  SweepControl control;
  control.progress = progress;
  runPolarPoints(request, threads, points, control);
  return points;
}

namespace {

// What the threads of a sweep share about the points that ended: how many, the lock that
// lets one thread at a time store a point and tell the caller, and the first exception a
// caller's callback threw (which stops the sweep; rethrown when the threads are done).
struct EndedPoints {
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::exception_ptr failure;
  std::size_t done = 0;

  // With `mutex` held: counts point k and tells the caller of it and of the progress.
  void tell(const SweepControl& control, std::size_t k, const PolarPoint& point,
            std::size_t total) {
    ++done;
    try {
      if (control.pointEnded) control.pointEnded(k, point);
      if (control.progress) control.progress(done, total);
    } catch (...) {
      if (!failure) failure = std::current_exception();
      failed = true;
    }
  }
};

// Runs `work` on `count` threads, this one among them, and waits for all; when the system
// gives fewer threads, the ones started share the work (`work` takes its items from a
// shared counter, so any number of threads does it all).
void runOnThreads(std::size_t count, const std::function<void()>& work) {
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 1; t < count; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had.
  }
  work();
  for (std::thread& thread : pool) thread.join();
}

PointStatus pointStatus(coupled::PointStatus status) {
  switch (status) {
    case coupled::PointStatus::kConverged:
      return PointStatus::kConverged;
    case coupled::PointStatus::kNotConverged:
      return PointStatus::kNotConverged;
    case coupled::PointStatus::kSupersonic:
      return PointStatus::kSupersonic;
    case coupled::PointStatus::kFailed:
      return PointStatus::kFailed;
  }
  return PointStatus::kFailed;
}

bool distributionAngle(const PolarRequest& request, double ALFA) {
  return std::any_of(request.distributionAngles.begin(), request.distributionAngles.end(),
                     [&](double a) { return sameAngle(a, ALFA); });
}

// The results of one group of a target-lift or fixed-loading polar, as runSweep gives
// them for angles; `why` holds the note of each point that has one (the extreme of lift
// reached short of its target).
std::vector<coupled::PointResult> operatingPoints(const PolarRequest& request,
                                                  const coupled::AirfoilGeometry& geometry,
                                                  double value, std::vector<std::string>& why,
                                                  std::vector<bool>& beyond) {
  const std::vector<coupled::OperatingResult> results =
      request.lifts.empty()
          ? coupled::runFixedLoading(geometry, request.coupled, value, request.angles)
          : coupled::runTargetLift(geometry, request.coupled,
                                   coupled::ReynoldsLaw{value, request.fixedLoading},
                                   request.lifts);
  std::vector<coupled::PointResult> points;
  why.clear();
  beyond.clear();
  for (const coupled::OperatingResult& r : results) {
    coupled::PointResult p = r.point;
    switch (r.status) {
      case coupled::OperatingStatus::kReached:
        break;
      case coupled::OperatingStatus::kBeyondLimit:
      case coupled::OperatingStatus::kNotConverged:
        if (p.status == coupled::PointStatus::kConverged)
          p.status = coupled::PointStatus::kNotConverged;
        break;
      case coupled::OperatingStatus::kFailed:
        p.status = coupled::PointStatus::kFailed;
        break;
    }
    why.push_back(coupled::extremeLiftWarning(r));
    beyond.push_back(r.status == coupled::OperatingStatus::kBeyondLimit);
    points.push_back(std::move(p));
  }
  return points;
}

// The coupled method, a Reynolds number at a time (see runPolarPoints). The Reynolds
// numbers share the threads; the chains of one Reynolds number (up and down from the
// angle nearest 0 deg, and the later runs of a list that turns) take more threads when
// there are more threads than Reynolds numbers.
void runCoupledPoints(const PolarRequest& request, unsigned threads,
                      std::vector<PolarPoint>& points, const SweepControl& control) {
  const std::size_t perGroup = pointsPerGroup(request);
  std::vector<std::size_t> groups;  // Reynolds numbers with a point to compute
  std::size_t total = 0;
  for (std::size_t g = 0; g < request.reynolds.size(); ++g) {
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(g * perGroup);
    if (std::any_of(first, first + static_cast<std::ptrdiff_t>(perGroup),
                    [](const PolarPoint& p) { return p.status == PointStatus::kInterrupted; })) {
      groups.push_back(g);
      total += perGroup;
    }
  }
  if (groups.empty()) return;
  const coupled::AirfoilGeometry geometry = coupledGeometry(request);
  const std::size_t outer = std::clamp<std::size_t>(threads, 1, groups.size());
  const auto inner = static_cast<unsigned>(std::max<std::size_t>(1, threads / outer));
  std::atomic<std::size_t> next{0};
  EndedPoints ended;

  const auto work = [&] {
    while (!ended.failed && !(control.stopRequested && control.stopRequested())) {
      const std::size_t n = next++;
      if (n >= groups.size()) break;
      const std::size_t g = groups[n];
      std::vector<coupled::PointResult> results;
      std::vector<coupled::BranchCheck> checks;
      std::vector<std::string> why;
      std::vector<bool> beyond;
      std::string problem;
      try {
        if (request.lifts.empty() && !request.fixedLoading) {
          results = coupled::runSweep(geometry, request.coupled, {request.reynolds[g]},
                                      request.angles, inner, &checks);
        } else {
          results = operatingPoints(request, geometry, request.reynolds[g], why, beyond);
        }
      } catch (const std::exception& e) {
        problem = e.what();
      }
      const std::lock_guard<std::mutex> lock(ended.mutex);
      for (std::size_t a = 0; a < perGroup; ++a) {
        const std::size_t k = g * perGroup + a;
        PolarPoint point;
        point.requestedRE = request.reynolds[g];
        if (request.lifts.empty()) {
          point.requestedALFA = request.angles[a];
        } else {
          point.requestedCL = request.lifts[a];
        }
        if (results.empty()) {
          point.status = PointStatus::kFailed;
          point.failure = problem;
        } else {
          point.coupled = std::move(results[a]);
          if (a < checks.size()) point.branch = checks[a];
          point.status = pointStatus(point.coupled.status);
          if (a < beyond.size() && beyond[a]) point.status = PointStatus::kBeyondClmax;
          if (a < why.size()) point.failure = why[a];
          if (request.flap && point.status == PointStatus::kConverged) {
            point.coupled.CH = hingeMoment(geometry, point.coupled.cp, *request.flap);
          }
          point.hasDistributions =
              request.lifts.empty() && distributionAngle(request, point.requestedALFA);
          if (!point.hasDistributions) {
            point.coupled.upper = {};
            point.coupled.lower = {};
            point.coupled.wake = {};
            point.coupled.cpX = {};
            point.coupled.cp = {};
          }
        }
        points[k] = std::move(point);
        ended.tell(control, k, points[k], total);
      }
    }
  };

  runOnThreads(outer, work);
  if (ended.failure) std::rethrow_exception(ended.failure);
}

}  // namespace

coupled::AirfoilGeometry coupledGeometry(const PolarRequest& request) {
  coupled::PanelOptions panels;
  panels.panels = request.coupled.panels;
  const coupled::AirfoilGeometry geometry = coupled::repanel(
      sections::readCoordinateFile(request.profile.coordinateText, request.profile.origin), panels);
  // repanel reads the file in chord fractions.
  return request.flap ? coupled::inInputFrame(geometry, 1.0) : geometry;
}

void reopenIncompleteChains(const PolarRequest& request, std::vector<PolarPoint>& points) {
  if (request.method != Method::kCoupled) return;
  const std::size_t perGroup = pointsPerGroup(request);
  for (std::size_t first = 0; first + perGroup <= points.size(); first += perGroup) {
    const auto begin = points.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(perGroup);
    if (std::none_of(begin, end,
                     [](const PolarPoint& p) { return p.status == PointStatus::kInterrupted; })) {
      continue;
    }
    for (auto p = begin; p != end; ++p) {
      PolarPoint pending;
      pending.requestedRE = p->requestedRE;
      pending.requestedALFA = p->requestedALFA;
      pending.requestedCL = p->requestedCL;
      pending.status = PointStatus::kInterrupted;
      *p = std::move(pending);
    }
  }
}

void runPolarPoints(const PolarRequest& request, unsigned threads, std::vector<PolarPoint>& points,
                    const SweepControl& control) {
  if (request.method == Method::kCoupled) {
    runCoupledPoints(request, threads, points, control);
    return;
  }
  const std::size_t perGroup = request.angles.size();
  std::vector<std::size_t> todo;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (points[k].status == PointStatus::kInterrupted) todo.push_back(k);
  }
  const std::size_t total = todo.size();
  std::atomic<std::size_t> next{0};
  EndedPoints ended;

  const auto work = [&] {
    const auto run = std::make_unique<airfoil::AirfoilRun>();
    while (!ended.failed && !(control.stopRequested && control.stopRequested())) {
      const std::size_t n = next++;
      if (n >= total) break;
      const std::size_t k = todo[n];
      const double RE = request.reynolds[k / perGroup];
      const double ALFA = request.angles[k % perGroup];
      const bool distributions = distributionAngle(request, ALFA);
      PolarPoint point = runPolarPoint(request, RE, ALFA, distributions, *run);
      const std::lock_guard<std::mutex> lock(ended.mutex);
      points[k] = std::move(point);
      ended.tell(control, k, points[k], total);
    }
  };

  runOnThreads(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(total, 1)), work);
  if (ended.failure) std::rethrow_exception(ended.failure);
}

}  // namespace polar
