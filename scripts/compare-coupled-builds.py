#!/usr/bin/env python3
"""Two builds of the coupled method side by side at low Reynolds numbers, against the peer.

Usage: scripts/compare-coupled-builds.py BASE_BUILD TRIAL_BUILD [--scratch DIR]
                                         [--reynolds 5e4,1e5,2e5,5e5] [--alpha -4:12]
                                         [--sections e387,s1223,...]

Made for measuring a change of the closures (a build configured with
-DCMAKE_CXX_FLAGS=-DAERO_LAMINAR_REFIT, say) on the shared airfoils: both builds run
`polar --method coupled` over the same grid; the peer (XFOIL through
shared/tools/run-xfoil, as scripts/coupled-validation.py runs it) runs once and its polars
are kept in the scratch folder for both. Prints per airfoil and Reynolds number, and per
Reynolds number in all: converged points of both builds and the peer; on the points both
builds and the peer converged, before the peer's stall (coupled-validation.py's margin),
mean |dCL|, the share within coupled-validation.py's CL tolerance and within all four
tolerances, mean |dCD| [% of the peer's] and mean |dxtr| on the upper surface; and the
points only one build converged, with their mean |dCL| from the peer (a converged point
far from the peer is no gain). Then the UIUC comparison (coupled-validation.py's
compare_measured) for both builds.
"""

import argparse
import csv
import importlib.util
import math
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("cv", os.path.join(HERE, "coupled-validation.py"))
cv = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(cv)


def mean(values):
    return statistics.mean(values) if values else float("nan")


def run_build(build, scratch, sections, reynolds, alphas, threads):
    """{(stem): {(Re, alpha): values}} of one build, in scratch/<stem>/<tag>."""
    tag = os.path.basename(os.path.normpath(build))
    out = {}
    for stem, folder, coordinates in sections:
        rows = cv.ours(build, coordinates, os.path.join(folder, "ours-" + tag), reynolds, alphas,
                       threads)
        out[stem] = cv.ours_values(rows)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base")
    parser.add_argument("trial")
    parser.add_argument("--scratch", default=None)
    parser.add_argument("--reynolds", default="5e4,1e5,2e5,5e5")
    parser.add_argument("--alpha", default="-4:12")
    parser.add_argument("--sections", default="e387,s1223,s1020,clarky,bacnlf,n0012")
    parser.add_argument("--runner", default=os.path.join(cv.SHARED, "tools", "run-xfoil"))
    parser.add_argument("--threads", type=int, default=3)
    args = parser.parse_args()
    reynolds = [float(r) for r in args.reynolds.split(",")]
    lo, hi = (int(a) for a in args.alpha.split(":"))
    alphas = list(range(lo, hi + 1))
    cv.ALPHAS = alphas
    cv.KEEP_PEER = True  # the peer runs once for both builds
    scratch = args.scratch or tempfile.mkdtemp(prefix="coupled-builds-")
    wanted = args.sections.split(",")
    sections, _ = cv.shared_sections(args.base, scratch)
    sections = [s for s in sections if s[0] in wanted]
    peers = {}
    for stem, folder, coordinates in sections:
        cv.run([os.path.join(args.base, "profile", "profile"), "export", coordinates, "--selig",
                os.path.join(folder, stem + ".selig")])
        for re in reynolds:
            peers[(stem, re)] = cv.peer(args.runner, stem + ".selig", folder, re, alphas)
    results = [run_build(b, scratch, sections, reynolds, alphas, args.threads)
               for b in (args.base, args.trial)]

    print("Grid: Re %s, alpha %d..%d deg; base %s, trial %s; scratch %s\n"
          % (args.reynolds, lo, hi, args.base, args.trial, scratch))
    print("| airfoil | Re | converged base | trial | peer | common | mean dCL base | trial |"
          " CL within base | trial | mean dCD % base | trial |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    totals = {}
    for re in reynolds:
        for stem, _, _ in sections:
            peer = peers[(stem, re)]
            _, peak_alpha = cv.clmax(peer)
            limit = (peak_alpha if not math.isnan(peak_alpha) else max(alphas)) - cv.STALL_MARGIN
            have = [{a for a in alphas if (re, a) in r[stem]} for r in results]
            common = [a for a in alphas if a in have[0] and a in have[1] and a <= limit
                      and cv.peer_at(peer, a)]
            t = totals.setdefault(re, {"conv": [0, 0], "peer": 0, "common": 0, "dcl": ([], []),
                                       "cl": [0, 0], "all": [0, 0], "dcd": ([], []),
                                       "dx": ([], []), "only": ([], []), "only_n": [0, 0]})
            t["peer"] += len(peer)
            t["common"] += len(common)
            row = {"dcl": ([], []), "cl": [0, 0], "dcd": ([], [])}
            for k in range(2):
                t["conv"][k] += len(have[k])
                for a in alphas:
                    if a in have[k] and a not in have[1 - k]:
                        t["only_n"][k] += 1
                        p = cv.peer_at(peer, a)
                        if p:
                            t["only"][k].append(abs(results[k][stem][(re, a)]["CL"] - p["CL"]))
                for a in common:
                    o, p = results[k][stem][(re, a)], cv.peer_at(peer, a)
                    ok = {key: cv.TOLERANCES[key](o[key], p[key]) for key in cv.TOLERANCES}
                    for target in (t, row):
                        target["dcl"][k].append(abs(o["CL"] - p["CL"]))
                        target["cl"][k] += ok["CL"]
                        target["dcd"][k].append(abs(o["CD"] - p["CD"]) / p["CD"] * 100.0)
                    t["all"][k] += all(ok.values())
                    t["dx"][k].append(abs(o["xtr_upper"] - p["xtr_upper"]))
            print("| %s | %s | %d | %d | %d | %d | %s | %s | %d | %d | %s | %s |"
                  % (stem, cv.re_text(re), len(have[0]), len(have[1]), len(peer), len(common),
                     cv.number(mean(row["dcl"][0]), 3), cv.number(mean(row["dcl"][1]), 3),
                     row["cl"][0], row["cl"][1], cv.number(mean(row["dcd"][0]), 1),
                     cv.number(mean(row["dcd"][1]), 1)))
    print("\n| Re | converged base | trial | peer | common | mean dCL base | trial | CL within"
          " base | trial | all four base | trial | mean dCD % base | trial | dxtr base | trial |"
          " only base (dCL) | only trial (dCL) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    pct = lambda n, d: "%.0f %%" % (100.0 * n / d) if d else "-"
    for re, t in totals.items():
        n = t["common"]
        print("| %s | %d | %d | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |"
              " %d (%s) | %d (%s) |"
              % (cv.re_text(re), t["conv"][0], t["conv"][1], t["peer"], n,
                 cv.number(mean(t["dcl"][0]), 4), cv.number(mean(t["dcl"][1]), 4),
                 pct(t["cl"][0], n), pct(t["cl"][1], n), pct(t["all"][0], n),
                 pct(t["all"][1], n), cv.number(mean(t["dcd"][0]), 1),
                 cv.number(mean(t["dcd"][1]), 1), cv.number(mean(t["dx"][0]), 3),
                 cv.number(mean(t["dx"][1]), 3), t["only_n"][0], cv.number(mean(t["only"][0]), 3),
                 t["only_n"][1], cv.number(mean(t["only"][1]), 3)))
    print("\nUIUC tunnel polars (mean |CL - cl|, mean |CD - cd| [% of cd], CLmax):")
    for build in (args.base, args.trial):
        cv.ALPHAS = list(range(-4, 15))
        rows, errors = cv.compare_measured(build, args.runner, scratch, args.threads)
        (cl_ours, cl_peer), (cd_ours, cd_peer) = errors["CL"], errors["CD"]
        print("%s: dCL %.4f (peer %.4f), dCD %.1f %% (peer %.1f %%) at %d angles; CLmax %s"
              % (build, mean(cl_ours), mean(cl_peer), mean(cd_ours), mean(cd_peer), len(cl_ours),
                 "; ".join("%s %s: %s (tunnel %s)" % (r[0], r[1], r[4], r[3]) for r in rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
