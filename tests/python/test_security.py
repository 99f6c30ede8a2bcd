"""A sweep on a cluster that requires TLS: scheduler and workers with a certificate made
for this test on 127.0.0.1, signed by a certificate authority of its own. A client with
the certificate sweeps (through aerofoil.sweep and through the command line); a client
without it is refused."""

import shutil
import subprocess
import sys

import pytest
from distributed import Client, Security

import aerofoil
from dask_cluster import LocalCluster

REFUSAL_SECONDS = 10


def openssl(*arguments, cwd):
    subprocess.run(["openssl", *arguments], cwd=cwd, check=True, capture_output=True,
                   timeout=60)


@pytest.fixture(scope="module")
def certificates(tmp_path_factory):
    """(ca, cert, key) files: a CA, and a certificate for 127.0.0.1 that it signed."""
    if shutil.which("openssl") is None:
        pytest.fail("openssl is missing: run scripts/setup-machine")
    folder = tmp_path_factory.mktemp("tls")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=aerofoil test CA", "-keyout", "ca.key", "-out", "ca.pem", cwd=folder)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
            "node.key", "-out", "node.csr", cwd=folder)
    (folder / "san.ext").write_text("subjectAltName=IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", "node.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "node.pem",
            cwd=folder)
    # A certificate for the same address that the cluster's authority never signed.
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=127.0.0.1", "-keyout", "stranger.key", "-out", "stranger.pem", cwd=folder)
    return str(folder / "ca.pem"), str(folder / "node.pem"), str(folder / "node.key")


def stranger(certificates):
    folder = certificates[0].rsplit("/", 1)[0]
    return folder + "/stranger.pem", folder + "/stranger.key"


def test_a_tls_cluster_sweeps_for_a_client_with_the_certificate(tmp_path, certificates):
    ca, cert, key = certificates
    local = aerofoil.sweep(["naca0012", "naca2412"], [1e6], [0, 4], out=tmp_path / "local")
    with LocalCluster(str(tmp_path), tls=certificates) as cluster:
        assert cluster.address.startswith("tls://")
        cluster.start_worker()
        security = Security(tls_ca_file=ca, tls_client_cert=cert, tls_client_key=key,
                            require_encryption=True)
        with Client(cluster.address, security=security, timeout=60) as client:
            cluster.wait_for_workers(client, 1)
        table = aerofoil.sweep(["naca0012", "naca2412"], [1e6], [0, 4],
                               scheduler=cluster.address, security=security,
                               out=tmp_path / "api")
        assert table.equals(local)

        command = subprocess.run(
            [sys.executable, "-m", "aerofoil", "sweep", "naca0012", "naca2412", "--re", "1e6",
             "--alpha", "0,4", "--scheduler", cluster.address, "--tls-ca-file", ca,
             "--tls-cert", cert, "--tls-key", key, "-o", str(tmp_path / "cli")],
            capture_output=True, text=True, timeout=300)
        assert command.returncode == 0, command.stderr
        for name in ("chunk-p00000-r000.csv", "chunk-p00001-r000.csv"):
            assert (tmp_path / "cli" / name).read_bytes() == (tmp_path / "local" / name
                                                              ).read_bytes()

        # Trusting the cluster is not enough: it requires a certificate its authority
        # signed.
        stranger_cert, stranger_key = stranger(certificates)
        without_certificate = Security(tls_ca_file=ca, tls_client_cert=stranger_cert,
                                       tls_client_key=stranger_key, require_encryption=True)
        with pytest.raises((OSError, TimeoutError)):
            Client(cluster.address, security=without_certificate, timeout=REFUSAL_SECONDS)
        assert "TLS handshake failed" in cluster.log("scheduler.log")
        with pytest.raises((OSError, TimeoutError)):
            Client(cluster.address.replace("tls://", "tcp://"), timeout=REFUSAL_SECONDS)
        refused = subprocess.run(
            [sys.executable, "-m", "aerofoil", "sweep", "naca0012", "--re", "1e6", "--alpha",
             "0", "--scheduler", cluster.address, "-o", str(tmp_path / "refused")],
            capture_output=True, text=True, timeout=300)
        assert refused.returncode != 0 and "cannot connect" in refused.stderr
        assert not (tmp_path / "refused").exists() or not any(
            n.startswith("chunk-") for n in (tmp_path / "refused").iterdir())


def test_the_command_line_names_its_options():
    done = subprocess.run([sys.executable, "-m", "aerofoil", "sweep", "--help"],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0
    for option in ("--scheduler", "--tls-ca-file", "--tls-cert", "--tls-key", "-o"):
        assert option in done.stdout
