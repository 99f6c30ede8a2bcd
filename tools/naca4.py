#!/usr/bin/env python3
"""Coordinate file of a NACA 4-digit profile, in the airfoil program's format.

Usage: tools/naca4.py DIGITS [--intervals N] [--name TEXT] > FILE

The profile follows the NACA 4-digit formulas (Abbott & von Doenhoff, "Theory of
Wing Sections", section 6.4):
  thickness  yt = 5 t (0.2969 sqrt(x) - 0.1260 x - 0.3516 x^2 + 0.2843 x^3 - 0.1015 x^4)
  camber     yc = m / p^2 (2 p x - x^2)                 for x <= p
             yc = m / (1 - p)^2 (1 - 2 p + 2 p x - x^2) for x >  p
  surfaces   the thickness laid off normal to the camber line:
             upper (x - yt sin th, yc + yt cos th), lower (x + yt sin th, yc - yt cos th)
with x in chords. The camber-line stations are cosine spaced,
x_i = (1 - cos(pi i / N)) / 2, i = 0..N, so the points crowd at both ends.

Frame of the file: the point of smallest abscissa becomes the leading edge at
exactly (0, 0); the profile is turned about it so that the mid-point of the
trailing edge lies on the x axis, and scaled so that the chord is 100 (per cent of
chord). The open trailing edge of the formulas then has its two points within
0.01 % of chord of x = 100; both are set to x = 100 exactly, so that the node
placement meets no abscissa beyond the last point of either surface.

Order of the points: the lower surface (INTRADORSO) from its trailing edge to the
leading edge, then the upper surface (EXTRADORSO) from the point after the leading
edge to its trailing edge. The script checks what the node placement relies on
(leading edge the strict minimum of x, abscissae growing strictly away from the
nose along each surface, 3..51 points per surface, at most 101 in all) and fails
otherwise.

File format: line 1 the number of points NIN; then the NIN abscissae, several per
line; then the NIN ordinates, starting on a new line; then the profile name.
"""

import argparse
import math
import sys

PER_LINE = 8
MAX_POINTS = 101
MAX_PER_SURFACE = 51


def naca4_points(digits, intervals):
    m = int(digits[0]) / 100.0
    p = int(digits[1]) / 10.0
    t = int(digits[2:4]) / 100.0
    upper, lower = [], []
    for i in range(intervals + 1):
        x = 0.5 * (1.0 - math.cos(math.pi * i / intervals))
        yt = 5.0 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x**2
                        + 0.2843 * x**3 - 0.1015 * x**4)
        if m == 0.0 or p == 0.0:
            yc, slope = 0.0, 0.0
        elif x <= p:
            yc = m / p**2 * (2.0 * p * x - x * x)
            slope = 2.0 * m / p**2 * (p - x)
        else:
            yc = m / (1.0 - p)**2 * (1.0 - 2.0 * p + 2.0 * p * x - x * x)
            slope = 2.0 * m / (1.0 - p)**2 * (p - x)
        th = math.atan(slope)
        upper.append((x - yt * math.sin(th), yc + yt * math.cos(th)))
        lower.append((x + yt * math.sin(th), yc - yt * math.cos(th)))
    # Around the contour: lower trailing edge -> nose (station 0 once) -> upper trailing edge.
    return list(reversed(lower)) + upper[1:]


def to_file_frame(points):
    """Leading edge at (0, 0), trailing-edge mid-point on the x axis at 100."""
    ile = min(range(len(points)), key=lambda i: (points[i][0], i))
    x0, y0 = points[ile]
    te = ((points[0][0] + points[-1][0]) / 2.0 - x0, (points[0][1] + points[-1][1]) / 2.0 - y0)
    chord = math.hypot(*te)
    c, s = te[0] / chord, te[1] / chord
    scale = 100.0 / chord
    out = []
    for x, y in points:
        dx, dy = x - x0, y - y0
        out.append([scale * (c * dx + s * dy), scale * (-s * dx + c * dy)])
    out[ile] = [0.0, 0.0]
    out[0][0] = 100.0
    out[-1][0] = 100.0
    # The values as the file holds them (five decimals), so that the checks below
    # see what the program will read.
    out = [[round(v, 5) + 0.0 for v in point] for point in out]
    return out, ile


def check(points, ile, digits):
    n = len(points)
    problems = []
    if n > MAX_POINTS:
        problems.append(f"{n} points, more than {MAX_POINTS}")
    lower_knots, upper_knots = ile, n - 1 - ile
    for count, side in ((lower_knots, "lower"), (upper_knots, "upper")):
        if not 3 <= count <= MAX_PER_SURFACE:
            problems.append(f"{count} points on the {side} surface")
    xs = [p[0] for p in points]
    if any(x <= xs[ile] for i, x in enumerate(xs) if i != ile):
        problems.append("the leading edge is not the strict minimum of x")
    if any(xs[i] <= xs[i + 1] for i in range(ile - 1)):
        problems.append("lower-surface abscissae do not grow away from the nose")
    if any(xs[i + 1] <= xs[i] for i in range(ile + 1, n - 1)):
        problems.append("upper-surface abscissae do not grow away from the nose")
    if problems:
        sys.exit(f"naca4.py: NACA {digits}: " + "; ".join(problems))


def write_values(out, values):
    for start in range(0, len(values), PER_LINE):
        out.write(" ".join(f"{v:10.5f}" for v in values[start:start + PER_LINE]) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("digits", help="four digits, e.g. 0012 or 2412")
    parser.add_argument("--intervals", type=int, default=40,
                        help="camber-line intervals N (N + 1 points per surface, shared nose)")
    parser.add_argument("--name", help="profile name (at most 20 characters)")
    args = parser.parse_args()
    if len(args.digits) != 4 or not args.digits.isdigit():
        sys.exit("naca4.py: give four digits, e.g. 2412")
    name = args.name or f"NACA {args.digits}"
    if len(name) > 20:
        sys.exit("naca4.py: the profile name holds more than 20 characters")

    points, ile = to_file_frame(naca4_points(args.digits, args.intervals))
    check(points, ile, args.digits)
    out = sys.stdout
    out.write(f"{len(points)}\n")
    write_values(out, [p[0] for p in points])
    write_values(out, [p[1] for p in points])
    out.write(name + "\n")


if __name__ == "__main__":
    main()
