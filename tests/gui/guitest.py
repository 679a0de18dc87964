#!/usr/bin/env python3
"""GUI tests of Quillvault.exe under Wine, driven from outside.

Each scenario starts from a fresh state (the program not running, installed by the MSI or not,
no settings.dat), drives the real program with xdotool (real mouse and keyboard) and reads its
windows with the helper wctl.exe. Every wait polls with a timeout. A failing scenario leaves a
screenshot and a log in BUILD/gui-artifacts/; the views that are worth a look (main window, a
box, the tray menu) are kept in BUILD/gui-artifacts/views/ as well.

Needs DISPLAY (an X server with the Wine virtual desktop of the prefix) and WINEPREFIX, as
scripts/test.sh sets them up; without them the scenarios are skipped (exit code 77).

    guitest.py --build build/win64 --msi build/win64/Quillvault-3.0-x64.msi \
               --product-code {...} SCENARIO...
    guitest.py --list

ctest runs each scenario as win64.gui.NAME (label gui). To run them alone:

    source scripts/wine-env.sh && wine_env_start "$PWD/build"
    ctest --test-dir build/win64 -L gui --output-on-failure
    wine_env_stop
"""

import argparse
import hashlib
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

SKIP = 77
WINE = "/usr/lib/wine/wine64"
TITLE = "Quillvault"
MAIN = "class:Quillvault"  # the main window's class is the title without blanks
INSTALLED_EXE = r"C:\Program Files\Quillvault\Quillvault.exe"

TOOLS_LIST = ["Settings", "Encryption", "Decryption", "Stored Passwords", "Password Generator",
              "Import/Export"]
HELP_LIST = ["About", "Help", "Check for updates"]

# Control and command ids of the program.
ID_TREE = 154
ID_BOX_TEXT = 151
ID_OK = 1
ID_PASSWORD = 1055
CMD_TOOLS, CMD_HELP, CMD_LOCK, CMD_SAVE, CMD_EXIT = 2000, 2001, 2003, 2005, 2006

LOCK_NOTICE = ("To lock 'Stored Passwords', you need to turn on 'Encrypt Stored Passwords' "
               "option!")
SAVED_NOTICE = "All settings have been saved."

SETTINGS_HEADER = b"Quillvaultsafekeepingsuite settings.dat 3.0\0"
FRESH_SETTINGS_SIZE = 143

# The tray menu after the owner-draw conversion, top to bottom: (label, height in pixels).
TRAY_MENU = [("header", 25), ("Open Main Window", 20), ("-", 6), ("Lock/Unlock", 20),
             ("-", 6), ("About", 20), ("Help", 20), ("Check the latest version", 20),
             ("-", 6), ("Exit", 20)]
TRAY_MENU_HEIGHT = sum(height for _, height in TRAY_MENU)  # 163


class Failure(Exception):
    pass


# --- settings.dat ------------------------------------------------------------------------------

def settings_bytes(left=20, top=20, width=640, height=525, show=1, splitter=140,
                   protect=False, lock_password=None):
    """A settings.dat with the defaults, as the program writes it, and the given changes."""
    lock_hash = (hashlib.sha256(lock_password.encode("cp1252")).hexdigest().upper().encode()
                 if lock_password is not None else b"")
    data = bytearray(SETTINGS_HEADER)
    data += struct.pack("<6i", left, top, width, height, show, splitter)
    # start with Windows, default password, invisible, protect, confirm, show stored
    data += bytes([0, 1, 0, 1 if protect else 0, 1, 0])
    data += struct.pack("<i", len(lock_hash)) + lock_hash
    data += struct.pack("<4I", 0x00310002, 0x00320002, 0x00330002, 0x00340002)
    data += struct.pack("<ii", 0, 12)  # reserved1, generator length
    data += bytes([1, 1, 1, 1])  # letters, capitals, digits, password check confirmation
    data += struct.pack("<i", 0) + bytes([0])  # reserved2, encrypt stored passwords
    data += struct.pack("<4i", 0, 0, 0, 0)  # three salts and the check value, all empty
    data += struct.pack("<4i", 0, 0, 0, 1)  # three seeds, passes
    return bytes(data)


def read_geometry(data):
    """(left, top, width, height, show state, splitter) of a settings.dat."""
    if data[:44] != SETTINGS_HEADER:
        raise Failure("settings.dat does not begin with its header: %r" % data[:44])
    return struct.unpack_from("<6i", data, 44)


# --- the harness -------------------------------------------------------------------------------

class Harness:
    def __init__(self, build_dir, msi, product_code, scenario):
        self.build = Path(build_dir).resolve()
        self.product_code = product_code
        self.scenario = scenario
        self.prefix = Path(os.environ["WINEPREFIX"])
        self.artifacts = self.build / "gui-artifacts"
        self.views = self.artifacts / "views"
        self.views.mkdir(parents=True, exist_ok=True)
        # A screenshot left by an earlier failure of this scenario would mislead.
        (self.artifacts / (scenario + ".png")).unlink(missing_ok=True)
        self.log_file = open(self.artifacts / (scenario + ".log"), "w", encoding="utf-8")
        self.wine_log = open(self.artifacts / (scenario + ".wine.log"), "wb")
        self.pid_file = self.artifacts / "running.pids"
        self.wctl_exe = self.build / "bin" / "wctl.exe"
        self.program = self.build / "bin" / "Quillvault.exe"
        self.msi = Path(msi).resolve()
        self.processes = []
        self.env = dict(os.environ)
        self.env.setdefault("WINEDEBUG", "-all")
        self.env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
        # The program must find its folder through Windows Installer only.
        self.env.pop("QUILLVAULT_HOME", None)
        self.desktop_offset = None
        self.server = None
        self.last_clicks = {}
        for path in (self.wctl_exe, self.program, self.msi):
            if not path.exists():
                raise Failure("missing %s (build the win64 tree first)" % path)

    def log(self, text):
        self.log_file.write("%7.2f %s\n" % (time.monotonic() - START, text))
        self.log_file.flush()

    # Every Wine process gets files, never our own stdout or stderr: a process that Wine
    # starts on the side (wineserver, explorer, services) would inherit them and keep ctest
    # waiting for the pipe to close.
    def wine(self, *args, timeout=60):
        with tempfile.TemporaryFile() as out:
            try:
                result = subprocess.run([WINE, *args], stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=self.wine_log, env=self.env, timeout=timeout)
            except subprocess.TimeoutExpired:
                raise Failure("wine %s did not end within %d s" % (" ".join(args), timeout))
            out.seek(0)
            return result.returncode, out.read().decode("cp1252").rstrip("\r\n")

    def wctl(self, *args):
        """Runs one wctl command in the helper's serve mode; returns (exit code, output)."""
        if self.server is None or self.server.poll() is not None:
            self.start_server()
        fields = [str(a) for a in args]
        self.server.stdin.write(("\t".join(fields) + "\n").encode("cp1252"))
        self.server.stdin.flush()
        lines = []
        while True:
            try:
                line = self.answers.get(timeout=60)
            except queue.Empty:
                raise Failure("wctl %s gave no answer within 60 s" % " ".join(fields))
            if line is None:
                raise Failure("wctl ended during %s" % " ".join(fields))
            if line.startswith("\x1e"):
                rc = int(line[1:])
                break
            lines.append(line)
        out = "\n".join(lines)
        self.log("wctl %s -> %d %s" % (" ".join(fields), rc, out[:3000]))
        return rc, out

    def start_server(self):
        # Its pipes are its own: nothing that Wine starts on the side can inherit ours.
        self.server = subprocess.Popen([WINE, str(self.wctl_exe), "serve"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=self.wine_log, env=self.env)
        self.answers = queue.Queue()

        def read(stream, answers):
            for raw in stream:
                answers.put(raw.decode("cp1252").rstrip("\r\n"))
            answers.put(None)

        threading.Thread(target=read, args=(self.server.stdout, self.answers),
                         daemon=True).start()

    def stop_server(self):
        if self.server is not None:
            self.server.stdin.close()
            try:
                self.server.wait(10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
            self.server = None

    def wctl_ok(self, *args):
        rc, out = self.wctl(*args)
        if rc != 0:
            raise Failure("wctl %s failed (%d)" % (" ".join(str(a) for a in args), rc))
        return out

    def poll(self, what, condition, timeout=20):
        """Calls condition until it returns something true; returns that or fails."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("timed out after %d s waiting for %s" % (timeout, what))
            time.sleep(0.1)

    # --- windows ---

    def find(self, selector):
        rc, out = self.wctl("find", selector)
        return out if rc == 0 else None

    def wait_shown(self, selector, timeout=20, process=None):
        """Waits for a visible window; fails at once when the given process ends instead."""
        deadline = time.monotonic() + timeout
        while True:
            rc, out = self.wctl("wait", selector, 2, "shown")
            if rc == 0:
                return out
            if process is not None and process.poll() is not None:
                raise Failure("the program ended with exit code %d before %s appeared"
                              % (process.returncode, selector))
            if time.monotonic() > deadline:
                raise Failure("%s did not appear within %d s" % (selector, timeout))

    def wait_gone(self, selector, timeout=20):
        if self.wctl("wait", selector, timeout, "gone")[0] != 0:
            raise Failure("%s did not go away within %d s" % (selector, timeout))

    def is_visible(self, selector):
        return self.wctl("is-visible", selector)[0] == 0

    def text(self, selector, control=None):
        args = ["text", selector] + ([control] if control is not None else [])
        return self.wctl_ok(*args)

    def top_level_windows(self, all_windows=False):
        """[(handle, pid, class, visible, title)] of the top-level windows."""
        out = self.wctl_ok("windows", *(["all"] if all_windows else []))
        windows = []
        for line in out.splitlines():
            fields = dict(part.split("=", 1) for part in line.split(" ")[1:5])
            title = line.split(" title=", 1)[1] if " title=" in line else ""
            windows.append((line.split(" ")[0], int(fields["pid"]), fields["class"],
                            fields["visible"] == "1", title))
        return windows

    def main_windows(self):
        return [w for w in self.top_level_windows(all_windows=True) if w[2] == "Quillvault"]

    def tree(self, main):
        """(items, selected item) of the navigation tree."""
        lines = self.wctl_ok("tree", main, ID_TREE).splitlines()
        items = [line[1:] for line in lines]
        selected = [line[1:] for line in lines if line.startswith("*")]
        return items, (selected[0] if selected else None)

    def tray_icons(self):
        """[(x, y, tip)] of the icons in the notification area."""
        icons = []
        for line in self.wctl_ok("tray").splitlines():
            x, y, tip = line.split(" ", 2)
            icons.append((int(x), int(y), tip))
        return icons

    def centre(self, out):
        fields = [int(v) for v in out.split()]
        return fields[-2], fields[-1]

    def box_text(self, caption, process=None):
        """Waits for the program's box with this caption and returns its text."""
        box = self.wait_shown(caption + "|!Quillvault", process=process)
        return box, self.text(box, ID_BOX_TEXT)

    def expect_box(self, caption, expected, process=None):
        box, text = self.box_text(caption, process)
        if text != expected:
            raise Failure("box %r says %r, expected %r" % (caption, text, expected))
        return box

    def press_ok(self, box):
        """Clicks "Ok" with the mouse and waits for the box to close."""
        self.click(*self.centre(self.wctl_ok("rect", box, ID_OK)))
        self.wait_gone(box)

    # --- real input through the X server ---

    def to_x(self, x, y):
        if self.desktop_offset is None:
            out = subprocess.run(["xdotool", "search", "--name", " - Wine desktop$"],
                                 capture_output=True, text=True).stdout.split()
            self.desktop_offset = (0, 0)
            if out:
                geometry = subprocess.run(["xdotool", "getwindowgeometry", out[0]],
                                          capture_output=True, text=True).stdout
                for line in geometry.splitlines():
                    if "Position:" in line:
                        px, py = line.split()[1].split(",")
                        self.desktop_offset = (int(px), int(py))
        return x + self.desktop_offset[0], y + self.desktop_offset[1]

    def xdotool(self, *args):
        self.log("xdotool %s" % " ".join(str(a) for a in args))
        subprocess.run(["xdotool", *[str(a) for a in args]], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def click(self, x, y, button=1, count=1):
        # Two clicks on one spot within the double-click time (500 ms) make a double click, even
        # with clicks into other programs' windows between them (each process keeps its own
        # last click): the tray would send WM_RBUTTONDBLCLK instead of a second
        # WM_RBUTTONDOWN. Keep a user's pace on the same spot.
        if (x, y) in self.last_clicks:
            time.sleep(max(0.0, self.last_clicks[(x, y)] + 0.6 - time.monotonic()))
        self.xdotool("mousemove", *self.to_x(x, y))
        # The press must not overtake the move: programs (the tray above all) act on where
        # Windows believes the mouse is.
        self.poll("the mouse at %d,%d" % (x, y), lambda: self.wctl_ok("cursor") == "%d %d" % (x, y),
                  timeout=5)
        self.xdotool("click", "--repeat", count, "--delay", 120, button)
        self.last_clicks[(x, y)] = time.monotonic()

    def type_into(self, window, control, text):
        """Types with the keyboard, without clicking first: the window must be in front with
        the keyboard focus in the control."""
        self.poll("%s to be the foreground window" % window,
                  lambda: self.wctl_ok("foreground").startswith(window + " "), timeout=5)
        self.xdotool("type", "--delay", 40, text)
        self.poll("the typed text in control %d" % control,
                  lambda: self.text(window, control) == text, timeout=5)

    def key(self, name):
        self.xdotool("key", name)

    # --- the program ---

    def start(self, exe=INSTALLED_EXE):
        self.log("start %s" % exe)
        process = subprocess.Popen([WINE, exe], stdin=subprocess.DEVNULL,
                                   stdout=self.wine_log, stderr=self.wine_log, env=self.env)
        self.processes.append(process)
        with open(self.pid_file, "a") as pids:
            pids.write("%d\n" % process.pid)
        return process

    def wait_exit(self, process, timeout=20):
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program (pid %d) did not end within %d s" % (process.pid, timeout))

    def stop_programs(self):
        """Ends every program process that this or an earlier run started and left behind."""
        pids = {p.pid for p in self.processes if p.poll() is None}
        if self.pid_file.exists():
            pids |= {int(line) for line in self.pid_file.read_text().split() if line.isdigit()}
        for pid in pids:
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    if b"Quillvault.exe" not in f.read():
                        continue  # the pid has been reused
                os.kill(pid, 9)
            except (OSError, ProcessLookupError):
                pass
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                pass
        self.pid_file.unlink(missing_ok=True)

    # --- installation ---

    @property
    def install_dir(self):
        return self.prefix / "drive_c" / "Program Files" / "Quillvault"

    @property
    def settings_file(self):
        return self.install_dir / "settings.dat"

    def install_location(self):
        rc, out = self.wctl("msi-location", self.product_code)
        return out if rc == 0 else None

    def uninstall(self):
        if self.install_location() is not None:
            rc, _ = self.wine("msiexec", "/x", self.product_code, "/qn", timeout=120)
            if rc != 0 or self.install_location() is not None:
                raise Failure("msiexec /x failed (%d)" % rc)
        # Windows Installer leaves the files the program wrote (settings.dat, forms.dat).
        shutil.rmtree(self.install_dir, ignore_errors=True)

    def install(self):
        msi = "Z:" + str(self.msi).replace("/", "\\")
        rc, _ = self.wine("msiexec", "/i", msi, "/qn", timeout=180)
        if rc != 0:
            raise Failure("msiexec /i failed (%d)" % rc)

    def ensure_installed(self):
        """The current MSI installed, without data files; reinstalls only when needed."""
        installed = self.install_dir / "Quillvault.exe"
        if (self.install_location() is None or not installed.exists()
                or installed.read_bytes() != self.program.read_bytes()):
            self.uninstall()
            self.install()
        self.remove_data()

    def remove_data(self):
        for name in ("settings.dat", "forms.dat"):
            (self.install_dir / name).unlink(missing_ok=True)

    def wait_tray_empty(self):
        # Explorer drops the icons of ended programs on a 2-second timer.
        self.poll("an empty notification area", lambda: not self.tray_icons(), timeout=10)

    def fresh(self, installed=True):
        self.stop_programs()
        if installed:
            self.ensure_installed()
        else:
            self.uninstall()
        self.wait_tray_empty()

    def start_main(self):
        """Starts the installed program and waits for its main window."""
        process = self.start()
        main = self.wait_shown(MAIN, timeout=30, process=process)
        return process, main

    # --- evidence ---

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", "-crop", "1024x768+%d+%d" % self.to_x(0, 0),
                        "+repage", str(path)], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def view(self, name):
        self.screenshot(self.views / (name + ".png"))

    def record_failure(self):
        shot = self.artifacts / (self.scenario + ".png")
        self.screenshot(shot)
        try:
            self.log("windows at the failure:\n" + self.wctl("windows", "all")[1])
        except Failure:
            pass
        return shot


# --- the scenarios -----------------------------------------------------------------------------

SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


def check(condition, message):
    if not condition:
        raise Failure(message)


@scenario
def not_installed(h):
    """Without the installation the program shows its error box and nothing else."""
    h.fresh(installed=False)
    process = h.start(str(h.program))
    box = h.expect_box("Error", "Quillvault is not installed.", process)
    h.view("not-installed-box")
    visible = [w for w in h.top_level_windows() if w[2] != "Shell_TrayWnd"]
    check([w[0] for w in visible] == [box],
          "windows other than the box are visible: %s" % visible)
    check(not h.main_windows(), "a main window exists: %s" % h.main_windows())
    check(not h.tray_icons(), "a notification icon was added: %s" % h.tray_icons())
    h.press_ok(box)
    h.wait_exit(process)
    check(not h.settings_file.exists(), "settings.dat was written")


@scenario
def installed_main_window(h):
    """The MSI installs the program; it starts with the tools list and "Settings" selected."""
    h.fresh(installed=False)
    h.install()
    location = h.install_location()
    check(location == "C:\\Program Files\\Quillvault\\",
          "InstallLocation is %r" % location)
    check((h.install_dir / "Quillvault.exe").exists(), "Quillvault.exe is not installed")
    process, main = h.start_main()
    check(h.text(main) == TITLE, "the main window's title is %r" % h.text(main))
    items, selected = h.poll("a filled tree", lambda: h.tree(main) if h.tree(main)[0] else None)
    check(items == TOOLS_LIST, "the tree shows %s" % items)
    check(selected == "Settings", "the selected tree item is %r" % selected)
    check(h.wctl("is-checked", main, CMD_TOOLS)[0] == 0, "the toolbar's Tools is not pressed")
    icons = h.poll("the notification icon", h.tray_icons)
    check([tip for _, _, tip in icons] == ["Quillvault \\n"], "notification icons: %s" % icons)
    h.view("main-window")
    check(process.poll() is None, "the program ended")


@scenario
def tree_switches_pages(h):
    """Clicking tree items shows their pages, one at a time; Help and Tools switch the list."""
    h.fresh()
    _, main = h.start_main()
    h.poll("the tools list", lambda: h.tree(main)[1] == "Settings")
    pages = {}
    for item in ["Encryption", "Stored Passwords", "Settings", "Import/Export"]:
        h.click(*h.centre(h.wctl_ok("tree-item-rect", main, ID_TREE, item)))
        h.poll("%r selected" % item, lambda: h.tree(main)[1] == item)
        page = h.poll("one visible page", lambda: visible_page(h, main))
        check(pages.setdefault(item, page) == page, "%r shows another page than before" % item)
        check(page not in [p for name, p in pages.items() if name != item],
              "%r shows the page of another item" % item)
    h.click(*h.centre(h.wctl_ok("toolbar-button-rect", main, CMD_HELP)))
    h.poll("the help list", lambda: h.tree(main) == (HELP_LIST, "About"))
    check(h.wctl("is-checked", main, CMD_HELP)[0] == 0, "Help is not pressed")
    about = h.poll("one visible page", lambda: visible_page(h, main))
    check(about not in pages.values(), "About shows a page of the tools list")
    h.click(*h.centre(h.wctl_ok("toolbar-button-rect", main, CMD_TOOLS)))
    h.poll("the tools list", lambda: h.tree(main) == (TOOLS_LIST, "Settings"))
    check(h.poll("one visible page", lambda: visible_page(h, main)) == pages["Settings"],
          "Tools does not show the settings page")


def visible_page(h, main):
    """The one visible page of the page host, or None while there is not exactly one."""
    host_pages = []
    for line in h.wctl_ok("children", main).splitlines():
        handle = line.split(" ")[0]
        if " class=#32770 " in line and " visible=1 " in line:
            host_pages.append(handle)
    return host_pages[0] if len(host_pages) == 1 else None


@scenario
def second_start(h):
    """A second start shows the running window and ends: no second window, no second icon."""
    h.fresh()
    _, main = h.start_main()
    h.poll("the notification icon", h.tray_icons)
    for situation in ["visible", "minimised", "hidden"]:
        if situation == "minimised":
            h.wctl_ok("show", main, "minimize")
            h.poll("a minimised window", lambda: h.wctl_ok("placement", main).endswith(" 2"))
        elif situation == "hidden":
            h.wctl_ok("syscommand", main, "close")
            h.poll("a hidden window", lambda: not h.is_visible(main))
        second = h.start()
        h.wait_exit(second)
        windows = h.main_windows()
        check([w[0] for w in windows] == [main], "main windows after a second start (%s): %s"
              % (situation, windows))
        h.poll("the window shown (%s)" % situation,
               lambda: h.is_visible(main) and h.wctl_ok("placement", main).endswith(" 1"))
        check(len(h.tray_icons()) == 1, "notification icons: %s" % h.tray_icons())


@scenario
def close_box_hides(h):
    """The close box hides the window to the tray; a double click on the icon shows it."""
    h.fresh()
    process, main = h.start_main()
    h.click(*h.centre(h.wctl_ok("close-box", main)))
    h.poll("a hidden main window", lambda: not h.is_visible(main))
    check(process.poll() is None, "the close box ended the program")
    icons = h.poll("the notification icon", h.tray_icons)
    h.click(icons[0][0], icons[0][1], count=2)
    h.poll("the main window shown again", lambda: h.is_visible(main))
    foreground = h.wctl_ok("foreground")
    check(foreground.startswith(main + " "), "the foreground window is %s" % foreground)


def open_menu(h):
    """The wctl line of the open popup menu, or None."""
    rc, out = h.wctl("menu")
    return out if rc == 0 else None


def open_tray_menu(h):
    """Right-clicks the icon; returns the menu's left edge, its items' top and its right edge."""
    icons = h.poll("the notification icon", h.tray_icons)
    h.click(icons[0][0], icons[0][1], button=3)
    fields = dict(part.split("=", 1) for part in h.poll("the tray menu",
                                                         lambda: open_menu(h)).split(" ")[1:])
    check(fields["pid"] == h.wctl_ok("pid", MAIN), "the open menu is not the program's")
    left, top, right, bottom = [int(v) for v in fields["rect"].split(",")]
    border = (bottom - top - TRAY_MENU_HEIGHT) // 2
    check(0 <= border <= 4, "the tray menu is %d pixels high, its items take %d"
          % (bottom - top, TRAY_MENU_HEIGHT))
    return left, top + border, right


def choose_tray_item(h, label, view=None):
    left, y, right = open_tray_menu(h)
    if view:
        h.view(view)
    for name, height in TRAY_MENU:
        if name == label:
            h.click((left + right) // 2, y + height // 2)
            h.poll("the tray menu closed", lambda: not open_menu(h), timeout=10)
            return
        y += height
    raise Failure("no tray menu item %r" % label)


@scenario
def tray_menu(h):
    """Each item of the tray menu does its job."""
    h.fresh()
    process, main = h.start_main()
    h.wctl_ok("syscommand", main, "close")
    h.poll("a hidden main window", lambda: not h.is_visible(main))
    choose_tray_item(h, "Open Main Window", view="tray-menu")
    h.poll("the main window shown", lambda: h.is_visible(main))

    choose_tray_item(h, "Lock/Unlock")
    h.press_ok(h.expect_box(TITLE, LOCK_NOTICE))

    for label, page in [("About", "About"), ("Help", "Help"),
                        ("Check the latest version", "Check for updates")]:
        h.wctl_ok("syscommand", main, "close")
        h.poll("a hidden main window", lambda: not h.is_visible(main))
        choose_tray_item(h, label)
        h.poll("the window shown with %r" % page,
               lambda: h.is_visible(main) and h.tree(main) == (HELP_LIST, page))

    choose_tray_item(h, "Exit")
    h.wait_exit(process)
    check(h.settings_file.exists(), "Exit did not write settings.dat")
    check(not h.tray_icons(), "the icon stayed after Exit: %s" % h.tray_icons())


@scenario
def protected_window(h):
    """A hidden window protected by a password opens only with the right password."""
    h.fresh()
    h.settings_file.write_bytes(settings_bytes(show=0, protect=True, lock_password="Right-Pass1"))
    process = h.start()
    icons = h.poll("the notification icon", h.tray_icons)
    main = h.poll("the hidden main window",
                  lambda: h.find(MAIN) if h.find(MAIN) and not h.is_visible(MAIN) else None)

    # Through the tray: closing the prompt keeps the window hidden.
    h.click(icons[0][0], icons[0][1], count=2)
    prompt = h.wait_shown("Enter password")
    h.click(*h.centre(h.wctl_ok("close-box", prompt)))
    h.wait_gone(prompt)
    check(not h.is_visible(main), "closing the prompt showed the window")

    # Through a second start: wrong, then right.
    second = h.start()
    prompt = h.wait_shown("Enter password")
    h.view("lock-prompt")
    # The prompt takes the keyboard when it opens, and again after each "Wrong password.".
    for attempt in ["right-pass1", "Wrong"]:
        h.type_into(prompt, ID_PASSWORD, attempt)
        h.key("Return")
        box = h.expect_box("Error", "Wrong password.")
        h.press_ok(box)
        check(h.text(prompt, ID_PASSWORD) == "", "the password edit was not emptied")
        check(not h.is_visible(main), "a wrong password showed the window")
    h.type_into(prompt, ID_PASSWORD, "Right-Pass1")
    h.key("Return")
    h.wait_gone(prompt)
    h.poll("the main window shown", lambda: h.is_visible(main))
    h.wait_exit(second)
    check(process.poll() is None, "the first instance ended")
    check(len(h.main_windows()) == 1, "main windows: %s" % h.main_windows())


@scenario
def save_and_exit(h):
    """Save and Exit write settings.dat with the window's geometry; the next start uses it."""
    h.fresh()
    process, main = h.start_main()
    check(not h.settings_file.exists(), "settings.dat exists before any save")
    h.click(*h.centre(h.wctl_ok("toolbar-button-rect", main, CMD_SAVE)))
    box = h.expect_box(TITLE, SAVED_NOTICE)
    h.view("saved-box")
    # A fresh installation saves the defaults and the window's place.
    placement = [int(v) for v in h.wctl_ok("placement", main).split()]
    data = h.settings_file.read_bytes()
    check(len(data) == FRESH_SETTINGS_SIZE,
          "settings.dat after Save is %d bytes, not %d" % (len(data), FRESH_SETTINGS_SIZE))
    check(data == settings_bytes(*placement[:4]),
          "settings.dat after Save holds %s, the window is at %s"
          % (read_geometry(data), placement))
    h.press_ok(box)

    h.wctl_ok("move", main, 100, 80, 700, 560)
    h.poll("the moved window", lambda: h.wctl_ok("placement", main).split()[:4]
           == ["100", "80", "700", "560"])
    h.click(*h.centre(h.wctl_ok("toolbar-button-rect", main, CMD_EXIT)))
    h.wait_exit(process)
    data = h.settings_file.read_bytes()
    check(data == settings_bytes(100, 80, 700, 560),
          "settings.dat after Exit is %d bytes and holds %s" % (len(data), read_geometry(data)))

    h.wait_tray_empty()
    _, main = h.start_main()
    h.poll("the saved placement", lambda: h.wctl_ok("placement", main) == "100 80 700 560 1")


@scenario
def lock_needs_option(h):
    """Lock with "Encrypt Stored Passwords" off gives its notice and changes nothing."""
    h.fresh()
    _, main = h.start_main()
    h.click(*h.centre(h.wctl_ok("toolbar-button-rect", main, CMD_LOCK)))
    box = h.expect_box(TITLE, LOCK_NOTICE)
    h.view("lock-notice")
    h.press_ok(box)
    check(h.is_visible(main), "the main window is hidden")
    label = h.wctl_ok("toolbar-button-text", main, CMD_LOCK)
    check(label == "Lock", "the lock button says %r" % label)


# --- running -------------------------------------------------------------------------------------

START = time.monotonic()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", help="the win64 build tree")
    parser.add_argument("--msi", help="the x64 MSI package")
    parser.add_argument("--product-code", help="the product code of the MSI")
    parser.add_argument("--list", action="store_true", help="print the scenario names")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    if args.list:
        print(";".join(SCENARIOS))
        return 0
    unknown = [name for name in args.scenarios if name not in SCENARIOS]
    if unknown or not args.scenarios or not (args.build and args.msi and args.product_code):
        parser.error("give --build, --msi, --product-code and scenarios from: "
                     + ", ".join(SCENARIOS))
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        print("skipped: the GUI tests need DISPLAY and WINEPREFIX (scripts/test.sh sets them)")
        return SKIP

    failed = 0
    for name in args.scenarios:
        harness = None
        try:
            harness = Harness(args.build, args.msi, args.product_code, name)
            harness.log("scenario %s" % name)
            SCENARIOS[name](harness)
            print("%s: passed (%.1f s)" % (name, time.monotonic() - START))
        except Exception as error:  # any fault of a scenario is its failure, with evidence
            failed += 1
            print("%s: FAILED: %s" % (name, error))
            if not isinstance(error, Failure):
                traceback.print_exc(file=sys.stdout)
            if harness:
                print("  screenshot: %s" % harness.record_failure())
                print("  log: %s" % harness.log_file.name)
        finally:
            if harness:
                harness.stop_programs()
                harness.stop_server()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
