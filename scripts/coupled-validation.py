#!/usr/bin/env python3
"""The coupled method (polar --method coupled) beside the XFOIL peer and Ladson's tunnel data.

Usage: scripts/coupled-validation.py [--build DIR] [--scratch DIR] [--write FILE]
                                     [--runner PATH] [--threads N] [--keep-peer]
                                     [--closures NAME]

For every airfoil of the shared airfoil folder (database files; a file the importer
refuses is listed and skipped) the script imports the coordinate file with
`profile import`, exports the same coordinates with `profile export --selig` for the
peer, runs `polar FILE --method coupled` and the peer (Ncrit 9, 200 iterations) over
the same grid (Re 2e5, 1e6, 3e6; alpha -4..14 deg by 1), and writes a Markdown page:

  * converged points, ours and the peer's, per airfoil and Reynolds number, and ours when
    each angle is asked for on its own;
  * CL, CD, CM and transition differences before the stall: at the angles where both
    converged, up to 2 deg below the angle of the peer's largest CL in the grid;
  * CLmax (the largest CL of the converged points) of both, with its angle and whether
    it is a stall in the grid (a converged angle above it has a lower CL), the grid's end
    or the last angle that converged; where both stall, how many CLmax are within 12 %;
  * the same comparison on NACA sections `profile naca` makes, which the method was never
    tuned on (Re 5e5 and 2e6);
  * NACA 0012 against Ladson (NASA TM-4074, 1988): free transition at Re 2, 3.94 and
    5.97 million and transition fixed at x/c 0.05 (80 grit) at Re 6 million, at the
    tunnel's angles and Mach 0.15, ours and the peer's beside the measurements,
    and the mean errors of both up to the tunnel's stall;
  * E387 (Re 1e5 to 4.6e5) and S1223 (Re 2e5) against the UIUC low-speed tunnel's polars
    in scripts/measured, ours and the peer's at the measured angles, and the E387's
    laminar bubble at Re 2e5 against the oil flow of NASA TM-4062 (1988).

The page names the commit it measured (git describe of the source tree). Only the
standard library is used, so any python3 runs it.
"""

import argparse
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
SHARED = os.path.normpath(os.path.join(SOURCE, "..", "shared"))
REYNOLDS = [2e5, 1e6, 3e6]
# Sections the method was never tuned on, made by `profile naca`, at two Reynolds numbers.
NACA_SECTIONS = ["0009", "2412", "4415", "6412", "23012"]
NACA_REYNOLDS = [5e5, 2e6]
ALPHAS = list(range(-4, 15))
NCRIT = 9
PEER_SECONDS = 150  # a peer run (one Reynolds number) that takes longer is ended
STALL_MARGIN = 2.0  # [deg] below the peer's CLmax angle, the "before stall" range
# Agreement asked of the method before the stall: |dCL| <= 0.04 or 4 %, |dCD| <= 15 %,
# |dCM| <= 0.02, upper transition within 0.1 chord.
TOLERANCES = {"CL": lambda o, p: abs(o - p) <= max(0.04, 0.04 * abs(p)),
              "CD": lambda o, p: abs(o - p) <= 0.15 * p,
              "CM": lambda o, p: abs(o - p) <= 0.02,
              "xtr_upper": lambda o, p: abs(o - p) <= 0.1}
TUNNEL_MACH = 0.15
MEASURED = os.path.join(HERE, "measured")
# Measured polars (scripts/measured): airfoil of the shared folder, file, Reynolds number.
MEASURED_POLARS = [("e387", "e387_re100000.csv", 1e5), ("e387", "e387_re200000.csv", 2e5),
                   ("e387", "e387_re300000.csv", 3e5), ("e387", "e387_re460000.csv", 4.6e5),
                   ("s1223", "s1223_re200000.csv", 2e5)]
MEASURED_BUBBLE = ("e387", "e387_bubble_re200000.csv", 2e5)


def run(args, cwd=None, stdin=None, timeout=None):
    return subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, text=True,
                          timeout=timeout, check=False)


def commit():
    result = run(["git", "-C", SOURCE, "describe", "--always", "--dirty"])
    return result.stdout.strip() or "unknown"


def re_text(re):
    mantissa, exponent = ("%e" % re).split("e")
    return "%ge%d" % (float(mantissa), int(exponent))


# --- ours ---------------------------------------------------------------------------

def ours(build, coordinates, folder, reynolds, alphas, threads, extra=()):
    """polar.csv rows of `polar --method coupled` keyed by (Re, alpha): dicts."""
    alpha_list = ",".join("%g" % a for a in alphas)
    args = [os.path.join(build, "polar", "polar"), coordinates, "--method", "coupled",
            "--re", ",".join(re_text(r) for r in reynolds), "--alpha", alpha_list,
            "--threads", str(threads), "-o", folder, "--force"] + list(extra) + OUR_OPTIONS
    result = run(args)
    rows = {}
    path = os.path.join(folder, "polar.csv")
    if not os.path.exists(path):
        sys.stderr.write("polar refused %s: %s\n" % (coordinates, result.stderr.strip()))
        return rows
    with open(path, encoding="utf-8", newline="") as file:
        for row in csv.DictReader(file):
            key = (float(row["RE"]), float(row["ALFA"]))
            rows[key] = row
    return rows


def ours_values(rows):
    values = {}
    for key, row in rows.items():
        if row["status"] == "converged":
            values[key] = dict(CL=float(row["CL"]), CD=float(row["CD"]), CM=float(row["CM"]),
                               xtr_upper=float(row["xtr_upper"]),
                               xtr_lower=float(row["xtr_lower"]))
    return values


# --- the peer -----------------------------------------------------------------------

KEEP_PEER = False  # --keep-peer: read the peer polars already in the scratch folder
# --closures NAME: every run of ours with polar's --closures NAME (empty: the default set).
OUR_OPTIONS = []


def peer(runner, selig, folder, re, alphas, mach=0.0, xtr=None, name=None):
    """The peer's converged points {alpha: values} for one Reynolds number, its polar file
    `name` in `folder` (peer-re<RE>.txt by default)."""
    polar = os.path.join(folder, name or "peer-re%s.txt" % re_text(re))
    if KEEP_PEER and os.path.exists(polar):
        return read_peer(polar)
    if os.path.exists(polar):
        os.remove(polar)
    vpar = "VPAR\nN %d\n" % NCRIT
    if xtr is not None:
        vpar += "XTR %g %g\n" % (xtr, xtr)
    # Like our sweeps: up from the angle nearest 0, then the boundary layer started anew
    # and down from the next lower angle (a cold start at the grid's lowest angle hangs
    # the peer on some sections).
    ordered = sorted(alphas)
    start = min(range(len(ordered)), key=lambda i: abs(ordered[i]))
    angles = "".join("ALFA %g\n" % a for a in ordered[start:])
    if start > 0:
        angles += "INIT\n" + "".join("ALFA %g\n" % a for a in reversed(ordered[:start]))
    script = ("PLOP\nG\n\nLOAD %s\nPANE\nOPER\nVISC %g\nMACH %g\n%s\nITER 200\nPACC\n%s\n\n"
              "%sPACC\n\nQUIT\n" % (selig, re, mach, vpar, os.path.basename(polar), angles))
    try:
        result = run([runner], cwd=folder, stdin=script, timeout=PEER_SECONDS)
        # The runner's own refusal (the peer not installed): no page rather than a page
        # that shows the peer converging nowhere.
        if result.returncode == 2 and not os.path.exists(polar):
            sys.exit("the peer could not be run: %s" % result.stderr.strip())
    except subprocess.TimeoutExpired:
        sys.stderr.write("the peer took too long on %s at Re %g\n" % (selig, re))
    return read_peer(polar)


def read_peer(polar):
    values = {}
    if not os.path.exists(polar):
        return values
    with open(polar, encoding="latin-1") as file:
        lines = file.read().splitlines()
    table = False
    for line in lines:
        if line.strip().startswith("------"):
            table = True
            continue
        fields = line.split()
        if table and len(fields) >= 7:
            a = float(fields[0])
            values[a] = dict(CL=float(fields[1]), CD=float(fields[2]), CM=float(fields[4]),
                             xtr_upper=float(fields[5]), xtr_lower=float(fields[6]))
    return values


def peer_at(values, alpha):
    """The peer's point at `alpha` (its table holds three decimals)."""
    for a, v in values.items():
        if abs(a - alpha) < 5e-4:
            return v
    return None


# --- the page -----------------------------------------------------------------------

def table(header, rows):
    text = "| " + " | ".join(header) + " |\n|" + "---|" * len(header) + "\n"
    for row in rows:
        text += "| " + " | ".join(row) + " |\n"
    return text + "\n"


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def number(value, digits):
    return "-" if value is None or math.isnan(value) else "%.*f" % (digits, value)


def clmax(points):
    """(CLmax, alpha) of {alpha: values}; (nan, nan) when empty."""
    if not points:
        return float("nan"), float("nan")
    alpha = max(points, key=lambda a: points[a]["CL"])
    return points[alpha]["CL"], alpha


def passes_maximum(points, alpha):
    """Whether a polar {alpha: values} passes its maximum at `alpha` inside the grid: a
    converged angle above it has a lower CL. Otherwise the maximum is the grid's end or the
    last angle that converged, not a stall."""
    return any(a > alpha and points[a]["CL"] < points[alpha]["CL"] for a in points)


def peak_angle(points, alpha):
    """The angle of a CLmax, with what kind of maximum it is when it is no stall."""
    if math.isnan(alpha):
        return "-"
    if passes_maximum(points, alpha):
        return number(alpha, 0)
    if alpha == max(ALPHAS):
        return number(alpha, 0) + " (grid end)"
    return number(alpha, 0) + " (last converged)"


def shared_sections(build, scratch):
    """(stem, folder, coordinate file) of every shared airfoil `profile import` takes, and
    (file, reason) of those it refuses."""
    sections, skipped = [], []
    for name in sorted(f for f in os.listdir(os.path.join(SHARED, "data", "airfoils"))
                       if f.endswith(".dat")):
        stem = name[:-4]
        folder = os.path.join(scratch, stem)
        os.makedirs(folder, exist_ok=True)
        coordinates = os.path.join(folder, stem + ".dat")
        imported = run([os.path.join(build, "profile", "profile"), "import",
                        os.path.join(SHARED, "data", "airfoils", name), "-o", coordinates])
        if imported.returncode != 0:
            skipped.append((name, (imported.stderr.strip().splitlines() or ["refused"])[-1]))
            continue
        sections.append((stem, folder, coordinates))
    return sections, skipped


def naca_sections(build, scratch):
    """(stem, folder, coordinate file) of the NACA sections `profile naca` makes."""
    sections = []
    for designation in NACA_SECTIONS:
        stem = "naca" + designation
        folder = os.path.join(scratch, stem)
        os.makedirs(folder, exist_ok=True)
        coordinates = os.path.join(folder, stem + ".dat")
        run([os.path.join(build, "profile", "profile"), "naca", stem, "-o", coordinates])
        sections.append((stem, folder, coordinates))
    return sections


def compare_grid(build, runner, sections, reynolds, threads):
    counts, differences, maxima = [], [], []
    within = {k: 0 for k in TOLERANCES}
    within["all"] = 0
    within["points"] = 0
    within["stalls"] = 0
    within["stalls_12"] = 0
    for stem, folder, coordinates in sections:
        selig = stem + ".selig"
        run([os.path.join(build, "profile", "profile"), "export", coordinates, "--selig",
             os.path.join(folder, selig)])
        rows = ours(build, coordinates, os.path.join(folder, "ours"), reynolds, ALPHAS, threads)
        mine = ours_values(rows)
        for re in reynolds:
            theirs = peer(runner, selig, folder, re, ALPHAS)
            ours_re = {a: mine[(re, a)] for a in ALPHAS if (re, a) in mine}
            counts.append([stem, re_text(re), "%d/%d" % (len(ours_re), len(ALPHAS)),
                           "%d/%d" % (len(theirs), len(ALPHAS))])
            peak, peak_alpha = clmax(theirs)
            mine_peak, mine_alpha = clmax(ours_re)
            maxima.append([stem, re_text(re), number(mine_peak, 3),
                           peak_angle(ours_re, mine_alpha), number(peak, 3),
                           peak_angle(theirs, peak_alpha)])
            if passes_maximum(theirs, peak_alpha) and passes_maximum(ours_re, mine_alpha):
                within["stalls"] += 1
                within["stalls_12"] += abs(mine_peak - peak) <= 0.12 * abs(peak)
            limit = (peak_alpha if not math.isnan(peak_alpha) else max(ALPHAS)) - STALL_MARGIN
            d = {k: [] for k in ("CL", "CD", "CM", "xtr_upper", "xtr_lower")}
            for a in ALPHAS:
                if a > limit or a not in ours_re:
                    continue
                p = peer_at(theirs, a)
                if p is None:
                    continue
                o = ours_re[a]
                ok = {k: TOLERANCES[k](o[k], p[k]) for k in TOLERANCES}
                for k in TOLERANCES:
                    within[k] += ok[k]
                within["all"] += all(ok.values())
                within["points"] += 1
                d["CL"].append(abs(o["CL"] - p["CL"]))
                d["CD"].append(abs(o["CD"] - p["CD"]) / p["CD"] * 100.0)
                d["CM"].append(abs(o["CM"] - p["CM"]))
                d["xtr_upper"].append(abs(o["xtr_upper"] - p["xtr_upper"]))
                d["xtr_lower"].append(abs(o["xtr_lower"] - p["xtr_lower"]))
            differences.append([stem, re_text(re), str(len(d["CL"])),
                                number(mean(d["CL"]), 4), number(max(d["CL"], default=None), 4),
                                number(mean(d["CD"]), 1), number(max(d["CD"], default=None), 1),
                                number(mean(d["CM"]), 4), number(mean(d["xtr_upper"]), 3),
                                number(mean(d["xtr_lower"]), 3)])
    return counts, differences, maxima, within


def alone_counts(build, sections, reynolds):
    """Per section and Reynolds number: how many of the grid's angles converge when each is
    asked for on its own (`polar --alpha A`, one point: no neighbour to start from)."""
    counts = []
    for stem, folder, coordinates in sections:
        for re in reynolds:
            done = 0
            for a in ALPHAS:
                rows = ours(build, coordinates, os.path.join(folder, "alone"), [re], [a], 1)
                done += sum(row["status"] == "converged" for row in rows.values())
            counts.append((stem, re, done))
    return counts


def read_measured(path):
    """Rows of a measured file as dicts of floats (None where a field is empty)."""
    with open(path, encoding="utf-8") as file:
        lines = [line for line in file if not line.startswith("#")]
    return [{k: float(v) if v and v.strip() else None for k, v in row.items()}
            for row in csv.DictReader(lines)]


def read_tunnel(path):
    return [dict(re=row["re"], alpha=row["alpha_deg"], cl=row.get("cl"), cd=row.get("cd"),
                 cm=row.get("cm")) for row in read_measured(path)]


def add_errors(errors, values, measured):
    """Appends abs(CL - cl) and abs(CD - cd) in per cent of cd of ours and the peer's
    (`values`, in that order) at one measured point to `errors`."""
    for k, v in enumerate(values):
        errors["CL"][k].append(abs(v["CL"] - measured["cl"]))
        errors["CD"][k].append(abs(v["CD"] - measured["cd"]) / measured["cd"] * 100.0)


def compare_tunnel(build, runner, scratch, threads):
    folder = os.path.join(scratch, "ladson")
    os.makedirs(folder, exist_ok=True)
    coordinates = os.path.join(folder, "n0012.dat")
    run([os.path.join(build, "profile", "profile"), "import",
         os.path.join(SHARED, "data", "airfoils", "n0012.dat"), "-o", coordinates])
    run([os.path.join(build, "profile", "profile"), "export", coordinates, "--selig",
         os.path.join(folder, "n0012.selig")])
    tunnel = os.path.join(SHARED, "data", "tunnel")
    cases = [("free transition", "naca0012_ladson1988-free.csv", None),
             ("fixed at x/c 0.05 (80 grit)", "naca0012_ladson1988-tripped-80grit.csv", 5.0)]
    rows = []
    errors = {"CL": ([], []), "CD": ([], [])}  # ours, the peer's: before the tunnel's stall
    for label, name, trip in cases:
        data = read_tunnel(os.path.join(tunnel, name))
        for re in sorted({p["re"] for p in data}):
            at_re = [p for p in data if p["re"] == re]
            measured_cl = [p for p in at_re if p["cl"] is not None]
            stall = max(measured_cl, key=lambda p: p["cl"])["alpha"] if measured_cl else 90.0
            alphas = [p["alpha"] for p in at_re]
            extra = ["--mach", "%g" % TUNNEL_MACH]
            if trip is not None:
                extra += ["--xtr-upper", "%g" % trip, "--xtr-lower", "%g" % trip]
            sub = os.path.join(folder, "%s-%s" % ("free" if trip is None else "trip", re_text(re)))
            mine = ours_values(ours(build, coordinates, sub, [re], alphas, threads, extra))
            theirs = peer(runner, "n0012.selig", folder, re, alphas, TUNNEL_MACH,
                          None if trip is None else trip / 100.0)
            for p in at_re:
                o = mine.get((re, p["alpha"]))
                x = peer_at(theirs, round(p["alpha"], 3))
                if o and x and p["cl"] is not None and p["cd"] and p["alpha"] <= stall:
                    add_errors(errors, (o, x), p)
                rows.append([label, re_text(re), "%.2f" % p["alpha"],
                             number(p["cl"], 3), number(o and o["CL"], 3),
                             number(x and x["CL"], 3), number(p["cd"], 5),
                             number(o and o["CD"], 5), number(x and x["CD"], 5),
                             number(p["cm"], 4), number(o and o["CM"], 4),
                             number(x and x["CM"], 4)])
    return rows, errors


def compare_measured(build, runner, scratch, threads):
    """Ours and the peer's polars at the measured angles: a table row per data set, and
    the absolute errors of both up to the angle of the largest measured cl."""
    rows = []
    errors = {"CL": ([], []), "CD": ([], [])}
    for stem, name, re in MEASURED_POLARS:
        folder = os.path.join(scratch, stem)
        coordinates = os.path.join(folder, stem + ".dat")
        data = read_measured(os.path.join(MEASURED, name))
        alphas = [p["alpha"] for p in data]
        mine = ours_values(ours(build, coordinates, os.path.join(folder, "measured-" + re_text(re)),
                                [re], alphas, threads))
        theirs = peer(runner, stem + ".selig", folder, re, alphas,
                      name="peer-measured-re%s.txt" % re_text(re))
        top = max(data, key=lambda p: p["cl"])
        here = {"CL": ([], []), "CD": ([], [])}  # this data set's errors, ours and the peer's
        best = {"ours": (float("-inf"), None), "peer": (float("-inf"), None)}
        for p in data:
            o = mine.get((re, p["alpha"]))
            x = peer_at(theirs, round(p["alpha"], 3))
            for key, v in (("ours", o), ("peer", x)):
                if v and v["CL"] > best[key][0]:
                    best[key] = (v["CL"], p["alpha"])
            if o and x and p["alpha"] <= top["alpha"]:
                add_errors(here, (o, x), p)
        for key in errors:
            for k in range(2):
                errors[key][k].extend(here[key][k])
        dcl, dcd = here["CL"], here["CD"]
        peak = lambda b: "%s at %s" % (number(b[0], 3), number(b[1], 1)) if b[1] is not None else "-"
        rows.append([stem, re_text(re), str(len(dcl[0])), "%.3f at %.1f" % (top["cl"], top["alpha"]),
                     peak(best["ours"]), peak(best["peer"]), number(mean(dcl[0]), 4),
                     number(mean(dcl[1]), 4), number(mean(dcd[0]), 1), number(mean(dcd[1]), 1)])
    return rows, errors


def upper_bubble(bl_csv):
    """(separation, reattachment) x/c of the upper surface's laminar bubble in a
    distributions file: the first laminar station with Cf < 0 and the first station behind
    it with Cf >= 0; None for either that is not found."""
    separation = reattachment = None
    with open(bl_csv, encoding="utf-8", newline="") as file:
        for row in csv.DictReader(file):
            if row["surface"] != "upper":
                continue
            cf = float(row["Cf"])
            if separation is None and row["turbulent"] == "0" and cf < 0.0:
                separation = float(row["x"])
            elif separation is not None and reattachment is None and cf >= 0.0:
                reattachment = float(row["x"])
    return separation, reattachment


def compare_bubble(build, scratch, threads):
    stem, name, re = MEASURED_BUBBLE
    folder = os.path.join(scratch, stem)
    data = read_measured(os.path.join(MEASURED, name))
    alphas = [p["alpha"] for p in data]
    sub = os.path.join(folder, "bubble")
    ours(build, os.path.join(folder, stem + ".dat"), sub, [re], alphas, threads,
         ["--distributions=" + ",".join("%g" % a for a in alphas)])
    rows = []
    for p in data:
        path = os.path.join(sub, "bl_re%s_a%g.csv" % (re_text(re), p["alpha"]))
        sep, att = upper_bubble(path) if os.path.exists(path) else (None, None)
        rows.append(["%g" % p["alpha"], number(p["x_separation"], 2), number(sep, 2),
                     number(p["x_reattachment"], 2), number(att, 2)])
    return rows


def converged(counts, column):
    return sum(int(row[column].split("/")[0]) for row in counts)


def agreement(within):
    n = within["points"]
    share = lambda k: "%d of %d (%.0f %%)" % (within[k], n, 100.0 * within[k] / n if n else 0.0)
    return ("Within the agreement asked of the method (|dCL| <= 0.04 or 4 %%, |dCD| <= 15 %%, "
            "|dCM| <= 0.02, upper transition within 0.1 chord), of the %d points above: CL %s, "
            "CD %s, CM %s, upper transition %s; all four %s.\n\n"
            % (n, share("CL"), share("CD"), share("CM"), share("xtr_upper"), share("all")))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "release"))
    parser.add_argument("--scratch", default=None)
    parser.add_argument("--write", default=os.path.join(SOURCE, "docs", "validation-coupled.md"))
    parser.add_argument("--runner", default=os.environ.get(
        "RUN_XFOIL", os.path.join(SHARED, "tools", "run-xfoil")))
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--keep-peer", action="store_true",
                        help="reuse the peer polars of an earlier run in --scratch (they do "
                        "not depend on this program)")
    parser.add_argument("--closures", help="run ours with polar --closures NAME")
    args = parser.parse_args()
    global KEEP_PEER
    KEEP_PEER = args.keep_peer
    if args.closures:
        OUR_OPTIONS.extend(["--closures", args.closures])
    measured = commit()  # before the long runs: the tree the build was made from
    scratch = args.scratch or tempfile.mkdtemp(prefix="coupled-validation-")
    os.makedirs(scratch, exist_ok=True)
    sections, skipped = shared_sections(args.build, scratch)
    counts, differences, maxima, within = compare_grid(args.build, args.runner, sections,
                                                       REYNOLDS, args.threads)
    naca = compare_grid(args.build, args.runner, naca_sections(args.build, scratch),
                        NACA_REYNOLDS, args.threads)
    tunnel, tunnel_errors = compare_tunnel(args.build, args.runner, scratch, args.threads)
    alone = alone_counts(args.build, sections, REYNOLDS)
    measured_rows, measured_errors = compare_measured(args.build, args.runner, scratch,
                                                      args.threads)
    bubble = compare_bubble(args.build, scratch, args.threads)

    page = "# Validation of the coupled method\n\n"
    page += ("Measured at commit `%s` by `scripts/coupled-validation.py`%s; the coupled solver "
             "is still being improved, so these numbers are a snapshot: run the script again "
             "for the current ones.\n\n"
             % (measured, " with `--closures %s`" % args.closures if args.closures else ""))
    page += ("Grid: Re 2e5, 1e6, 3e6; alpha -4..14 deg by 1; Ncrit 9; Mach 0. Ours: `polar FILE "
             "--method coupled` on the coordinate file `profile import` made of each shared "
             "airfoil; the peer (XFOIL through shared/tools/run-xfoil, 200 iterations, its own "
             "repanelling) on the same coordinates exported with `profile export --selig`; a peer "
             "run (one airfoil and Reynolds number) still running after %d s is ended and keeps "
             "the points it finished.\n\n" % PEER_SECONDS)
    if skipped:
        page += "Not imported (refused as the importer should): " + "; ".join(
            "`%s` (%s)" % s for s in skipped) + ".\n\n"
    page += ("## Converged points\n\nIn all: ours %d, the peer %d of %d. The peer's runs go, "
             "like ours, up from the angle nearest 0 and then, started anew, down from the next "
             "lower one.\n\n" % (converged(counts, 2), converged(counts, 3), len(counts) * len(ALPHAS)))
    page += table(["airfoil", "Re", "ours", "peer"], counts)
    in_polar = {(row[0], row[1]): row[2] for row in counts}
    page += ("### Points asked for one at a time\n\nEach angle of the grid as a request of its "
             "own (`--alpha A`): no neighbouring angle to start from, so a point that fails from "
             "scratch is approached from the nearest whole degree that converges. In all: %d of "
             "%d (in the whole polars: %d).\n\n"
             % (sum(c[2] for c in alone), len(alone) * len(ALPHAS), converged(counts, 2)))
    page += table(["airfoil", "Re", "alone", "in the polar"],
                  [[stem, re_text(re), "%d/%d" % (done, len(ALPHAS)),
                    in_polar[(stem, re_text(re))]] for stem, re, done in alone])
    page += ("## Differences before the stall\n\nAt the angles where both converged, up to %g deg "
             "below the angle of the peer's CLmax in the grid: mean and largest |dCL|, mean and "
             "largest |dCD| in per cent of the peer's CD, mean |dCM|, mean |dx_tr| (x/c) on the "
             "upper and lower surface.\n\n" % STALL_MARGIN)
    page += table(["airfoil", "Re", "points", "mean dCL", "max dCL", "mean dCD %", "max dCD %",
                   "mean dCM", "dxtr up", "dxtr low"], differences)
    page += agreement(within)
    page += ("## CLmax in the grid\n\nThe largest CL among the converged points and its angle "
             "[deg]. A maximum is a stall in the grid when a converged angle above it has a lower "
             "CL; otherwise it is the grid's end (14 deg) or the last angle that converged, with "
             "the angles above it failed.\n\n")
    page += table(["airfoil", "Re", "ours CLmax", "at", "peer CLmax", "at"], maxima)
    page += ("Where both polars stall in the grid, our CLmax is within 12 %% of the peer's in "
             "%d of %d.\n\n" % (within["stalls_12"], within["stalls"]))
    naca_counts, naca_differences, _, naca_within = naca
    page += ("## NACA sections the method was not tuned on\n\nThe same comparison on sections "
             "`profile naca` makes (NACA %s; 40 stations a surface) at Re %s, alpha -4..14 deg."
             "\n\nConverged points: ours %d, the peer %d of %d.\n\n"
             % (", ".join(NACA_SECTIONS), " and ".join(re_text(r) for r in NACA_REYNOLDS),
                converged(naca_counts, 2), converged(naca_counts, 3),
                len(naca_counts) * len(ALPHAS)))
    page += table(["airfoil", "Re", "points", "mean dCL", "max dCL", "mean dCD %", "max dCD %",
                   "mean dCM", "dxtr up", "dxtr low"], naca_differences)
    page += agreement(naca_within)
    page += ("## NACA 0012 against Ladson's tunnel data\n\nLadson, NASA TM-4074 (1988), Langley "
             "LTPT, M 0.15 (shared/data/tunnel). Ours and the peer at the tunnel's angles, Mach "
             "0.15, Ncrit 9; fixed transition as forced transition at x/c 0.05 on both surfaces. "
             "`-`: not converged (or not measured).\n\n")
    page += table(["transition", "Re", "alpha", "cl tunnel", "CL ours", "CL peer", "cd tunnel",
                   "CD ours", "CD peer", "cm tunnel", "CM ours", "CM peer"], tunnel)
    (cl_ours, cl_peer), (cd_ours, cd_peer) = tunnel_errors["CL"], tunnel_errors["CD"]
    page += ("Up to the angle of the tunnel's largest cl in each series, at the %d angles where "
             "both converged: mean |CL - cl| ours %s, the peer %s; mean |CD - cd| in per cent of "
             "cd ours %s, the peer %s.\n" % (len(cl_ours), number(mean(cl_ours), 4),
                                             number(mean(cl_peer), 4), number(mean(cd_ours), 1),
                                             number(mean(cd_peer), 1)))
    page += ("\n## Low-Reynolds-number sections against the UIUC tunnel\n\nPolars measured in the "
             "UIUC low-speed tunnel (scripts/measured: E387, Selig & McGranahan 2004, NREL/SR-500-"
             "34515; S1223, Selig et al. 1995, Summary of Low-Speed Airfoil Data vol. 1), not used "
             "to tune the method. Ours and the peer on the shared airfoil's coordinates at the "
             "measured angles, Ncrit 9, Mach 0. CLmax: the largest cl (CL) among the measured "
             "angles (converged ones); errors: mean |CL - cl| and mean |CD - cd| in per cent of cd "
             "at the angles where both converged, up to the angle of the largest measured cl.\n\n")
    page += table(["airfoil", "Re", "points", "cl max measured", "CLmax ours", "CLmax peer",
                   "dCL ours", "dCL peer", "dCD % ours", "dCD % peer"], measured_rows)
    (cl_ours, cl_peer), (cd_ours, cd_peer) = measured_errors["CL"], measured_errors["CD"]
    page += ("In all, at %d angles: mean |CL - cl| ours %s, the peer %s; mean |CD - cd| in per "
             "cent of cd ours %s, the peer %s.\n\n" % (len(cl_ours), number(mean(cl_ours), 4),
                                                      number(mean(cl_peer), 4),
                                                      number(mean(cd_ours), 1),
                                                      number(mean(cd_peer), 1)))
    page += ("### The E387's laminar separation bubble at Re 2e5\n\nUpper-surface laminar "
             "separation and turbulent reattachment [x/c]: the oil flow of McGhee, Walker & "
             "Millard, NASA TM-4062 (1988), Langley LTPT, and ours (the first laminar station with "
             "Cf < 0, the first station behind it with Cf >= 0; `--distributions`).\n\n")
    page += table(["alpha", "separation oil flow", "separation ours", "reattachment oil flow",
                   "reattachment ours"], bubble)
    write_page(args.write, page, scratch, keep=bool(args.scratch))


def write_page(path, page, scratch, keep):
    """Writes the page, says where, and removes the scratch folder unless it is kept."""
    with open(path, "w", encoding="utf-8") as file:
        file.write(page)
    print("wrote %s (scratch %s)" % (path, scratch))
    if not keep:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
