"""A Dask scheduler and workers as separate processes on 127.0.0.1, for the tests.

Every process is started with the test's own interpreter (the one with aerofoil's
dependencies) and its environment, so the workers import aerofoil from PYTHONPATH. The
cluster is a context manager: leaving it kills every process it started, whatever
happened inside.
"""

import ctypes
import json
import os
import signal
import subprocess
import sys
import time

STARTUP_SECONDS = 60
PR_SET_PDEATHSIG = 1  # prctl(2): the signal a process gets when its parent dies


def _die_with_parent():
    """Run in each child before it starts: killed with the test process, whatever kills
    it (a CTest timeout included), so no scheduler or worker outlives the tests. (The
    signal follows the thread that started the child: start them from the test's own
    thread.)"""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def popen(arguments, **kwargs):
    return subprocess.Popen(arguments, preexec_fn=_die_with_parent, **kwargs)


class LocalCluster:
    def __init__(self, folder, tls=None):
        """tls: (ca_file, cert_file, key_file) for a cluster that requires TLS."""
        self.folder = folder
        self.tls = tls
        self.scheduler_file = os.path.join(folder, "scheduler.json")
        self.processes = []
        self.workers = []

    def _tls_arguments(self):
        if not self.tls:
            return []
        ca, cert, key = self.tls
        return ["--tls-ca-file", ca, "--tls-cert", cert, "--tls-key", key]

    def _start(self, arguments, log_name):
        log = open(os.path.join(self.folder, log_name), "wb")
        process = popen([sys.executable, "-m"] + arguments, stdout=log,
                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        self.processes.append(process)
        return process

    def __enter__(self):
        protocol = ["--protocol", "tls"] if self.tls else []
        self.scheduler = self._start(
            ["distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
             "--dashboard-address", ":0", "--scheduler-file", self.scheduler_file]
            + protocol + self._tls_arguments(), "scheduler.log")
        deadline = time.monotonic() + STARTUP_SECONDS
        while not os.path.exists(self.scheduler_file):
            if self.scheduler.poll() is not None or time.monotonic() > deadline:
                self.__exit__(None, None, None)
                raise RuntimeError("the scheduler did not start: " + self.log("scheduler.log"))
            time.sleep(0.1)
        with open(self.scheduler_file) as file:
            self.address = json.load(file)["address"]
        return self

    def log(self, name):
        with open(os.path.join(self.folder, name), errors="replace") as file:
            return file.read()

    def start_worker(self):
        """A worker of one thread, without a nanny: killing its process kills the worker."""
        index = len(self.workers)
        worker = self._start(
            ["distributed.cli.dask_worker", self.address, "--nthreads", "1", "--no-nanny",
             "--death-timeout", "60",
             "--host", "127.0.0.1", "--dashboard-address", ":0", "--name", "w%d" % index,
             "--local-directory", os.path.join(self.folder, "w%d" % index)]
            + self._tls_arguments(), "worker%d.log" % index)
        self.workers.append(worker)
        return worker

    def wait_for_workers(self, client, count):
        deadline = time.monotonic() + STARTUP_SECONDS
        while len(client.scheduler_info()["workers"]) < count:
            if time.monotonic() > deadline:
                raise RuntimeError("fewer than %d workers joined" % count)
            time.sleep(0.1)

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
        for process in self.processes:
            process.wait(timeout=30)
        return False
