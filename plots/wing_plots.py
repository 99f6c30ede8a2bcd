#!/usr/bin/env python3
"""Plots of a wing polar written by wing-polar, drawn headless (Agg).

    wing-plots FOLDER [-o IMAGES]

(the installed command; from the sources, plots/wing_plots.py run by a python3 that has
matplotlib)

Reads wing_polar.csv and the span_a<ALPHA>.csv files of FOLDER and draws, 800 x 600
pixels each, into IMAGES (default FOLDER):
  wing_cl_alpha.png    CL against the wing angle; angles that did not converge are
                       crossed on the axis, the line breaks there
  wing_drag_polar.png  CD, CDi and CDp against CL
  wing_ld.png          L/D against the wing angle
  wing_span.png        spanwise section lift cl against the local maximum lift cl_max
                       at up to four converged angles (the one of CLmax among them)
"""

import argparse
import csv
import glob
import math
import os
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZE = (8.0, 6.0)
DPI = 100
SPAN_ANGLES = 4


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else None


def with_gaps(rows, x_key, y_key):
    """x and y of the rows in angle order, None where a row has no value (a break)."""
    xs, ys = [], []
    for row in sorted(rows, key=lambda r: float(r["alpha"])):
        x, y = number(row[x_key]), number(row[y_key])
        xs.append(x if y is not None else None)
        ys.append(y)
    return ([float("nan") if v is None else v for v in xs],
            [float("nan") if v is None else v for v in ys])


def mark_not_converged(axes, rows):
    bad = [float(r["alpha"]) for r in rows if r["status"] != "converged"]
    if bad:
        axes.plot(bad, [0.0] * len(bad), "x", color="tab:red",
                  label="no value (not converged, irregular loading)")
        axes.legend()


def save(fig, out, name):
    fig.tight_layout()
    fig.savefig(os.path.join(out, name), dpi=DPI)
    plt.close(fig)


def cl_alpha(rows, out):
    fig, axes = plt.subplots(figsize=SIZE, dpi=DPI)
    xs, ys = with_gaps(rows, "alpha", "CL")
    axes.plot(xs, ys, "o-", color="tab:blue", label="CL")
    mark_not_converged(axes, rows)
    axes.set_xlabel("wing angle of attack [deg]")
    axes.set_ylabel("CL")
    axes.set_title("Wing lift (nonlinear lifting line)")
    axes.grid(True, alpha=0.3)
    save(fig, out, "wing_cl_alpha.png")


def drag_polar(rows, out):
    fig, axes = plt.subplots(figsize=SIZE, dpi=DPI)
    good = [r for r in rows if r["status"] == "converged"]
    good.sort(key=lambda r: float(r["alpha"]))
    cl = [float(r["CL"]) for r in good]
    for key, style in (("CD", "o-"), ("CDi", "s--"), ("CDp", "^:")):
        axes.plot([float(r[key]) for r in good], cl, style, label=key)
    axes.set_xlabel("drag coefficient")
    axes.set_ylabel("CL")
    axes.set_title("Drag polar: CD = CDi (induced) + CDp (profile)")
    axes.grid(True, alpha=0.3)
    if good:
        axes.legend()
    save(fig, out, "wing_drag_polar.png")


def lift_to_drag(rows, out):
    fig, axes = plt.subplots(figsize=SIZE, dpi=DPI)
    xs, ys = with_gaps(rows, "alpha", "L_D")
    axes.plot(xs, ys, "o-", color="tab:green")
    axes.set_xlabel("wing angle of attack [deg]")
    axes.set_ylabel("L/D")
    axes.set_title("Lift to drag ratio")
    axes.grid(True, alpha=0.3)
    save(fig, out, "wing_ld.png")


def span_angles(rows, folder):
    """Up to SPAN_ANGLES converged angles with a span file, spread over the polar, the
    one of CLmax among them."""
    files = {}
    for path in glob.glob(os.path.join(folder, "span_a*.csv")):
        match = re.fullmatch(r"span_a(-?[0-9.]+)\.csv", os.path.basename(path))
        if match:
            files[float(match.group(1))] = path
    good = sorted((float(r["alpha"]), float(r["CL"])) for r in rows
                  if r["status"] == "converged" and float(r["alpha"]) in files)
    if not good:
        return []
    top = max(good, key=lambda p: p[1])[0]
    step = max(1, len(good) // SPAN_ANGLES)
    chosen = sorted({a for a, _ in good[::step]} | {top}, key=lambda a: abs(a - top))
    return [(a, files[a]) for a in sorted(chosen[:SPAN_ANGLES])]


def span_plot(rows, folder, out):
    fig, axes = plt.subplots(figsize=SIZE, dpi=DPI)
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    drawn = False
    for k, (alpha, path) in enumerate(span_angles(rows, folder)):
        stations = read_rows(path)
        y = [float(s["y"]) for s in stations]
        colour = colours[k % len(colours)]
        axes.plot(y, [float(s["cl"]) for s in stations], "-", color=colour,
                  label="cl at %g deg" % alpha)
        if not drawn:
            axes.plot(y, [float(s["cl_max"]) for s in stations], "k--", label="cl_max")
        drawn = True
    axes.set_xlabel("y (from the root)")
    axes.set_ylabel("section lift coefficient")
    axes.set_title("Spanwise lift against the sections' maximum lift")
    axes.grid(True, alpha=0.3)
    if drawn:
        axes.legend()
    save(fig, out, "wing_span.png")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", help="folder written by wing-polar")
    parser.add_argument("-o", "--out", help="folder for the images (default: FOLDER)")
    args = parser.parse_args(argv)
    out = args.out or args.folder
    path = os.path.join(args.folder, "wing_polar.csv")
    if not os.path.exists(path):
        sys.exit("wing_plots: no wing_polar.csv in " + args.folder)
    os.makedirs(out, exist_ok=True)
    rows = read_rows(path)
    cl_alpha(rows, out)
    drag_polar(rows, out)
    lift_to_drag(rows, out)
    span_plot(rows, args.folder, out)


if __name__ == "__main__":
    main(sys.argv[1:])
