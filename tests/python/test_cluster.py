"""aerofoil.sweep on a real Dask cluster: a scheduler and workers as separate processes
on 127.0.0.1. A worker SIGKILLed in the middle of the sweep, and the sweeping client
itself killed and run again, change nothing in the result: every point once, identical
to the sweep run here."""

import os
import signal
import subprocess
import sys
import time

import pandas as pd
import pytest
from distributed import Client

import aerofoil
from dask_cluster import LocalCluster, popen

# Four profiles x three Reynolds numbers x 41 angles: twelve chunks of a few tenths of a
# second each, enough for the kills below to land while chunks are running.
PROFILES = ["naca0012", "naca2412", "naca4415"]
RE = [5e5, 1e6, 3e6]
ALPHA = "-10:10:0.5"
CLIENT_SECONDS = 120


@pytest.fixture(scope="module")
def clarky(section_data):
    return str(section_data / "clarky.dat")


@pytest.fixture(scope="module")
def local_result(tmp_path_factory, clarky):
    return aerofoil.sweep(PROFILES + [clarky], RE, ALPHA,
                          out=tmp_path_factory.mktemp("local") / "sweep")


def assert_every_point_once(table, local):
    keys = table[["source", "RE", "ALFA"]]
    assert not keys.duplicated().any()
    assert len(table) == len(PROFILES + [1]) * len(RE) * 41
    pd.testing.assert_frame_equal(table, local, check_exact=True)


def running_on(client, name, seconds=10):
    """The chunks the worker `name` is running, waiting until it runs one."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        workers = client.scheduler_info()["workers"]
        address = next(a for a, w in workers.items() if w["name"] == name)
        running = client.processing(workers=[address]).get(address)
        if running:
            return running
        time.sleep(0.01)
    return ()


def test_a_worker_killed_partway_is_replaced(tmp_path, local_result, clarky):
    with LocalCluster(str(tmp_path)) as cluster:
        cluster.start_worker()
        cluster.start_worker()
        with Client(cluster.address, timeout=60) as client:
            cluster.wait_for_workers(client, 2)
            events = []

            def progress(done, total):
                # After the first chunk, the first worker is killed while it runs a
                # chunk, and a fresh worker joins.
                if done >= 1 and not events:
                    events.append(running_on(client, "w0"))
                    cluster.workers[0].send_signal(signal.SIGKILL)
                    cluster.start_worker()

            table = aerofoil.sweep(PROFILES + [clarky], RE, ALPHA, client=client,
                                   out=tmp_path / "sweep", progress=progress)
            assert events[0], "w0 ran no chunk when it was killed"
            assert cluster.workers[0].wait(timeout=30) == -signal.SIGKILL
            assert_every_point_once(table, local_result)
            assert table.attrs["computed_points"] == len(table)


CLIENT_SCRIPT = """
import sys
import aerofoil
profiles, out, address = sys.argv[1].split("|"), sys.argv[2], sys.argv[3]
aerofoil.sweep(profiles, %r, %r, scheduler=address, out=out)
""" % (RE, ALPHA)


def test_a_killed_client_resumes_with_the_chunks_it_wrote(tmp_path, local_result, clarky):
    out = tmp_path / "sweep"
    with LocalCluster(str(tmp_path)) as cluster:
        cluster.start_worker()
        cluster.start_worker()
        with Client(cluster.address, timeout=60) as client:
            cluster.wait_for_workers(client, 2)
        sweeping = popen(
            [sys.executable, "-c", CLIENT_SCRIPT, "|".join(PROFILES + [clarky]), str(out),
             cluster.address], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + CLIENT_SECONDS
            while not (out.exists() and len([n for n in os.listdir(out)
                                            if n.startswith("chunk-")]) >= 3):
                assert sweeping.poll() is None, "the client ended before it was killed"
                assert time.monotonic() < deadline, "no chunk written in time"
                time.sleep(0.02)
        finally:
            sweeping.send_signal(signal.SIGKILL)
            sweeping.wait(timeout=30)
        written = len([n for n in os.listdir(out) if n.startswith("chunk-")])
        assert written < len(PROFILES + [clarky]) * len(RE), "the client finished first"

        with Client(cluster.address, timeout=60) as client:
            table = aerofoil.sweep(PROFILES + [clarky], RE, ALPHA, client=client, out=out)
    assert_every_point_once(table, local_result)
    assert 0 < table.attrs["computed_points"] < len(table)
    assert table.attrs["computed_chunks"] <= len(PROFILES + [clarky]) * len(RE) - written
