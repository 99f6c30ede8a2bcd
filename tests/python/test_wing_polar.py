"""aerofoil.wing_polar against the wing-polar command it wraps."""

import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest

import aerofoil

COLUMNS = ["alpha", "status", "CL", "CDi", "CDp", "CD", "CM", "e", "L_D", "stall_y",
           "stall_margin"]

WING = {
    "name": "n0012 polars",
    "semi_span": 4.0,
    "section": [
        {"y": 0.0, "chord": 1.0, "polar": "n0012.pol"},
        {"y": 4.0, "chord": 0.6, "twist": -1.0, "polar": "n0012.pol"},
    ],
}

WING_TEXT = """name = "n0012 polars"
semi_span = 4.0
[[section]]
y = 0.0
chord = 1.0
polar = "n0012.pol"
[[section]]
y = 4.0
chord = 0.6
twist = -1.0
polar = "n0012.pol"
"""


@pytest.fixture
def wing_folder(tmp_path, source_dir, monkeypatch):
    shutil.copy(source_dir / "tests" / "wingpolar" / "data" / "n0012_re1e6_xfoil.pol",
                tmp_path / "n0012.pol")
    (tmp_path / "wing.toml").write_text(WING_TEXT)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def test_file_and_dict_give_the_rows_of_the_command(wing_folder, wing_polar_exe):
    subprocess.run([wing_polar_exe, "wing.toml", "--alpha", "-2:12:2", "--stations", "30",
                    "-o", "tool"], check=True, capture_output=True, timeout=120)
    tool = aerofoil.read_polar_csv(wing_folder / "tool" / "wing_polar.csv")
    from_file = aerofoil.wing_polar(wing_folder / "wing.toml", alpha="-2:12:2", stations=30)
    from_dict = aerofoil.wing_polar(WING, alpha=np.arange(-2, 13, 2), stations=30, threads=1)
    assert list(from_file.columns) == COLUMNS
    pd.testing.assert_frame_equal(from_file, tool)
    pd.testing.assert_frame_equal(from_dict, tool)
    # 10 and 12 deg need section angles beyond the polar file's 8 deg.
    assert list(tool["status"]) == ["converged"] * 6 + ["outside-polar"] * 2
    assert tool["CL"].iloc[-1] != tool["CL"].iloc[-1]  # NaN, no number invented
    assert "CLmax" in from_file.attrs["summary"]


@pytest.mark.parametrize("change, message", [
    ({"sweep": 5.0}, "sweep: sweep and dihedral are not modelled"),
    ({"section": [{"y": 0.0, "chord": 1.0, "polar": "n0012.pol"},
                  {"y": 4.0, "chord": -0.6, "polar": "n0012.pol"}]},
     "section 2 chord: must be positive"),
    ({"section": [{"y": 0.0, "chord": 1.0, "profile": "naca2412"},
                  {"y": 4.0, "chord": 0.6, "polar": "n0012.pol"}]},
     "a section names a profile"),
    ({"closures": "wallwake"},
     "closures: is lowre, drela1989 or wallwake-lowre, not 'wallwake'"),
])
def test_refused_descriptions_carry_the_tools_message(wing_folder, change, message):
    with pytest.raises(aerofoil.PolarError, match=message):
        aerofoil.wing_polar({**WING, **change}, alpha=[0.0])


def test_missing_file_and_unknown_option_are_refused(wing_folder):
    with pytest.raises(OSError, match="no such file"):
        aerofoil.wing_polar(wing_folder / "none.toml", alpha=[0.0])
    with pytest.raises(TypeError, match="no option 'out'"):
        aerofoil.wing_polar(WING, alpha=[0.0], out="folder")
    with pytest.raises(aerofoil.PolarError, match="--stations"):
        aerofoil.wing_polar(WING, alpha=[0.0], stations=2)


def test_a_dicts_closure_set_reaches_the_section_polars(tmp_path, monkeypatch, wing_polar_exe):
    monkeypatch.chdir(tmp_path)
    wing = {"semi_span": 4.0, "re_root": 1e6, "closures": "drela1989",
            "section": [{"y": 0.0, "chord": 1.0, "profile": "naca0012"},
                        {"y": 4.0, "chord": 0.8, "profile": "naca0012"}]}
    (tmp_path / "wing.toml").write_text(aerofoil._wing_polar._toml_text(wing))
    subprocess.run([wing_polar_exe, "wing.toml", "--alpha", "4", "--stations", "8", "-o", "tool"],
                   check=True, capture_output=True, timeout=120)
    tool = aerofoil.read_polar_csv(tmp_path / "tool" / "wing_polar.csv")
    published = aerofoil.wing_polar(wing, alpha=[4], stations=8)
    pd.testing.assert_frame_equal(published, tool)
    default = aerofoil.wing_polar({k: v for k, v in wing.items() if k != "closures"},
                                  alpha=[4], stations=8)
    assert published["CDp"].iloc[0] != default["CDp"].iloc[0]
