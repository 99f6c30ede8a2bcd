#!/usr/bin/env python3
"""Plain flaps in the coupled method (polar --method coupled --flap) beside the XFOIL peer.

Usage: scripts/flap-validation.py [--build DIR] [--scratch DIR] [--write FILE]
                                  [--runner PATH] [--jobs N] [--quick] [--keep-peer]
                                  [--closures NAME]

On sections the method was never tuned on (NACA 4415, 23012 and 0015 from `profile naca`;
Clark Y, S1020 and the BAC NLF from the shared airfoil folder), hinge at mid-thickness at
0.7 and 0.8 c, deflections -10, 5, 10, 15 and 20 deg and the undeflected section, Re 3e5
and 1e6, alpha -4..12 deg by 2, Ncrit 9, both methods on the same 81 points (`profile
export --selig` for the peer, which deflects the flap itself: GDES, FLAP with y/t 0.5, then
PANE and a viscous OPER sequence), the script writes a Markdown page with, per case:

  * the converged points of both;
  * CL before the stall: at the angles where both converged, up to 2 deg below the angle
    of the peer's largest CL in the grid (all of them when the peer's CL still rises at
    the grid's end), within max(0.05, 5 %) of the peer's;
  * the lift increment due to the flap, the mean over those angles of CL(deflected) -
    CL(undeflected) where both converged in both cases, within 10 % of the peer's;
  * the hinge moment per flap chord squared against the peer's, taken two ways: the
    integral of the peer's own Cp (CPWR) over its flap surface behind the hinge, as CH is
    defined (docs/polar.md), and the peer's FMOM divided by (1 - XH)^2. FMOM is the first
    plus the pressure on a flat flap nose (the two vertical faces from the surface points at
    the hinge abscissa to the hinge, each at the Cp of its surface point); the page shows
    that term from both methods' Cp and how closely it explains FMOM;

and once, on the NACA 4415, how far the flapped contour of `profile flap` lies from the
peer's (every point farther than 0.02 c from the knuckle, the circle about the hinge through
the surface points at XH, where the two build the joint differently).

The page names the commit it measured. Only the standard library is used.
"""

import argparse
import concurrent.futures
import csv
import importlib.util
import math
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_SPEC = importlib.util.spec_from_file_location("coupled_validation",
                                               os.path.join(HERE, "coupled-validation.py"))
cv = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(cv)

NACA = ["4415", "23012", "0015"]
SHARED_FILES = ["clarky", "s1020", "bacnlf"]
HINGES = [0.7, 0.8]
DEFLECTIONS = [-10, 5, 10, 15, 20]
REYNOLDS = [3e5, 1e6]
ALPHAS = list(range(-4, 13, 2))
NCRIT = 9
STALL_MARGIN = 2.0  # [deg] below the peer's CLmax angle: the "before stall" range
PEER_SECONDS = 240  # a peer run (one case) that takes longer is ended
# The acceptance asked of the method (fractions of points or of cases).
CL_TOLERANCE = lambda o, p: abs(o - p) <= max(0.05, 0.05 * abs(p))
DCL_TOLERANCE = 0.10  # of the peer's lift increment
CH_TOLERANCE = 0.01  # per flap chord squared
CL_SHARE, DCL_SHARE, CH_SHARE = 0.85, 0.85, 0.80
# [chord] contour points farther than this from the knuckle (the circle about the hinge
# through the surface points at XH, on which both programs build it differently) are compared
FAR_FROM_KNUCKLE = 0.02
KEEP_PEER = False  # --keep-peer: the peer's runs already in the scratch folder are read again


# --- pressure integrals ----------------------------------------------------------------

def crossing(points, cps, xh, first):
    """(index, point, cp) where the polyline crosses x = xh: the first crossing from the
    start (first) or from the end."""
    indices = range(len(points) - 1) if first else range(len(points) - 2, -1, -1)
    for i in indices:
        (xa, ya), (xb, yb) = points[i], points[i + 1]
        if (xa - xh) * (xb - xh) <= 0.0 and xa != xb:
            t = (xh - xa) / (xb - xa)
            return i, (xh, ya + t * (yb - ya)), cps[i] + t * (cps[i + 1] - cps[i])
    return None


def panel_moment(a, b, ca, cb, hinge):
    """Moment about the hinge (anticlockwise, x aft, y up) of -cp n ds on the panel a -> b,
    n the outward normal of a contour run anticlockwise, cp linear along the panel."""
    (xa, ya), (xb, yb) = a, b
    nx, ny = yb - ya, -(xb - xa)
    mean = 0.5 * (ca + cb)
    rx = (ca * (2 * xa + xb) + cb * (xa + 2 * xb)) / 6 - hinge[0] * mean
    ry = (ca * (2 * ya + yb) + cb * (ya + 2 * yb)) / 6 - hinge[1] * mean
    return -(rx * ny - ry * nx)


def hinge_moments(points, cps, hinge):
    """(surface, faces): the moment per chord squared of the pressures on the contour behind
    x = XH (the trailing-edge base of a blunt one included), and that of a flat nose, the
    vertical faces from the surface points at XH to the hinge at those points' Cp. `points`
    run anticlockwise from the trailing edge over the upper surface to the lower one."""
    xh = hinge[0]
    upper = crossing(points, cps, xh, True)
    lower = crossing(points, cps, xh, False)
    if upper is None or lower is None:
        return float("nan"), float("nan")
    iu, pu, cu = upper
    il, pl, cl = lower
    loop = ([(points[i], cps[i]) for i in range(iu + 1)] + [(pu, cu)] + [(pl, cl)] +
            [(points[i], cps[i]) for i in range(il + 1, len(points))])
    surface = 0.0
    for k in range(len(loop)):
        (a, ca), (b, cb) = loop[k], loop[(k + 1) % len(loop)]
        if k == iu + 1:
            continue  # the cut from the upper to the lower point at XH
        surface += panel_moment(a, b, ca, cb, hinge)
    faces = (panel_moment(pu, hinge, cu, cu, hinge) + panel_moment(hinge, pl, cl, cl, hinge))
    return surface, faces


# --- ours -------------------------------------------------------------------------------

def ours_case(build, coordinates, folder, xh, deflection):
    """{(Re, alpha): dict(CL, CH, faces)} of the converged points of polar --method coupled
    with the flap; faces: the flat-nose term from our own Cp [per flap chord squared]."""
    extra = ["--flap", "%g,mid,%g" % (xh, deflection), "--ncrit", str(NCRIT),
             "--distributions", ",".join("%g" % a for a in ALPHAS)]
    rows = cv.ours(build, coordinates, folder, REYNOLDS, ALPHAS, 2, extra)
    values = {}
    for key, row in rows.items():
        if row["status"] != "converged":
            continue
        re_, alpha = key
        hinge = (float(row["flap_x"]), float(row["flap_y"]))
        faces = float("nan")
        path = os.path.join(folder, "cp_re%s_a%g.csv" % (cv.re_text(re_), alpha))
        if os.path.exists(path):
            with open(path, encoding="utf-8", newline="") as file:
                nodes = list(csv.DictReader(file))
            points = [(float(r["x"]), float(r["y"])) for r in nodes]
            cps = [float(r["Cp"]) for r in nodes]
            faces = hinge_moments(points, cps, hinge)[1] / (1.0 - xh) ** 2
        values[key] = dict(CL=float(row["CL"]), CH=float(row["CH"]) if row["CH"] else None,
                           faces=faces)
    return values


# --- the peer ---------------------------------------------------------------------------

def peer_case(runner, selig, folder, xh, deflection, re_):
    """{alpha: dict(CL, CH, FMOM, faces)} of the peer's converged points for one case: CH
    the integral of its Cp behind the hinge, FMOM its own hinge moment, faces the flat-nose
    term, all per flap chord squared."""
    os.makedirs(folder, exist_ok=True)
    output_file = os.path.join(folder, "output.txt")
    keep = KEEP_PEER and os.path.exists(output_file)
    if not keep:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
    ordered = sorted(ALPHAS)
    start = min(range(len(ordered)), key=lambda i: abs(ordered[i]))
    sequence = ordered[start:] + ordered[:start][::-1]
    angles = ""
    for k, a in enumerate(sequence):
        if k == len(ordered) - start:
            angles += "INIT\n"
        angles += "ALFA %g\nCPWR cp%d.txt\nFMOM\n" % (a, k)
    script = ("PLOP\nG\n\nLOAD %s\nGDES\nFLAP\n%g\n999\n0.5\n%g\nEXEC\n\nPSAV flapped.txt\n"
              "PANE\nPSAV panels.txt\nOPER\nVISC %g\nVPAR\nN %d\n\nITER 200\nPACC\npolar.txt\n\n"
              "%sPACC\n\nQUIT\n" % (selig, xh, deflection, re_, NCRIT, angles))
    if keep:
        with open(output_file, encoding="latin-1") as file:
            output = file.read()
    else:
        try:
            result = cv.run([runner], cwd=folder, stdin=script, timeout=PEER_SECONDS)
            output = result.stdout
        except cv.subprocess.TimeoutExpired as timeout:
            sys.stderr.write("the peer took too long on %s %g %g Re %g\n" % (selig, xh,
                                                                           deflection, re_))
            output = timeout.stdout or ""
            if isinstance(output, bytes):
                output = output.decode("latin-1")
        with open(output_file, "w", encoding="latin-1") as file:
            file.write(output)
    hinge_match = re.search(r"Flap hinge: x,y =\s*(\S+)\s+(\S+)", output)
    if not hinge_match:
        return {}
    hinge = (float(hinge_match.group(1)), float(hinge_match.group(2)))
    moments = [float(m) for m in re.findall(r"Hinge moment/span =\s*(\S+)", output)]
    polar = cv.read_peer(os.path.join(folder, "polar.txt"))
    points = read_points(os.path.join(folder, "panels.txt"))
    chord2 = (1.0 - xh) ** 2
    values = {}
    for k, a in enumerate(sequence):
        point = cv.peer_at(polar, a)
        cp_path = os.path.join(folder, "cp%d.txt" % k)
        if point is None or k >= len(moments) or not os.path.exists(cp_path):
            continue
        cps = [float(line.split()[1]) for line in open(cp_path, encoding="latin-1")
               if line.strip() and not line.startswith("#")]
        surface, faces = (hinge_moments(points, cps, hinge) if len(cps) == len(points)
                          else (float("nan"), float("nan")))
        values[a] = dict(CL=point["CL"], CH=surface / chord2, FMOM=moments[k] / chord2,
                         faces=faces / chord2)
    return values


def read_points(path):
    if not os.path.exists(path):
        return []
    points = []
    for line in open(path, encoding="latin-1"):
        fields = line.split()
        try:
            points.append((float(fields[0]), float(fields[1])))
        except (ValueError, IndexError):
            continue
    return points


# --- the contour --------------------------------------------------------------------------

def distance_to_polyline(p, line):
    best = float("inf")
    for (xa, ya), (xb, yb) in zip(line, line[1:]):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0.0 else max(0.0, min(1.0, ((p[0] - xa) * dx + (p[1] - ya) * dy)
                                                      / length2))
        best = min(best, math.hypot(p[0] - xa - t * dx, p[1] - ya - t * dy))
    return best


def contour_check(build, runner, coordinates, folder, xh, deflection):
    """(largest distance away from the hinge, largest anywhere) between the points of
    `profile flap` and the peer's flapped contour, both ways [chord]."""
    os.makedirs(folder, exist_ok=True)
    selig = os.path.join(folder, "ours.selig")
    cv.run([os.path.join(build, "profile", "profile"), "flap", coordinates, "--hinge",
            "%g,mid" % xh, "--deflect", "%g" % deflection, "-o",
            os.path.join(folder, "ours.dat"), "--selig", selig])
    ours = read_points(selig)
    peer_dir = os.path.join(folder, "peer")
    plain = os.path.join(folder, "plain.selig")
    cv.run([os.path.join(build, "profile", "profile"), "export", coordinates, "--selig", plain])
    os.makedirs(peer_dir, exist_ok=True)
    script = ("PLOP\nG\n\nLOAD %s\nGDES\nFLAP\n%g\n999\n0.5\n%g\nEXEC\n\nPSAV flapped.txt\n\n"
              "QUIT\n" % (plain, xh, deflection))
    result = cv.run([runner], cwd=peer_dir, stdin=script, timeout=60)
    hinge_match = re.search(r"Flap hinge: x,y =\s*(\S+)\s+(\S+)", result.stdout)
    peer = read_points(os.path.join(peer_dir, "flapped.txt"))
    if not ours or not peer or not hinge_match:
        return float("nan"), float("nan")
    hinge = (float(hinge_match.group(1)), float(hinge_match.group(2)))
    plain_points = read_points(plain)
    upper = crossing(plain_points, [0.0] * len(plain_points), xh, True)
    lower = crossing(plain_points, [0.0] * len(plain_points), xh, False)
    knuckle = max(math.hypot(q[1][0] - hinge[0], q[1][1] - hinge[1]) for q in (upper, lower))
    far, anywhere = 0.0, 0.0
    for a, b in ((ours, peer), (peer, ours)):
        for p in a:
            d = distance_to_polyline(p, b)
            anywhere = max(anywhere, d)
            if math.hypot(p[0] - hinge[0], p[1] - hinge[1]) > knuckle + FAR_FROM_KNUCKLE:
                far = max(far, d)
    return far, anywhere


# --- the page ---------------------------------------------------------------------------

def before_stall(peer):
    """The angles of the peer's polar {alpha: values} before its stall."""
    if not peer:
        return set()
    cl_max, alpha = cv.clmax(peer)
    if cv.passes_maximum(peer, alpha):
        return {a for a in peer if a <= alpha - STALL_MARGIN}
    return set(peer)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(cv.SOURCE, "build", "release"))
    parser.add_argument("--scratch", help="keep the runs in this folder")
    parser.add_argument("--write", default=os.path.join(cv.SOURCE, "docs",
                                                        "validation-flaps.md"))
    parser.add_argument("--runner", default=os.path.join(cv.SHARED, "tools", "run-xfoil"))
    parser.add_argument("--jobs", type=int, default=6, help="cases run at once")
    parser.add_argument("--quick", action="store_true",
                        help="one section, one hinge, one Reynolds number (a trial)")
    parser.add_argument("--keep-peer", action="store_true",
                        help="read the peer's runs already in the scratch folder")
    parser.add_argument("--closures", help="run ours with polar --closures NAME")
    args = parser.parse_args()
    if args.closures:
        cv.OUR_OPTIONS.extend(["--closures", args.closures])
    global KEEP_PEER
    KEEP_PEER = args.keep_peer
    scratch = args.scratch or tempfile.mkdtemp(prefix="flap-validation-")
    os.makedirs(scratch, exist_ok=True)

    sections = []
    for designation in NACA:
        stem = "naca" + designation
        folder = os.path.join(scratch, stem)
        os.makedirs(folder, exist_ok=True)
        coordinates = os.path.join(folder, stem + ".dat")
        cv.run([os.path.join(args.build, "profile", "profile"), "naca", stem, "-o", coordinates])
        sections.append((stem, folder, coordinates))
    for stem in SHARED_FILES:
        folder = os.path.join(scratch, stem)
        os.makedirs(folder, exist_ok=True)
        coordinates = os.path.join(folder, stem + ".dat")
        imported = cv.run([os.path.join(args.build, "profile", "profile"), "import",
                           os.path.join(cv.SHARED, "data", "airfoils", stem + ".dat"), "-o",
                           coordinates])
        if imported.returncode != 0:
            sys.stderr.write("profile import refused %s\n" % stem)
            continue
        sections.append((stem, folder, coordinates))
    hinges, reynolds = HINGES, REYNOLDS
    if args.quick:
        sections, hinges = sections[:1], hinges[:1]
    for stem, folder, coordinates in sections:
        cv.run([os.path.join(args.build, "profile", "profile"), "export", coordinates,
                "--selig", os.path.join(folder, stem + ".selig")])

    cases = [(s, xh, d) for s in sections for xh in hinges for d in [0] + DEFLECTIONS]
    ours_results, peer_results = {}, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {}
        for (stem, folder, coordinates), xh, d in cases:
            case_dir = os.path.join(folder, "x%g_d%g" % (xh, d))
            futures[pool.submit(ours_case, args.build, coordinates,
                                os.path.join(case_dir, "ours"), xh, d)] = ("ours", stem, xh, d)
            for re_ in reynolds:
                futures[pool.submit(peer_case, args.runner,
                                    os.path.join(folder, stem + ".selig"),
                                    os.path.join(case_dir, "peer_re%s" % cv.re_text(re_)), xh,
                                    d, re_)] = ("peer", stem, xh, d, re_)
        for future in concurrent.futures.as_completed(futures):
            key = futures[future]
            if key[0] == "ours":
                ours_results[key[1:]] = future.result()
            else:
                peer_results[key[1:]] = future.result()
        contour = pool.submit(contour_check, args.build, args.runner, sections[0][2],
                              os.path.join(scratch, "contour"), 0.75, 15).result()

    groups = {}
    rows, summary = [], dict(cl=[0, 0], dcl=[0, 0], ch=[0, 0], fmom=[0, 0], sign=[0, 0],
                             explained=[], ours_conv=0, peer_conv=0, asked=0)
    for (stem, _, _), xh, d in cases:
        if d == 0:
            continue
        for re_ in reynolds:
            ours = {a: v for (r, a), v in ours_results[(stem, xh, d)].items() if r == re_}
            ours0 = {a: v for (r, a), v in ours_results[(stem, xh, 0)].items() if r == re_}
            peer = peer_results[(stem, xh, d, re_)]
            peer0 = peer_results[(stem, xh, 0, re_)]
            for group in (("deg", "%+g" % d), ("section", stem)):
                g = groups.setdefault(group, dict(conv=[0, 0], cl=[0, 0], dcl=[0, 0], ch=[0, 0]))
                g["conv"][0] += len(ours)
                g["conv"][1] += len(peer)
            summary["ours_conv"] += len(ours)
            summary["peer_conv"] += len(peer)
            summary["asked"] += len(ALPHAS)
            angles = sorted(a for a in before_stall(peer) if a in ours)
            cl_ok = [CL_TOLERANCE(ours[a]["CL"], peer[a]["CL"]) for a in angles]
            summary["cl"][0] += sum(cl_ok)
            summary["cl"][1] += len(cl_ok)
            both = [a for a in angles if a in ours0 and a in peer0 and a in before_stall(peer0)]
            dcl_ours = cv.mean([ours[a]["CL"] - ours0[a]["CL"] for a in both])
            dcl_peer = cv.mean([peer[a]["CL"] - peer0[a]["CL"] for a in both])
            dcl_ok = None
            if both:
                dcl_ok = abs(dcl_ours - dcl_peer) <= DCL_TOLERANCE * abs(dcl_peer)
                summary["dcl"][0] += dcl_ok
                summary["dcl"][1] += 1
            ch = [(ours[a]["CH"], peer[a]["CH"], peer[a]["FMOM"], ours[a]["faces"],
                   peer[a]["faces"]) for a in angles if ours[a]["CH"] is not None]
            ch_ok = [abs(o - p) <= CH_TOLERANCE for o, p, _, _, _ in ch]
            fmom_ok = [abs(o + fo - f) <= CH_TOLERANCE for o, _, f, fo, _ in ch]
            summary["ch"][0] += sum(ch_ok)
            summary["ch"][1] += len(ch_ok)
            summary["fmom"][0] += sum(fmom_ok)
            summary["fmom"][1] += len(fmom_ok)
            for group in (("deg", "%+g" % d), ("section", stem)):
                g = groups[group]
                g["cl"][0] += sum(cl_ok)
                g["cl"][1] += len(cl_ok)
                g["dcl"][0] += bool(dcl_ok)
                g["dcl"][1] += dcl_ok is not None
                g["ch"][0] += sum(ch_ok)
                g["ch"][1] += len(ch_ok)
            summary["sign"][0] += sum((o > 0) == (p > 0) for o, p, _, _, _ in ch)
            summary["sign"][1] += len(ch)
            summary["explained"] += [abs(f - (p + fp)) for _, p, f, _, fp in ch]
            mean_dch = cv.mean([o - p for o, p, _, _, _ in ch])
            mean_ch_peer = cv.mean([p for _, p, _, _, _ in ch])
            mean_fmom = cv.mean([f for _, _, f, _, _ in ch])
            rows.append([stem, "%g" % xh, "%+g" % d, cv.re_text(re_),
                         "%d / %d" % (len(ours), len(peer)),
                         "%d / %d" % (sum(cl_ok), len(cl_ok)),
                         cv.number(dcl_ours, 3), cv.number(dcl_peer, 3),
                         "-" if dcl_ok is None else ("yes" if dcl_ok else "no"),
                         cv.number(mean_ch_peer, 3), cv.number(mean_fmom, 3),
                         cv.number(mean_dch, 3), "%d / %d" % (sum(ch_ok), len(ch_ok)),
                         "%d / %d" % (sum(fmom_ok), len(fmom_ok))])

    def share(pair):
        return "%d of %d (%s %%)" % (pair[0], pair[1],
                                     cv.number(100.0 * pair[0] / pair[1], 0) if pair[1] else "-")

    page = ("# Plain flaps: the coupled method beside the XFOIL peer\n\nWritten by "
            "`scripts/flap-validation.py` at %s%s. Sections never used to tune the method (NACA "
            "%s from `profile naca`; %s from the shared airfoil folder), hinge at mid-thickness "
            "at %s c, deflections %s deg, Re %s, alpha %d..%d deg by %d, Ncrit %d; ours at %d "
            "panels on the section's 81 points deflected by `--flap`, the peer on the same "
            "points deflected by its own `GDES FLAP` and repanelled (`PANE`).\n\n"
            % (cv.commit(), " with `--closures %s`" % args.closures if args.closures else "",
               ", ".join(NACA), ", ".join(SHARED_FILES),
               " and ".join("%g" % h for h in hinges), ", ".join("%+g" % d for d in DEFLECTIONS),
               " and ".join(cv.re_text(r) for r in reynolds), ALPHAS[0], ALPHAS[-1],
               ALPHAS[1] - ALPHAS[0], NCRIT, 160))
    page += ("## Summary\n\n"
             "| criterion | asked | measured |\n|---|---|---|\n"
             "| flapped contour against the peer's, %g c or more from the knuckle (NACA %s, "
             "0.75 c, +15 deg) | within 0.002 c | %s c (%s c anywhere) |\n"
             "| CL before the stall within max(0.05, 5 %%) of the peer's | 85 %% of points | "
             "%s |\n"
             "| lift increment due to the flap within 10 %% of the peer's | 85 %% of cases | "
             "%s |\n"
             "| CH within 0.01 of the peer's (integral of its Cp behind the hinge) | 80 %% of "
             "points | %s |\n"
             "| CH plus the flat-nose term within 0.01 of the peer's FMOM / (1 - XH)^2 | - | "
             "%s |\n"
             "| CH of the peer's sign | - | %s |\n\n"
             % (FAR_FROM_KNUCKLE, NACA[0], "%.1e" % contour[0], cv.number(contour[1], 4),
                share(summary["cl"]), share(summary["dcl"]), share(summary["ch"]),
                share(summary["fmom"]), share(summary["sign"])))
    explained = summary["explained"]
    page += ("Converged: ours %d, the peer %d of %d points asked (all deflected cases).\n\n"
             "The peer's FMOM against the integral of its own Cp plus the flat-nose term: "
             "within %s per flap chord squared at the median point, %s at the worst, over %d "
             "points.\n\n" % (summary["ours_conv"], summary["peer_conv"], summary["asked"],
                              cv.number(sorted(explained)[len(explained) // 2]
                                        if explained else float("nan"), 4),
                              cv.number(max(explained) if explained else float("nan"), 4),
                              len(explained)))
    for kind, title in (("deg", "deflection [deg]"), ("section", "section")):
        page += cv.table([title, "converged ours / peer", "CL within", "dCL within 10 %",
                          "CH within 0.01"],
                         [[key, "%d / %d" % tuple(g["conv"]), share(g["cl"]), share(g["dcl"]),
                           share(g["ch"])] for (k, key), g in groups.items() if k == kind])
    page += ("## Per case\n\nconverged: ours / the peer's of the %d angles; CL: points within "
             "max(0.05, 5 %%) before the stall; dCL: the mean lift increment due to the flap "
             "over the angles before the stall where both methods converged with and without "
             "it, ours and the peer's, and whether they agree within 10 %%; CH peer: mean over "
             "the points compared of the integral of the peer's Cp behind the hinge, FMOM/cf^2 "
             "the peer's own; CH - peer: our mean difference from the first; within 0.01: "
             "points, against the first and against FMOM (ours plus our flat-nose term).\n\n"
             % len(ALPHAS))
    page += cv.table(["section", "hinge", "deg", "Re", "converged", "CL", "dCL ours",
                      "dCL peer", "dCL 10 %", "CH peer", "FMOM/cf^2", "CH - peer",
                      "CH within 0.01", "vs FMOM"], rows)
    cv.write_page(args.write, page, scratch, keep=bool(args.scratch))


if __name__ == "__main__":
    main()
