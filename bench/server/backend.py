"""Shared helpers of the server benchmarks: the release build, the headless back end
on a temporary configuration folder, the Node.js peer, wrk, and /proc figures."""

import atexit
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
HERE = os.path.dirname(os.path.abspath(__file__))
NODE_DIR = os.path.join(HERE, "node")

# A stopped benchmark still stops the servers it started (their `finally` blocks run).
signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

POLL_QUERY = "{ indexScales { id state(timeout: 2000) { unit weight } } }"
UNITS = ["KG", "G", "CT", "LB", "MG", "OZ", "OZT", "DWT", "GN"]


def build():
    """Builds the release back end and installs the Node peer; returns the executable."""
    suffix = os.environ.setdefault("BUILD_DIR_SUFFIX", "release")
    subprocess.run([os.path.join(ROOT, "scripts", "build"), "release", "tovrin-one-server"], check=True,
                   stdout=subprocess.DEVNULL)
    lock = os.path.join(NODE_DIR, "package-lock.json")
    stamp = os.path.join(NODE_DIR, "node_modules", ".installed-lock.json")
    if not os.path.exists(stamp) or open(lock).read() != open(stamp).read():
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=NODE_DIR, check=True)
        shutil.copyfile(lock, stamp)
    return os.path.join(ROOT, "build", suffix, "src", "app", "tovrin-one-server")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("0.0.0.0", 0))
        return s.getsockname()[1]


def cpu_sets():
    """Cores for the servers and cores for the load generator, apart when there are enough."""
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 4:
        return cores, cores
    half = len(cores) // 2
    return cores[:half], cores[half:]


def pinned(cores, argv):
    return ["taskset", "-c", ",".join(map(str, cores))] + argv


def post(port, body, timeout=30):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/graphql", data=json.dumps(body).encode(),
                                 headers={"content-type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as res:
            return res.status, json.loads(res.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"null")


def wait_until_answers(port, proc, limit=20.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError(f"server on port {port} ended with {proc.returncode}")
        try:
            status, _ = post(port, {"query": "{ __typename }"}, timeout=1)
            if status == 200:
                return
        except OSError:
            pass
        time.sleep(0.02)
    raise RuntimeError(f"server on port {port} did not answer")


class Process:
    """A server process with its /proc figures."""

    def __init__(self, argv, env=None, cwd=None):
        self.proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    @property
    def pid(self):
        return self.proc.pid

    def rss_kib(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmRSS")

    def cpu_seconds(self):
        """User plus system time so far (fields 14 and 15 of /proc/<pid>/stat)."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Backend(Process):
    """The headless back end on a fresh configuration folder and a free port."""

    def __init__(self, executable, cores=None):
        self.home = tempfile.mkdtemp(prefix="tovrin-bench-")
        self.port = free_port()
        env = dict(os.environ, XDG_CONFIG_HOME=self.home, TOVRIN_TEST_API_PORT=str(self.port))
        super().__init__(pinned(cores, [executable]) if cores else [executable], env=env)
        wait_until_answers(self.port, self.proc)

    @property
    def config_file(self):
        return os.path.join(self.home, "tovrin", "config.json")

    def stop(self):
        super().stop()
        shutil.rmtree(self.home, ignore_errors=True)


class NodePeer(Process):
    """The same schema served by graphql-js over the same data (a copy of `config_file`)."""

    def __init__(self, config_file, cores=None):
        self.port = free_port()
        argv = ["node", os.path.join(NODE_DIR, "server.mjs"), str(self.port), config_file]
        super().__init__(pinned(cores, argv) if cores else argv, cwd=NODE_DIR)
        wait_until_answers(self.port, self.proc)


def create_virtual_scales(port, count):
    """`count` virtual scales with varied units and weights; returns their ids."""
    ids = []
    for i in range(count):
        status, body = post(port, {
            "query": "mutation C($n: String!, $u: UnitOfMass, $w: Float) "
                     "{ createVirtualScales(name: $n, currentUom: $u, currentWeight: $w) { id } }",
            "variables": {"n": f"Scales {i:03}", "u": UNITS[i % len(UNITS)], "w": 10.5 + i},
        })
        if status != 200 or "errors" in body:
            raise RuntimeError(f"create failed: {status} {body}")
        ids.append(body["data"]["createVirtualScales"]["id"])
    return ids


def wrk_script(body):
    """A wrk script that POSTs `body` and prints one RESULT line."""
    lua = [
        'wrk.method = "POST"',
        f"wrk.body = {json.dumps(json.dumps(body))}",
        'wrk.headers["Content-Type"] = "application/json"',
    ]
    lua += [
        "function done(summary, latency, requests)",
        "  local e = summary.errors",
        '  io.write(string.format("RESULT %d %d %d %d %d %d\\n", summary.requests, summary.duration,',
        "    latency:percentile(50), latency:percentile(99), latency.max,",
        "    e.connect + e.read + e.write + e.status + e.timeout))",
        "end",
    ]
    f = tempfile.NamedTemporaryFile("w", suffix=".lua", delete=False)
    f.write("\n".join(lua) + "\n")
    f.close()
    atexit.register(os.remove, f.name)
    return f.name


def wrk(port, script, connections, threads, seconds, cores=None):
    argv = ["wrk", f"-t{threads}", f"-c{connections}", f"-d{seconds}s", "--timeout", "10s", "-s", script,
            f"http://127.0.0.1:{port}/graphql"]
    out = subprocess.run(pinned(cores, argv) if cores else argv, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("RESULT "):
            requests, duration, p50, p99, high, errors = map(int, line.split()[1:])
            return {"requests": requests, "rps": requests / (duration / 1e6), "p50_ms": p50 / 1000,
                    "p99_ms": p99 / 1000, "max_ms": high / 1000, "errors": errors}
    raise RuntimeError("no result from wrk:\n" + out)


def verdict(ok):
    return "met" if ok else "MISSED"


def require(tool):
    if shutil.which(tool) is None:
        sys.exit(f"{tool} is not installed (scripts/setup installs it)")
