#!/usr/bin/python3
"""An independent nonlinear lifting line for checking wing-polar.

Usage:
    scripts/wing-crosscheck.py WING.toml --alpha LIST [--terms N] [-o OUT.csv]
    scripts/wing-crosscheck.py WING.toml --alpha LIST --wing-polar EXE [--stations N]
                               [--terms N] [--check [--tolerances CL,CD,CLMAX]] [--folder DIR]
e.g. scripts/wing-crosscheck.py docs/validation/wing/taper05-ar8-4415-0012.toml \
         --alpha=-3:22:0.5 --wing-polar build/release/wingpolar/wing-polar
(a list that starts with a minus sign needs the --alpha=LIST form). The section polars
of docs/validation/wing come from scripts/wing-crosscheck-polars.

The first form solves the wing of a wing-polar description whose sections all name polar
files (XFOIL's layout: the columns alpha, CL, CD, CM found by name in the header) and
writes the rows of wing_polar.csv (alpha, status, CL, CDi, CDp, CD, CM, e, L_D, stall_y,
stall_margin) to OUT.csv or the standard output, with a summary (S, AR, c_mac, CLmax) on
the standard error. The second form also runs wing-polar EXE on the same description and
angles (in DIR, a temporary folder by default) and prints both side by side with their
relative differences; with --check it exits 1 when a difference is beyond the cross-check
tolerances (CL 1.5 %, CD 3 % at every angle converged in both up to the wing's CLmax,
CLmax 3 %, or others given by --tolerances; stall_y in the same quarter of the semi-span
at the angle of wing-polar's CLmax). It exits 77 when numpy or tomllib is missing.
LIST is as wing-polar reads it: first:last:step or a,b,c (items may be ranges).

The method is the classical one of the wing's circulation as a sine series,
Glauert's monoplane equation (H. Glauert, The Elements of Aerofoil and Airscrew Theory,
1926; J. D. Anderson, Fundamentals of Aerodynamics, 5th ed., 2011, sec. 5.3.2),
with the section lift taken from the section polars at each point's effective angle, as
Sivells & Neely did (NACA TN 1269, 1947: the lifting line on nonlinear section data).
With y = -(b/2) cos(theta) and the wing symmetric,

    Gamma(theta)   = 2 b V  sum_n A_n sin(n theta),           n = 1, 3, 5, ..., 2N-1
    alpha_i(theta) = sum_n n A_n sin(n theta) / sin(theta)

and at the collocation angles theta_j = j pi / (2N), j = 1..N (the root at j = N) the
section relation Gamma = (1/2) V c cl(alpha + twist - alpha_i) reads, in lift units,

    R_j = (4 b / c_j) sum_n A_n sin(n theta_j) - cl_j(alpha + twist_j - alpha_i,j) = 0.

R = 0 is solved by Newton's method on the A_n (the Jacobian from the slope of the
piecewise-linear section lift) with a halving line search on |R|^2; when Newton fails,
by the damped fixed point of Anderson's sec. 5.4 (the new series fitted to the section
lift, blended with the old by a damping factor D = 0.05, the order Anderson suggests),
in the manner of Sivells & Neely's iteration. Converged: every |R_j| below 1e-10.
Angles are solved from the one nearest 0 deg upward and downward, each starting from
its neighbour, with 2, 4, 8, 16 intermediate steps when the direct start fails; the
first is reached from 0 deg in steps of at most 1 deg.

Coefficients (on the area S of both halves, AR = b^2 / S):
    CL  = pi AR A_1                               (Anderson sec. 5.3.2)
    CDi = pi AR sum_n n A_n^2                     (the same, the drag in the Trefftz plane)
    CDp = (2/S) int_0^{b/2} c cd dy,  CD = CDi + CDp
    CM  = (2/(S c_mac)) int_0^{b/2} c^2 cm dy,  c_mac = (2/S) int_0^{b/2} c^2 dy
    e   = CL^2 / (pi AR CDi),  stall_margin = min over the span of 1 - cl/cl_max
The span integrals use the midpoint rule on 2000 points uniform in theta, where alpha_i
comes from the series itself (it is defined everywhere, not only at the collocation
points); stall_y and stall_margin are taken on the same points. Section data: linear in
angle between the listed points of a polar, nothing extrapolated (a station needing an
angle outside a polar's range makes the wing angle "outside-polar"), blended linearly
between the two neighbouring sections with weights (1 - t, t); chord and twist linear
between sections; a station's cl_max is the same blend of the sections' largest lifts.
"""

import argparse
import csv
import math
import os
import subprocess
import sys
import tempfile

SKIPPED = 77  # the exit status of a check that cannot run here (CTest's SKIP_RETURN_CODE)
try:
    import tomllib  # Python 3.11

    import numpy as np
except ImportError as missing:
    print(f"wing-crosscheck: skipped, {missing}", file=sys.stderr)
    sys.exit(SKIPPED)

DEG = math.pi / 180.0
TOLERANCE = 1e-10  # largest |R_j| (a section lift) of a converged solution
NEWTON_ITERATIONS = 60
LINE_SEARCH_HALVINGS = 12
FIXED_POINT_DAMPING = 0.05  # the relaxation's damping, the order Anderson (2011, 5.4) suggests
FIXED_POINT_ITERATIONS = 40000
INTEGRATION_POINTS = 2000


def read_polar(path):
    """alpha [deg], cl, cd, cm of an XFOIL-layout polar file, sorted by alpha."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    header = None
    for i, line in enumerate(lines):
        words = line.split()
        if "alpha" in words and "CL" in words and "CD" in words:
            header = (i, words)
            break
    if header is None:
        raise SystemExit(f"{path}: no header with alpha, CL, CD")
    start, names = header
    col = {name: names.index(name) for name in ("alpha", "CL", "CD", "CM")}
    rows = []
    for line in lines[start + 1:]:
        words = line.split()
        if not words or words[0].startswith("-" * 3):
            continue
        rows.append([float(words[col[k]]) for k in ("alpha", "CL", "CD", "CM")])
    data = np.array(sorted(rows))
    if len(data) < 2 or np.any(np.diff(data[:, 0]) <= 0):
        raise SystemExit(f"{path}: fewer than two points or repeated angles")
    return data


class Wing:
    def __init__(self, path):
        with open(path, "rb") as f:
            desc = tomllib.load(f)
        base = os.path.dirname(os.path.abspath(path))
        self.name = desc.get("name", path)
        self.b2 = float(desc["semi_span"])
        sections = desc["section"]
        self.ys = np.array([float(s["y"]) for s in sections])
        self.chords = np.array([float(s["chord"]) for s in sections])
        self.twists = np.array([float(s.get("twist", 0.0)) for s in sections])
        if any("polar" not in s for s in sections):
            raise SystemExit("every section must name a polar file")
        self.polars = [read_polar(os.path.join(base, s["polar"])) for s in sections]
        self.clmax = np.array([p[:, 1].max() for p in self.polars])
        # area and mean aerodynamic chord, exact for a chord linear between sections
        area = 0.0
        c2 = 0.0
        for k in range(len(self.ys) - 1):
            h = self.ys[k + 1] - self.ys[k]
            c0, c1 = self.chords[k], self.chords[k + 1]
            area += h * (c0 + c1) / 2
            c2 += h * (c0 * c0 + c0 * c1 + c1 * c1) / 3
        self.S = 2 * area
        self.b = 2 * self.b2
        self.AR = self.b ** 2 / self.S
        self.mac = 2 * c2 / self.S

    def stations(self, y):
        """Interval index, blend weight t, chord and twist [deg] at the points y."""
        k = np.clip(np.searchsorted(self.ys, y, side="right") - 1, 0, len(self.ys) - 2)
        t = (y - self.ys[k]) / (self.ys[k + 1] - self.ys[k])
        chord = (1 - t) * self.chords[k] + t * self.chords[k + 1]
        twist = (1 - t) * self.twists[k] + t * self.twists[k + 1]
        return k, t, chord, twist

    def section_data(self, k, t, alpha):
        """Blended cl, dcl/dalpha [1/deg], cd, cm, cl_max and an outside-range flag."""
        out = np.zeros((6, len(alpha)))
        for side, weight in ((0, 1 - t), (1, t)):
            idx = k + side
            for s in np.unique(idx):
                m = idx == s
                p = self.polars[s]
                a = alpha[m]
                i = np.clip(np.searchsorted(p[:, 0], a, side="right") - 1, 0, len(p) - 2)
                h = p[i + 1, 0] - p[i, 0]
                u = (a - p[i, 0]) / h
                w = weight[m]
                for row, c in ((0, 1), (2, 2), (3, 3)):
                    out[row, m] += w * ((1 - u) * p[i, c] + u * p[i + 1, c])
                out[1, m] += w * (p[i + 1, 1] - p[i, 1]) / h
                out[4, m] += w * self.clmax[s]
                # a zero weight does not need the polar (a station at a section)
                outside = (a < p[0, 0]) | (a > p[-1, 0])
                out[5, m] = np.maximum(out[5, m], np.where(w > 0, outside, False))
        return out[0], out[1], out[2], out[3], out[4], out[5] > 0


def _status(outside):
    """The status of a solution whose residual is below the tolerance."""
    return "outside-polar" if outside.any() else "converged"


class Solver:
    def __init__(self, wing, terms):
        self.wing = wing
        self.n = 2 * np.arange(terms) + 1.0
        theta = np.arange(1, terms + 1) * math.pi / (2 * terms)
        self.colloc = self._points(theta)
        # midpoint rule in theta over (0, pi/2]: y = (b/2) cos(theta), dy = (b/2) sin(theta) dtheta
        tq = (np.arange(INTEGRATION_POINTS) + 0.5) * (math.pi / 2) / INTEGRATION_POINTS
        self.quad = self._points(tq)
        self.quad_weight = wing.b2 * np.sin(tq) * (math.pi / 2) / INTEGRATION_POINTS

    def _points(self, theta):
        w = self.wing
        y = w.b2 * np.cos(theta)
        k, t, chord, twist = w.stations(y)
        sin_n = np.sin(np.outer(theta, self.n))
        return {
            "y": y, "k": k, "t": t, "chord": chord, "twist": twist,
            "M": sin_n,                                     # Gamma / (2 b V)
            "D": sin_n * self.n / np.sin(theta)[:, None],   # alpha_i [rad]
        }

    def residual(self, A, alpha):
        p = self.colloc
        ai = p["D"] @ A
        ae = alpha + p["twist"] - ai / DEG
        cl, slope, _, _, _, outside = self.wing.section_data(p["k"], p["t"], ae)
        lift = 4 * self.wing.b / p["chord"] * (p["M"] @ A)
        return lift - cl, slope, outside

    def newton(self, A, alpha):
        p = self.colloc
        scale = 4 * self.wing.b / p["chord"]
        R, slope, outside = self.residual(A, alpha)
        for _ in range(NEWTON_ITERATIONS):
            if np.max(np.abs(R)) < TOLERANCE:
                return A, _status(outside)
            J = scale[:, None] * p["M"] + (slope / DEG)[:, None] * p["D"]
            try:
                step = np.linalg.solve(J, -R)
            except np.linalg.LinAlgError:
                return A, "not-converged"
            f0 = R @ R
            lam = 1.0
            for _ in range(LINE_SEARCH_HALVINGS + 1):
                An = A + lam * step
                Rn, sn, on = self.residual(An, alpha)
                if Rn @ Rn < f0:
                    break
                lam *= 0.5
            else:
                return A, "not-converged"
            A, R, slope, outside = An, Rn, sn, on
        if np.max(np.abs(R)) < TOLERANCE:
            return A, _status(outside)
        return A, "not-converged"

    def fixed_point(self, A, alpha):
        p = self.colloc
        scale = 4 * self.wing.b / p["chord"]
        Minv = np.linalg.inv(scale[:, None] * p["M"])
        for _ in range(FIXED_POINT_ITERATIONS):
            R, _, outside = self.residual(A, alpha)
            if np.max(np.abs(R)) < TOLERANCE:
                return A, _status(outside)
            if not np.all(np.isfinite(R)):
                break
            A = A - FIXED_POINT_DAMPING * (Minv @ R)
        return A, "not-converged"

    def solve(self, A, alpha):
        """The series at alpha from the start A, and the status of the solution."""
        A1, status = self.newton(A.copy(), alpha)
        if status != "not-converged":
            return A1, status
        return self.fixed_point(A.copy(), alpha)

    def coefficients(self, A, alpha):
        w = self.wing
        q = self.quad
        ae = alpha + q["twist"] - (q["D"] @ A) / DEG
        cl, _, cd, cm, clmax, outside = w.section_data(q["k"], q["t"], ae)
        CL = math.pi * w.AR * A[0]
        CDi = math.pi * w.AR * float(self.n @ (A * A))
        CDp = 2 / w.S * float(np.sum(self.quad_weight * q["chord"] * cd))
        CM = 2 / (w.S * w.mac) * float(np.sum(self.quad_weight * q["chord"] ** 2 * cm))
        margin = 1 - cl / clmax
        i = int(np.argmin(margin))
        e = CL * CL / (math.pi * w.AR * CDi) if CDi > 0 and abs(CL) >= 1e-6 else None
        CD = CDi + CDp
        return {"rough": self.roughness(A, alpha),
                "CL": CL, "CDi": CDi, "CDp": CDp, "CD": CD, "CM": CM, "e": e,
                "L_D": CL / CD if CD != 0 else None, "stall_y": float(q["y"][i]),
                "stall_margin": float(margin[i]), "outside": bool(outside.any())}

    def roughness(self, A, alpha):
        """Largest |second difference| [deg] of the effective angle over the collocation points
        inboard of 0.8 b/2 (uniform in theta): a smooth span loading gives hundredths of a
        degree; past the first station's stall the discrete problem also has saw-tooth
        solutions, stations alternating between the rising and the falling side of the
        section lift curve, which show tenths to degrees."""
        p = self.colloc
        ae = alpha + p["twist"] - (p["D"] @ A) / DEG
        ae = ae[p["y"] < 0.8 * self.wing.b2]
        return float(np.max(np.abs(ae[1:-1] - (ae[:-2] + ae[2:]) / 2))) if len(ae) > 2 else 0.0

    def polar(self, alphas):
        order = sorted(range(len(alphas)), key=lambda i: abs(alphas[i]))
        start = order[0]
        results = [None] * len(alphas)
        A0 = np.zeros(len(self.n))
        up = sorted([i for i in range(len(alphas)) if alphas[i] >= alphas[start]],
                    key=lambda i: alphas[i])
        down = sorted([i for i in range(len(alphas)) if alphas[i] < alphas[start]],
                      key=lambda i: -alphas[i])
        # the first angle is reached from 0 deg in steps of at most a degree: near the stall
        # Newton's method from no circulation finds no solution or one far off the polar
        a_first = alphas[start]
        A_ramp = A0
        for s in range(1, int(math.ceil(abs(a_first))) + 1):
            A_try, status = self.solve(A_ramp, a_first * s / math.ceil(abs(a_first)))
            if status != "converged":
                break
            A_ramp = A_try
        else:
            A0 = A_ramp
        first = None
        for branch in (up, down):
            A_prev, a_prev = (first if first is not None else (A0, a_first))
            for i in branch:
                a = alphas[i]
                A, status = self.solve(A_prev, a)
                steps = 2
                while status == "not-converged" and steps <= 16:
                    Ak = A_prev.copy()
                    for s in range(1, steps + 1):
                        Ak, status = self.solve(Ak, a_prev + (a - a_prev) * s / steps)
                        if status != "converged":
                            break
                    A = Ak
                    steps *= 2
                if status == "converged":
                    c = self.coefficients(A, a)
                    # the span integrals' points lie between the collocation points
                    c["status"] = "outside-polar" if c["outside"] else "converged"
                else:
                    c = {"status": status}
                results[i] = c
                if c["status"] == "converged":
                    A_prev, a_prev = A, a
                    if first is None:
                        first = (A, a)
        return results


ROUGH = 0.2  # deg: above it a span loading is saw-toothed (smooth ones gave at most 0.1 at
# 60 stations of wing-polar and 0.02 at 160 terms here, on the wings of docs/wing.md's cross-check)


def span_roughness(folder, alpha, b2):
    """The same measure as Solver.roughness on wing-polar's stations (span_a<ALPHA>.csv)."""
    path = os.path.join(folder, f"span_a{alpha:g}.csv")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        rows = [(float(r["y"]), float(r["alpha_eff"])) for r in csv.DictReader(f)]
    ae = np.array([a for y, a in rows if y < 0.8 * b2])
    return float(np.max(np.abs(ae[1:-1] - (ae[:-2] + ae[2:]) / 2))) if len(ae) > 2 else 0.0


COLUMNS = ["CL", "CDi", "CDp", "CD", "CM", "e", "L_D", "stall_y", "stall_margin"]


def parse_alpha(text):
    out = []
    for item in text.split(","):
        if ":" in item:
            a, b, s = (float(x) for x in item.split(":"))
            n = int(math.floor((b - a) / s + 1e-9))
            out += [round(a + i * s, 10) for i in range(n + 1)]
        else:
            out.append(float(item))
    return out


def write_rows(alphas, results, f):
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["alpha", "status"] + COLUMNS)
    for a, r in zip(alphas, results):
        row = [f"{a:g}", r["status"]]
        for c in COLUMNS:
            v = r.get(c) if r["status"] == "converged" else None
            row.append("" if v is None else f"{v:.8g}")
        w.writerow(row)


def read_wing_polar(path):
    rows = {}
    with open(path) as f:
        for r in csv.DictReader(f):
            rows[float(r["alpha"])] = r
    return rows


def compare(wing, alphas, mine, theirs, out, folder=None, tol=(1.5, 3.0, 3.0)):
    """Prints both side by side; returns a summary (a dict) and the differences beyond the
    tolerances (a list of text lines)."""
    def val(r, c):
        return float(r[c]) if r.get(c) not in ("", None) else None

    ok_me = [i for i in range(len(alphas)) if mine[i]["status"] == "converged"]
    ok_them = [i for i in range(len(alphas))
               if theirs.get(alphas[i], {}).get("status") == "converged"]
    both = [i for i in ok_me if i in ok_them]
    if not both:
        return None, ["no angle converged in both"]
    # each program's CLmax is the largest CL of its own converged angles
    i_me = max(ok_me, key=lambda i: mine[i]["CL"])
    i_them = max(ok_them, key=lambda i: val(theirs[alphas[i]], "CL"))
    cl_me, cl_them = mine[i_me]["CL"], val(theirs[alphas[i_them]], "CL")
    rough_them = {i: span_roughness(folder, alphas[i], wing.b2) if folder else None
                  for i in ok_them}
    smooth_me = [i for i in ok_me if mine[i]["rough"] <= ROUGH]
    smooth_them = [i for i in ok_them if rough_them[i] is not None and rough_them[i] <= ROUGH]

    def smooth_max(cands, cl):
        if not cands:
            return "-"
        i = max(cands, key=cl)
        return f"{cl(i):.4f} ({alphas[i]:g})"
    # the lift and drag are compared up to the smaller of the two angles of CLmax
    top = min(alphas[i_me], alphas[i_them])
    keys = ("CL", "CD", "CDi", "CDp", "CM", "e")
    worst = dict.fromkeys(keys, 0.0)
    worst_at = dict.fromkeys(keys)
    faults = []
    print(f"{'alpha':>6} {'CL wp':>9} {'CL xc':>9} {'dCL%':>7} {'CD wp':>9} {'CD xc':>9} "
          f"{'dCD%':>7} {'CDi%':>7} {'CDp%':>7} {'CM wp':>8} {'CM xc':>8} {'e wp':>7} "
          f"{'e xc':>7} {'y wp':>6} {'y xc':>6} {'rgh wp':>6} {'rgh xc':>6}", file=out)
    for i in both:
        a = alphas[i]
        m, t = mine[i], theirs[a]
        d = {}
        for c in ("CL", "CD", "CDi", "CDp"):
            tv = val(t, c)
            # relative, on a floor of the scale so that a CL or CDp near zero is not divided by it
            ref = max(abs(tv), 0.05) if c == "CL" else max(abs(tv), 1e-4)
            d[c] = 100 * (m[c] - tv) / ref
        d["CM"] = m["CM"] - val(t, "CM")
        te = val(t, "e")
        # e is CL^2/CDi: meaningless where the lift is near zero
        d["e"] = 100 * (m["e"] - te) / te if (te and m["e"] and abs(m["CL"]) > 0.2) else 0.0
        print(f"{a:6.2f} {val(t, 'CL'):9.5f} {m['CL']:9.5f} {d['CL']:7.3f} {val(t, 'CD'):9.6f} "
              f"{m['CD']:9.6f} {d['CD']:7.3f} {d['CDi']:7.3f} {d['CDp']:7.3f} {val(t, 'CM'):8.5f} "
              f"{m['CM']:8.5f} {te or 0:7.4f} {m['e'] or 0:7.4f} {val(t, 'stall_y'):6.3f} "
              f"{m['stall_y']:6.3f} {rough_them[i] if rough_them[i] is not None else -1:6.2f} "
              f"{m['rough']:6.2f}", file=out)
        if a > top + 1e-9:
            continue
        # the largest differences are those of the smooth solutions: where either side is
        # saw-toothed the two may sit on different ones of the several solutions
        smooth = m["rough"] <= ROUGH and (rough_them[i] is None or rough_them[i] <= ROUGH)
        for c in keys:
            if smooth and abs(d[c]) > abs(worst[c]):
                worst[c], worst_at[c] = d[c], a
        if abs(d["CL"]) > tol[0]:
            faults.append(f"alpha {a:g}: CL {m['CL']:.5f} against {val(t, 'CL'):.5f}")
        if abs(d["CD"]) > tol[1]:
            faults.append(f"alpha {a:g}: CD {m['CD']:.6f} against {val(t, 'CD'):.6f}")
    dclmax = 100 * (cl_me - cl_them) / cl_them
    if abs(dclmax) > tol[2]:
        faults.append(f"CLmax {cl_me:.4f} at {alphas[i_me]:g} against {cl_them:.4f} "
                      f"at {alphas[i_them]:g}")
    # stall_y at wing-polar's CLmax, or at the highest common angle below it
    i_y = max((i for i in both if alphas[i] <= alphas[i_them] + 1e-9), key=lambda i: alphas[i])
    y_me, y_them = mine[i_y]["stall_y"] / wing.b2, val(theirs[alphas[i_y]], "stall_y") / wing.b2
    if min(int(4 * y_me), 3) != min(int(4 * y_them), 3):
        faults.append(f"stall_y at {alphas[i_y]:g}: {y_me:.3f} b/2 against {y_them:.3f} b/2")
    summary = {
        "wing": wing.name, "angles": f"{alphas[both[0]]:g}..{top:g}",
        "CLmax wp": f"{cl_them:.4f} ({alphas[i_them]:g})",
        "CLmax xc": f"{cl_me:.4f} ({alphas[i_me]:g})",
        "dCLmax %": f"{dclmax:+.3f}",
        "smooth CLmax wp": smooth_max(smooth_them, lambda i: val(theirs[alphas[i]], "CL")),
        "smooth CLmax xc": smooth_max(smooth_me, lambda i: mine[i]["CL"]),
        **{f"max d{c}" + (" " if c == "CM" else " %"):
           (f"{worst[c]:+.1e}" if c == "CM" else f"{worst[c]:+.3f}") +
           (f" ({worst_at[c]:g})" if worst_at[c] is not None else "") for c in keys},
        "stall_y/(b/2) wp, xc": f"{y_them:.2f}, {y_me:.2f} ({alphas[i_y]:g})",
        "converged only here": [alphas[i] for i in ok_me if i not in ok_them],
        "converged only in wing-polar": [alphas[i] for i in ok_them if i not in ok_me],
    }
    return summary, faults


def main():
    np.seterr(all="ignore")  # a wild Newton or relaxation step is refused by its residual
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("wing")
    ap.add_argument("--alpha", required=True)
    ap.add_argument("--terms", type=int, default=160, help="odd sine terms (160)")
    ap.add_argument("-o", dest="output")
    ap.add_argument("--wing-polar", dest="exe", help="run this wing-polar and compare")
    ap.add_argument("--stations", type=int, default=60)
    ap.add_argument("--folder")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--tolerances", default="1.5,3,3",
                    help="CL, CD, CLmax [%%] for --check (1.5,3,3)")
    args = ap.parse_args()
    wing = Wing(args.wing)
    alphas = parse_alpha(args.alpha)
    results = Solver(wing, args.terms).polar(alphas)
    conv = [i for i, r in enumerate(results) if r["status"] == "converged"]
    summary = f"{wing.name}: S {wing.S:.6g}  AR {wing.AR:.6g}  c_mac {wing.mac:.6g}"
    if conv:
        i = max(conv, key=lambda i: results[i]["CL"])
        summary += f"  CLmax {results[i]['CL']:.5f} at {alphas[i]:g} deg"
    print(summary, file=sys.stderr)
    if args.output:
        with open(args.output, "w") as f:
            write_rows(alphas, results, f)
    elif not args.exe:
        write_rows(alphas, results, sys.stdout)
    if not args.exe:
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        folder = args.folder or tmp
        subprocess.run([args.exe, args.wing, "--alpha", args.alpha, "--stations",
                        str(args.stations), "--threads", "1", "-o", folder, "--force"],
                       check=True, stdout=subprocess.DEVNULL)
        theirs = read_wing_polar(os.path.join(folder, "wing_polar.csv"))
        tol = tuple(float(x) for x in args.tolerances.split(","))
        s, faults = compare(wing, alphas, results, theirs, sys.stdout, folder, tol)
    if s:
        for k, v in s.items():
            print(f"{k}: {v}")
        cells = [str(v) for k, v in s.items() if not k.startswith("conv")]
        print("row: | " + " | ".join(cells) + " |")
    for f in faults:
        print("beyond tolerance:", f)
    return 1 if (args.check and faults) else 0


if __name__ == "__main__":
    sys.exit(main())
