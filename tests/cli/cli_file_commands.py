#!/usr/bin/env python3
"""End-to-end tests of quillvault-cli encrypt-file and decrypt-file.

Usage: cli_file_commands.py GROUP -- COMMAND...   (COMMAND: the program, with wine64 before it
for the Windows build). GROUP is roundtrip, errors or interrupt (POSIX only). Exits 0 when
every case of the group passes.
"""
import os
import signal
import subprocess
import time

import cli_driver as driver
from cli_driver import check, path, read, write

PASSWORD = b"password 1"


def run(args, password=PASSWORD, **options):
    """Runs the program in the work folder with the password and no input; returns (status,
    stdout, stderr)."""
    return driver.run(args + ["--password-env", "QV_PASSWORD"], None, {"QV_PASSWORD": password},
                      timeout=300, **options)


def expect(label, outcome, status, stderr=None):
    """The file commands write nothing to standard output."""
    driver.expect(label, outcome, status, b"", stderr)


def temp_files():
    return [n for n in os.listdir(driver.workdir) if n.startswith("QVL")]


def pattern(size, seed=1):
    state = seed * 2654435761 + 12345
    out = bytearray(size)
    for i in range(size):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        out[i] = state >> 24
    return bytes(out)


def group_roundtrip():
    for size in (0, 1, 31, 32, 33, 4096, 300001):
        for extra in ([], ["--passes", "3"], ["--passes", "10", "--no-check"]):
            label = f"size {size} {extra}"
            plain = pattern(size, size + len(extra))
            write("plain", plain)
            expect(label + ": encrypt", run(["encrypt-file", "plain", "-o", "plain.qv", "--force", *extra]),
                   0, b"")
            encrypted = read("plain.qv")
            pad = (32 - size % 32) % 32
            check(label, len(encrypted) > size + pad and (len(encrypted) - size - pad) <= 210,
                  f"encrypted length {len(encrypted)}")
            if size == 0:
                expect(label + ": decrypt header only",
                       run(["decrypt-file", "plain.qv", "-o", "back"]), 4,
                       b"quillvault-cli: File is not encrypted, couldn't decrypt file!\n")
                check(label, not os.path.exists(path("back")), "target left behind")
                continue
            expect(label + ": decrypt", run(["decrypt-file", "plain.qv", "-o", "back"]), 0, b"")
            check(label, read("back") == plain, "decrypted file differs")
            os.remove(path("back"))
    # In place, both ways.
    plain = pattern(100000, 9)
    write("inplace", plain)
    expect("in place: encrypt", run(["encrypt-file", "inplace", "--passes", "2"]), 0, b"")
    check("in place", read("inplace") != plain, "not encrypted in place")
    expect("in place: decrypt", run(["decrypt-file", "inplace"]), 0, b"")
    check("in place", read("inplace") == plain, "not restored")
    check("no temporary files", temp_files() == [], f"{temp_files()}")


def group_errors():
    plain = pattern(5000, 3)
    write("plain", plain)
    expect("encrypt", run(["encrypt-file", "plain", "-o", "plain.qv"]), 0, b"")
    encrypted = read("plain.qv")
    write("other", b"keep me")
    expect("existing target refused", run(["encrypt-file", "plain", "-o", "other"]), 1)
    check("existing target refused", read("other") == b"keep me", "target changed")
    expect("existing target with --force", run(["decrypt-file", "plain.qv", "-o", "other",
                                                "--force"]), 0, b"")
    check("existing target with --force", read("other") == plain, "target not replaced")
    expect("wrong password", run(["decrypt-file", "plain.qv", "-o", "back"], b"Passwort"), 3,
           b"quillvault-cli: Wrong password. Please try again.\n")
    check("wrong password", not os.path.exists(path("back")), "target left behind")
    write("words", b"hello, world\n" * 30)
    expect("not encrypted", run(["decrypt-file", "words", "-o", "back"]), 4,
           b"quillvault-cli: File couldn't be decrypted as it wasn't encrypted.\n")
    for label, data in (("empty file", b""), ("zero byte first", b"\0" + encrypted)):
        write("odd", data)
        status, out, err = run(["decrypt-file", "odd", "-o", "back"])
        check(label, status == 1 and err.startswith(b"quillvault-cli: "), f"{status} {err!r}")
        check(label, read("odd") == data, "source changed")
    # A truncated file decrypts its whole blocks and comes out cut by the pad.
    write("cut", encrypted[:-40])
    expect("truncated", run(["decrypt-file", "cut", "-o", "back", "--force"]), 0, b"")
    back = read("back")
    check("truncated", back[:len(back) // 32 * 32 - 32] == plain[:len(back) // 32 * 32 - 32],
          "whole blocks differ")
    expect("missing source", run(["encrypt-file", "nothing", "-o", "x"]), 1)
    expect("missing target folder", run(["encrypt-file", "plain", "-o",
                                         os.path.join("no", "such", "x")]), 1)
    expect("passes out of range", run(["encrypt-file", "plain", "--passes", "11"]), 2)
    check("source kept", read("plain") == plain, "source changed")
    check("no temporary files", temp_files() == [], f"{temp_files()}")


def group_interrupt():
    # Big enough that the job is still running when the signal comes.
    size = 256 * 1024 * 1024
    with open(path("big"), "wb") as f:
        block = pattern(1 << 20, 5)
        for _ in range(size >> 20):
            f.write(block)
    env = dict(os.environ, QV_PASSWORD=PASSWORD.decode())
    for target in ("big", "big.qv"):
        process = subprocess.Popen(driver.command + ["encrypt-file", "big", "-o", target,
                                                     "--passes", "10", "--password-env",
                                                     "QV_PASSWORD"],
                                   cwd=driver.workdir, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.time() + 60
        while not temp_files() and time.time() < deadline and process.poll() is None:
            time.sleep(0.01)
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=120)
        label = f"Ctrl+C, target {target}"
        check(label, process.returncode == 1, f"status {process.returncode}, stderr {err!r}")
        check(label, b"Interrupted" in err, f"stderr {err!r}")
        check(label, os.path.getsize(path("big")) == size, "source changed")
        check(label, not os.path.exists(path("big.qv")), "target left behind")
        check(label, temp_files() == [], f"{temp_files()}")
    with open(path("big"), "rb") as f:
        check("Ctrl+C", f.read(1 << 20) == pattern(1 << 20, 5), "source changed")


GROUPS = {"roundtrip": group_roundtrip, "errors": group_errors, "interrupt": group_interrupt}


if __name__ == "__main__":
    driver.main(__doc__, GROUPS, "qv-cli-files-")
