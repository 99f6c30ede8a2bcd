#!/usr/bin/env python3
"""Plots of a polar written by the polar tool, drawn headless (Agg).

    polar-plots FOLDER [-o OUT]

(the installed command; from the sources, plots/polar_plots.py run by a python3
that has matplotlib)

From FOLDER/polar.csv: cl_alpha.png (CLGAMMA and CLP against the angle),
drag_polar.png (CLGAMMA against CDSY), cm_alpha.png (quarter-chord moment, nose
up positive). From every cp_*.csv: the -CP distribution of that angle with the
stagnation, transition, laminar-separation and turbulent-separation points
marked. From every bl_*.csv: the displacement and momentum thicknesses, the
shape factor and the skin friction (log scale, positive values) along each
surface. Points that ended with turbulent separation (final values) are ringed;
points without values are left out, and the lines break there and where angles
of the regular step are missing, instead of joining across. Images are
800 x 600 pixels.

A polar of the coupled method (polar --method coupled: a "method" column reading
"coupled") gets the same images from its own columns: CL, CD and CM of the
converged points (lines break at the angles that did not converge, which are
marked along the bottom), xtr_alpha.png (transition x/c of both surfaces), -Cp
of every cp_*.csv with the transition points, and for every bl_*.csv the
displacement and momentum thicknesses, H and Cf (linear: negative where the
flow separates) along both surfaces and the wake (x/c beyond 1). A polar of a
deflected flap (polar --flap: columns CH, flap_x, flap_y, flap_deg) also gets
ch_alpha.png (the hinge moment, trailing edge up positive), and its -Cp images
mark the hinge. A target-lift polar (polar --cl) is drawn in the order of its lifts,
a target without values breaking the lines; a fixed-loading polar (polar
--re-sqrt-cl) has a line for each Re*sqrt(CL).
"""

import argparse
import csv
import glob
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZE = (8.0, 6.0)  # inches, at DPI: 800 x 600 pixels
DPI = 100
STAGNATION_CF = 1e29  # the program writes CF = 1e30 at the stagnation point
SURFACES = (("upper", "EXTRADORSO (upper)", "tab:blue"),
            ("lower", "INTRADORSO (lower)", "tab:red"))


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def number(row, key):
    text = row.get(key, "")
    return float(text) if text not in ("", None) else None


def save(fig, path):
    fig.savefig(path, dpi=DPI)
    plt.close(fig)
    print("wrote", path)


def save_beside(fig, path, out):
    """Saves the image of a distribution file (cp_*.csv, bl_*.csv) under its name, .png."""
    save(fig, os.path.join(out, os.path.basename(path)[:-4] + ".png"))


def legend(ax, title=None):
    """The legend of `ax`, when it has labelled lines (a polar of which no point has
    values has none, and matplotlib would warn of an empty legend)."""
    if ax.get_legend_handles_labels()[0]:
        ax.legend(title=title, fontsize="small")


def status_note(ax, text):
    """A point's status in the lower right corner, then the legend."""
    ax.text(0.99, 0.02, text, transform=ax.transAxes, ha="right", fontsize="small")
    legend(ax)


def new_figure(title):
    fig, ax = plt.subplots(figsize=SIZE, dpi=DPI)
    ax.set_title(title)
    ax.grid(True, alpha=0.3)
    return fig, ax


def group_key(rows):
    """The column that names a polar's groups: RE, or for a fixed-loading polar
    (Re*sqrt(CL) held, each point at its own RE) RE_sqrt_CL."""
    return "RE_sqrt_CL" if rows and rows[0].get("RE_sqrt_CL") else "RE"


def groups_by_reynolds(rows):
    key = group_key(rows)
    groups = {}
    for row in rows:
        groups.setdefault(row[key], []).append(row)
    return sorted(groups.items(), key=lambda item: float(item[0]))


def is_target_lift(rows):
    """A polar of target lifts (polar --cl): its rows are in the order of the lifts asked
    for, and a target without values has no angle."""
    return bool(rows) and bool(rows[0].get("CL_target"))


# Statuses of points with values: classic (completed, separated) and coupled (converged).
VALUED = ("completed", "separated", "converged")


def with_values(rows):
    return [r for r in rows if r["status"] in VALUED]


def angle_step(angles):
    """The regular step of a list of angles: the commonest spacing."""
    gaps = [round(b - a, 6) for a, b in zip(angles, angles[1:]) if b > a]
    return max(set(gaps), key=gaps.count) if gaps else None


def with_gaps(rows, x_key, y_key):
    """xs and ys in angle order, NaN (a break in the line) at every point
    without a value and between angles further apart than 1.5 steps."""
    if is_target_lift(rows):
        # In the order of the target lifts; a target without values breaks the line.
        rows = sorted(rows, key=lambda r: float(r["CL_target"]))
        xs = [number(r, x_key) if r["status"] in VALUED else None for r in rows]
        ys = [number(r, y_key) if r["status"] in VALUED else None for r in rows]
        return ([math.nan if x is None or y is None else x for x, y in zip(xs, ys)],
                [math.nan if x is None or y is None else y for x, y in zip(xs, ys)])
    rows = sorted(rows, key=lambda r: float(r["ALFA"]))
    step = angle_step([float(r["ALFA"]) for r in rows])
    xs, ys = [], []
    previous = None
    for r in rows:
        alfa = float(r["ALFA"])
        x, y = number(r, x_key), number(r, y_key)
        if previous is not None and step and alfa - previous > 1.5 * step:
            xs.append(math.nan)
            ys.append(math.nan)
        previous = alfa
        if r["status"] not in VALUED or None in (x, y):
            x = y = math.nan
        xs.append(x)
        ys.append(y)
    return xs, ys


def plot_series(ax, rows, x_key, y_key, label, style="-", color=None):
    """A line through the points with values, broken where values or angles
    are missing; separated points open."""
    xs, ys = with_gaps(rows, x_key, y_key)
    if all(math.isnan(y) for y in ys):
        return None
    line, = ax.plot(xs, ys, style, color=color, label=label, marker="o",
                    markersize=4)
    rows = [r for r in with_values(rows)
            if number(r, x_key) is not None and number(r, y_key) is not None]
    sep = [r for r in rows if r["status"] == "separated"]
    if sep:
        ax.plot([number(r, x_key) for r in sep],
                [number(r, y_key) for r in sep],
                "o", markersize=8, markerfacecolor="none",
                color=line.get_color())
    return line


def reynolds_label(re_text, fixed_loading=False):
    return ("Re*sqrt(CL) = {:,.0f}" if fixed_loading else "Re = {:,.0f}").format(
        float(re_text))


def polar_plots(rows, out, profile):
    groups = groups_by_reynolds(rows)
    note = "ringed: turbulent separation, final values"

    fig, ax = new_figure(profile + ": lift against angle of attack")
    for re_text, group in groups:
        line = plot_series(ax, group, "ALFA", "CLGAMMA",
                           reynolds_label(re_text) + ", CLGAMMA (circulation)")
        if line is not None:
            plot_series(ax, group, "ALFA", "CLP",
                        reynolds_label(re_text) + ", CLP (pressures)", "--",
                        line.get_color())
    ax.set_xlabel("angle of attack [deg]")
    ax.set_ylabel("lift coefficient")
    legend(ax, note)
    save(fig, os.path.join(out, "cl_alpha.png"))

    fig, ax = new_figure(profile + ": drag polar")
    for re_text, group in groups:
        plot_series(ax, group, "CDSY", "CLGAMMA", reynolds_label(re_text))
    ax.set_xlabel("drag coefficient CDSY (Squire-Young)")
    ax.set_ylabel("lift coefficient CLGAMMA")
    legend(ax, note)
    save(fig, os.path.join(out, "drag_polar.png"))

    fig, ax = new_figure(profile + ": pitching moment about the quarter chord")
    for re_text, group in groups:
        plot_series(ax, group, "ALFA", "CM_QC", reynolds_label(re_text))
    ax.axhline(0.0, color="black", linewidth=0.8)
    ax.set_xlabel("angle of attack [deg]")
    ax.set_ylabel("CM (c/4, nose up positive)")
    legend(ax, note)
    save(fig, os.path.join(out, "cm_alpha.png"))


def matching_point(rows, re_text, alfa_text):
    for row in rows:
        if row["RE"] == re_text and row["ALFA"] == alfa_text:
            return row
    return None


def interpolate(xs, ys, x):
    """y at x on the polyline (xs ascending or descending)."""
    pairs = sorted(zip(xs, ys))
    for (x0, y0), (x1, y1) in zip(pairs, pairs[1:]):
        if x0 <= x <= x1:
            return y0 if x1 == x0 else y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return pairs[0][1] if x < pairs[0][0] else pairs[-1][1]


def title_of(profile, rows):
    return "{}, {}, alpha = {} deg".format(
        profile, reynolds_label(rows[0]["RE"]), rows[0]["ALFA"])


def pressure_plot(path, points, profile, out):
    rows = read_rows(path)
    if not rows:
        return
    point = matching_point(points, rows[0]["RE"], rows[0]["ALFA"])
    fig, ax = new_figure(title_of(profile, rows) + ": -CP")
    for surface, label, color in SURFACES:
        part = [r for r in rows if r["surface"] == surface]
        xs = [float(r["XCP"]) / 100.0 for r in part]
        ys = [-float(r["CP"]) for r in part]
        ax.plot(xs, ys, "-", color=color, label=label)
        if point is None or point["status"] not in ("completed", "separated"):
            continue
        key = "UPPER" if surface == "upper" else "LOWER"
        # Laminar separation is where transition is then assumed: an open
        # diamond round the transition square. Turbulent separation drawn last
        # and larger: it may lie at the other surface's transition point near
        # the trailing edge.
        for column, marker, size, name, zorder in (
                ("XTR_", "s", 9, "transition", 4),
                ("XLSEP_", "D", 14, "laminar separation", 5),
                ("XSEP_", "X", 13, "turbulent separation", 6)):
            x = number(point, column + key)
            if x:
                hollow = column == "XLSEP_"
                ax.plot([x / 100.0], [interpolate(xs, ys, x / 100.0)], marker,
                        color=color, markersize=size,
                        markerfacecolor="none" if hollow else color,
                        markeredgecolor=color if hollow else "black",
                        markeredgewidth=2 if hollow else 1, zorder=zorder,
                        label="{} ({})".format(name, surface))
    if point is not None and number(point, "XSTAG") is not None:
        ax.plot([number(point, "XSTAG") / 100.0], [-1.0], "o", color="black",
                label="stagnation point")
    ax.set_xlabel("x/c")
    ax.set_ylabel("-CP")
    status_note(ax, "" if point is None else
                "status: {}, ITER {}".format(point["status"], point["ITER"]))
    save_beside(fig, path, out)


def boundary_layer_plot(path, profile, out):
    rows = read_rows(path)
    if not rows:
        print("no boundary-layer stations in", path,
              "(the case ended before pass 19)")
        return
    fig, axes = plt.subplots(2, 2, figsize=SIZE, dpi=DPI, sharex=True)
    fig.suptitle(title_of(profile, rows) + ": boundary layer (pass 19)")
    panels = ((axes[0][0], "DSTAR", "displacement thickness [% chord]"),
              (axes[0][1], "TETA", "momentum thickness [% chord]"),
              (axes[1][0], "H", "shape factor H"),
              (axes[1][1], "CF", "skin friction CF"))
    for ax, key, label in panels:
        for surface, name, color in SURFACES:
            part = [r for r in rows if r["surface"] == surface]
            if key == "CF":
                part = [r for r in part
                        if 0.0 < float(r["CF"]) < STAGNATION_CF]
            ax.plot([float(r["XC"]) / 100.0 for r in part],
                    [float(r[key]) for r in part], "-", color=color,
                    label=name, marker=".", markersize=3)
        ax.set_ylabel(label, fontsize="small")
        ax.grid(True, alpha=0.3)
        if key == "CF":
            # laminar CF near the stagnation point is large
            ax.set_yscale("log")
    for ax in axes[1]:
        ax.set_xlabel("x/c")
    legend(axes[0][0])
    fig.tight_layout()
    save_beside(fig, path, out)


# --- the coupled method -------------------------------------------------------------

COUPLED_SURFACES = (("upper", "upper surface", "tab:blue"),
                    ("lower", "lower surface", "tab:red"),
                    ("wake", "wake", "tab:green"))


def is_coupled(points):
    return bool(points) and points[0].get("method") == "coupled"


def mark_not_converged(ax, rows, color, label=None):
    """Angles without values, as crosses along the bottom of the axes (labelled `label`
    when the series has no line of its own); True if any."""
    missing = [number(r, "ALFA") for r in rows
               if r["status"] not in ("converged", "interrupted")
               and number(r, "ALFA") is not None]
    if missing:
        ax.plot(missing, [0.02] * len(missing), "x", color=color, label=label,
                transform=ax.get_xaxis_transform(), markersize=7)
    return bool(missing)


def coupled_polar_plots(rows, out, profile):
    groups = groups_by_reynolds(rows)
    fixed = group_key(rows) == "RE_sqrt_CL"
    note = "x along the bottom: not converged"
    for name, x_key, y_key, title, xlabel, ylabel in (
            ("cl_alpha.png", "ALFA", "CL", "lift against angle of attack",
             "angle of attack [deg]", "CL (pressure integral)"),
            ("drag_polar.png", "CD", "CL", "drag polar",
             "CD (Squire-Young at the wake's end)", "CL"),
            ("cm_alpha.png", "ALFA", "CM", "pitching moment about the quarter chord",
             "angle of attack [deg]", "CM (c/4, nose up positive)")):
        fig, ax = new_figure(profile + ", coupled method: " + title)
        marked = False
        for re_text, group in groups:
            line = plot_series(ax, group, x_key, y_key, reynolds_label(re_text, fixed))
            if x_key == "ALFA":
                marked |= mark_not_converged(
                    ax, group, None if line is None else line.get_color(),
                    reynolds_label(re_text, fixed) if line is None else None)
        if name == "cm_alpha.png":
            ax.axhline(0.0, color="black", linewidth=0.8)
        ax.set_xlabel(xlabel)
        ax.set_ylabel(ylabel)
        legend(ax, note if marked else None)
        save(fig, os.path.join(out, name))

    if any(number(r, "CH") is not None for r in rows):
        fig, ax = new_figure(profile + ", coupled method: flap hinge moment")
        for re_text, group in groups:
            plot_series(ax, group, "ALFA", "CH", reynolds_label(re_text, fixed))
        ax.axhline(0.0, color="black", linewidth=0.8)
        ax.set_xlabel("angle of attack [deg]")
        ax.set_ylabel("CH (per flap chord squared, trailing edge up positive)")
        legend(ax)
        save(fig, os.path.join(out, "ch_alpha.png"))

    fig, ax = new_figure(profile + ", coupled method: transition")
    for re_text, group in groups:
        line = plot_series(ax, group, "ALFA", "xtr_upper",
                              reynolds_label(re_text, fixed) + ", upper")
        if line is not None:
            plot_series(ax, group, "ALFA", "xtr_lower",
                           reynolds_label(re_text, fixed) + ", lower", "--", line.get_color())
    ax.set_xlabel("angle of attack [deg]")
    ax.set_ylabel("transition x/c (1: laminar to the trailing edge)")
    legend(ax)
    save(fig, os.path.join(out, "xtr_alpha.png"))


def coupled_pressure_plot(path, points, profile, out):
    rows = read_rows(path)
    if not rows:
        return
    point = matching_point(points, rows[0]["RE"], rows[0]["ALFA"])
    fig, ax = new_figure(title_of(profile, rows) + ", coupled method: -Cp")
    for surface, label, color in COUPLED_SURFACES[:2]:
        part = [r for r in rows if r["surface"] == surface]
        xs = [float(r["x"]) for r in part]
        ys = [-float(r["Cp"]) for r in part]
        ax.plot(xs, ys, "-", color=color, label=label)
        x = number(point, "xtr_" + surface) if point is not None else None
        if x is not None and x < 1.0 and xs:
            ax.plot([x], [interpolate(xs, ys, x)], "s", color=color, markersize=9,
                    markeredgecolor="black", zorder=4, label="transition (%s)" % surface)
    hinge = number(point, "flap_x") if point is not None else None
    if hinge is not None:
        ax.axvline(hinge, color="gray", linestyle=":", linewidth=1.2,
                   label="flap hinge, x/c {:.3g}, {:+.3g} deg".format(
                       hinge, number(point, "flap_deg")))
    ax.set_xlabel("x/c")
    ax.set_ylabel("-Cp")
    status_note(ax, "" if point is None else
                "status: {}, {} iterations".format(point["status"], point["iterations"]))
    save_beside(fig, path, out)


CF_AXIS_FROM = 0.05  # [x/c] see coupled_boundary_layer_plot


def coupled_boundary_layer_plot(path, profile, out):
    rows = read_rows(path)
    if not rows:
        return
    fig, axes = plt.subplots(2, 2, figsize=SIZE, dpi=DPI, sharex=True)
    fig.suptitle(title_of(profile, rows) + ": boundary layer and wake")
    panels = ((axes[0][0], "dstar", "displacement thickness [chord]"),
              (axes[0][1], "theta", "momentum thickness [chord]"),
              (axes[1][0], "H", "shape factor H"),
              (axes[1][1], "Cf", "skin friction Cf"))
    for ax, key, label in panels:
        shown = []
        for surface, name, color in COUPLED_SURFACES:
            if key == "Cf" and surface == "wake":
                continue  # no wall
            part = [r for r in rows if r["surface"] == surface]
            xs = [float(r["x"]) for r in part]
            ys = [float(r[key]) for r in part]
            ax.plot(xs, ys, "-", color=color, label=name, marker=".", markersize=3)
            # Cf is on the local dynamic pressure, which vanishes at the stagnation
            # point: the axis is set by the stations aft of the nose.
            shown += [y for x, y in zip(xs, ys) if key != "Cf" or x >= CF_AXIS_FROM]
        ax.set_ylabel(label, fontsize="small")
        ax.grid(True, alpha=0.3)
        if key == "Cf":
            ax.axhline(0.0, color="black", linewidth=0.8)
        # The axis spans the 1st to 99th percentile: a station next to the stagnation
        # point (where the layer starts) does not flatten the rest.
        shown.sort()
        if len(shown) > 10:
            low = shown[len(shown) // 100]
            high = shown[-1 - len(shown) // 100]
            margin = 0.1 * (high - low) or 1e-6
            ax.set_ylim(min(low - margin, 0.0) if key != "Cf" else low - margin,
                        high + margin)
    axes[0][1].axvline(1.0, color="gray", linewidth=0.8)
    for ax in axes[1]:
        ax.set_xlabel("x/c (wake beyond 1)")
    legend(axes[0][0])
    fig.tight_layout()
    save_beside(fig, path, out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", help="folder written by the polar tool")
    parser.add_argument("-o", "--out", help="folder for the images "
                        "(default: the polar folder)")
    args = parser.parse_args(argv)
    out = args.out or args.folder
    os.makedirs(out, exist_ok=True)
    polar_path = os.path.join(args.folder, "polar.csv")
    if not os.path.exists(polar_path):
        sys.exit("polar_plots: no polar.csv in " + args.folder)
    points = read_rows(polar_path)
    profile = points[0]["profile"] if points else "profile"
    if is_coupled(points):
        coupled_polar_plots(points, out, profile)
        for path in sorted(glob.glob(os.path.join(args.folder, "cp_*.csv"))):
            coupled_pressure_plot(path, points, profile, out)
        for path in sorted(glob.glob(os.path.join(args.folder, "bl_*.csv"))):
            coupled_boundary_layer_plot(path, profile, out)
        return
    polar_plots(points, out, profile)
    for path in sorted(glob.glob(os.path.join(args.folder, "cp_*.csv"))):
        pressure_plot(path, points, profile, out)
    for path in sorted(glob.glob(os.path.join(args.folder, "bl_*.csv"))):
        boundary_layer_plot(path, profile, out)


if __name__ == "__main__":
    main(sys.argv[1:])
