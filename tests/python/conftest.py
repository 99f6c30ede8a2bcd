"""Shared fixtures of the aerofoil tests. CTest runs them with the interpreter CMake found
and sets PYTHONPATH to <build>/python, AERO_POLAR_EXE, AERO_WING_EXE and
AERO_WING_POLAR_EXE to the built programs and AERO_SOURCE_DIR to the source tree."""

import os
import pathlib

import pytest


def _required(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail("%s is not set: run these tests through CTest" % name)
    return value


@pytest.fixture(scope="session")
def polar_exe():
    return _required("AERO_POLAR_EXE")


@pytest.fixture(scope="session")
def wing_exe():
    return _required("AERO_WING_EXE")


@pytest.fixture(scope="session")
def wing_polar_exe():
    return _required("AERO_WING_POLAR_EXE")


@pytest.fixture(scope="session")
def source_dir():
    return pathlib.Path(_required("AERO_SOURCE_DIR"))


@pytest.fixture(scope="session")
def section_data(source_dir):
    return source_dir / "tests" / "sections" / "data"
