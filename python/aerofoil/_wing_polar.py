"""The polar of a wing from its sections' polars, as the wing-polar command computes it.

The description is a wing file (TOML) or a dict of the same keys; a dict is written as
the file's text and read by the same C++ reader, so it is refused exactly as the file
would be. The DataFrame is wing_polar.csv read back with round-trip floats.
"""

import io
import json
import os

import numpy as np

from . import _core
from ._analysis import _list, _text, _threads, _tool_errors, _whole, read_polar_csv

__all__ = ["wing_polar", "wing_polar_csv"]

# A dict has no file: its relative profile and polar paths resolve against the current
# folder, and messages name it so.
_DICT_NAME = "<description>"


def _toml_value(key, value):
    if isinstance(value, str):
        return json.dumps(value)  # a TOML basic string: JSON's escapes are TOML's
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer,
                                                                     np.floating)):
        raise TypeError("%s: a number or a text was expected, not %r" % (key, value))
    return _text(value)


def _toml_text(description):
    """The wing file's text of a dict: top-level keys, then [[section]] tables."""
    lines, sections = [], None
    for key, value in description.items():
        if key == "section":
            sections = value
            continue
        lines.append("%s = %s" % (key, _toml_value(key, value)))
    if sections is not None:
        if isinstance(sections, dict) or not all(isinstance(s, dict) for s in sections):
            raise TypeError("section: a list of dicts, one per section, was expected")
        for number, section in enumerate(sections, 1):
            lines.append("[[section]]")
            for key, value in section.items():
                lines.append("%s = %s" % (key, _toml_value("section %d %s" % (number, key),
                                                           value)))
    return "\n".join(lines) + "\n"


def wing_polar_csv(description, alpha, stations=None, threads=None):
    """wing_polar.csv of the wing (text) and the summary wing-polar prints: (csv, summary).
    See wing_polar()."""
    if stations is None:
        stations = _core.DEFAULT_WING_STATIONS
    stations = _whole(stations, "--stations")
    threads = _threads(threads)
    angles = _list(alpha, "--alpha")
    if isinstance(description, dict):
        text, path = _toml_text(description), os.path.join(os.getcwd(), _DICT_NAME)
    else:
        text, path = None, os.fspath(description)
    with _tool_errors():
        return _core.wing_polar_csv(text, path, angles, stations, threads)


def wing_polar(description, alpha, **options):
    """The polar of a wing by the nonlinear lifting line on its sections' polars.

    description: a wing file (TOML, see docs/wing.md) or a dict of the same keys, its
    sections a list of dicts under "section".
    alpha: wing angles [deg], a number, a sequence or the tool's list text ("-4:12:1").
    options: stations (per semi-span, default 60) and threads (section points computed at
    once, default every core), as the command's --stations and --threads.

    Returns wing_polar.csv as a DataFrame: alpha, status, CL, CDi, CDp, CD, CM, e, L_D,
    stall_y, stall_margin, one row per angle in the request's order, NaN where the CSV is
    empty (an angle that did not converge). The summary wing-polar prints is in
    .attrs["summary"].

    Raises PolarError (a ValueError) with the tool's message for a refused description,
    and OSError for a file that cannot be read.
    """
    unknown = set(options) - {"stations", "threads"}
    if unknown:
        raise TypeError("wing_polar() has no option %s (its options: stations, threads)"
                        % ", ".join(sorted(repr(k) for k in unknown)))
    text, summary = wing_polar_csv(description, alpha, **options)
    table = read_polar_csv(io.StringIO(text))
    table.attrs["summary"] = summary
    return table
