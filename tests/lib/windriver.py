"""Running a Windows program of the x86-64 build under Wine and driving its
windows with tools/windriver, for end-to-end tests.

Use (a test script registered with CTest as `python3 -m unittest <script>` or
`python3 <script>`; CMake passes VENKOR_WINDRIVER, the path of windriver.exe):

    import os, sys
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
    import windriver

    class StartUp(unittest.TestCase):
        @classmethod
        def setUpClass(cls):
            cls.wine = windriver.Session("mygroup")   # prefix ~/.wine-venkor-mygroup
        @classmethod
        def tearDownClass(cls):
            cls.wine.close()                          # kills everything it started

        def test_window(self):
            proc = self.wine.start(EXE, "/X", cwd=data_dir)
            self.wine.wait_window("Venkor", 20000)
            d = self.wine.dump("Venkor")
            self.assertEqual(d.control(text="Start")["enabled"], 0)
            self.wine.click("Venkor", "Start")
            box = self.wine.answer_box("Greška", "OK", 10000)   # box["title"], box["text"]
            self.assertEqual(self.wine.wait_exit(proc, 30), 0)

Registering such a script (tests/<group>/CMakeLists.txt, Windows builds only):

    if(WIN32)
      add_test(NAME mygroup_e2e COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/mygroup_e2e_test.py)
      set_tests_properties(mygroup_e2e PROPERTIES TIMEOUT 600 ENVIRONMENT
        "VENKOR_WINDRIVER=$<TARGET_FILE:windriver>;DORVEST_EXE=$<TARGET_FILE:dorvest>")
    endif()

windriver's commands and output lines are described at the top of
tools/windriver/main.cpp; Session has a method for each. tests/os/
windriver_e2e_test.py shows them all at work.

Rules the module keeps:
- One Session per test script (or test class): it owns its Wine prefix,
  VENKOR_WINE_ROOT/.wine-venkor-<name> (VENKOR_WINE_ROOT defaults to $HOME),
  made once on first use and kept for later runs. Give every script its own
  name: close() ends the prefix's wine server (`wineserver -k`), which would
  end another script's programs in a shared prefix.
- The environment of every Wine process: WINEDEBUG=-all, LC_ALL=hr_HR.UTF-8
  (ANSI code page 1250), WINEPREFIX, DISPLAY. Without DISPLAY the session starts
  its own Xvfb (display() below) and stops it at close().
- Every wait is bounded: windriver commands get their timeout in ms plus a
  margin for Wine's start; start()ed programs are killed at close() if still
  running. Use the session as a context manager, or call close() in tearDown.
- Texts: windriver prints Windows-1250 bytes escaped; this module gives them
  back as str (decoded from Windows-1250), so compare with ordinary Python
  strings ("Greška"); s.encode("cp1250") gives the program's bytes.
- Paths: windows_path("/tmp/x/KD.DBF") gives "Z:\\tmp\\x\\KD.DBF" (Z: is /).
"""

import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import time

WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"

# Extra seconds given to a windriver command beyond its own timeout: Wine needs
# a moment to start a process.
_START_MARGIN_S = 30

# A timed message box's stay, as BoxWatch measures it (from first seen to
# gone): its timer starts just before the box is built, so up to
# TIMED_BOX_SHOW_S of its time passes before it shows; and it may go up to
# TIMED_BOX_SLACK_S after its time (Wine hides it on time but may take about
# two seconds more to end the call that showed it; a busy machine adds a little).
TIMED_BOX_SHOW_S = 0.5
TIMED_BOX_SLACK_S = 3


def assert_box_stayed(stay_s, seconds):
    """Fails unless a timed box of `seconds` stayed its time, within the bounds above."""
    if not seconds - TIMED_BOX_SHOW_S <= stay_s <= seconds + TIMED_BOX_SLACK_S:
        raise AssertionError(f"a {seconds} s box stayed {stay_s:.3f} s (allowed "
                             f"{seconds - TIMED_BOX_SHOW_S} to {seconds + TIMED_BOX_SLACK_S} s)")


class WindriverError(AssertionError):
    """A windriver command failed or timed out; the message holds its output."""

    def __init__(self, args, rc, out, err):
        super().__init__(f"windriver {' '.join(args)} -> exit {rc}\nstdout: {out}\nstderr: {err}")
        self.rc = rc
        self.out = out
        self.err = err


def windows_path(unix_path):
    """The Windows name of a Unix path (drive Z: maps to /)."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


# ---- windriver's output

_FIELD = re.compile(r'(\w+)=("(?:[^"\\]|\\\\|\\x[0-9a-fA-F]{2})*"|\S*)')
_HEX_FIELDS = {"style", "exstyle", "lvexstyle"}


def unquote_bytes(value):
    """The bytes of one quoted windriver text ("..." with \\\\ and \\xNN)."""
    body = value[1:-1]
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c == "\\" and body[i + 1] == "\\":
            out.append(0x5C)
            i += 2
        elif c == "\\" and body[i + 1] == "x":
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
        else:
            out.append(ord(c))
            i += 1
    return bytes(out)


def parse_line(line):
    """("tag", {key: value}) of one output line. Quoted values become str
    (decoded from Windows-1250), decimal numbers int, style fields int, the
    rest (handles such as 0x1234) stay str."""
    tag, _, rest = line.partition(" ")
    fields = {}
    for key, value in _FIELD.findall(rest):
        if value.startswith('"'):
            fields[key] = unquote_bytes(value).decode("cp1250", errors="replace")
        elif key in _HEX_FIELDS:
            fields[key] = int(value, 16)
        elif re.fullmatch(r"-?\d+", value):
            fields[key] = int(value)
        else:
            fields[key] = value
    return tag, fields


class Dump:
    """What `windriver dump` printed: .window (dict) and .controls (list of
    dicts, in the system's order). A list view's dict also has "columns"
    (dicts: index, text, width) and "rows" (dicts: row, selected, focused,
    texts = [column texts])."""

    def __init__(self, lines):
        self.window = {}
        self.controls = []
        for line in lines:
            tag, f = parse_line(line.strip())
            if tag == "window":
                self.window = f
            elif tag == "control":
                f["columns"], f["rows"] = [], []
                self.controls.append(f)
            elif tag == "column" and self.controls:
                self.controls[-1]["columns"].append(f)
            elif tag == "item" and self.controls:
                f["texts"] = [f[k] for k in sorted((k for k in f if re.fullmatch(r"text\d+", k)),
                                                   key=lambda k: int(k[4:]))]
                self.controls[-1]["rows"].append(f)

    def find(self, text=None, id=None, cls=None):
        """Every control with that text (exact), id and class (case ignored)."""
        return [c for c in self.controls
                if (text is None or c["text"] == text)
                and (id is None or c["id"] == id)
                and (cls is None or c["class"].lower() == cls.lower())]

    def control(self, text=None, id=None, cls=None):
        """The one control that fits; AssertionError when none or several."""
        found = self.find(text, id, cls)
        if len(found) != 1:
            raise AssertionError(f"{len(found)} controls with text={text!r} id={id!r} class={cls!r}")
        return found[0]


# ---- the display

@contextlib.contextmanager
def display():
    """Yields the X display to use: $DISPLAY when set, otherwise a new Xvfb
    (1280x1024x24, on a display number it picks itself), stopped on exit."""
    if os.environ.get("DISPLAY"):
        yield os.environ["DISPLAY"]
        return
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        number = xvfb.stdout.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
        xvfb.stdout.close()


class BoxWatch:
    """A running `windriver box-life`: result() waits for its end."""

    def __init__(self, proc, timeout_ms):
        self._proc = proc
        self._timeout_s = 2 * timeout_ms / 1000 + _START_MARGIN_S

    def result(self):
        """(the box's dict, how long it stayed in seconds). Fails when no box
        came, when it did not end, or when it was up before the watch began
        (its stay then cannot be measured)."""
        try:
            out, err = self._proc.communicate(timeout=self._timeout_s)
        except subprocess.TimeoutExpired:
            self._proc.kill()
            out, err = self._proc.communicate()
        lines = out.decode("ascii", "replace").splitlines()
        if self._proc.returncode != 0:
            raise WindriverError(["box-life"], self._proc.returncode, "\n".join(lines),
                                 err.decode("ascii", "replace"))
        box = parse_line(next(l for l in lines if l.startswith("box ")))[1]
        gone = parse_line(next(l for l in lines if l.startswith("gone ")))[1]
        if gone["up_at_start"]:
            raise AssertionError(f"the box was up before the watch began: {box}")
        return box, gone["life_ms"] / 1000

# ---- the session

class Session:
    """One Wine prefix, one display, and every process started in them."""

    def __init__(self, name, windriver=None, wine=(WINE,), wineserver=(WINESERVER,)):
        # wine and wineserver: the commands that run a Windows program and the
        # prefix's server (the i686 build's run inside the i386 chroot).
        self._wine = list(wine)
        self._wineserver = list(wineserver)
        self._display_cm = display()
        disp = self._display_cm.__enter__()
        root = os.environ.get("VENKOR_WINE_ROOT", os.path.expanduser("~"))
        self.prefix = os.path.join(root, ".wine-venkor-" + name)
        self.windriver = windriver or os.environ.get("VENKOR_WINDRIVER")
        if not self.windriver:
            raise RuntimeError("no windriver.exe: set VENKOR_WINDRIVER")
        self.env = dict(os.environ, WINEDEBUG="-all", LC_ALL="hr_HR.UTF-8", WINEPREFIX=self.prefix, DISPLAY=disp)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._procs = []
        self._closed = False
        # Make the prefix (first use only) and start its server before any timed wait.
        subprocess.run([*self._wine, "cmd", "/c", "exit"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- programs

    def start(self, exe, *args, cwd=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        """Starts a Windows program (Unix path of the .exe) and returns its Popen."""
        proc = subprocess.Popen([*self._wine, exe, *args], env=self.env, cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=stdout, stderr=stderr)
        self._procs.append(proc)
        return proc

    def wait_exit(self, proc, timeout_s):
        """The exit code of a start()ed program; kills it and fails after timeout_s."""
        try:
            return proc.wait(timeout_s)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            raise AssertionError(f"program did not end within {timeout_s} s")

    def run(self, exe, *args, cwd=None, timeout_s=120):
        """Runs a program to its end: CompletedProcess with text stdout/stderr."""
        proc = self.start(exe, *args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = proc.communicate(timeout=timeout_s)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise AssertionError(f"{exe} did not end within {timeout_s} s")
        return subprocess.CompletedProcess(proc.args, proc.returncode, out.decode("cp1250", "replace"),
                                           err.decode("cp1250", "replace"))

    # -- windriver

    def drive(self, *args, timeout_ms=5000, check=True):
        """Runs one windriver command; returns its output lines. With check, a
        non-zero exit raises WindriverError. Pass every timeout the command
        has as timeout_ms too, so the subprocess limit covers it."""
        cmd = [*self._wine, self.windriver, *[str(a) for a in args]]
        # Its output goes to files, not pipes: when the prefix's server has timed out meanwhile, this
        # call's Wine starts a new one, which inherits them and outlives the call; a pipe would then
        # not end before the server does.
        with tempfile.TemporaryFile() as out_file, tempfile.TemporaryFile() as err_file:
            try:
                r = subprocess.run(cmd, env=self.env, stdin=subprocess.DEVNULL, stdout=out_file, stderr=err_file,
                                   timeout=timeout_ms / 1000 + _START_MARGIN_S)
            except subprocess.TimeoutExpired:
                raise WindriverError(list(map(str, args)), -1, "", "windriver itself did not end")
            out_file.seek(0)
            err_file.seek(0)
            out = out_file.read().decode("ascii", "replace")
            err = err_file.read().decode("ascii", "replace")
        self.last_rc = r.returncode
        if check and r.returncode != 0:
            raise WindriverError(list(map(str, args)), r.returncode, out, err)
        return [l for l in out.splitlines() if l.strip()]

    def wait_window(self, title, timeout_ms, cls=None):
        """The handle ("0x...") of a visible window whose title contains title."""
        extra = ["--class", cls] if cls else []
        return self.drive("wait-window", title, timeout_ms, *extra, timeout_ms=timeout_ms)[-1]

    def wait_gone(self, title, timeout_ms, cls=None):
        extra = ["--class", cls] if cls else []
        self.drive("wait-gone", title, timeout_ms, *extra, timeout_ms=timeout_ms)

    def list_windows(self, all=False):
        lines = self.drive("list-windows", *(["--all"] if all else []))
        return [parse_line(l)[1] for l in lines if l.startswith("window ")]

    def dump(self, title, timeout_ms=5000):
        return Dump(self.drive("dump", title, "--timeout", timeout_ms, timeout_ms=timeout_ms))

    def title(self, title):
        return parse_line(self.drive("get-title", title)[-1])[1]["title"]

    def click(self, title, control, *options):
        """control: a control's text, or "#<id>". Fails (rc 3) on a disabled
        control unless "--force" is among the options."""
        return self.drive("click", title, control, *options)

    def key(self, title, key, *options):
        return self.drive("key", title, key, *options)

    def mouse(self, title, x, y, lbutton=False, *options):
        return self.drive("mouse", title, x, y, *(["--lbutton"] if lbutton else []), *options)

    def select_rows(self, title, rows, listview=1):
        return self.drive("select-rows", title, listview, *rows)

    def close_window(self, title):
        return self.drive("close", title)

    def pixel(self, title, x, y):
        """(r, g, b) of the screen at the window's client point x, y."""
        value = self.drive("pixel", title, x, y)[-1].split("=", 1)[1]
        return tuple(int(v) for v in value.split(","))

    def answer_box(self, text, button, timeout_ms, title=None):
        """Waits for a message box whose text contains text (and whose title
        equals title, when given), presses button (OK, Cancel, Yes, No,
        Retry, ...) and returns its dict: title, text, buttons ("OK,Cancel")."""
        extra = ["--title", title] if title is not None else []
        lines = self.drive("answer-box", text, button, timeout_ms, *extra, timeout_ms=timeout_ms)
        return parse_line(next(l for l in lines if l.startswith("box ")))[1]

    def box_text(self, timeout_ms, text="", title=None):
        """Waits for a message box (whose text contains text, whose title
        equals title when given) and returns its dict."""
        extra = ["--title", title] if title is not None else []
        lines = self.drive("box-text", timeout_ms, text, *extra, timeout_ms=timeout_ms)
        return parse_line(next(l for l in lines if l.startswith("box ")))[1]

    def watch_box(self, text, timeout_ms, title=None):
        """Starts watching for a message box whose text contains text (and
        whose title equals title, when given); returns a BoxWatch once the
        watch is ready, so start what shows the box after this call. Each of
        its waits, for the box and for its end, is bounded by timeout_ms."""
        extra = ["--title", title] if title is not None else []
        proc = subprocess.Popen([*self._wine, self.windriver, "box-life", str(timeout_ms), text, *extra],
                                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self._procs.append(proc)
        line = proc.stdout.readline().decode("ascii", "replace").strip()
        if line != "watching":
            proc.kill()
            err = proc.stderr.read().decode("ascii", "replace")
            raise WindriverError(["box-life", text], proc.wait(), line, err)
        return BoxWatch(proc, timeout_ms)

    def hold(self, path, seconds):
        """Starts `windriver hold` on a Windows or Unix path and returns its
        Popen once the file is held (fails when it cannot be opened). It
        releases the file after seconds, or when killed."""
        if path.startswith("/"):
            path = windows_path(path)
        proc = subprocess.Popen([*self._wine, self.windriver, "hold", path, str(seconds)], env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self._procs.append(proc)
        line = proc.stdout.readline().decode("ascii", "replace").strip()
        if line != "held":
            proc.kill()
            raise AssertionError(f"hold {path}: {line} {proc.stderr.read().decode('ascii', 'replace')}")
        return proc

    # -- teardown

    def close(self):
        """Kills what this session started, ends the prefix's wine server,
        stops the session's Xvfb. Safe to call twice."""
        if self._closed:
            return
        self._closed = True
        for proc in self._procs:
            if proc.poll() is None:
                proc.kill()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
            for pipe in (proc.stdout, proc.stderr):
                if pipe:
                    pipe.close()
        subprocess.run([*self._wineserver, "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=30)
        try:
            subprocess.run([*self._wineserver, "-w"], env=self.env, timeout=30)
        except subprocess.TimeoutExpired:
            pass
        self._display_cm.__exit__(None, None, None)
