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
from ._analysis import (PolarError, Profile, ProfileFile, _list, _list_text, _option_text,
                        _polar_options, _text, _threads, polar_csv,
                        profile as _load_profile, read_polar_csv)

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


def _run_chunk(payload, request, threads, options):
    """One chunk on whichever process runs it: ("ok", polar.csv text) or, for a request
    the tool refuses, ("refused", message), which no retry would change. `request` holds
    polar_csv's method, re, alpha, cl and re_sqrt_cl of the chunk."""
    try:
        text, _, _ = polar_csv(payload, threads=threads, **request, **options)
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


def _value_texts(values, option):
    """Each number of a list option (re, re_sqrt_cl) as its own text, in order: read as
    polar() reads them (a list text by the polar command's own list reader) and written
    back exactly."""
    return [_text(v) for v in _list(values, option)]


def _check_chunk(request, options):
    """The command's checks of one chunk's request, refusals as SweepError with its
    message. Reads no profile."""
    try:
        _core.check_polar_options(_polar_options("profile", request["re"], request["alpha"],
                                                 request["method"], options, request["cl"],
                                                 request["re_sqrt_cl"]))
    except (_core.RunError, PolarError) as error:
        raise SweepError(str(error)) from None


def sweep(profiles, re=None, alpha=None, method="classic", client=None, out=None, *, cl=None,
          re_sqrt_cl=None, scheduler=None, security=None, retries=3, threads=None,
          progress=None, **options):
    """The polars of `profiles` over `re` and `alpha`, one chunk per (profile, Re).

    profiles: paths of profile files, NACA designations or Profile objects.
    re, alpha, method, cl, re_sqrt_cl, **options: as for aerofoil.polar, the same for
    every profile (cl in place of alpha, re_sqrt_cl in place of re, flap=(xh, yh, deg),
    with method="coupled"); a fixed-loading sweep has a chunk per profile and
    Re*sqrt(CL).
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
    profile argument as given; profiles in the given order, then Reynolds numbers (or
    Re*sqrt(CL)), then angles (or lifts). .attrs["computed_chunks"] and
    .attrs["computed_points"] say how much of it this call computed.

    Raises SweepError, with aerofoil.polar's message, for a request polar() refuses.
    """
    if out is None:
        raise TypeError("sweep() needs out=FOLDER for its chunk files")
    profiles = list(profiles) if not isinstance(profiles, (str, os.PathLike, Profile)) \
        else [profiles]
    if not profiles:
        raise SweepError("no profile to sweep")
    try:
        option_texts = {k: _option_text(k, v) if not isinstance(v, bool) else v
                        for k, v in sorted(options.items()) if v is not None}
        reynolds = None if re is None else _value_texts(re, "--re")
        loadings = None if re_sqrt_cl is None else _value_texts(re_sqrt_cl, "--re-sqrt-cl")
        angles = None if alpha is None else _list(alpha, "--alpha")
        lifts = None if cl is None else _list(cl, "--cl")
        if threads is not None:
            threads = _threads(threads)
    except PolarError as error:
        raise SweepError(str(error)) from None

    # A chunk per value of the outer list, Reynolds numbers or Re*sqrt(CL), each with
    # the whole inner list, angles or lifts: the command computes each Reynolds number
    # (each loading) of a request on its own, so the chunks are the polars of the whole.
    loading = loadings is not None
    groups = loadings if loading else reynolds
    base = {"method": method, "alpha": angles, "cl": lifts}
    if groups is None:  # neither: refused by the command's check, with its message
        _check_chunk(dict(base, re=None, re_sqrt_cl=None), option_texts)
    if not groups:
        raise SweepError("re_sqrt_cl: at least one value is needed" if loading
                         else "re: at least one Reynolds number is needed")
    requests = [dict(base, re=reynolds if loading else value,
                     re_sqrt_cl=[value] if loading else None) for value in groups]
    # The command's checks of every chunk's request, before any profile is read.
    for request in requests:
        _check_chunk(request, option_texts)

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
                "profiles": manifest_profiles}
    manifest["re_sqrt_cl" if loading else "re"] = groups
    if lifts is not None:
        manifest["cl"] = _list_text(cl)
    else:
        manifest["alpha"] = _list_text(alpha)
    manifest["options"] = option_texts
    group_label = "Re*sqrt(CL)" if loading else "Re"

    folder = os.fspath(out)
    os.makedirs(folder, exist_ok=True)
    done = _check_folder(folder, manifest)
    chunks = [(p, r) for p in range(len(payloads)) for r in range(len(groups))]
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
            raise SweepError("%s at %s %s: %s" % (sources[p], group_label, groups[r], text))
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
                keep(p, r, _run_chunk(payloads[p], requests[r], threads, option_texts))
        elif missing:
            _run_on_cluster(client, missing, payloads, requests,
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


def _run_on_cluster(client, missing, payloads, requests, threads, options, manifest, retries,
                    keep):
    from distributed import as_completed

    digest = hashlib.sha256(json.dumps(manifest, sort_keys=True).encode()).hexdigest()[:16]
    futures = {}
    for p, r in missing:
        future = client.submit(_run_chunk, payloads[p], requests[r], threads, options,
                               key="aerofoil-%s-p%d-r%d" % (digest, p, r),
                               retries=retries, pure=False)
        futures[future] = (p, r)
    try:
        for future in as_completed(list(futures)):
            p, r = futures[future]
            keep(p, r, future.result())
    finally:
        client.cancel(list(futures))
