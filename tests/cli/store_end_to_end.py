#!/usr/bin/env python3
"""End-to-end tests of quillvault-cli's store commands (settings, passwords, generate), one
group of cases per run.

Usage: store_end_to_end.py GROUP -- COMMAND...   (COMMAND: the program, with wine64 before it
for the Windows build). Exits 0 when every case of the group passes.
"""
import json
import os
import shutil
import struct

import cli_driver as driver
from cli_driver import check, expect, path, read, run, write

HERE = os.path.dirname(os.path.abspath(__file__))
# settings.dat and an enciphered forms.dat written by the native build under the master
# password "master pw": the files of another installation must open.
ENCIPHERED_HOME = os.path.join(HERE, "data", "enciphered")
MASTER = b"master pw"
FORMS_HEADER = b"##Tessellatedmarigold: Save Forms##"
LOCKED = b"quillvault-cli: You need to unlock 'Stored Passwords'\n"
# A name of 8-bit bytes (passed through a file: wine re-encodes the environment).
NAME_8BIT = bytes(range(0x80, 0x100))

def counted(data):
    return struct.pack("<i", len(data)) + data


def plain_forms(records):
    """The plain forms.dat of records (name, encryption, decryption, url, marks), by hand."""
    out = FORMS_HEADER + struct.pack("<i", len(records))
    out += b"".join(counted(r[0]) + counted(r[1]) + counted(r[3]) for r in records)
    out += b"".join(counted(r[4]) for r in records)
    out += b"".join(counted(r[2]) + counted(r[5]) for r in records)
    return out


def listed(home, *extra, env=None):
    """The records of 'passwords list --show --json' as tuples of bytes."""
    status, out, err = run(["--home", home, "passwords", "list", "--show", "--json", *extra],
                           env=env)
    check(f"list {home}", status == 0, f"status {status}, stderr {err!r}")
    if status != 0:
        return []
    return [tuple(r[k].encode("latin-1") for k in ("name", "encryptPassword", "decryptPassword",
                                                   "url", "encryptDefault", "decryptDefault"))
            for r in json.loads(out.decode("utf-8"))]


def add(home, name, password, *extra):
    return run(["--home", home, "passwords", "add", "--name", name, "--password-env",
                "QV_PASSWORD", *extra], env={"QV_PASSWORD": password})


def group_passwords():
    home = "home"
    # A fresh home gets its files with the first change; the second change keeps the first.
    expect("add to a fresh home", add(home, "anna", b"pw one", "--default-encrypt"), 0, b"", b"")
    check("settings.dat made", len(read("home/settings.dat")) == 143)
    write("enc.txt", b"  enc two \r\nsecond line\n")
    write("dec.txt", b"dec two")
    write("name.txt", NAME_8BIT)
    expect("add with two password files",
           run(["--home", home, "passwords", "add", "--name", " bob ", "--url", "http://b",
                "--encrypt-password-file", "enc.txt", "--decrypt-password-file", "dec.txt",
                "--default-encrypt", "--default-decrypt"]), 0, b"", b"")
    records = [(b"anna", b"pw one", b"pw one", b"http://www.", b"0", b"0"),
               (b"bob", b"enc two", b"dec two", b"http://b", b"1", b"1")]
    check("plain forms.dat byte for byte", read("home/forms.dat") == plain_forms(records),
          repr(read("home/forms.dat")))
    check("listed", listed(home) == records, repr(listed(home)))

    # Without --show the passwords stay hidden, as on the page.
    status, out, _ = run(["--home", home, "passwords", "list"])
    check("list hides passwords", status == 0 and out.splitlines()[1:] == [
        b"1\tanna\t*****\t\t*****\t\thttp://www.", b"2\tbob\t*****\tYes\t*****\tYes\thttp://b"],
        repr(out))
    status, out, _ = run(["--home", home, "passwords", "list", "--json"])
    check("json without --show", status == 0 and b"pw one" not in out and b"Password" not in out,
          repr(out))

    # Any byte but zero comes back through the JSON output (Latin-1 characters).
    shutil.copy(path("home/forms.dat"), path("keep.dat"))
    forms = plain_forms(records + [(NAME_8BIT, b"\x01\x7f", b"x", b"\"\\", b"0", b"")])
    write("home/forms.dat", forms)
    check("8-bit bytes in json", listed(home)[2] == (NAME_8BIT, b"\x01\x7f", b"x", b"\"\\", b"0",
                                                     b""), repr(listed(home)[2:]))

    # Refusals of add: texts of the editor, nothing written.
    for label, name, password, text in (
            ("empty name", "  ", b"pw", b"You should enter user name"),
            ("password of spaces", "carl", b"   ", b"You should enter password for encryption")):
        expect(f"add: {label}", add(home, name, password), 1, b"",
               b"quillvault-cli: " + text + b"\n")
    check("refused adds wrote nothing", read("home/forms.dat") == forms)
    for label, args in (("no --name", ["--password-env", "X"]),
                        ("one of two files", ["--name", "a", "--encrypt-password-file", "enc.txt"]),
                        ("source and files", ["--name", "a", "--password-env", "X",
                                              "--encrypt-password-file", "enc.txt",
                                              "--decrypt-password-file", "dec.txt"])):
        status, out, _ = run(["--home", home, "passwords", "add", *args])
        check(f"usage: add {label}", status == 2 and out == b"", f"{status} {out!r}")

    # Delete by the listed numbers, from 1.
    write("home/forms.dat", plain_forms(records))
    for name in (b"c", b"d", b"e"):
        add(home, name.decode(), b"pw")
    expect("delete 2 and 4 of 5", run(["--home", home, "passwords", "delete", "4", "2"]), 0, b"")
    check("left after delete", [r[0] for r in listed(home)] == [b"anna", b"c", b"e"],
          repr(listed(home)))
    for label, numbers in (("past the end", ["4"]), ("zero", ["0"]), ("not a number", ["x"]),
                           ("none", [])):
        status, out, _ = run(["--home", home, "passwords", "delete", *numbers])
        check(f"usage: delete {label}", status == 2 and out == b"", f"{status} {out!r}")
    check("nothing deleted", len(listed(home)) == 3)

    # Export writes the plain form; reserved names are refused, Forms.dat is not reserved.
    expect("export", run(["--home", home, "passwords", "export", "out.dat"]), 0, b"", b"")
    check("exported bytes", read("out.dat") == read("home/forms.dat"))
    reserved = (b"quillvault-cli: This file name is reserved in Quillvault. Please enter another "
                b"file name.\n")
    for name in ("myforms.dat", "forms.dat", "settings.dat"):
        expect(f"export to {name}", run(["--home", home, "passwords", "export", name]), 1, b"",
               reserved)
    expect("export to Forms.dat", run(["--home", home, "passwords", "export", "Forms.dat"]), 0)

    # Import adds after the stored ones; the older form only with --older.
    expect("import", run(["--home", home, "passwords", "import", "keep.dat"]), 0, b"", b"")
    check("imported after", [r[0] for r in listed(home)] == [b"anna", b"c", b"e", b"anna", b"bob"])
    write("older.dat", read("keep.dat")[len(FORMS_HEADER):])
    wrong_form = b"quillvault-cli: File format doesn't match selected program version.\n"
    expect("older form without --older",
           run(["--home", home, "passwords", "import", "older.dat"]), 1, b"", wrong_form)
    expect("newer form with --older",
           run(["--home", home, "passwords", "import", "keep.dat", "--older"]), 1, b"", wrong_form)
    expect("older form with --older",
           run(["--home", home, "passwords", "import", "older.dat", "--older"]), 0, b"", b"")
    check("seven records", len(listed(home)) == 7)
    status, out, err = run(["--home", home, "passwords", "import", "missing.dat"])
    check("import of a missing file", status == 1 and out == b"" and b"missing.dat" in err,
          f"{status} {out!r} {err!r}")

    # A damaged forms.dat is refused at start, and set aside (not written over) by a change.
    write("home/forms.dat", b"not a password file")
    expect("damaged list", run(["--home", home, "passwords", "list"]), 0, None,
           b"quillvault-cli: Password file has been corrupted.\n")
    expect("add over a damaged list", add(home, "new", b"pw"), 0, b"")
    kept = [n for n in os.listdir(path("home"))
            if n.startswith("forms.dat.unread-")]
    check("damaged file kept", len(kept) == 1 and
          read("home/" + kept[0]) == b"not a password file", repr(kept))
    check("new list", [r[0] for r in listed(home)] == [b"new"])


def group_enciphered():
    home = "enciphered"
    shutil.copytree(ENCIPHERED_HOME, path(home))
    settings_before = read(f"{home}/settings.dat")
    write("master.txt", MASTER + b"\n")
    write("wrong.txt", b"Master pw\n")
    # No master password and no terminal to ask on: refused, nothing on standard output.
    status, out, err = run(["--home", home, "passwords", "list"], start_new_session=True)
    check("locked without master password", status == 2 and out == b"" and
          err.startswith(LOCKED), f"{status} {out!r} {err!r}")
    expect("wrong master password",
           run(["--home", home, "passwords", "list", "--master-password-file", "wrong.txt"]), 3,
           b"", b"quillvault-cli: Wrong password.\n")
    records = [(b"anna", b"first \xe4 pw", b"first \xe4 pw", b"http://a.example", b"1", b"0"),
               (b"b\xf6rje ||||||| x", b"enc2", b"dec2", b"", b"0", b"1")]
    master = ("--master-password-file", "master.txt")
    check("list with the master password", listed(home, *master) == records,
          repr(listed(home, *master)))

    # A change keeps the list enciphered under the same master data.
    expect("add to the enciphered list", add(home, "carl", b"pw3", *master), 0, b"", b"")
    forms = read(f"{home}/forms.dat")
    check("still enciphered", len(forms) % 32 == 0 and not forms.startswith(FORMS_HEADER))
    check("same master data", read(f"{home}/settings.dat") == settings_before)
    check("three records", [r[0] for r in listed(home, *master)] ==
          [b"anna", b"b\xf6rje ||||||| x", b"carl"])

    # Export writes the plain form of the open list.
    expect("export without master", run(["--home", home, "passwords", "export", "out.dat"],
                                         start_new_session=True), 2, b"")
    check("nothing exported", not os.path.exists(path("out.dat")))
    expect("export", run(["--home", home, "passwords", "export", "out.dat", *master]), 0, b"", b"")
    check("exported plain", read("out.dat") == plain_forms(
        records + [(b"carl", b"pw3", b"pw3", b"http://www.", b"0", b"0")]))


SETTINGS_FIELDS = [
    "windowLeft", "windowTop", "windowWidth", "windowHeight", "windowShowState", "splitterPos",
    "startWithWindows", "useDefaultPassword", "invisibleMode", "protectWithPassword",
    "confirmWhileDecrypting", "showStoredPasswords", "lockPasswordHash", "hotkeyEncryptReplace",
    "hotkeyDecryptReplace", "hotkeyEncryptCopy", "hotkeyDecryptCopy", "reserved1",
    "generatorLength", "generatorLetters", "generatorCapitals", "generatorDigits",
    "passwordCheckConfirmation", "reserved2", "encryptStoredPasswords", "masterSalt1",
    "masterSalt2", "masterSalt3", "masterCheck", "masterSeed1", "masterSeed2", "masterSeed3",
    "defaultPasses"]


def group_settings():
    status, out, err = run(["--home", "fresh", "settings", "show", "--json"])
    check("settings show on a fresh home", status == 0, f"{status} {err!r}")
    fields = json.loads(out.decode("utf-8")) if status == 0 else {}
    check("every field in order", list(fields) == SETTINGS_FIELDS, repr(list(fields)))
    check("defaults", fields.get("hotkeyEncryptReplace") == 0x00310002 and
          fields.get("windowWidth") == 640 and fields.get("defaultPasses") == 1, repr(fields))
    check("nothing written by show", not os.path.exists(path("fresh")))

    status, out, _ = run(["--home", "fresh", "settings", "show"])
    check("text form", status == 0 and out.startswith(b"windowLeft: 20\n") and
          b"hotkeyDecryptCopy: 0x00340002\n" in out and len(out.splitlines()) == 33, repr(out))

    shutil.copytree(ENCIPHERED_HOME, path("enciphered"))
    status, out, _ = run(["--home", "enciphered", "settings", "show", "--json"])
    fields = json.loads(out.decode("utf-8")) if status == 0 else {}
    check("master fields", fields.get("encryptStoredPasswords") == 1 and
          len(fields.get("masterCheck", "")) == 64 and len(fields.get("masterSalt2", "")) == 6,
          repr(fields))

    os.makedirs(path("wrong"))
    write("wrong/settings.dat", b"Quillvaultsafekeepingsuite settings.dat 2.0\0" + bytes(99))
    expect("wrong settings.dat", run(["--home", "wrong", "settings", "show"]), 1, b"")
    expect("unknown option", run(["--home", "fresh", "settings", "show", "--xml"]), 2, b"")


def group_generate():
    status, out, _ = run(["generate"])
    check("default password", status == 0 and len(out) == 13 and out[:12].isalnum() and
          out.endswith(b"\n"), repr(out))
    check("two differ", run(["generate"])[1] != out)
    for args, allowed in ((["--length", "100", "--no-letters", "--no-capitals"], b"0123456789"),
                          (["--length", "1"], None),
                          (["--no-digits", "--no-letters", "--length", "32"],
                           b"ABCDEFGHIJKLMNOPQRSTUVWXYZ")):
        status, out, _ = run(["generate", *args])
        length = int(args[args.index("--length") + 1])
        password = out.rstrip(b"\n")
        check(f"generate {args}", status == 0 and len(password) == length and
              (allowed is None or all(c in allowed for c in password)), repr(out))
    for args in (["--length", "0"], ["--length", "101"], ["--length", "x"],
                 ["--no-letters", "--no-capitals", "--no-digits"], ["--upper"]):
        expect(f"usage: generate {args}", run(["generate", *args]), 2, b"")


GROUPS = {"passwords": group_passwords, "enciphered": group_enciphered,
          "settings": group_settings, "generate": group_generate}


if __name__ == "__main__":
    driver.main(__doc__, GROUPS, "qv-store-")
