// The command line of polar: its options and the help's footer.

#include "polar/polar_command_line.h"

#include <CLI/CLI.hpp>
#include <string>

#include "common/command_line.h"
#include "coupled/closure_choice.h"
#include "coupled/coupled_options.h"
#include "coupled/geometry.h"
#include "polar/polar_options.h"
#include "sections/number_text.h"

namespace polar {

namespace {

// The help's footer: what PROFILE is, the methods, the files, an interruption and the exit
// status.
constexpr const char* kFooter =
    R"(PROFILE is the program's coordinate file (used as it is), a Selig or Lednicer
database file (imported and resampled as "profile import" does, --points stations
per surface, default 40), or a NACA designation such as naca0012 or "NACA 23012".
--method classic (the default): every point is a run of its own on the deck the
airfoil program would read: the coordinate file, one Reynolds number, one angle,
21 passes. --method coupled: the coupled viscous-inviscid method on the same
coordinate file, repanelled; at each Reynolds number the angles are solved in two
chains from the angle nearest 0 deg, each point starting from the one before; a
list that turns (0:16:1,16:0:-1) keeps its order, each run going on from the end
of the one before. Implausible points are named in the files' warnings.
--transition is classic only; --ncrit, --panels, --mach, --closures and --flap
are coupled only.
Coupled only: --cl LIST in place of --alpha finds the angle of each lift (a lift
beyond the section's maximum is "beyond-clmax", without values); --re-sqrt-cl LIST
in place of --re holds Re*sqrt(CL) (fixed loading: each point at Re = value /
sqrt(CL), at most 100 x value; table polar_resqrtcl<VALUE>.txt).

Files: polar_re<RE>.txt (the polar-file layout of XFOIL: CL = CLGAMMA, CD =
Squire-Young CDSY, CDp = CDSY - CDF, CM about the quarter chord nose up,
transition x/c; coupled: CL from the pressures, CD Squire-Young at the wake's end,
CDp = CD - CDf, Ncrit and Mach in the header, in its first line the closures when
not the default and a flap), polar.csv and polar.jsonl (every quantity and status
of every point; each method has its own columns), profile.dat (the coordinate file
the runs read), polar.journal (the points as they ended, for --resume), and for
each angle of --distributions cp_re<RE>_a<ALFA>.csv and bl_re<RE>_a<ALFA>.csv.
polar.jsonl gets each point as it ends and is rewritten in the request's order at
the end. Plot them with polar-plots (installed with the programs;
plots/polar_plots.py in the sources).

Interrupted (Ctrl-C, SIGTERM): no new point starts, the running ones end, and the
files are written with the points not computed marked "interrupted"; the same
command with --resume computes only those (coupled: every Reynolds number that is
not complete, whole, and a Reynolds number once started runs to its end). A folder
holding another request's files is refused (nothing changes) unless --force, which
removes the files of the names above (and no other) first.

Exit status: 0 done (points that ended early are marked in the files), 1 input
refused, a folder refused, a file not writable or no point with values, 2 usage,
128 + N interrupted by signal N (130 for SIGINT).)";

// The options of what is asked for: the profile, the operating points, the folder and
// the method.
void declareRequestOptions(CLI::App& app) {
  app.add_option("PROFILE", "coordinate file, database file or NACA designation")->required();
  app.add_option("--re", "Reynolds numbers, e.g. 1e6,3e6")->type_name("LIST");
  app.add_option("--alpha",
                 "angles [deg]: first:last:step (e.g. -4:12:1), a,b,c, or a list of both")
      ->type_name("LIST");
  app.add_option("--cl",
                 "coupled: target lifts in place of --alpha, e.g. 0.2,0.4,0.6 (or "
                 "first:last:step, or a list of both): the angle of each is found")
      ->type_name("LIST");
  app.add_option("--re-sqrt-cl",
                 "coupled: Re*sqrt(CL) in place of --re (fixed loading), each point at "
                 "Re = value/sqrt(CL), at most 100 x value")
      ->type_name("LIST");
  app.add_option("-o", "where the files go (default polar-results)")->type_name("FOLDER");
  app.add_option("--method", "classic (default) or coupled")->type_name("NAME");
}

// The options of the methods: transition, and the coupled method's settings.
void declareMethodOptions(CLI::App& app) {
  app.add_option("--transition",
                 "classic: 0 H-Rex, 1 Cebeci & Smith (default), 2 imposed on the upper surface "
                 "at --xtr-upper, 3 on the lower at --xtr-lower, 4 on both [% chord]")
      ->type_name("N");
  app.add_option("--xtr-upper",
                 "imposed transition on the upper surface [% chord] (classic: with --transition "
                 "2 or 4; coupled: forced, e^N ahead of it)")
      ->type_name("X");
  app.add_option("--xtr-lower", "imposed transition on the lower surface [% chord] (likewise)")
      ->type_name("X");
  const coupled::CoupledOptions defaults;
  app.add_option("--ncrit")
      ->description("coupled: critical amplification exponent of the e^N method (" +
                    sections::formatFixed(defaults.ncrit, 0) + ")")
      ->type_name("N");
  app.add_option("--panels")
      ->description("coupled: airfoil panels after repanelling, " +
                    std::to_string(coupled::kMinPanelCount) + " to " +
                    std::to_string(coupled::kMaxPanelCount) + " (" +
                    std::to_string(defaults.panels) + ")")
      ->type_name("N");
  app.add_option("--mach")
      ->description("coupled: free-stream Mach number, Karman-Tsien (" +
                    sections::formatFixed(defaults.mach, 0) + ")")
      ->type_name("M");
  app.add_option("--closures")
      ->description("coupled: closures of the turbulent layer, " + coupled::offeredClosureNames() +
                    " (" + coupled::closureSetName(defaults.closures) + ")")
      ->type_name("NAME");
  app.add_option("--flap",
                 "coupled: a plain flap, hinge at XH,YH [chord] (YH a number, top, bottom or mid) "
                 "deflected DEG [deg], trailing edge down > 0")
      ->type_name("XH,YH,DEG");
}

// The options of the run: distributions, threads, the imported profile, resuming.
void declareRunOptions(CLI::App& app) {
  app.add_option("--distributions",
                 "angles (among --alpha) whose pressure and boundary-layer distributions are "
                 "written")
      ->type_name("LIST");
  app.add_option("--threads", "points computed at once (default: every core)")->type_name("N");
  app.add_option("--points", "stations per surface of an imported or NACA profile (3 to 50)")
      ->type_name("N");
  app.add_option("--name", "the name of an imported or NACA profile")->type_name("TEXT");
  app.add_flag("--resume")
      ->description("go on with an interrupted polar of the same command in FOLDER");
  app.add_flag("--force")->description("replace the files of another request in FOLDER");
}

}  // namespace

void declareCommandLine(CLI::App& app) {
  common::setCommandLineRules(app);
  app.footer(kFooter);
  declareRequestOptions(app);
  declareMethodOptions(app);
  declareRunOptions(app);
}

}  // namespace polar
