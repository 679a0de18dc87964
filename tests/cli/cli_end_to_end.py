#!/usr/bin/env python3
"""End-to-end tests of the real quillvault-cli program, one group of cases per run.

Usage: cli_end_to_end.py GROUP -- COMMAND...   (COMMAND: the program, with wine64 before it
for the Windows build). Exits 0 when every case of the group passes.
"""
import os
import re
import subprocess

import cli_driver as driver
from cli_driver import check, expect, failures, run, write

# Passed through the environment, which wine re-encodes, so only ASCII; the 8-bit password
# goes through a file.
PASSWORD = b"password 1"
PASSWORD_8BIT = "pässwörd".encode("latin-1")
# Every byte but zero, a CR LF pair, trailing spaces and no line feed at the end.
PLAIN = bytes(range(1, 256)) + b"\r\nline two\r\nends without a newline  "

# Made by the native build of the program: a text from another installation must decrypt.
KNOWN_TEXT = (
    b"45523B3378E5E373944EBB0B539125C9F84ED477C57F29E3039F6E01BA8C2BE6"
    b"F3FE7119BD7C792D23994EA8E325A8CF105E333E558D248243D5FD004F2564B0"
    b"32659*26799*3*BE840C467F4F20752F445717A90BD15ED44B946E230C110839B675CA0D8007CE22*"
    b"EdUTFaEMyz9SZIbQNgZM1qKBIe836SDFCrstbUMhQe13wjBKhUz67vyIqvP+7GJh/I3lWwQ3PF/v2/DRbjPEm"
    b"jiOxP3dXliTgpPQjGdiMpkvRSMiZlkU1TicnI1C6YfmqhizkxKxwdN5ovOyKty9pKihb1/eaeExCZTXUnCdPK"
    b"9lDRo2iRGRn0ioI/iFZq4r7y5shpeaVaspayrWglP8KVmKy59jxfe9vI4fH1ig3vq2R46jbYGuo+z5GXiWi6hD"
)
KNOWN_PASSWORD = b"known password"
KNOWN_PLAIN = b"Known text from another installation.\r\nSecond line, no newline at the end "

WRONG_PASSWORD = b"quillvault-cli: Wrong password. Please try again.\n"
NOT_ENCRYPTED = b"quillvault-cli: Text couldn't be decrypted as it wasn't encrypted.\n"

def encrypt(plain, extra=(), password=PASSWORD):
    status, out, err = run(["encrypt-text", "--password-env", "QV_PASSWORD", *extra], plain,
                           {"QV_PASSWORD": password})
    if status != 0:
        failures.append(f"encrypt {list(extra)}: status {status}, stderr {err!r}")
    return out


def decrypt_args():
    return ["decrypt-text", "--password-env", "QV_PASSWORD"]


def group_roundtrip():
    for extra, passes, with_check in ((["--passes", "1"], 1, True), (["--passes", "3"], 3, True),
                                      (["--passes", "10", "--no-check"], 10, False),
                                      ([], 1, True)):
        label = f"round trip {extra}"
        out = encrypt(PLAIN, extra)
        # One line of printable characters and exactly one line feed.
        check(label, out.endswith(b"\n") and re.fullmatch(rb"[!-~]+\n", out) is not None,
              f"output {out[:80]!r}...{out[-10:]!r}")
        fields = out.rstrip(b"\n").split(b"*")
        check(label, len(fields) == 5 and fields[2] == str(passes).encode(), f"fields {fields[:4]}")
        if len(fields) == 5:
            check(label, (len(fields[3]) > 64) == with_check, f"check field {fields[3]!r}")
        expect(label, run(decrypt_args(), out, {"QV_PASSWORD": PASSWORD}), 0, PLAIN, b"")

    expect("text from another installation",
           run(decrypt_args(), KNOWN_TEXT + b"\n", {"QV_PASSWORD": KNOWN_PASSWORD}), 0,
           KNOWN_PLAIN, b"")

    # Two runs never give the same text (fresh salts and seeds).
    first, second = encrypt(b"same"), encrypt(b"same")
    check("fresh salts", first[:128] != second[:128], "two runs gave the same salts")


def group_errors():
    encrypted = encrypt(PLAIN, ["--passes", "2"])
    body_start = encrypted.index(b"*", encrypted.index(b"*", encrypted.index(b"*", 129) + 1) + 1)
    # The wrong password first.
    expect("wrong password", run(decrypt_args(), encrypted, {"QV_PASSWORD": b"Passwort"}), 3,
           b"", WRONG_PASSWORD)
    for label, text in (("plain words", b"hello, world\n"), ("empty input", b""),
                        ("only three stars", b"A" * 128 + b"1*2*3"),
                        ("header without a body", encrypted[:body_start + 1])):
        expect(f"not encrypted: {label}", run(decrypt_args(), text, {"QV_PASSWORD": PASSWORD}), 4,
               b"", NOT_ENCRYPTED)

    line = encrypted.rstrip(b"\n")
    wrapped = {
        "CR LF every 60": b"\r\n".join(line[i:i + 60] for i in range(0, len(line), 60)) + b"\r\n",
        "LF every 64, indented": b"\n".join(b"    " + line[i:i + 64]
                                            for i in range(0, len(line), 64)) + b"\n",
        "tabs and blank lines": b"\n\t" + b"\n\n\t".join(line[i:i + 50]
                                                         for i in range(0, len(line), 50)) + b"\n",
    }
    for label, text in wrapped.items():
        expect(f"wrapped: {label}", run(decrypt_args(), text, {"QV_PASSWORD": PASSWORD}), 0, PLAIN,
               b"")

    expect("encrypt empty input", run(["encrypt-text", "--password-env", "QV_PASSWORD"], b"",
                                      {"QV_PASSWORD": PASSWORD}), 1, b"")
    status, out, err = run(["encrypt-text", "--password-env", "QV_PASSWORD"], b"a\0b",
                           {"QV_PASSWORD": PASSWORD})
    check("zero byte refused", status == 1 and out == b"" and b"zero byte" in err,
          f"{status} {out!r} {err!r}")

    # Password sources: a file with CR LF and a second line; the first line of standard input.
    write("password.txt", PASSWORD_8BIT + b"\r\nnot the password\r\n")
    write("bare.txt", PASSWORD_8BIT)
    status, by_file, err = run(["encrypt-text", "--password-file", "password.txt"], PLAIN)
    check("encrypt with a password file", status == 0, f"{status} {err!r}")
    expect("password file", run(["decrypt-text", "--password-file", "bare.txt"], by_file),
           0, PLAIN, b"")
    expect("password on descriptor 0", run(["decrypt-text", "--password-fd", "0"],
                                           PASSWORD + b"\n" + encrypted), 0, PLAIN, b"")
    status, out, err = run(["decrypt-text", "--password-file", "missing.txt"], encrypted)
    check("missing password file", status == 1 and out == b"" and b"missing.txt" in err,
          f"{status} {err!r}")
    expect("unset variable", run(decrypt_args(), encrypted), 1, b"",
           b"quillvault-cli: The environment variable QV_PASSWORD is not set.\n")
    expect("blank password", run(["encrypt-text", "--password-env", "QV_PASSWORD"], b"x",
                                 {"QV_PASSWORD": b"   "}), 1, b"",
           b"quillvault-cli: You can't use only spaces as a password. Please enter another one.\n")

    # No controlling terminal (no console under wine) to ask on.
    status, out, err = run(["encrypt-text"], b"text", start_new_session=True)
    check("no terminal", status == 2 and b"no terminal" in err, f"{status} {err!r}")


def group_usage():
    cases = [
        (["encrypt-text", "--passes", "0"], "option '--passes' takes a number from 1 to 10, not '0'"),
        (["encrypt-text", "--passes", "11"], "option '--passes' takes a number from 1 to 10, not '11'"),
        (["encrypt-text", "--passes", "two"], "option '--passes' takes a number from 1 to 10, not 'two'"),
        (["encrypt-text", "--passes"], "option '--passes' needs a value (N)"),
        (["encrypt-text", "--bogus"], "unknown option '--bogus'"),
        (["decrypt-text", "--passes", "2"], "unknown option '--passes'"),
        (["decrypt-text", "stray"], "unexpected argument 'stray'"),
        (["decrypt-text", "--password-env", "A", "--password-file", "f"],
         "give only one of --password-file, --password-fd and --password-env"),
        (["decrypt-text", "--password-fd", "zero"],
         "option '--password-fd' needs a descriptor number, not 'zero'"),
        (["bogus-command"], "unknown command 'bogus-command'"),
    ]
    for args, message in cases:
        status, out, err = run(args, b"text")
        first = err.split(b"\n")[0].decode("latin-1")
        check(f"usage {args}", status == 2 and out == b"" and first == "quillvault-cli: " + message,
              f"status {status}, stderr {err!r}")
    status, out, err = run([])
    check("no command", status == 2 and b"encrypt-text" in err, f"{status} {err!r}")

    status, out, err = run(["--help"])
    check("--help", status == 0 and b"encrypt-text" in out and b"decrypt-text" in out and err == b"",
          f"{status} {out!r}")
    for name in ("encrypt-text", "decrypt-text"):
        status, out, err = run([name, "--help"])
        check(f"{name} --help", status == 0 and out.startswith(b"Usage: quillvault-cli " +
                                                               name.encode()) and b"--password-fd" in out,
              f"{status} {out!r}")


def read_until(fd, wanted, seen, timeout=20):
    """Reads the terminal until wanted has appeared; returns everything read."""
    import select
    import time
    deadline = time.monotonic() + timeout
    while wanted not in seen:
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise TimeoutError(f"waiting for {wanted!r}, got {seen!r}")
        seen += os.read(fd, 1024)
    return seen


def run_on_terminal(args, stdin, answers):
    """Runs the program with a pseudo-terminal as its controlling terminal and answers its
    prompts; returns (status, stdout, stderr, everything the terminal showed, echo restored)."""
    import termios
    master, slave = os.openpty()
    slave_name = os.ttyname(slave)

    def take_terminal():
        os.setsid()
        os.close(os.open(slave_name, os.O_RDWR))  # the first tty a session leader opens

    process = subprocess.Popen(driver.command + args, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=take_terminal, cwd=driver.workdir)
    process.stdin.write(stdin)
    process.stdin.close()
    process.stdin = None  # communicate() must not flush it again
    shown = b""
    try:
        for prompt, answer in answers:
            shown = read_until(master, prompt, shown)
            os.write(master, answer + b"\n")
        out, err = process.communicate(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    echo = bool(termios.tcgetattr(slave)[3] & termios.ECHO)
    os.close(master)
    os.close(slave)
    return process.returncode, out, err, shown, echo


def group_terminal():
    secret = b"typed on the terminal"
    status, encrypted, err, shown, echo = run_on_terminal(
        ["encrypt-text"], b"from a terminal",
        [(b"Password for encryption: ", secret), (b"Confirmation: ", secret)])
    check("terminal encrypt", status == 0 and err == b"", f"{status} {err!r}")
    check("no echo", secret not in shown, f"terminal showed {shown!r}")
    check("echo restored", echo)

    status, out, err, shown, echo = run_on_terminal(
        ["decrypt-text"], encrypted, [(b"Password for decryption: ", secret)])
    check("terminal decrypt", status == 0 and out == b"from a terminal", f"{status} {err!r}")
    check("asked once", shown.count(b"Password") == 1, f"terminal showed {shown!r}")

    status, out, err, shown, echo = run_on_terminal(
        ["encrypt-text"], b"text",
        [(b"Password for encryption: ", b"one"), (b"Confirmation: ", b"two")])
    check("confirmation differs", status == 1 and out == b"" and err ==
          b"quillvault-cli: Password confirmation doesn't match 'Password for encryption'! "
          b"Please try again.\n", f"{status} {err!r}")
    check("echo restored after a refusal", echo)


GROUPS = {"roundtrip": group_roundtrip, "errors": group_errors, "usage": group_usage,
          "terminal": group_terminal}


if __name__ == "__main__":
    driver.main(__doc__, GROUPS, "qv-cli-")
