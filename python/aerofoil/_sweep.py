"""Polars of many profiles on a Dask cluster, kept in a folder that resumes.

The work is cut into chunks of one profile and one Reynolds number (every angle of the
request): a chunk is one call of the polar tool, and its polar.csv, byte for byte, is
the chunk's file in the output folder. The client writes each finished chunk to a
temporary name in the folder and renames it into place, so a chunk file is either whole
or absent, whatever is killed when. The folder also holds the request (manifest.json);
running the same request on the same folder computes only the chunks whose files are
missing, and a different request is refused.

On a cluster, the workers import aerofoil from their own installation; profile files are
read on the client and their bytes travel with the chunks, so the workers need no shared
file system. A worker that dies takes its running chunks with it; the scheduler runs
them again on the other workers (up to Dask's distributed.scheduler.allowed-failures
deaths per chunk), and a chunk that raised is run again up to `retries` times. A
request the tool refuses is not retried: the refusal comes back as a value and ends the
sweep with the tool's message.
"""

import hashlib
import json
import os
import re as _re
import uuid

import numpy as np
import pandas as pd

from . import _core
from ._analysis import (PolarError, Profile, ProfileFile, _angles, _list_text, _polar_options,
                        _text, polar_csv, profile as _load_profile, read_polar_csv)

__all__ = ["SweepError", "sweep", "MANIFEST_NAME"]

MANIFEST_NAME = "manifest.json"
_FORMAT = "aerofoil-sweep 1"
_CHUNK = _re.compile(r"^chunk-p(\d{5})-r(\d{3})\.csv$")
_TEMPORARY = _re.compile(r"^\..*\.tmp-[0-9a-f]+$")
# Files of other front ends that share the folder (the command line's combined table).
_OWN_FILES = {MANIFEST_NAME, "sweep.csv"}


class SweepError(ValueError):
    """The sweep cannot start or a chunk was refused; the message says which and why."""


def _chunk_name(p, r):
    return "chunk-p%05d-r%03d.csv" % (p, r)


def _run_chunk(payload, re_text, angles, method, threads, options):
    """One chunk on whichever process runs it: ("ok", polar.csv text) or, for a request
    the tool refuses, ("refused", message), which no retry would change."""
    try:
        text, _, _ = polar_csv(payload, re_text, angles, method, threads, **options)
    except PolarError as error:
        return ("refused", str(error))
    return ("ok", text)


def _payload(source):
    """What a chunk carries of `source`, and how the manifest names it."""
    if isinstance(source, Profile):
        data = source.coordinate_text
        safe = _re.sub(r"[^A-Za-z0-9_.-]", "_", source.name) or "profile"
        return ProfileFile(safe + ".dat", data), source.origin, hashlib.sha256(data).hexdigest()
    if not isinstance(source, (str, os.PathLike)):
        raise TypeError("sweep() takes paths, NACA designations or Profile objects, not %s "
                        "(make a Profile of coordinate arrays with aerofoil.profile)"
                        % type(source).__name__)
    given = os.fspath(source)
    # The tool's rule: an existing file, or else a designation.
    if os.path.isfile(given):
        with open(given, "rb") as file:
            data = file.read()
        payload = ProfileFile(os.path.basename(given), data)
        return payload, given, hashlib.sha256(data).hexdigest()
    return given, given, None


def _write_whole(folder, name, text):
    """`text` as folder/name, written under a temporary name and renamed into place: a
    process killed at any moment leaves the file whole or absent. (No fsync: that would
    guard against a machine crash, at a cost per chunk a large sweep would feel.)"""
    temporary = os.path.join(folder, ".%s.tmp-%s" % (name, uuid.uuid4().hex))
    with open(temporary, "w", encoding="utf-8", newline="") as file:
        file.write(text)
    os.replace(temporary, os.path.join(folder, name))


def _differences(stored, wanted):
    keys = sorted(set(stored) | set(wanted))
    return [k for k in keys if stored.get(k) != wanted.get(k)]


def _check_folder(folder, manifest):
    """Chunk files already done in `folder` for `manifest`; refuses a folder that holds
    another request or files that are not a sweep's."""
    names = os.listdir(folder)
    stale = [n for n in names if _TEMPORARY.match(n)]
    for name in stale:  # left by a client killed while writing
        os.remove(os.path.join(folder, name))
    names = [n for n in names if n not in stale]
    if not names:
        return set()
    path = os.path.join(folder, MANIFEST_NAME)
    if not os.path.exists(path):
        raise SweepError("%s is not empty and holds no %s: not a sweep folder; give an empty "
                         "or new folder" % (folder, MANIFEST_NAME))
    with open(path, encoding="utf-8") as file:
        try:
            stored = json.load(file)
        except ValueError as error:
            raise SweepError("%s: unreadable (%s)" % (path, error)) from None
    if stored != manifest:
        raise SweepError("%s holds the sweep of another request (it differs in: %s); give a "
                         "new folder, or remove this one to start again"
                         % (folder, ", ".join(_differences(stored, manifest))))
    foreign = [n for n in names if not _CHUNK.match(n) and n not in _OWN_FILES]
    if foreign:
        raise SweepError("%s holds files that are not the sweep's: %s"
                         % (folder, ", ".join(sorted(foreign)[:5])))
    return {n for n in names if _CHUNK.match(n)}


def sweep(profiles, re, alpha, method="classic", client=None, out=None, *, scheduler=None,
          security=None, retries=3, threads=None, progress=None, **options):
    """The polars of `profiles` over `re` and `alpha`, one chunk per (profile, Re).

    profiles: paths of profile files, NACA designations or Profile objects.
    re, alpha, method, **options: as for aerofoil.polar, the same for every profile.
    client: a dask.distributed.Client whose workers compute the chunks. Without one,
    `scheduler` (an address such as "tls://10.0.0.5:8786") with `security` (a
    distributed.Security) makes a client for this call; without either, the chunks run
    here, one after another, each on `threads` threads (default every core).
    out: the folder of the chunk files and the manifest (made if missing).
    retries: how often Dask runs a chunk again after it raised (passed to
    Client.submit); a chunk whose worker died is run again by the scheduler anyway.
    threads: threads of one chunk (default 1 on a cluster: the workers' own threads
    run chunks side by side).
    progress: called as progress(done, total) in chunks, done counting chunks found.

    Returns every point as one DataFrame: the polar.csv columns and `source`, the
    profile argument as given; profiles in the given order, then Reynolds numbers, then
    angles. .attrs["computed_chunks"] and .attrs["computed_points"] say how much of it
    this call computed.
    """
    if out is None:
        raise TypeError("sweep() needs out=FOLDER for its chunk files")
    profiles = list(profiles) if not isinstance(profiles, (str, os.PathLike, Profile)) \
        else [profiles]
    if not profiles:
        raise SweepError("no profile to sweep")
    reynolds = [_text(v) for v in np.atleast_1d(np.asarray(re, dtype=float)).tolist()] \
        if not isinstance(re, str) else [t.strip() for t in re.split(",") if t.strip()]
    if not reynolds:
        raise SweepError("re: at least one Reynolds number is needed")
    alpha_text = _list_text(alpha)
    try:
        angles = _angles(alpha)
    except PolarError as error:
        raise SweepError(str(error)) from None
    option_texts = {k: _list_text(v) if not isinstance(v, bool) else v
                    for k, v in sorted(options.items()) if v is not None}

    # The command's checks of every chunk's options, before any profile is read.
    for value in reynolds:
        try:
            _core.check_polar_options(_polar_options("profile", value, angles, method,
                                                     option_texts))
        except (_core.RunError, PolarError) as error:
            raise SweepError(str(error)) from None

    payloads, sources, manifest_profiles = [], [], []
    for source in profiles:
        payload, given, digest = _payload(source)
        # Refused profiles stop the sweep here, with the tool's message, before any work.
        _load_profile(payload if isinstance(payload, ProfileFile) else given,
                      options.get("name"), options.get("points"))
        payloads.append(payload)
        sources.append(given)
        manifest_profiles.append({"source": given, "sha256": digest})
    manifest = {"format": _FORMAT, "version": _core.version(), "method": method,
                "profiles": manifest_profiles, "re": reynolds, "alpha": alpha_text,
                "options": option_texts}

    folder = os.fspath(out)
    os.makedirs(folder, exist_ok=True)
    done = _check_folder(folder, manifest)
    chunks = [(p, r) for p in range(len(payloads)) for r in range(len(reynolds))]
    missing = [(p, r) for p, r in chunks if _chunk_name(p, r) not in done]
    total = len(chunks)
    finished = total - len(missing)
    if progress:
        progress(finished, total)
    computed = []

    def keep(p, r, result):
        nonlocal finished
        status, text = result
        if status != "ok":
            raise SweepError("%s at Re %s: %s" % (sources[p], reynolds[r], text))
        if not os.path.exists(os.path.join(folder, MANIFEST_NAME)):
            _write_whole(folder, MANIFEST_NAME, json.dumps(manifest, indent=1) + "\n")
        _write_whole(folder, _chunk_name(p, r), text)
        computed.append((p, r))
        finished += 1
        if progress:
            progress(finished, total)

    own_client = None
    if missing and client is None and scheduler is not None:
        from distributed import Client
        try:
            own_client = client = Client(scheduler, security=security)
        except Exception as error:  # refused, unreachable, or TLS not configured
            raise SweepError("cannot connect to the scheduler %s: %s: %s"
                             % (scheduler, type(error).__name__, error)) from error
    try:
        if missing and client is None:
            for p, r in missing:
                keep(p, r, _run_chunk(payloads[p], reynolds[r], angles, method, threads,
                                      option_texts))
        elif missing:
            _run_on_cluster(client, missing, payloads, reynolds, angles, method,
                            1 if threads is None else threads, option_texts, manifest,
                            retries, keep)
    finally:
        if own_client is not None:
            own_client.close()

    tables = {}
    for p, r in chunks:
        table = read_polar_csv(os.path.join(folder, _chunk_name(p, r)))
        table["source"] = sources[p]
        tables[(p, r)] = table
    result = pd.concat(list(tables.values()), ignore_index=True)
    result.attrs["computed_chunks"] = len(computed)
    result.attrs["computed_points"] = sum(len(tables[c]) for c in computed)
    return result


def _run_on_cluster(client, missing, payloads, reynolds, angles, method, threads,
                    options, manifest, retries, keep):
    from distributed import as_completed

    digest = hashlib.sha256(json.dumps(manifest, sort_keys=True).encode()).hexdigest()[:16]
    futures = {}
    for p, r in missing:
        future = client.submit(_run_chunk, payloads[p], reynolds[r], angles, method,
                               threads, options, key="aerofoil-%s-p%d-r%d" % (digest, p, r),
                               retries=retries, pure=False)
        futures[future] = (p, r)
    try:
        for future in as_completed(list(futures)):
            p, r = futures[future]
            keep(p, r, future.result())
    finally:
        client.cancel(list(futures))
