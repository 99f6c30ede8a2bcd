"""Throughput of aerofoil.sweep on a Dask cluster of 1 and of 2 workers (one thread each),
on this machine: a scheduler and the workers as separate processes on 127.0.0.1.

    PYTHONPATH=build/release/python python3 bench/sweep_throughput.py [--repeats 5]

(the python3 that has pandas and Dask: CMake's AERO_PYTHON in build/release/CMakeCache.txt).
Each repetition sweeps a fresh folder: 4 profiles x 2 Reynolds numbers x 41 angles (8
chunks, 328 points). Reported: the median wall time of the sweep call over the
repetitions, points per second, and the ratio of 2 workers to 1. For reference, the same
points computed here in one process on one thread (aerofoil.polar, threads=1), which
is the throughput of one worker without Dask, and its CPU time per point.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "python"))

import aerofoil  # noqa: E402
from dask_cluster import LocalCluster  # noqa: E402
from distributed import Client  # noqa: E402

PROFILES = ["naca0012", "naca2412", "naca4415", "naca23012"]
RE = [1e6, 3e6]
ALPHA = "-10:10:0.5"


def points():
    return len(PROFILES) * len(RE) * 41


def in_process(repeats):
    """Wall times, and the CPU time of a point (less sensitive to a loaded machine)."""
    times, cpu = [], []
    for _ in range(repeats):
        start, start_cpu = time.perf_counter(), time.process_time()
        for profile in PROFILES:
            aerofoil.polar(profile, RE, ALPHA, threads=1)
        times.append(time.perf_counter() - start)
        cpu.append((time.process_time() - start_cpu) / points())
    return times, cpu


def on_cluster(workers, repeats, folder):
    times = []
    with LocalCluster(folder) as cluster:
        for _ in range(workers):
            cluster.start_worker()
        with Client(cluster.address, timeout=60) as client:
            cluster.wait_for_workers(client, workers)
            # One warm-up sweep: the workers import aerofoil on their first chunk.
            aerofoil.sweep(PROFILES[:1], RE[:1], [0], client=client,
                           out=os.path.join(folder, "warm-up"))
            for k in range(repeats):
                out = os.path.join(folder, "run%d" % k)
                start = time.perf_counter()
                aerofoil.sweep(PROFILES, RE, ALPHA, client=client, out=out)
                times.append(time.perf_counter() - start)
    return times


def report(label, times):
    median = statistics.median(times)
    print("%-28s median %7.3f s  (%s)  %7.1f points/s" % (
        label, median, ", ".join("%.3f" % t for t in times), points() / median))
    return median


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()
    print("%d points a sweep (%d profiles x %d Re x 41 angles), %d repetitions, "
          "load average before: %.2f" % (points(), len(PROFILES), len(RE), args.repeats,
                                         os.getloadavg()[0]))
    times, cpu = in_process(args.repeats)
    report("in process, 1 thread", times)
    print("%-28s median %7.2f ms of CPU a point" % ("", 1000 * statistics.median(cpu)))
    medians = {}
    for workers in (1, 2):
        with tempfile.TemporaryDirectory(prefix="sweep-bench-") as folder:
            medians[workers] = report("cluster, %d worker(s)" % workers,
                                      on_cluster(workers, args.repeats, folder))
    print("2 workers / 1 worker: %.2f x the throughput" % (medians[1] / medians[2]))
    print("cores: %d, load average after: %.2f" % (os.cpu_count(), os.getloadavg()[0]))


if __name__ == "__main__":
    main()
