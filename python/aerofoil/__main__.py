"""python3 -m aerofoil sweep PROFILES... --re LIST --alpha LIST -o FOLDER

Runs aerofoil.sweep from the command line: here, or on a Dask cluster with --scheduler
(and TLS with --tls-ca-file, --tls-cert, --tls-key). Options it does not know itself go
to the polar tool unchanged (--transition 2 --xtr-upper 30, ...).
"""

import argparse
import json
import sys

from ._analysis import PolarError
from ._sweep import SweepError, sweep

_BAR_WIDTH = 40


def _sweep_parser():
    parser = argparse.ArgumentParser(
        prog="python3 -m aerofoil sweep",
        description="Polars of many profiles, one task per profile and Reynolds number, "
        "kept in FOLDER (a rerun of the same command computes only what is missing).",
        epilog="Any other --option VALUE goes to the polar tool for every point "
        "(e.g. --transition 2 --xtr-upper 30, --points 50; with --method coupled "
        "--cl LIST, --re-sqrt-cl LIST, --flap XH,YH,DEG).")
    parser.add_argument("profiles", nargs="+", metavar="PROFILE",
                        help="profile file (coordinate, Selig or Lednicer) or NACA designation")
    parser.add_argument("--re", help="Reynolds numbers, e.g. 1e6,3e6 (or, coupled, "
                        "--re-sqrt-cl LIST in its place)")
    parser.add_argument("--alpha",
                        help="angles [deg]: first:last:step (e.g. -4:12:1), a,b,c, "
                        "or a list of both (or, coupled, --cl LIST in its place)")
    parser.add_argument("-o", "--out", required=True, metavar="FOLDER",
                        help="folder of the chunk files, the manifest and sweep.csv")
    parser.add_argument("--method", default="classic", help="analysis method (default classic)")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="Dask scheduler, e.g. tcp://10.0.0.5:8786 or tls://...; "
                        "without it the chunks run here")
    parser.add_argument("--tls-ca-file", metavar="FILE",
                        help="certificate authority that signed the cluster's certificates")
    parser.add_argument("--tls-cert", metavar="FILE", help="this client's certificate")
    parser.add_argument("--tls-key", metavar="FILE", help="this client's private key")
    parser.add_argument("--scheduler-file", metavar="FILE",
                        help="the scheduler's address from the file that `dask scheduler "
                        "--scheduler-file FILE` writes (in place of --scheduler)")
    parser.add_argument("--retries", type=int, default=3,
                        help="reruns of a chunk that raised (default 3); a chunk lost with "
                        "its worker is rerun anyway")
    parser.add_argument("--threads",
                        help="threads of one chunk (default: 1 on a cluster, every core here)")
    parser.add_argument("--no-progress", action="store_true",
                        help="no progress bar (there is none when standard error is not a "
                        "terminal)")
    return parser


def _tool_options(extra, parser):
    """--name value pairs (and bare --flags) for the polar tool."""
    options = {}
    i = 0
    while i < len(extra):
        flag = extra[i]
        if not flag.startswith("--") or len(flag) < 3:
            parser.error("unexpected argument %r" % flag)
        key = flag[2:].replace("-", "_")
        if "=" in key:
            key, value = key.split("=", 1)
            i += 1
        elif i + 1 < len(extra) and not extra[i + 1].startswith("--"):
            value = extra[i + 1]
            i += 2
        else:
            value = True
            i += 1
        if key in options:
            parser.error("%s given twice" % flag)
        options[key] = value
    return options


class _ProgressBar:
    """"[#####-----] 12/34 chunks", redrawn in place on standard error."""

    def __init__(self, shown):
        self.shown = shown

    def __call__(self, done, total):
        if not self.shown:
            return
        filled = int(_BAR_WIDTH * done / total) if total else _BAR_WIDTH
        sys.stderr.write("\r[%s%s] %d/%d chunks" % ("#" * filled, "-" * (_BAR_WIDTH - filled),
                                                    done, total))
        if done == total:
            sys.stderr.write("\n")
        sys.stderr.flush()


def _security(args, parser):
    given = [args.tls_ca_file, args.tls_cert, args.tls_key]
    if not any(given):
        return None
    if not all(given):
        parser.error("TLS needs --tls-ca-file, --tls-cert and --tls-key together")
    from distributed import Security
    return Security(tls_ca_file=args.tls_ca_file, tls_client_cert=args.tls_cert,
                    tls_client_key=args.tls_key, require_encryption=True)


def _negative_values_attached(argv):
    """"--alpha -4:12:1" as "--alpha=-4:12:1": argparse takes a word starting with '-'
    for an option, and angles and tool options may well be negative."""
    joined = []
    for word in argv:
        if (joined and joined[-1].startswith("--") and "=" not in joined[-1]
                and len(word) > 1 and word[0] == "-" and (word[1].isdigit() or word[1] == ".")):
            joined[-1] += "=" + word
        else:
            joined.append(word)
    return joined


def _run_sweep(argv):
    parser = _sweep_parser()
    argv = _negative_values_attached(argv)
    args, extra = parser.parse_known_args(argv)
    options = _tool_options(extra, parser)
    security = _security(args, parser)
    if args.scheduler_file:
        if args.scheduler:
            parser.error("give --scheduler or --scheduler-file, not both")
        try:
            with open(args.scheduler_file) as file:
                args.scheduler = json.load(file)["address"]
        except (OSError, ValueError, KeyError) as error:
            parser.error("--scheduler-file %s: %s" % (args.scheduler_file, error))
    if security is not None and args.scheduler is None:
        parser.error("the TLS options go with --scheduler")
    bar = _ProgressBar(not args.no_progress and sys.stderr.isatty())
    try:
        table = sweep(args.profiles, args.re, args.alpha, method=args.method, out=args.out,
                      scheduler=args.scheduler, security=security, retries=args.retries,
                      threads=args.threads, progress=bar, **options)
    except (SweepError, PolarError, OSError) as error:
        print("aerofoil sweep: %s" % error, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("\naerofoil sweep: interrupted; the chunks finished are in %s, and the same "
              "command run again computes the others" % args.out, file=sys.stderr)
        return 130
    from ._sweep import _write_whole
    _write_whole(args.out, "sweep.csv", table.to_csv(index=False, float_format=None))
    print("%s: %d points of %d profile(s), %d computed now; every point in %s/sweep.csv"
          % (args.out, len(table), len(args.profiles), table.attrs["computed_points"], args.out))
    return 0


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if not argv or argv[0] in ("-h", "--help"):
        print("usage: python3 -m aerofoil sweep PROFILES... --re LIST --alpha LIST -o FOLDER "
              "[--scheduler ADDRESS] [--tls-ca-file F --tls-cert F --tls-key F]\n"
              "       python3 -m aerofoil sweep --help")
        return 0 if argv else 2
    if argv[0] == "sweep":
        return _run_sweep(argv[1:])
    print("python3 -m aerofoil: unknown command %r (try: sweep)" % argv[0], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
