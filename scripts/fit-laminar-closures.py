#!/usr/bin/env python3
"""Fits the refitted laminar closures (coupled/closures.h) to the Falkner-Skan family.

Usage: build/release/similarity/falkner-skan 40 > family.csv
       scripts/fit-laminar-closures.py family.csv

The forms are those of Drela & Giles (1987), with the changes closures.h states; the
break points and other nonlinear constants were chosen on grids (printed below as used),
the linear ones by least squares over H 2.156-30 (beta 2 to the reversed-flow branch at
beta -0.05), with the pinned values (Blasius; Cf = 0 at separation) imposed. Prints the
constants and the largest departures from the family. Needs numpy.
"""

import csv
import sys

import numpy as np

BLASIUS_H, BLASIUS_HS, BLASIUS_CFRE, SEPARATION_H = 2.59110, 1.57258, 0.220524, 4.02923
MAX_H = 30.0


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        rows = [{k: float(v) for k, v in row.items()} for row in csv.DictReader(file)]
    H = np.array([r["H"] for r in rows])
    keep = H <= MAX_H
    H = H[keep]
    Hs = np.array([r["Hs"] for r in rows])[keep]
    cf = np.array([r["cfRe"] for r in rows])[keep]
    diss = np.array([r["diss"] for r in rows])[keep]

    # H*: Hmin + a (h0 - H)^2/H below h0, Hmin + b (H - h0)^2/(H (1 + c (H - h0))) above.
    h0, c = 3.911, 0.0085
    lo = H < h0
    x = (h0 - H[lo]) ** 2 / H[lo]
    xb = (h0 - BLASIUS_H) ** 2 / BLASIUS_H
    a = round(float(np.dot(x - xb, Hs[lo] - BLASIUS_HS) / np.dot(x - xb, x - xb)), 4)
    hmin = BLASIUS_HS - a * xb
    xx = (H[~lo] - h0) ** 2 / (H[~lo] * (1 + c * (H[~lo] - h0)))
    b = round(float(np.dot(xx, Hs[~lo] - hmin) / np.dot(xx, xx)), 5)
    print("H*: h0 %g c %g a %.4f b %.5f Hmin %.6f; largest error below h0 %.4f, above %.4f"
          % (h0, c, a, b, hmin, np.max(abs(hmin + a * x - Hs[lo])),
             np.max(abs(hmin + b * xx - Hs[~lo]))))

    # Re_theta Cf/2: c0 + c1 (h1 - H)^2/(H - q) below h1, c0 (1 - ((H-h1)/(H-h1+r))^2) above.
    h1, q, r = 6.54, 0.70, 7.3
    xs = (h1 - SEPARATION_H) ** 2 / (SEPARATION_H - q)
    c1 = BLASIUS_CFRE / ((h1 - BLASIUS_H) ** 2 / (BLASIUS_H - q) - xs)
    c0 = -c1 * xs
    lo = H < h1
    low = c0 + c1 * (h1 - H[lo]) ** 2 / (H[lo] - q)
    t = (H[~lo] - h1) / (H[~lo] - h1 + r)
    high = c0 * (1 - t * t)
    print("Cf: h1 %g q %g r %g c0 %.6f c1 %.6f; largest error below h1 %.4f, above %.4f"
          % (h1, q, r, c0, c1, np.max(abs(low - cf[lo])), np.max(abs(high - cf[~lo]))))

    # 2 Re_theta CD/H*: d0 + d1 (hd - H)^5.5 below hd, d0 (1 + e u)/(1 + e u + g u^2) above.
    hd, d0, e = 4.055, 0.20615, 0.1040
    d1 = (BLASIUS_CFRE - d0) / (hd - BLASIUS_H) ** 5.5
    lo = H < hd
    low = d0 + d1 * (hd - H[lo]) ** 5.5
    u = H[~lo] - hd
    d = diss[~lo]
    # g by least squares in the relative error of d (1 + e u + g u^2) = d0 (1 + e u).
    w = 1.0 / d
    z = u * u * d
    g = round(float(np.dot(z * w * w, (d0 - d) * (1 + e * u)) / np.dot(z * w * w, z)), 5)
    high = d0 * (1 + e * u) / (1 + e * u + g * u * u)
    print("CD: hd %g d0 %g d1 %.9f e %g g %.5f; largest relative error below hd %.4f, above %.4f"
          % (hd, d0, d1, e, g, np.max(abs(low / diss[lo] - 1)), np.max(abs(high / d - 1))))


if __name__ == "__main__":
    main()
