"""What the end-to-end scripts of quillvault-cli share: running the real program in a work
folder, checks that collect failures instead of stopping, and the main() that runs one group.

Scripts call main(__doc__, GROUPS, prefix) with their command line GROUP -- COMMAND...
(COMMAND: the program, with wine64 before it for the Windows build).
"""
import os
import subprocess
import sys
import tempfile

failures = []
command = []
workdir = ""

# The variables the scripts pass passwords in: never taken over from the caller's environment.
PASSWORD_VARIABLES = ("QV_PASSWORD", "QV_MASTER")


def run(args, stdin=b"", env=None, timeout=120, **options):
    """Runs the program in the work folder with stdin as its input (None: no input at all);
    env adds variables (bytes as Latin-1). Returns (status, stdout, stderr)."""
    full_env = dict(os.environ)
    for name in PASSWORD_VARIABLES:
        full_env.pop(name, None)
    for name, value in (env or {}).items():
        full_env[name] = value.decode("latin-1") if isinstance(value, bytes) else value
    if stdin is None:
        options["stdin"] = subprocess.DEVNULL
    result = subprocess.run(command + args, input=stdin, capture_output=True, env=full_env,
                            cwd=workdir, timeout=timeout, **options)
    # Messages on standard error end in CR LF on Windows (a text stream there).
    return result.returncode, result.stdout, result.stderr.replace(b"\r\n", b"\n")


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def expect(label, outcome, status, stdout=None, stderr=None):
    """Checks a run's status, and its output and messages where they are given."""
    got_status, got_stdout, got_stderr = outcome
    check(label, got_status == status, f"status {got_status}, wanted {status}; stderr {got_stderr!r}")
    if stdout is not None:
        check(label, got_stdout == stdout, f"stdout {got_stdout[:300]!r}, wanted {stdout[:300]!r}")
    if stderr is not None:
        check(label, got_stderr == stderr, f"stderr {got_stderr!r}, wanted {stderr!r}")


def path(name):
    return os.path.join(workdir, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


def main(doc, groups, prefix):
    """Runs the group the command line names in a fresh work folder; exits 0 when every case
    passed."""
    global command, workdir
    if len(sys.argv) < 4 or sys.argv[2] != "--" or sys.argv[1] not in groups:
        sys.exit(doc)
    # Absolute, as the program runs in the work folder.
    command = [os.path.abspath(part) if os.path.exists(part) else part
               for part in sys.argv[3:] if part]
    with tempfile.TemporaryDirectory(prefix=prefix) as folder:
        workdir = folder
        groups[sys.argv[1]]()
    for failure in failures:
        print("FAILED", failure)
    print(f"{sys.argv[1]}: {'failed' if failures else 'passed'}")
    sys.exit(1 if failures else 0)
