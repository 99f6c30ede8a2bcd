#!/usr/bin/env python3
"""Spanwise lift and circulation of a wing run, drawn headless (Agg).

    span-plots [output_span.dat] [-o span.png]

(the installed command; from the sources, plots/span_plots.py run by a python3
that has matplotlib)

Reads the Tecplot point file written by wing (columns y, theta, circulation
over free-stream speed and root chord, c_l, geometric, effective and induced
angle, at 100 stations of the semi-span) and draws the section lift
coefficient and the circulation (the lift per unit span over the dynamic
pressure and root chord is twice it) against y. The image is 800 x 600 pixels.
"""

import argparse
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZE = (8.0, 6.0)
DPI = 100


def read_span(path):
    """The numeric rows of the ZONE, as lists of floats."""
    rows = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            try:
                rows.append([float(x) for x in fields])
            except ValueError:
                continue  # TITLE, VARIABLES and ZONE lines
    if not rows:
        sys.exit("span_plots: no stations in " + path)
    return rows


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("span_file", nargs="?", default="output_span.dat")
    parser.add_argument("-o", "--out", default="span.png")
    args = parser.parse_args(argv)
    rows = read_span(args.span_file)
    y = [r[0] for r in rows]
    gamma = [r[2] for r in rows]
    cl = [r[3] for r in rows]

    fig, (top, bottom) = plt.subplots(2, 1, figsize=SIZE, dpi=DPI, sharex=True)
    fig.suptitle("Spanwise loading (lifting line)")
    top.plot(y, cl, "-", color="tab:blue")
    top.set_ylabel("section lift coefficient c_l")
    top.grid(True, alpha=0.3)
    bottom.plot(y, gamma, "-", color="tab:green")
    bottom.set_ylabel("circulation \u0393 / (V c_root)")
    bottom.set_xlabel("y [root chords]")
    bottom.grid(True, alpha=0.3)
    top.set_ylim(bottom=0.0 if min(cl) >= 0.0 else None)
    bottom.set_ylim(bottom=0.0 if min(gamma) >= 0.0 else None)
    fig.tight_layout()
    fig.savefig(args.out, dpi=DPI)
    print("wrote", args.out)


if __name__ == "__main__":
    main(sys.argv[1:])
