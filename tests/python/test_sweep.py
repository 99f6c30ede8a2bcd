"""aerofoil.sweep run here, without a cluster: chunks, the folder and its manifest."""

import json
import os
import subprocess
import sys

import pandas as pd
import pytest

import aerofoil

PROFILES = ["naca0012", "naca2412"]


def chunk_files(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("chunk-"))


def test_local_sweep_is_the_polars_of_each_profile(tmp_path, section_data):
    clarky = str(section_data / "clarky.dat")
    out = tmp_path / "not" / "yet"
    table = aerofoil.sweep(PROFILES + [clarky], [1e6, 3e6], "-2:4:2", out=out, transition=0)
    parts = []
    for source in PROFILES + [clarky]:
        part = aerofoil.polar(source, [1e6, 3e6], "-2:4:2", transition=0)
        part["source"] = source
        parts.append(part)
    pd.testing.assert_frame_equal(table, pd.concat(parts, ignore_index=True), check_exact=True)
    assert list(table["source"].unique()) == PROFILES + [clarky]
    assert table.attrs["computed_points"] == len(table) == 3 * 2 * 4
    assert len(chunk_files(out)) == 6
    manifest = json.loads((out / aerofoil._sweep.MANIFEST_NAME).read_text())
    assert manifest["profiles"][2]["source"] == clarky and manifest["profiles"][2]["sha256"]

    # The same request on the same folder: nothing computed, the same table.
    again = aerofoil.sweep(PROFILES + [clarky], [1e6, 3e6], "-2:4:2", out=out, transition=0)
    assert again.attrs["computed_points"] == 0
    pd.testing.assert_frame_equal(again, table, check_exact=True)


def test_missing_chunks_and_leftovers_of_a_killed_client_are_handled(tmp_path):
    out = tmp_path / "sweep"
    whole = aerofoil.sweep(PROFILES, [1e6, 2e6], [0, 3], out=out)
    removed = chunk_files(out)[1]
    os.remove(out / removed)
    (out / (".%s.tmp-0123abcd" % removed)).write_text("RE,ALFA\n1e+06,")  # cut short
    resumed = aerofoil.sweep(PROFILES, [1e6, 2e6], [0, 3], out=out)
    assert resumed.attrs["computed_chunks"] == 1 and resumed.attrs["computed_points"] == 2
    pd.testing.assert_frame_equal(resumed, whole, check_exact=True)
    assert not [n for n in os.listdir(out) if ".tmp-" in n]


REFUSED_FOLDERS = [
    # (what the folder holds, the request, part of the message)
    ("another request", dict(profiles=["naca0012"], re=[1e6], alpha=[0, 3]), "differs in: "
     "profiles"),
    ("another request", dict(profiles=PROFILES, re=[1e6], alpha=[0, 3]), "re"),
    ("another request", dict(profiles=PROFILES, re=[1e6, 2e6], alpha=[0, 3], transition=0),
     "options"),
    ("foreign files", dict(profiles=PROFILES, re=[1e6, 2e6], alpha=[0, 3]),
     "holds files that are not the sweep's"),
]


@pytest.mark.parametrize("held,request_,message", REFUSED_FOLDERS)
def test_a_folder_of_another_request_is_refused(tmp_path, held, request_, message):
    out = tmp_path / "sweep"
    aerofoil.sweep(PROFILES, [1e6, 2e6], [0, 3], out=out)
    if held == "foreign files":
        (out / "notes.txt").write_text("mine")
    before = sorted(os.listdir(out))
    profiles = request_.pop("profiles")
    with pytest.raises(aerofoil.SweepError, match=message):
        aerofoil.sweep(profiles, out=out, **request_)
    assert sorted(os.listdir(out)) == before


def test_a_folder_without_manifest_is_refused(tmp_path):
    (tmp_path / "data.csv").write_text("x\n")
    with pytest.raises(aerofoil.SweepError, match="not a sweep folder"):
        aerofoil.sweep(PROFILES, [1e6], [0], out=tmp_path)


BAD_SWEEPS = [
    (["naca0012", "no-such-profile.dat"], 1e6, [0], ValueError, "neither a file nor a NACA"),
    (["naca0012"], 50, [0], aerofoil.SweepError, "must be above 100"),
    (["naca0012"], 1e6, [], aerofoil.SweepError, "--alpha"),
    ([], 1e6, [0], aerofoil.SweepError, "no profile"),
    ([("x", "y")], 1e6, [0], TypeError, "aerofoil.profile"),
]


@pytest.mark.parametrize("profiles,re_,alpha,error,message", BAD_SWEEPS)
def test_bad_sweeps_raise_before_any_chunk(tmp_path, profiles, re_, alpha, error, message):
    with pytest.raises(error, match=message):
        aerofoil.sweep(profiles, re_, alpha, out=tmp_path / "sweep")
    assert not (tmp_path / "sweep").exists() or not chunk_files(tmp_path / "sweep")


def test_the_command_line_resumes_and_refuses_like_the_call(tmp_path):
    def command(*arguments):
        return subprocess.run([sys.executable, "-m", "aerofoil", "sweep", *arguments],
                              capture_output=True, text=True, timeout=300)

    out = str(tmp_path / "sweep")
    first = command("naca0012", "naca2412", "--re", "1e6", "--alpha", "-2:2:2", "-o", out)
    assert first.returncode == 0, first.stderr
    assert "6 points of 2 profile(s), 6 computed now" in first.stdout
    table = aerofoil.read_polar_csv(tmp_path / "sweep" / "sweep.csv")
    assert list(table["source"]) == ["naca0012"] * 3 + ["naca2412"] * 3
    again = command("naca0012", "naca2412", "--re", "1e6", "--alpha", "-2:2:2", "-o", out)
    assert again.returncode == 0 and "0 computed now" in again.stdout
    other = command("naca0012", "--re", "1e6", "--alpha", "-2:2:2", "-o", out)
    assert other.returncode == 1 and "another request" in other.stderr
    # Options it does not know go to the polar tool, which checks them.
    refused = command("naca0012", "--re", "1e6", "--alpha", "0", "--transition", "2", "-o",
                      str(tmp_path / "refused"))
    assert refused.returncode == 1 and "needs --xtr-upper" in refused.stderr
    # The coupled method's lifts, fixed loading and flap in place of --alpha and --re.
    coupled = command("naca2412", "--re-sqrt-cl", "3e5", "--cl", "0.3,0.6", "--method",
                      "coupled", "--flap", "0.75,mid,10", "-o", str(tmp_path / "coupled"))
    assert coupled.returncode == 0 and "2 points of 1 profile(s)" in coupled.stdout, \
        coupled.stderr
    neither = command("naca0012", "--alpha", "0", "-o", str(tmp_path / "neither"))
    assert neither.returncode == 1 and "--re is required" in neither.stderr


# Requests of the coupled method's own options, each swept in more than one chunk where
# the option is the outer list (two loadings) or shapes every chunk (lifts, a flap).
COUPLED_SWEEPS = {
    "cl": dict(re=[1e6, 3e6], cl=[0.3, 0.6]),
    "re_sqrt_cl": dict(re_sqrt_cl=[3e5, 5e5], alpha=[0, 4]),
    "both": dict(re_sqrt_cl="3e5,5e5", cl="0.3:0.6:0.3"),
    "flap": dict(re=[1e6, 3e6], alpha=[0, 4], flap=(0.75, "mid", 10)),
}
CHANGED = {"cl": dict(cl=[0.3, 0.7]), "re_sqrt_cl": dict(re_sqrt_cl=[3e5, 6e5]),
           "both": dict(cl="0.3:0.9:0.3"), "flap": dict(flap=(0.75, "mid", 5))}


@pytest.mark.parametrize("case", list(COUPLED_SWEEPS))
def test_coupled_options_sweep_to_the_polar_of_the_same_request(tmp_path, case):
    request = dict(COUPLED_SWEEPS[case], method="coupled")
    out = tmp_path / "sweep"
    table = aerofoil.sweep(PROFILES, out=out, **request)
    parts = []
    for source in PROFILES:
        part = aerofoil.polar(source, **request)
        part["source"] = source
        parts.append(part)
    pd.testing.assert_frame_equal(table, pd.concat(parts, ignore_index=True), check_exact=True)
    assert len(chunk_files(out)) == 4
    # The manifest holds the option: the same request resumes, another one is refused.
    assert aerofoil.sweep(PROFILES, out=out, **request).attrs["computed_points"] == 0
    with pytest.raises(aerofoil.SweepError, match="another request"):
        aerofoil.sweep(PROFILES, out=out, **dict(request, **CHANGED[case]))


REFUSED_COUPLED_REQUESTS = [
    dict(re=1e6, alpha=[0], cl=[0.5], method="coupled"),
    dict(re=1e6, re_sqrt_cl=5e5, alpha=[0], method="coupled"),
    dict(re_sqrt_cl=5e5, cl=[0.5]),
    dict(alpha=[0], method="coupled"),
    dict(re_sqrt_cl=[5e5, 50], alpha=[0], method="coupled"),
    dict(re_sqrt_cl=[5e5, "x"], alpha=[0], method="coupled"),
    dict(re=1e6, cl="0.2:x", method="coupled"),
    dict(re=1e6, alpha=[0], flap=(0.75, "mid", 10)),
    dict(re=1e6, alpha=[0], method="coupled", flap=(0.75, 0)),
    dict(re=1e6, alpha=[0], method="coupled", flap="0.75,middle,10"),
    dict(re=1e6, alpha=[0], method="coupled", flap=(0.75, "mid", 60)),
    dict(re=1e6, alpha=[0], method="coupled", flap="x,y,z"),
]


@pytest.mark.parametrize("request_", REFUSED_COUPLED_REQUESTS)
def test_a_request_polar_refuses_is_refused_with_its_message(tmp_path, request_):
    with pytest.raises(aerofoil.PolarError) as refused:
        aerofoil.polar("naca0012", **request_)
    with pytest.raises(aerofoil.SweepError) as swept:
        aerofoil.sweep(["naca0012"], out=tmp_path / "sweep", **request_)
    assert str(swept.value) == str(refused.value)
    assert not (tmp_path / "sweep").exists()


# Reynolds-number texts split as the polar tool splits them (commas, blanks or both):
# a chunk per number, the whole the tool's polar.csv; a list the tool refuses is refused
# with its message.
REYNOLDS_TEXTS = [
    # (option of sweep(), the text)
    ("re", "1e6 3e6"),
    ("re", "1e6, 3e6"),
    ("re", "1e6,,3e6"),
    ("re", "1e6 x"),
    ("re_sqrt_cl", "3e5 5e5"),
]


@pytest.mark.parametrize("key,text", REYNOLDS_TEXTS)
def test_a_reynolds_text_is_split_as_the_tool_splits_it(tmp_path, key, text):
    polar_exe = os.environ["AERO_POLAR_EXE"]
    inner = ["--alpha", "2"] if key == "re" else ["--method", "coupled", "--cl", "0.4"]
    request = {key: text}
    request.update({"alpha": [2]} if key == "re" else {"method": "coupled", "cl": [0.4]})
    tool = subprocess.run([polar_exe, "naca0012", "--" + key.replace("_", "-"), text, *inner,
                           "--threads", "2", "-o", str(tmp_path / "tool")],
                          check=False, capture_output=True, text=True, timeout=120)
    if tool.returncode != 0:
        with pytest.raises(aerofoil.SweepError) as refused:
            aerofoil.sweep(["naca0012"], out=tmp_path / "sweep", **request)
        assert tool.stderr == "polar: %s (see polar --help)\n" % refused.value
        return
    table = aerofoil.sweep(["naca0012"], out=tmp_path / "sweep", **request)
    assert len(chunk_files(tmp_path / "sweep")) == 2
    expected = aerofoil.read_polar_csv(tmp_path / "tool" / "polar.csv")
    expected["source"] = "naca0012"
    pd.testing.assert_frame_equal(table, expected, check_exact=True)
