"""Polars, profiles and wings in-process, through the programs' own libraries.

A polar is the request the polar command builds from the same options
(polar::polarRequest, which holds every check), run in-process and written as the
command's polar.csv text: the DataFrame is that text read back with round-trip floats,
so every value is bit for bit the CSV's and every column the tool writes, now or later,
comes along. The options are the command's, by the same names with '_' for '-'; each is
a field of the shared options struct (aerofoil._core.PolarOptions), so a new one needs
one line in the binding and none here.
"""

import contextlib
import dataclasses
import io
import os
import shutil
import tempfile

import numpy as np
import pandas as pd

from . import _core

__all__ = ["Profile", "ProfileFile", "Wing", "PolarError", "polar", "polar_csv", "profile",
           "read_polar_csv", "wing"]

# Options that choose where the tool writes its files: polar() writes none.
_FOLDER_OPTIONS = {"o", "out", "output", "resume", "force"}


class PolarError(ValueError):
    """The polar tool refused the request; the message is the tool's."""


@contextlib.contextmanager
def _tool_errors():
    """The tool's refusals as Python exceptions: OSError for a file that cannot be read,
    PolarError for anything else, with the tool's message."""
    try:
        yield
    except _core.RunError as error:
        message = str(error)
        if "cannot read" in message:
            raise OSError(message) from None
        raise PolarError(message) from None



@dataclasses.dataclass(frozen=True)
class Profile:
    """A profile as the tools load it.

    x, y: the coordinate file's points as chord fractions in Selig order (upper trailing
    edge, upper surface, leading edge, lower surface, lower trailing edge).
    name: the name the analysis reads (at most 20 characters).
    report: what the import or the NACA generation did, one item a line.
    source: "coordinate-file", "selig", "lednicer" or "naca".
    coordinate_text: the program's coordinate file, byte for byte (per cent of chord).
    """

    x: np.ndarray
    y: np.ndarray
    name: str
    report: str
    source: str
    origin: str
    coordinate_text: bytes


@dataclasses.dataclass(frozen=True)
class Wing:
    """The lifting-line solution of the wing program for one set of answers.

    CL, CDI, E: wing lift, induced drag (both on the wing area S) and span efficiency.
    S [root chords^2], AR: wing area of both halves and aspect ratio.
    G: the ten sine-series coefficients of the circulation, harmonic order.
    y [root chords], theta [rad], gamma (circulation / (speed x root chord)), cl,
    alpha_g, alpha_eff, alpha_i [rad]: the 100 stations of output_span.dat, root first
    (the file writes the angles in degrees).
    console: the seven result lines the program prints.
    """

    CL: float
    CDI: float
    E: float
    S: float
    AR: float
    G: np.ndarray
    y: np.ndarray
    theta: np.ndarray
    gamma: np.ndarray
    cl: np.ndarray
    alpha_g: np.ndarray
    alpha_eff: np.ndarray
    alpha_i: np.ndarray
    console: str


def _text(value):
    """A number as the tools read it back exactly (the shortest round-trip text)."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError("a number was expected, not %r" % (value,))
    if isinstance(value, (int, np.integer)):
        return str(int(value))
    return repr(float(value))


def _list_text(values):
    """A scalar, a sequence of numbers or a ready-made list text ("-4:12:1", "1e6,3e6")."""
    if isinstance(values, str):
        return values
    if np.ndim(values) == 0:
        return _text(values)
    return ",".join(_text(v) for v in np.asarray(values).ravel().tolist())


def _selig_text(name, x, y):
    """Selig text of two coordinate arrays, refused unless both are finite and alike."""
    x = np.asarray(x, dtype=float)
    y = np.asarray(y, dtype=float)
    if x.ndim != 1 or x.shape != y.shape:
        raise ValueError(
            "x and y must be one-dimensional arrays of the same length (got shapes %s and %s)"
            % (x.shape, y.shape))
    for label, values in (("x", x), ("y", y)):
        bad = np.flatnonzero(~np.isfinite(values))
        if bad.size:
            raise ValueError("%s[%d] is %r: every coordinate must be a finite number"
                             % (label, bad[0], float(values[bad[0]])))
    lines = [name]
    lines += ["%r %r" % (float(a), float(b)) for a, b in zip(x, y)]
    return "\n".join(lines) + "\n"


def _is_pair(value):
    """(x, y) as a tuple or list of two arrays, or as an array of two rows."""
    if isinstance(value, np.ndarray):
        return value.ndim == 2 and value.shape[0] == 2
    return (isinstance(value, (tuple, list)) and len(value) == 2
            and not isinstance(value[0], str) and np.ndim(value[0]) == 1)


@dataclasses.dataclass(frozen=True)
class ProfileFile:
    """A profile file's bytes, carried to another machine: written there under its own
    base name (an imported profile without a name line is named after it) and read as
    the file itself."""

    basename: str
    data: bytes


def _profile_argument(source, name, folder):
    """The tools' PROFILE argument for a profile given as data, written in `folder`."""
    if isinstance(source, ProfileFile):
        inputs = os.path.join(folder, "in")
        os.mkdir(inputs)
        path = os.path.join(inputs, source.basename)
        with open(path, "wb") as file:
            file.write(source.data)
        return path
    if isinstance(source, Profile):
        # The program's coordinate file, used as it is.
        path = os.path.join(folder, "profile-input.dat")
        with open(path, "wb") as file:
            file.write(source.coordinate_text)
        return path
    if _is_pair(source):
        path = os.path.join(folder, "profile-input.dat")
        with open(path, "w", encoding="utf-8") as file:
            file.write(_selig_text(name or "profile", source[0], source[1]))
        return path
    raise TypeError("profile must be a path, a NACA designation, an (x, y) pair or a Profile, "
                    "not %s" % type(source).__name__)


@contextlib.contextmanager
def _profile_source(source, name, prefix):
    """The tools' PROFILE argument for `source` while the block runs. A path or a
    designation is the argument itself; a profile given as data is written in a temporary
    folder (named `prefix`...) removed when the block ends. Keep the block to reading the
    profile: a process killed inside it cannot remove the folder."""
    if isinstance(source, (str, os.PathLike)):
        yield os.fspath(source)
        return
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        yield _profile_argument(source, name, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_polar_csv(path_or_buffer):
    """A polar.csv as a DataFrame: floats read back exactly, empty fields NaN."""
    return pd.read_csv(path_or_buffer, float_precision="round_trip", keep_default_na=False,
                       na_values=[""], encoding="utf-8")


def _numbers(values, option):
    """A list of floats from a number, a sequence or a comma-separated text; each text
    is read as the polar command reads a number given with `option`."""
    if isinstance(values, str):
        fields = [f.strip() for f in values.split(",") if f.strip()]
    else:
        fields = np.atleast_1d(np.asarray(values, dtype=object)).ravel().tolist()
    numbers = []
    for field in fields:
        if isinstance(field, str):
            with _tool_errors():
                numbers.append(_core.option_real(option, field))
            continue
        try:
            if isinstance(field, (bool, np.bool_)):
                raise TypeError
            numbers.append(float(field))
        except (TypeError, ValueError):
            raise PolarError("%s: %r is not a number" % (option, field)) from None
    return numbers


def _list(values, option):
    """The values of the list option `option` ("--re", "--alpha", "--cl", "--re-sqrt-cl"):
    a text is read as the polar command reads the option (ranges first:last:step where
    it takes them), numbers and sequences as they are."""
    if isinstance(values, str):
        with _tool_errors():
            return _core.list_option(option, values)
    return _numbers(values, option)


def _value_text(value, option):
    """A single value of `option` as the text the polar command would be given: a text
    as it is, a number as its shortest round-trip text."""
    if isinstance(value, str):
        return value
    if isinstance(value, (bool, np.bool_)) or not isinstance(
            value, (int, float, np.integer, np.floating)):
        raise PolarError("%s: %r is not a number" % (option, value))
    return _text(value)


def _whole(value, option):
    """A whole-number option: a number or a text, read as the polar command reads its
    text (sections::optionWhole), refused with its message."""
    text = _value_text(value, option)
    with _tool_errors():
        return _core.option_whole(option, text)


def _real(value, option):
    """A single real option: a number or a text, read as the polar command reads its
    text (sections::optionReal), refused with its message."""
    text = _value_text(value, option)
    with _tool_errors():
        return _core.option_real(option, text)


def _polar_options(profile, re, alpha, method, options, cl=None, re_sqrt_cl=None):
    """The polar command's options of a request, checked by the command's own rules when
    the request is built. A value the command refuses raises PolarError with its message."""
    with _tool_errors():
        return _given_options(profile, re, alpha, method, options, cl, re_sqrt_cl)


def _given_options(profile, re, alpha, method, options, cl, re_sqrt_cl):
    request = _core.PolarOptions()
    request.profile = profile
    for key, values, option in (("re", re, "--re"), ("alpha", alpha, "--alpha"),
                                ("cl", cl, "--cl"), ("re_sqrt_cl", re_sqrt_cl, "--re-sqrt-cl")):
        if values is not None:
            setattr(request, key, _list(values, option))
    request.method = str(method)
    for key, value in options.items():
        if key in _FOLDER_OPTIONS:
            raise TypeError("polar() returns its table; it takes no folder option %r" % key)
        if key == "distributions":
            raise TypeError("polar() returns polar.csv only; the polar tool writes the "
                            "distributions (polar PROFILE ... --distributions LIST)")
        if value is None:
            continue
        if key == "flap":
            value = _flap_text(value)
        if key in _REQUEST_KEYS or not hasattr(request, key):
            raise TypeError("polar() has no option %r (the polar tool's options: %s)" % (
                key, ", ".join(k for k in dir(request) if not k.startswith("_")
                               and k not in _REQUEST_KEYS)))
        option = "--" + key.replace("_", "-")
        if not isinstance(value, str):
            value = _value_text(value, option)
        # Read as the command reads the option's text, by the command's own reader.
        _core.set_option(request, option, value)
    return request


def _flap_text(flap):
    """A flap (xh, yh, deg) as the text of --flap; yh a number or "top", "bottom", "mid"."""
    if isinstance(flap, str):
        return flap
    try:
        xh, yh, deg = flap
    except (TypeError, ValueError):
        raise PolarError("flap takes (xh, yh, deg), not %r" % (flap,)) from None
    return ",".join(str(v) for v in (xh, yh, deg))


def _option_text(key, value):
    """An option of polar() (by its Python name) as the text of the command's option:
    what a sweep's manifest records and its chunks carry. polar() reads the text as it
    reads the value."""
    if key == "flap":
        return _flap_text(value)
    return _list_text(value)


def _pair(value, option):
    """A (value, blend) option as two floats."""
    numbers = _numbers(value, option)
    if len(numbers) != 2:
        raise PolarError("%s takes (value, blend), not %r" % (option, value))
    return numbers


def _threads(threads):
    """The threads of the tools' calls, read as the commands read --threads: a whole
    number from 1, or one a core for None."""
    text = None if threads is None else _value_text(threads, "--threads")
    with _tool_errors():
        return _core.thread_option(text)


# The arguments of polar() itself, not taken among **options.
_REQUEST_KEYS = ("profile", "re", "alpha", "method", "cl", "re_sqrt_cl")


def polar_csv(profile, re=None, alpha=None, method="classic", threads=None, cl=None,
              re_sqrt_cl=None, **options):
    """polar.csv of the request as the polar tool writes it (text), with what the tool
    reports of the profile and the warnings of the runs: (csv, report, messages). See
    polar()."""
    threads = _threads(threads)
    with _profile_source(profile, options.get("name"), "aerofoil-polar-") as source:
        given = _polar_options(source, re, alpha, method, options, cl, re_sqrt_cl)
        with _tool_errors():
            request = _core.polar_request(given)  # reads the profile: its file may go
    with _tool_errors():
        text, report, messages = _core.polar_csv(request, threads)
    return text, report.decode("latin-1"), messages.decode("latin-1")


def polar(profile, re=None, alpha=None, method="classic", threads=None, cl=None,
          re_sqrt_cl=None, **options):
    """The polar of `profile` over Reynolds numbers `re` and angles `alpha` [deg].

    profile: a coordinate file of the program, a Selig or Lednicer database file, a NACA
    designation ("naca2412"), an (x, y) pair of arrays (chord fractions, Selig order,
    imported as a database file) or a Profile.
    re, alpha: numbers or sequences of numbers; alpha may be the tool's list text
    ("-4:12:1").
    method: the analysis method; "classic" is the tool's default.
    cl: target lifts in place of alpha (method="coupled"): the angle of each is found
    (--cl); a list or the tool's list text.
    re_sqrt_cl: Re*sqrt(CL) in place of re (method="coupled"): a fixed-loading polar,
    each point at Re = value/sqrt(CL) (--re-sqrt-cl).
    threads: points computed at once inside this call (default: every core).
    options: any other option of the polar tool, by its name with '_' for '-':
    transition, xtr_upper, xtr_lower, points, name, ...

    Returns polar.csv as a DataFrame: one row per (Re, alpha), Reynolds number outer,
    angle inner, in the request's order. Points that ended early keep their status and
    NaN where the CSV is empty. The tool's standard output and standard error are in
    .attrs["report"] and .attrs["messages"].

    Raises PolarError (a ValueError) with the tool's message for a refused request, and
    OSError for a file that cannot be read.
    """
    text, report, messages = polar_csv(profile, re, alpha, method, threads, cl, re_sqrt_cl,
                                       **options)
    table = read_polar_csv(io.StringIO(text))
    table.attrs["report"] = report
    table.attrs["messages"] = messages
    return table


def profile(source, name=None, points=None, thickness=None, camber=None, te_gap=None,
            le_radius=None, flap=None):
    """A profile imported, generated or read as the tools do it, edited as `profile edit`
    and `profile flap` edit it.

    source: a coordinate file of the program (used as it is), a Selig or Lednicer database
    file (imported, normalised and resampled), a NACA designation, or an (x, y) pair of
    arrays in chord fractions, Selig order (imported as a database file).
    name: replaces the name of imported and generated profiles.
    points: stations per surface of the resampling (default 40).
    thickness, camber: factors on the thickness and camber distributions (camber 0 gives
    the symmetric section, below 0 the inverted one).
    te_gap: (gap, blend) [chord], the trailing-edge gap set over the last `blend` of the chord.
    le_radius: (scale, blend), the leading-edge radius scaled over the first `blend` [chord].
    flap: (xh, yh, deg), a plain flap hinged at (xh, yh) [chord] (yh may be "top",
    "bottom" or "mid"), deflected deg [deg], trailing edge down > 0; applied last.
    """
    with _profile_source(source, name, "aerofoil-profile-") as argument:
        if points is None:
            points = _core.DEFAULT_SURFACE_POINTS
        points = _whole(points, "points")
        with _tool_errors():
            loaded = _core.load_profile(argument, name or "", points)
            edits = (thickness, camber, te_gap, le_radius, flap)
            if any(e is not None for e in edits):
                edit = _core.ShapeEdit()
                if thickness is not None:
                    edit.thickness = _real(thickness, "--thickness")
                if camber is not None:
                    edit.camber = _real(camber, "--camber")
                if te_gap is not None:
                    edit.te_gap, edit.te_blend = _pair(te_gap, "--te-gap")
                if le_radius is not None:
                    edit.radius_scale, edit.radius_blend = _pair(le_radius, "--le-radius")
                shaped = _core.shape_profile(
                    loaded["coordinate_text"].decode("latin-1"), loaded["origin"], edit,
                    None if flap is None else _flap_text(flap))
                loaded["report"] += shaped["report"]
                for key in ("x", "y", "coordinate_text"):
                    loaded[key] = shaped[key]
    origin = loaded["origin"] if isinstance(source, (str, os.PathLike)) else "(x, y) arrays"
    if isinstance(source, Profile):
        origin = source.origin
    return Profile(x=loaded["x"], y=loaded["y"], name=loaded["name"].decode("latin-1"),
                   report=loaded["report"].decode("latin-1"), source=loaded["source"],
                   origin=origin, coordinate_text=loaded["coordinate_text"])


def wing(semi_span, tip_chord, lift_slope, alpha, twist_root=0.0, twist_tip=0.0,
         zero_lift_angle=0.0):
    """The wing program's lifting-line solution for these answers, in its units.

    semi_span, tip_chord [root chords]; lift_slope: section lift slope [1/deg];
    alpha, twist_root, twist_tip, zero_lift_angle [deg]. Answers the program refuses
    raise ValueError with its message.
    """
    values = [semi_span, tip_chord, twist_root, twist_tip, lift_slope, zero_lift_angle, alpha]
    numbers = []
    for value in values:
        if isinstance(value, (bool, np.bool_)) or np.ndim(value) != 0:
            raise TypeError("wing() takes one number per answer, not %r" % (value,))
        numbers.append(float(value))
    result = _core.wing(*numbers)
    fields = {f.name for f in dataclasses.fields(Wing)}
    result = {k: v for k, v in result.items() if k in fields}
    result["console"] = result["console"].decode("latin-1")
    return Wing(**result)
