"""aerofoil: the airfoil analysis, profiles and the lifting-line wing from Python.

    import aerofoil
    table = aerofoil.polar("naca2412", re=[1e6, 3e6], alpha="-4:12:1")
    section = aerofoil.profile("e387.dat")
    result = aerofoil.wing(semi_span=5, tip_chord=0.5, lift_slope=0.1, alpha=4)
    points = aerofoil.sweep(["naca0012", "naca2412"], re=[1e6], alpha="-4:12:1",
                            out="sweep-results", client=dask_client)

polar() returns the polar tool's polar.csv as a DataFrame; sweep() spreads polars over
a Dask cluster, one profile and one Reynolds number a task, and keeps each finished
task's table in its output folder so that an interrupted sweep resumes.
"""

import os
import sys


def _modules_missing(error):
    """numpy, pandas, Dask or the compiled part cannot be imported by this Python. The
    command-line form (python3 -m aerofoil, when another python3 comes first on the path)
    hands over to the interpreter the package was built for; an import says which."""
    try:
        from ._interpreter import INTERPRETER
    except ImportError:
        INTERPRETER = ""
    usable = INTERPRETER and os.path.exists(INTERPRETER)
    if usable and sys.argv[:1] == ["-m"] and \
            os.path.realpath(INTERPRETER) != os.path.realpath(sys.executable):
        os.execv(INTERPRETER, [INTERPRETER, "-m", "aerofoil"] + sys.argv[1:])
    hint = f"; run it with {INTERPRETER}, which has them" if usable else ""
    raise ImportError(f"aerofoil cannot import {error.name or error} with the Python "
                      f"{sys.executable}{hint}") from error


try:
    from ._analysis import (PolarError, Profile, Wing, polar, polar_csv, profile,
                            read_polar_csv, wing)
    from ._core import version as _version
    from ._sweep import SweepError, sweep
    from ._wing_polar import wing_polar, wing_polar_csv
except ImportError as _error:
    _modules_missing(_error)

__version__ = _version()

__all__ = ["Profile", "PolarError", "Wing", "SweepError", "polar", "polar_csv", "profile",
           "read_polar_csv", "sweep", "wing", "wing_polar", "wing_polar_csv"]
