#!/usr/bin/env python3
"""Polars of the airfoil program side by side with the XFOIL polars of docs/validation.

Usage: scripts/validation-tables.py [--airfoil PATH] [--scratch DIR] [--write FILE]

For every polar of docs/validation/xfoil-naca<digits>-re<Re>.txt the script builds
one deck per natural-transition option (1: Cebeci & Smith, 0: H-Rex) holding the
17 angles of the sweep (-4..12 degrees) as continuation records, runs the built airfoil
program in a folder of its own under the scratch folder, and reads GERAL:

  * the coefficient table of pass 20 (CMC, CL (GAMMA), CDP*100, CLP, CDF*100, CLF,
    CDSY*100), or the "VALORES FINAIS" row with its ITERACAO when the case ended
    early at a turbulent separation before 95 % of the chord, or the message
    "O CALCULO NAO PODE PROSSEGUIR";
  * the boundary-layer records of the last boundary-layer pass of the case: on each
    surface the transition point (the last "LOCALIZACAO APROXIMADA DO PONTO" row;
    a laminar separation writes the same point twice) and a turbulent separation
    ("LOCALIZACAO APROXIMADA : X/C(%) =").

Moment: CMC is about the mid-chord point (x = 50, y = 0), M = sum((x - 50) Fy - y Fx),
counter-clockwise positive with x toward the trailing edge and y up, that is
nose-down positive. Moving the point to the quarter chord adds (50 - 25) * Fy, and
Fy is the normal force CN = CLP cos(alpha) + CDP sin(alpha); turning the sign gives
XFOIL's quarter-chord moment, nose-up positive:
    CM(c/4) = -CMC - 0.25 CN.
On a symmetric profile this is close to 0 at every angle below the stall.

Every report of every run (GERAL, POTEN, CAMLIM, GRAFIC) is scanned for NaN,
infinity and fields of asterisks; each finding is listed after the tables, and the
script exits with status 1 when there is one.

The tables are printed (Markdown); with --write FILE they replace the text between
the lines "<!-- validation-tables:begin -->" and "<!-- validation-tables:end -->"
of FILE instead.
"""

import argparse
import math
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
POLARS = ROOT / "docs" / "validation"
ANGLES = list(range(-4, 13))  # the sweep of the XFOIL polars [deg]; XFOIL misses an angle
                              # where its Newton iteration does not converge
BEGIN = "<!-- validation-tables:begin -->"
END = "<!-- validation-tables:end -->"
OPTIONS = ((1, "C&S"), (0, "H-Rex"))
SWITCHES = "1 1 1 1"  # every report, so that all of them are scanned


# ------------------------------------------------------------------ XFOIL polars

def read_xfoil(path):
    """{alpha: {CL, CD, CDp, CM, Top_Xtr, Bot_Xtr}} of a saved XFOIL polar."""
    rows = {}
    lines = path.read_text(encoding="latin-1").splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip().startswith("------"))
    for line in lines[start + 1:]:
        parts = line.split()
        if len(parts) < 7:
            continue
        alpha, cl, cd, cdp, cm, top, bot = (float(p) for p in parts[:7])
        rows[round(alpha)] = dict(CL=cl, CD=cd, CDp=cdp, CM=cm, Top_Xtr=top, Bot_Xtr=bot)
    return rows


# ------------------------------------------------------------------ runs

def deck(coordinate_file, itrans, reynolds, angles):
    lines = [coordinate_file, SWITCHES, str(itrans), f"{reynolds:.1E}", f"{angles[0]:.1f}"]
    for alpha in angles[1:]:
        lines += ["1", f"{alpha:.1f}"]
    lines += ["0", "0"]
    return "\n".join(lines) + "\n"


def run_case_folder(folder, digits, itrans, reynolds, angles, program):
    folder.mkdir(parents=True, exist_ok=True)
    name = f"naca{digits}.dat"
    # The profile tool next to the program in the same build folder makes the section.
    maker = program.parent.parent / "profile" / "profile"
    subprocess.run([str(maker), "naca", digits, "-o", str(folder / name)],
                   check=True, capture_output=True)
    (folder / "DADOS").write_text(deck(name, itrans, reynolds, angles))
    result = subprocess.run([str(program)], cwd=folder, capture_output=True)
    return result.returncode


# ------------------------------------------------------------------ GERAL

NUMBER = r"(-?\d*\.\d+|\*+)"
TITLE = re.compile(r"ANGULO DE ATAQUE \.+ = +(-?\d+\.\d+) GRAUS")
ITER = re.compile(r"ITERACAO +(\d+)")
ROW = {
    "CMC": re.compile(r"\| CMC , CL \(GAMMA\) \| +" + NUMBER + r" \| +" + NUMBER + r" \|"),
    "CP": re.compile(r"\| INTEGRACAO DE CP \| +" + NUMBER + r" \| +" + NUMBER + r" \|"),
    "CF": re.compile(r"\| FORCA DE ATRITO  \| +" + NUMBER + r" \| +" + NUMBER + r" \|"),
    "SY": re.compile(r"\| SQUIRE - YOUNG   \| +" + NUMBER + r" \|"),
    "FINAL": re.compile(r"\|  VALORES FINAIS  \| +" + NUMBER + r" \| +" + NUMBER + r" \|"),
}
LOCATION = re.compile(r"\| +(\d+) \| +(-?\d+\.\d+) \| LOCALIZACAO APROXIMADA DO PONTO")
TURBULENT_SEPARATION = re.compile(r"LOCALIZACAO APROXIMADA : X/C\(%\) = +(-?\d+\.\d+)")


def number(text):
    return None if "*" in text else float(text)


def surface_records(lines):
    """Transition and separation of one surface from its GERAL lines."""
    transition = None
    for line in lines:
        match = LOCATION.search(line)
        if match:
            transition = float(match.group(2))
    separation = None
    for line in lines:
        match = TURBULENT_SEPARATION.search(line)
        if match:
            separation = float(match.group(1))
    laminar_separation = any("SEPARACAO DE CAMADA LIMITE LAMINAR" in line for line in lines)
    return dict(xtr=transition, xsep=separation, laminar_separation=laminar_separation)


def parse_case(lines, alpha):
    case = dict(alpha=alpha, outcome="complete", iter=20)
    text = "\n".join(lines)
    # The boundary-layer records of the last boundary-layer pass.
    starts = [i for i, line in enumerate(lines) if "CALCULO DE CAMADA LIMITE NO INTRADORSO" in line]
    case["upper"] = case["lower"] = dict(xtr=None, xsep=None, laminar_separation=False)
    if starts:
        tail = lines[starts[-1]:]
        split = next(i for i, line in enumerate(tail) if "CALCULO DE CAMADA LIMITE NO EXTRADORSO" in line)
        end = next((i for i, line in enumerate(tail) if i > split and (
            "CALCULO DE ESCOAMENTO POTENCIAL" in line or "VALORES FINAIS" in line
            or "O CALCULO NAO PODE PROSSEGUIR" in line)), len(tail))
        case["lower"] = surface_records(tail[:split])
        case["upper"] = surface_records(tail[split:end])
    if "O CALCULO NAO PODE PROSSEGUIR" in text:
        case["outcome"] = "failed"
        return case
    final_at = next((i for i, line in enumerate(lines) if "VALORES FINAIS DAS CARACTERISTICAS" in line), None)
    if final_at is not None:
        block = lines[final_at:]
        case["outcome"] = "final"
        case["iter"] = int(next(ITER.search(line).group(1) for line in block if ITER.search(line)))
        match = next(ROW["FINAL"].search(line) for line in block if ROW["FINAL"].search(line))
        case["CDSY"] = _scaled(match.group(1))
        case["CLGAMMA"] = number(match.group(2))
        return case
    table_at = max(i for i, line in enumerate(lines) if ITER.search(line) and "ITERACAO   20" in line)
    block = lines[table_at:]
    values = {}
    for key, pattern in ROW.items():
        match = next((pattern.search(line) for line in block if pattern.search(line)), None)
        if match:
            values[key] = match.groups()
    case["CMC"], case["CLGAMMA"] = number(values["CMC"][0]), number(values["CMC"][1])
    case["CDP"], case["CLP"] = _scaled(values["CP"][0]), number(values["CP"][1])
    case["CDF"], case["CLF"] = _scaled(values["CF"][0]), number(values["CF"][1])
    case["CDSY"] = _scaled(values["SY"][0])
    if None not in (case["CMC"], case["CLP"], case["CDP"]):
        a = math.radians(alpha)
        normal = case["CLP"] * math.cos(a) + case["CDP"] * math.sin(a)
        case["CM"] = -case["CMC"] - 0.25 * normal
    return case


def _scaled(text):
    value = number(text)
    return None if value is None else value / 100.0


def parse_geral(path):
    lines = path.read_text(encoding="latin-1").replace("\r\n", "\n").split("\n")
    starts = [i for i, line in enumerate(lines) if TITLE.search(line)]
    cases = []
    for k, start in enumerate(starts):
        end = starts[k + 1] if k + 1 < len(starts) else len(lines)
        alpha = float(TITLE.search(lines[start]).group(1))
        cases.append(parse_case(lines[start:end], alpha))
    return cases


# ------------------------------------------------------------------ report scan

BAD = [
    ("NaN", re.compile(r"(?i)(?<![A-Z])nan(?![A-Z])")),
    ("infinity", re.compile(r"(?i)(?<![A-Z])inf(inity)?(?![A-Z])")),
    ("asterisks", re.compile(r"\*{2,}")),
]


def scan_reports(folder, label):
    findings = []
    for name in ("GERAL", "POTEN", "CAMLIM", "GRAFIC"):
        path = folder / name
        if not path.exists():
            findings.append(f"{label}: {name} missing")
            continue
        alpha = None
        for number_, line in enumerate(path.read_text(encoding="latin-1").split("\r\n"), 1):
            match = TITLE.search(line)
            if match:
                alpha = match.group(1)
            for what, pattern in BAD:
                if pattern.search(line):
                    where = f", case {alpha} deg" if alpha and name == "GERAL" else ""
                    findings.append(f"{label}: {name} line {number_}{where}: {what}: `{line.strip()}`")
    return findings


# ------------------------------------------------------------------ tables

def fixed(value, digits):
    """value with the given decimals; a value that rounds to zero prints without sign."""
    text = f"{value:.{digits}f}"
    return text[1:] if text.startswith("-") and float(text) == 0.0 else text


def fmt(value, digits):
    return "—" if value is None else fixed(value, digits)


def lift_cell(case, key):
    if case is None or case["outcome"] == "failed":
        return "stop"
    if case["outcome"] == "final":
        return f"{fmt(case['CLGAMMA'], 3)} F{case['iter']}" if key == "CLGAMMA" else "—"
    return fmt(case.get(key), 3)


def xfoil_cell(row, key, digits):
    """XFOIL's value, or "n.c." where its polar has no converged point."""
    return "n.c." if row is None else fixed(row[key], digits)


def moment_cell(case):
    return "—" if case is None or "CM" not in case else fixed(case["CM"], 4)


def drag_cell(case):
    if case is None or case["outcome"] == "failed":
        return "stop"
    text = fmt(case["CDSY"], 5)
    return f"{text} F{case['iter']}" if case["outcome"] == "final" else text


def transition_cell(case, surface):
    if case is None or (case["outcome"] == "failed" and case[surface]["xtr"] is None):
        return "—"
    record = case[surface]
    text = "1.000" if record["xtr"] is None else f"{record['xtr'] / 100:.3f}"
    if record["laminar_separation"]:
        text += " L"
    if record["xsep"] is not None:
        text += f" s{record['xsep'] / 100:.2f}"
    return text


def table(title, header, rows):
    out = [f"#### {title}", "", "| " + " | ".join(header) + " |",
           "|" + "|".join("---:" for _ in header) + "|"]
    out += ["| " + " | ".join(row) + " |" for row in rows]
    return out + [""]


def polar_tables(digits, reynolds, xfoil, ours):
    by = {itrans: {round(c["alpha"]): c for c in cases} for itrans, cases in ours.items()}
    label = f"NACA {digits}, Re = {reynolds:.0e}".replace("e+0", "×10^")
    lift = []
    drag = []
    for alpha in ANGLES:
        x = xfoil.get(alpha)
        cs, hr = by[1].get(alpha), by[0].get(alpha)
        lift.append([f"{alpha:d}", xfoil_cell(x, "CL", 3),
                     lift_cell(cs, "CLGAMMA"), lift_cell(cs, "CLP"),
                     lift_cell(hr, "CLGAMMA"), lift_cell(hr, "CLP"),
                     xfoil_cell(x, "CM", 4), moment_cell(cs), moment_cell(hr)])
        drag.append([f"{alpha:d}", xfoil_cell(x, "CD", 5), drag_cell(cs), drag_cell(hr),
                     xfoil_cell(x, "Top_Xtr", 3), transition_cell(cs, "upper"),
                     transition_cell(hr, "upper"), xfoil_cell(x, "Bot_Xtr", 3),
                     transition_cell(cs, "lower"), transition_cell(hr, "lower")])
    out = table(f"{label}: lift and quarter-chord moment",
                ["α [deg]", "XFOIL CL", "CL(Γ) C&S", "CL(p) C&S", "CL(Γ) H-Rex", "CL(p) H-Rex",
                 "XFOIL CM", "CM C&S", "CM H-Rex"], lift)
    out += table(f"{label}: drag and transition (x/c)",
                 ["α [deg]", "XFOIL CD", "CD(SY) C&S", "CD(SY) H-Rex",
                  "XFOIL xtr upper", "upper C&S", "upper H-Rex",
                  "XFOIL xtr lower", "lower C&S", "lower H-Rex"], drag)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--airfoil", default=str(ROOT / "build" / "release" / "airfoil" / "airfoil"),
                        help="the built airfoil program")
    parser.add_argument("--scratch", default="/tmp/airfoil-validation",
                        help="folder for the decks and reports (one sub-folder per run)")
    parser.add_argument("--write", help="Markdown file whose marked section receives the tables")
    args = parser.parse_args()
    program = pathlib.Path(args.airfoil).resolve()
    scratch = pathlib.Path(args.scratch)

    out = []
    findings = []
    for path in sorted(POLARS.glob("xfoil-naca*-re*.txt")):
        match = re.match(r"xfoil-naca(\d{4})-re(\d+e\d+)\.txt", path.name)
        digits, reynolds = match.group(1), float(match.group(2))
        xfoil = read_xfoil(path)
        ours = {}
        for itrans, option in OPTIONS:
            folder = scratch / f"naca{digits}-re{match.group(2)}-itrans{itrans}"
            status = run_case_folder(folder, digits, itrans, reynolds, ANGLES, program)
            label = f"NACA {digits} Re {match.group(2)} ITRANS {itrans}"
            if status != 0:
                findings.append(f"{label}: the program ended with status {status}")
            ours[itrans] = parse_geral(folder / "GERAL")
            done = {round(c["alpha"]) for c in ours[itrans]}
            missing = [a for a in ANGLES if a not in done]
            if missing:
                findings.append(f"{label}: no case for α = {missing}")
            findings += scan_reports(folder, label)
        out += polar_tables(digits, reynolds, xfoil, ours)

    out += ["#### Scan of the reports", ""]
    if findings:
        out += [f"- {finding}" for finding in findings]
    else:
        out += ["Every angle of every run completed or ended with the program's own message; "
                "no report holds NaN, infinity or a field of asterisks."]
    text = "\n".join(out) + "\n"
    if args.write:
        target = pathlib.Path(args.write)
        document = target.read_text()
        head, rest = document.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        target.write_text(head + BEGIN + "\n\n" + text + "\n" + END + tail)
    else:
        sys.stdout.write(text)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
