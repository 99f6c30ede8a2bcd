"""aerofoil.polar, profile and wing against the programs they wrap."""

import os
import re
import subprocess
import sys
import threading

import numpy as np
import pandas as pd
import pytest

import aerofoil


def run_polar_tool(polar_exe, folder, profile, *arguments):
    out = folder / "tool"
    subprocess.run([polar_exe, str(profile), *arguments, "--threads", "2", "-o", str(out)],
                   check=False, capture_output=True, timeout=300)
    return out


# Requests whose points reach every status (e387 at 1e5: completed, separated and
# cannot-proceed), every profile source and the transition options.
POLAR_CASES = [
    ("e387.dat", dict(re=[1e5, 3e5], alpha="-8:16:2"), []),
    ("clarky-lednicer.dat", dict(re=[1e6], alpha=[-2, 0.5, 3.25], points=30, name="Clark Y"),
     ["--points", "30", "--name", "Clark Y"]),
    ("naca2412", dict(re=2.5e6, alpha="0:8:4", transition=4, xtr_upper=30, xtr_lower=45.5),
     ["--transition", "4", "--xtr-upper", "30", "--xtr-lower", "45.5"]),
    ("naca0012", dict(re=[1e6], alpha=[0, 4], transition=0), ["--transition", "0"]),
    ("naca4412", dict(re=[1e6], alpha=[-2, 3], method="coupled", ncrit=7, mach=0.1,
                      closures="wallwake-lowre"),
     ["--method", "coupled", "--ncrit", "7", "--mach", "0.1", "--closures", "wallwake-lowre"]),
    ("naca2412", dict(re=[1e6], alpha=[0, 4], method="coupled", flap=(0.75, "mid", 10)),
     ["--method", "coupled", "--flap", "0.75,mid,10"]),
]


def _tool_arguments(request, extra):
    def text(values):
        if isinstance(values, str):
            return values
        return ",".join(repr(float(v)) for v in np.atleast_1d(values))
    return ["--re", text(request["re"]), "--alpha", text(request["alpha"])] + extra


@pytest.mark.parametrize("profile,request_,extra", POLAR_CASES,
                         ids=[c[0] + "-" + c[1].get("method", "classic") for c in POLAR_CASES])
def test_polar_is_the_tools_csv_value_for_value(tmp_path, polar_exe, section_data, profile,
                                                request_, extra):
    path = section_data / profile
    source = str(path) if path.exists() else profile
    out = run_polar_tool(polar_exe, tmp_path, source, *_tool_arguments(request_, extra))
    expected_text = (out / "polar.csv").read_text(encoding="utf-8")
    options = {k: v for k, v in request_.items() if k not in ("re", "alpha")}

    text, _, _ = aerofoil.polar_csv(source, request_["re"], request_["alpha"], **options)
    assert text == expected_text
    table = aerofoil.polar(source, request_["re"], request_["alpha"], threads=1, **options)
    expected = aerofoil.read_polar_csv(out / "polar.csv")
    pd.testing.assert_frame_equal(table, expected, check_exact=True)
    if "closures" in request_:
        assert set(table["closures"]) == {request_["closures"]}
    # Request order: Reynolds number outer, angle inner; no row lost for a point that
    # ended early.
    rows = len(np.atleast_1d(request_["re"]))
    assert len(table) == len(expected) and len(table) % rows == 0


# Target lifts (one beyond the maximum) and a fixed loading, through the binding and the
# tool: the same CSV, the angle found and the Reynolds number each point ran at.
OPERATING_CASES = [
    (dict(re=[1e6], cl=[0.3, 2.5, -0.1]), ["--re", "1e6", "--cl", "0.3,2.5,-0.1"]),
    (dict(re_sqrt_cl=[5e5], alpha=[0, 4]), ["--re-sqrt-cl", "5e5", "--alpha", "0,4"]),
    (dict(re_sqrt_cl=[5e5], cl="0.4:0.8:0.4"), ["--re-sqrt-cl", "5e5", "--cl", "0.4:0.8:0.4"]),
]


@pytest.mark.parametrize("request_,arguments", OPERATING_CASES,
                         ids=["cl", "re_sqrt_cl", "both"])
def test_target_lift_and_fixed_loading_are_the_tools_csv(tmp_path, polar_exe, request_,
                                                         arguments):
    coupled = ["--method", "coupled", "--panels", "120"]
    out = run_polar_tool(polar_exe, tmp_path, "naca2412", *(arguments + coupled))
    expected = aerofoil.read_polar_csv(out / "polar.csv")
    table = aerofoil.polar("naca2412", method="coupled", panels=120, threads=1, **request_)
    pd.testing.assert_frame_equal(table, expected, check_exact=True)
    converged = table[table.status == "converged"]
    if "CL_target" in table:
        assert (abs(converged.CL - converged.CL_target) <= 1e-4).all()
        beyond = table[table.status == "beyond-clmax"]
        assert list(beyond.CL_target) == [c for c in request_["cl"] if c > 2] \
            if not isinstance(request_["cl"], str) else beyond.empty
        assert beyond.ALFA.isna().all() and beyond.CL.isna().all()
    if "RE_sqrt_CL" in table:
        held = converged.RE * np.sqrt(converged.CL) / converged.RE_sqrt_CL
        assert (abs(held - 1.0) <= 1e-6).all()


def test_every_status_comes_through_with_nan_where_the_csv_is_empty(section_data):
    table = aerofoil.polar(section_data / "e387.dat", 1e5, "-8:16:2")
    assert set(table["status"]) == {"completed", "separated", "cannot-proceed"}
    stopped = table[table["status"] == "cannot-proceed"]
    assert stopped["CLGAMMA"].isna().all() and stopped["CDSY"].isna().all()
    assert table.loc[table["status"] != "cannot-proceed", "CLGAMMA"].notna().all()
    # The numbers are exactly the CSV's texts read as doubles.
    text, _, _ = aerofoil.polar_csv(section_data / "e387.dat", 1e5, "-8:16:2")
    first = text.splitlines()[1].split(",")
    assert table["CLGAMMA"].iloc[0] == float(first[4])


def test_coupled_warnings_reach_the_table(section_data):
    # A fixed loading at zero lift runs at the cap of its Reynolds number: its row says so,
    # the other has no warning (NaN, as any empty field); one row per requested angle.
    alpha = [0, 4]
    table = aerofoil.polar(section_data / "n0012.dat", None, alpha, method="coupled",
                           re_sqrt_cl=5e5)
    assert list(table["ALFA"]) == alpha
    warned = table[table["warnings"].notna()]
    assert list(warned["ALFA"]) == [0]
    assert warned["warnings"].iloc[0] == "Re held at 100 x Re*sqrt(CL)"


def test_coupled_sweep_that_turns_keeps_its_order(section_data):
    # A sweep up and back down is one row per requested angle in the request's order, the
    # repeated angle twice (the way down goes on from the end of the way up).
    alpha = [0, 2, 4, 2]
    table = aerofoil.polar(section_data / "n0012.dat", 1e6, alpha, method="coupled")
    assert list(table["ALFA"]) == alpha
    assert list(table["status"]) == ["converged"] * 4
    up, down = table["CL"].iloc[1], table["CL"].iloc[3]
    assert abs(up - down) < 1e-3  # attached flow: no hysteresis at 2 deg


def test_profile_sources_agree_with_the_tool(tmp_path, polar_exe, section_data):
    # The coordinate file the tool writes for its runs is the profile's, byte for byte.
    out = run_polar_tool(polar_exe, tmp_path, section_data / "clarky.dat", "--re", "1e6",
                         "--alpha", "0")
    section = aerofoil.profile(section_data / "clarky.dat")
    assert section.coordinate_text == (out / "profile.dat").read_bytes()
    assert section.source == "selig" and section.name and "resampled" in section.report
    # Selig order in chord fractions: upper trailing edge first, leading edge at (0, 0).
    assert section.x[0] == pytest.approx(1.0) and section.x[-1] == pytest.approx(1.0)
    nose = np.argmin(section.x)
    assert section.x[nose] == 0 and section.y[nose] == 0 and section.y[1] > section.y[-2]
    # A Profile, and its points as arrays, give the polar of the same section.
    from_profile = aerofoil.polar(section, 1e6, [2.0])
    from_arrays = aerofoil.polar((section.x, section.y), 1e6, [2.0], name=section.name)
    assert from_profile["CLGAMMA"].iloc[0] == pytest.approx(from_arrays["CLGAMMA"].iloc[0],
                                                            abs=1e-4)
    naca = aerofoil.profile("NACA 4412", points=25)
    assert naca.source == "naca" and len(naca.x) == 51


def test_wing_is_the_programs_solution(tmp_path, wing_exe):
    answers = [4.5, 0.4, 2.0, -1.5, 0.105, -2.0, 6.0]
    console = subprocess.run([wing_exe], input="\n".join(map(str, answers)) + "\n0\n\n",
                             capture_output=True, text=True, cwd=tmp_path, timeout=60).stdout
    result = aerofoil.wing(semi_span=4.5, tip_chord=0.4, twist_root=2.0, twist_tip=-1.5,
                           lift_slope=0.105, zero_lift_angle=-2.0, alpha=6.0)
    for line in result.console.splitlines():
        assert line in console
    span = np.loadtxt(tmp_path / "output_span.dat", skiprows=3)
    degrees = np.degrees
    computed = np.column_stack([result.y, degrees(result.theta), result.gamma, result.cl,
                                degrees(result.alpha_g), degrees(result.alpha_eff),
                                degrees(result.alpha_i)])
    # The file holds nine decimals.
    np.testing.assert_allclose(computed, span, rtol=0, atol=6e-10)
    assert result.S == pytest.approx(4.5 * 1.4) and result.AR == pytest.approx(81 / 6.3)
    assert 0 < result.E <= 1 and result.CDI == pytest.approx(
        result.CL ** 2 / (np.pi * result.AR * result.E), rel=1e-12)


def test_the_gil_is_released_while_a_polar_runs():
    ticks = []
    worker = threading.Thread(target=aerofoil.polar, args=("naca0012", [1e6, 2e6, 3e6],
                                                           "-4:12:0.5"), kwargs={"threads": 1})
    worker.start()
    while worker.is_alive():
        ticks.append(1)
        worker.join(0.001)
    # Held for the whole call, the GIL would let this loop turn once or twice.
    assert len(ticks) > 20


NAN_X = (np.array([1.0, 0.5, 0.0, 0.5, 1.0]), np.array([0.0, 0.05, np.nan, -0.05, 0.0]))

# The messages are the tool's; each case names the part that says what was refused.
# PolarError for what the tool refuses, ValueError for data refused before it sees them.
BAD_POLAR_REQUESTS = [
    # (profile, re, alpha, options, exception, part of the message)
    ("no-such-file.dat", 1e6, [0], {}, aerofoil.PolarError,
     "neither a file nor a NACA designation"),
    ("naca0012", 0, [0], {}, aerofoil.PolarError, "must be above 100"),
    ("naca0012", -1e6, [0], {}, aerofoil.PolarError, "must be above 100"),
    ("naca0012", float("nan"), [0], {}, aerofoil.PolarError, "--re"),
    ("naca0012", 1e6, [], {}, aerofoil.PolarError, "--alpha"),
    ("naca0012", [], [0], {}, aerofoil.PolarError, "--re"),
    (NAN_X, 1e6, [0], {}, ValueError, "y[2] is nan"),
    ((np.zeros(3), np.zeros(4)), 1e6, [0], {}, ValueError, "same length"),
    ("naca0012", 1e6, [0], {"transition": 2}, aerofoil.PolarError, "needs --xtr-upper"),
    ("naca0012", 1e6, [0], {"method": "none"}, aerofoil.PolarError, "--method"),
    ("naca0012", 1e6, [0], {"ncrit": 9}, aerofoil.PolarError, "--ncrit"),
    ("naca0012", 1e6, [0], {"method": "coupled", "closures": "wallwake"}, aerofoil.PolarError,
     "--closures is lowre, drela1989 or wallwake-lowre, not 'wallwake'"),
    ("naca0012", 1e6, [0], {"method": "coupled", "closures": 1989}, aerofoil.PolarError,
     "--closures"),
    ("naca0012", 1e6, [0], {"points": 80}, aerofoil.PolarError, "--points"),
    ("naca0012", 1e6, [0], {"no_such_option": 1}, TypeError, "no option 'no_such_option'"),
    ("naca0012", 1e6, [0], {"o": "elsewhere"}, TypeError, "folder"),
    ("naca0012", 1e6, [0], {"distributions": [0]}, TypeError, "polar.csv only"),
    ("naca0012", 1e6, [0], {"flap": (0.75, "mid", 10)}, aerofoil.PolarError, "--flap goes with"),
    ("naca0012", 1e6, [0], {"method": "coupled", "flap": (0.75, 0)}, aerofoil.PolarError,
     "(xh, yh, deg)"),
    ("naca0012", 1e6, [0], {"method": "coupled", "flap": (0.75, "mid", 60)},
     aerofoil.PolarError, "deflection must be within"),
    ("naca0012", 1e6, [0], {"method": "coupled", "flap": "x,y,z"}, aerofoil.PolarError,
     "--flap 'x' is not a number"),
    ("naca0012", 1e6, [0], {"method": "coupled", "flap": "0.75,middle,10"},
     aerofoil.PolarError, "--flap"),
    (42, 1e6, [0], {}, TypeError, "profile must be"),
    ("naca0012", 1e6, [0], {"cl": [0.5], "method": "coupled"}, aerofoil.PolarError,
     "--cl and --alpha do not go together"),
    ("naca0012", 1e6, None, {"cl": [0.5]}, aerofoil.PolarError,
     "--cl goes with --method coupled only"),
    ("naca0012", 1e6, [0], {"re_sqrt_cl": 5e5, "method": "coupled"}, aerofoil.PolarError,
     "--re and --re-sqrt-cl do not go together"),
]


@pytest.mark.parametrize("profile,re_,alpha,options,error,message", BAD_POLAR_REQUESTS)
def test_bad_polar_requests_raise_the_tools_message(profile, re_, alpha, options, error,
                                                    message):
    with pytest.raises(error, match=re.escape(message)):
        aerofoil.polar(profile, re_, alpha, **options)


# Malformed list texts: each refused with the message the polar tool gives for the same
# option and text, which names the option and what its list holds.
BAD_LIST_TEXTS = [
    # (option, text, part of the message)
    ("cl", "0:x", "--cl: lifts '0:x': expected first:last:step"),
    ("cl", "0.5,,1", "--cl: lifts '0.5,,1' has an empty item"),
    ("cl", "0:1000:1", "more than 200 lifts"),
    ("cl", "0.2:1:0", "--cl: lifts '0.2:1:0': the step must be non-zero"),
    ("re_sqrt_cl", "5e5,x", "--re-sqrt-cl 'x' is not a number"),
    ("re_sqrt_cl", "5e5,,1e6", "--re-sqrt-cl: '5e5,,1e6' has an empty item"),
    ("alpha", "0:x", "--alpha: angles '0:x': expected first:last:step"),
    ("alpha", "1,,2", "--alpha: angles '1,,2' has an empty item"),
    ("re", "1e6,x", "--re 'x' is not a number"),
]


@pytest.mark.parametrize("key,text,message", BAD_LIST_TEXTS)
def test_a_bad_list_is_refused_naming_the_option_as_the_tool_does(tmp_path, polar_exe, key,
                                                                  text, message):
    request = {"re": 1e6, "cl": 0.5, "method": "coupled"}
    if key in ("re_sqrt_cl", "re"):
        request.pop("re")
    if key == "alpha":
        request.pop("cl")
    request[key] = text
    with pytest.raises(aerofoil.PolarError) as refused:
        aerofoil.polar("naca0012", **request)
    assert message in str(refused.value)
    arguments = []
    for name, value in request.items():
        arguments += ["--" + name.replace("_", "-"), str(value)]
    tool = subprocess.run([polar_exe, "naca0012", *arguments, "-o", str(tmp_path / "out")],
                          check=False, capture_output=True, text=True, timeout=60)
    assert tool.returncode == 2
    assert tool.stderr == "polar: %s (see polar --help)\n" % refused.value


# Single values, as numbers and as texts: each read as the polar tool reads the option's
# text (whole numbers by its one reader, a text never split into a list), refused with
# the tool's message or giving the tool's table.
SINGLE_VALUES = [
    # (options of polar(), the tool's arguments)
    ({"points": 2.5}, ["--points", "2.5"]),
    ({"points": "2.5"}, ["--points", "2.5"]),
    ({"points": "1,2"}, ["--points", "1,2"]),
    ({"points": "x"}, ["--points", "x"]),
    ({"points": 10 ** 12}, ["--points", "1000000000000"]),
    ({"transition": "1,2"}, ["--transition", "1,2"]),
    ({"transition": 2.5}, ["--transition", "2.5"]),
    ({"transition": "nan"}, ["--transition", "nan"]),
    ({"method": "coupled", "ncrit": "1,2"}, ["--method", "coupled", "--ncrit", "1,2"]),
    ({"method": "coupled", "mach": "0.1 0.2"}, ["--method", "coupled", "--mach", "0.1 0.2"]),
    ({"method": "coupled", "panels": "1e9"}, ["--method", "coupled", "--panels", "1e9"]),
    ({"method": "coupled", "panels": 160.5}, ["--method", "coupled", "--panels", "160.5"]),
    ({"method": "none"}, ["--method", "none"]),
    ({"points": "3e1", "transition": "0e0"}, ["--points", "3e1", "--transition", "0e0"]),
    ({"threads": 0}, ["--threads", "0"]),
    ({"threads": 2.5}, ["--threads", "2.5"]),
    ({"threads": "1e9"}, ["--threads", "1e9"]),
    ({"threads": "1,2"}, ["--threads", "1,2"]),
]


@pytest.mark.parametrize("options,arguments", SINGLE_VALUES,
                         ids=[" ".join(c[1]) for c in SINGLE_VALUES])
def test_a_single_value_is_read_as_the_tool_reads_its_text(tmp_path, polar_exe, options,
                                                           arguments):
    threads = [] if "--threads" in arguments else ["--threads", "1"]
    tool = subprocess.run([polar_exe, "naca0012", "--re", "1e6", "--alpha", "2", *arguments,
                           *threads, "-o", str(tmp_path / "tool")],
                          check=False, capture_output=True, text=True, timeout=60)
    if tool.returncode == 0:
        table = aerofoil.polar("naca0012", 1e6, [2], **options)
        expected = aerofoil.read_polar_csv(tmp_path / "tool" / "polar.csv")
        pd.testing.assert_frame_equal(table, expected, check_exact=True)
        return
    with pytest.raises(aerofoil.PolarError) as refused:
        aerofoil.polar("naca0012", 1e6, [2], **options)
    assert tool.returncode == 2
    assert tool.stderr == "polar: %s (see polar --help)\n" % refused.value


def test_whole_numbers_of_profile_and_wing_polar_have_the_tools_message():
    with pytest.raises(ValueError, match="^points takes a whole number$"):
        aerofoil.profile("naca0012", points=30.5)
    with pytest.raises(ValueError, match="^--stations '1,2' is not a number$"):
        aerofoil.wing_polar({}, 0, stations="1,2")
    with pytest.raises(ValueError, match="^--thickness '1,2' is not a number$"):
        aerofoil.profile("naca0012", thickness="1,2")


def test_bad_files_and_answers_raise(tmp_path):
    prose = tmp_path / "prose.dat"
    prose.write_text("an airfoil\n1.0 0.0\nthis is not a coordinate\n0.0 0.0\n")
    with pytest.raises(ValueError, match="prose.dat"):
        aerofoil.polar(prose, 1e6, [0])
    with pytest.raises(ValueError, match="prose.dat"):
        aerofoil.profile(prose)
    with pytest.raises(ValueError, match="points takes a whole number from 3 to 50"):
        aerofoil.profile("naca0012", points=2)
    with pytest.raises(ValueError, match="the semi-span must be a positive number"):
        aerofoil.wing(semi_span=0, tip_chord=0.5, lift_slope=0.1, alpha=4)
    with pytest.raises(ValueError, match="lift slope must be a positive"):
        aerofoil.wing(semi_span=5, tip_chord=0.5, lift_slope=-0.1, alpha=4)
    with pytest.raises(ValueError, match="malformed"):
        aerofoil.wing(semi_span=5, tip_chord=0.5, lift_slope=0.1, alpha=float("nan"))


def test_profile_edits_scale_thickness_and_camber_at_the_stations(section_data):
    # The imported E387 has the same stations on both surfaces: thickness and camber are
    # plain differences and means there, with no interpolation in this check.
    def surfaces(p):
        # Selig order: the upper surface from the trailing edge to the nose, then the
        # lower one back; both as (upper, lower) from the trailing edge to the nose.
        le = int(np.argmin(p.x))
        return p.y[:le], p.y[le + 1:][::-1]
    plain = aerofoil.profile(section_data / "e387.dat")
    edited = aerofoil.profile(section_data / "e387.dat", thickness=1.2, camber=0,
                              te_gap=(0.004, 0.2))
    upper0, lower0 = surfaces(plain)
    upper, lower = surfaces(edited)
    x = plain.x[:int(np.argmin(plain.x))]
    np.testing.assert_array_equal(x, plain.x[int(np.argmin(plain.x)) + 1:][::-1])
    ahead = x < 0.8
    np.testing.assert_allclose(upper[ahead] - lower[ahead],
                               1.2 * (upper0[ahead] - lower0[ahead]), atol=1e-7)
    np.testing.assert_allclose(upper, -lower, atol=1e-7)
    assert abs(upper[0] - lower[0] - 0.004) < 1e-7  # the trailing edge, x = 1
    assert "maximum thickness" in edited.report
    with pytest.raises(ValueError, match="--camber"):
        aerofoil.profile("naca2412", camber=float("nan"))
    with pytest.raises(ValueError, match="(value, blend)"):
        aerofoil.profile("naca2412", te_gap=0.01)
    flapped = aerofoil.profile("naca2412", flap=(0.75, "mid", 10))
    assert flapped.x[0] < 0.999 and flapped.y[0] < -0.04  # the trailing edge went down


def test_a_python_without_the_modules_is_told_which_one_has_them(tmp_path):
    # A numpy that cannot be imported stands for a python3 without Debian's packages.
    (tmp_path / "numpy").mkdir()
    (tmp_path / "numpy" / "__init__.py").write_text(
        "raise ModuleNotFoundError('no numpy', name='numpy')\n")
    env = dict(os.environ, PYTHONPATH=f"{tmp_path}{os.pathsep}{os.environ['PYTHONPATH']}")
    run = subprocess.run([sys.executable, "-c", "import aerofoil"], env=env,
                         capture_output=True, text=True)
    assert run.returncode != 0
    assert f"aerofoil cannot import numpy with the Python {sys.executable}" in run.stderr
    assert f"run it with {sys.executable}, which has them" in run.stderr


@pytest.mark.parametrize("given", ["designation", "coordinate arrays"])
def test_no_temporary_folder_outlives_the_profile_read(tmp_path, monkeypatch, given):
    """A process killed while the points are computed (a Dask worker lost mid-chunk)
    runs no clean-up: by then no temporary folder of the call may exist."""
    monkeypatch.setattr(aerofoil._analysis.tempfile, "tempdir", str(tmp_path))
    seen = []
    compute = aerofoil._analysis._core.polar_csv

    def computing(*arguments):
        seen.append(os.listdir(tmp_path))
        return compute(*arguments)

    monkeypatch.setattr(aerofoil._analysis._core, "polar_csv", computing)
    section = aerofoil.profile("naca2412")
    profile = "naca2412" if given == "designation" else (section.x, section.y)
    assert os.listdir(tmp_path) == []
    aerofoil.polar(profile, 1e6, [0])
    assert seen == [[]] and os.listdir(tmp_path) == []
