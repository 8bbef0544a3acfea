#!/usr/bin/env python3
"""Reads the program as a screen reader does: over AT-SPI, on a private D-Bus session and X server.

Fails on any focusable control of the main window or of a dialog that has no accessible name
(a tooltip alone does not name it), and drives Add, Convert and the dialogs through the
controls' accessibility actions only, then checks that the video was written.

    AccessibilityTreeTest.py TOLBEX    (run under dbus-run-session; skips, status 77, without
                                        pyatspi, Xvfb or a session bus)
"""
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
DEADLINE = 30.0  # seconds any one condition may take to come true


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


try:
    import pyatspi
except ImportError:
    skip("python3-pyatspi is not installed")


def write_gif(path, width=32, height=24, frames=3):
    """A small animated GIF, each frame one colour, LZW codes kept at 3 bits by clear codes."""
    palette = bytes([255, 0, 0, 0, 0, 255, 0, 160, 0, 255, 255, 255])
    out = bytearray(b"GIF89a" + struct.pack("<HH", width, height) + bytes([0x81, 0, 0]) + palette)
    out += b"!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in range(frames):
        out += b"!\xf9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"
        out += b"," + struct.pack("<HHHH", 0, 0, width, height) + b"\x00"
        codes = []
        for i in range(width * height):
            if i % 2 == 0:
                codes.append(4)  # clear: the table never grows past 3-bit codes
            codes.append(frame % 3)
        codes.append(5)
        bits, nbits, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 3
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        out += b"\x02"
        for at in range(0, len(data), 255):
            chunk = data[at:at + 255]
            out += bytes([len(chunk)]) + chunk
        out += b"\x00"
    out += b";"
    with open(path, "wb") as f:
        f.write(out)


def wait_for(what, condition):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        try:
            found = condition()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def type_keys(display, keysyms):
    """Presses and releases each key on the X server, through its test extension."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError("cannot open the X display " + display)
    try:
        for keysym in keysyms:
            code = x11.XKeysymToKeycode(connection, keysym)
            xtst.XTestFakeKeyEvent(connection, code, 1, 0)
            xtst.XTestFakeKeyEvent(connection, code, 0, 0)
            x11.XFlush(connection)
            time.sleep(0.1)
    finally:
        x11.XCloseDisplay(connection)


def wait_for_briefly(condition, seconds=2.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("not yet")


def states(acc):
    return acc.getState()


def showing(acc):
    s = states(acc)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def walk(acc, depth=0):
    yield acc
    if depth > 30:
        return
    role = acc.getRole()
    count = acc.childCount
    # A table's cells are read row by row below; its scroll bars and its viewport are Qt's.
    for i in range(min(count, 400)):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)
    del role


def path_of(acc):
    parts = []
    while acc is not None and acc.getRole() != pyatspi.ROLE_APPLICATION:
        parts.append("%s '%s'" % (acc.getRoleName(), acc.name))
        acc = acc.parent
    return " < ".join(parts)


def unnamed_focusable(window):
    """The focusable controls that are shown and have no name of their own."""
    bad = []
    for acc in walk(window):
        if not showing(acc) or not states(acc).contains(pyatspi.STATE_FOCUSABLE):
            continue
        if acc.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM):
            # Cells and items are named by their texts; an empty cell is a fact, not a fault.
            continue
        if not acc.name.strip():
            hint = " (only a tooltip: '%s')" % acc.description if acc.description else ""
            bad.append(path_of(acc) + hint)
    return bad


def find(window, role, name=None, predicate=None):
    for acc in walk(window):
        if acc.getRole() == role and (name is None or acc.name == name) and (predicate is None or predicate(acc)):
            return acc
    return None


def press(acc, action_names=("Press", "press", "click", "Toggle", "toggle")):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name in action_names:
            action.doAction(i)
            return
    raise AssertionError("%s has no press action (%s)" % (path_of(acc), names))


class Program:
    def __init__(self, tolbex, folder, display, language=None):
        self.folder = folder
        env = dict(os.environ)
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_QPA_PLATFORMTHEME": "",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "LANGUAGE": "",
            "LC_ALL": "C.UTF-8",
        })
        env.pop("QT_SCALE_FACTOR", None)
        if language is not None:
            for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
                env.pop(name, None)
            env.update(language)
        self.log = open(os.path.join(folder, "tolbex.log"), "w")
        self.process = subprocess.Popen([tolbex], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def window(self, role, name=None):
        app = self.app()
        if app is None:
            return None
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.getRole() == role and (name is None or window.name == name):
                if showing(window):
                    return window
        return None

    def wait_window(self, role, name=None):
        label = "%s window%s" % (pyatspi.Role(role).__str__() if hasattr(pyatspi, "Role") else role,
                                 " '%s'" % name if name else "")
        return wait_for(label, lambda: self.window(role, name))

    def wait_gone(self, role, name=None):
        wait_for("the %s window to close" % (name or role), lambda: self.window(role, name) is None)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def start_x_server(folder):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        skip("Xvfb is not installed")
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                break
            number += byte
    if not number.strip():
        server.kill()
        raise AssertionError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        skip("no D-Bus session (run under dbus-run-session)")
    tolbex = os.path.abspath(sys.argv[1])
    failures = []
    folder = tempfile.mkdtemp(prefix="a11y-")
    server, display = start_x_server(folder)
    os.environ["DISPLAY"] = display
    program = None
    try:
        gif = os.path.join(folder, "dance.gif")
        write_gif(gif)
        program = Program(tolbex, folder, display)
        main_window = program.wait_window(pyatspi.ROLE_FRAME)

        def check(window, what):
            bad = unnamed_focusable(window)
            print("%s: %d focusable control(s) without a name" % (what, len(bad)))
            for entry in bad:
                print("  unnamed: " + entry)
                failures.append(what + ": " + entry)

        check(main_window, "main window, empty")
        tasks = find(main_window, pyatspi.ROLE_TREE, "Tasks") or find(main_window, pyatspi.ROLE_TREE_TABLE, "Tasks")
        if tasks is None:
            failures.append("the task list is not a tree named Tasks")
        else:
            table = tasks.queryTable()
            headers = [c.name for c in (tasks.getChildAtIndex(i) for i in range(min(tasks.childCount, 7)))
                       if c is not None and c.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]
            if table.nColumns != 7 or headers[:2] != ["Number", "File name"] or "" in headers:
                failures.append("the task list's columns read %d: %s" % (table.nColumns, headers))
        preview = find(main_window, pyatspi.ROLE_ANIMATION, "Preview")
        if preview is None:
            failures.append("the preview is not an animation named Preview")

        # Add: the open dialog, its file name typed through the accessible text, then Open.
        press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Add"))
        chooser = program.wait_window(pyatspi.ROLE_DIALOG, "Open")
        name_box = wait_for("the open dialog's file name box",
                            lambda: find(chooser, pyatspi.ROLE_TEXT, predicate=lambda a: "name" in a.name.lower()))
        name_box.queryEditableText().setTextContents(gif)
        press(find(chooser, pyatspi.ROLE_PUSH_BUTTON, "Open"))
        program.wait_gone(pyatspi.ROLE_DIALOG, "Open")
        wait_for("a row for the added file",
                 lambda: find(main_window, pyatspi.ROLE_TABLE_CELL, "dance.gif"))
        check(main_window, "main window, one row")
        wait_for("the preview's frame counter",
                 lambda: find(main_window, pyatspi.ROLE_ANIMATION, "Preview",
                              predicate=lambda a: a.description.startswith("Frame")))

        # Convert, and the question at the end of the run.
        press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Convert"))
        done = program.wait_window(pyatspi.ROLE_ALERT)
        check(done, "end-of-run message")
        text = " ".join(a.name for a in walk(done) if a.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC))
        if "successfully" not in text:
            failures.append("the end of the run says: " + text)
        press(find(done, pyatspi.ROLE_PUSH_BUTTON, "No"))
        program.wait_gone(pyatspi.ROLE_ALERT)
        videos = []
        for root, _, files in os.walk(folder):
            videos += [os.path.join(root, f) for f in files if f.endswith(".avi")]
        if len(videos) != 1 or os.path.getsize(videos[0]) < 1000:
            failures.append("the run did not write one video: %s" % videos)
        progress = find(main_window, pyatspi.ROLE_PROGRESS_BAR, "Conversion progress")
        if progress is None or progress.queryValue().currentValue != 100:
            failures.append("the progress bar does not read 100 after the run")
        if not any(a.name.startswith("Convert successfully.") for a in walk(main_window) if a.getRole() == pyatspi.ROLE_LABEL):
            failures.append("the run's summary is not given to the screen reader")
        cell = find(main_window, pyatspi.ROLE_TABLE_CELL, "Converted")
        if cell is None:
            failures.append("no row reads how its conversion ended")

        # Convert again: the video exists, and the question about it is read too.
        press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Convert"))
        overwrite = program.wait_window(pyatspi.ROLE_DIALOG, "Confirm Overwrite")
        check(overwrite, "Confirm Overwrite")
        press(find(overwrite, pyatspi.ROLE_PUSH_BUTTON, "No"))
        program.wait_gone(pyatspi.ROLE_DIALOG, "Confirm Overwrite")
        wait_for("the run to end", lambda: find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Convert",
                                                predicate=showing))

        # Options.
        press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Options"))
        options = program.wait_window(pyatspi.ROLE_DIALOG, "Options")
        check(options, "Options")
        press(find(options, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        program.wait_gone(pyatspi.ROLE_DIALOG, "Options")

        # Output setting, page by page.
        press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "More info..."))
        output = program.wait_window(pyatspi.ROLE_DIALOG, "Output setting")
        tabs = [a for a in walk(output) if a.getRole() == pyatspi.ROLE_PAGE_TAB]
        if len(tabs) != 5:
            failures.append("Output setting shows %d pages, not 5" % len(tabs))
        for tab in tabs:
            press(tab, ("Press", "press", "click", "Switch", "switch"))
            # The current page's tab is the one the tab bar marks as focused.
            wait_for("page " + tab.name, lambda: states(tab).contains(pyatspi.STATE_FOCUSED) or
                     states(tab).contains(pyatspi.STATE_SELECTED))
            check(output, "Output setting, page " + tab.name)
        press(find(output, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        program.wait_gone(pyatspi.ROLE_DIALOG, "Output setting")

        # About, from the Help menu. Qt leaves its popup menus out of the tree (a screen reader
        # meets them by their focus): the keys choose the last entry, as a user would.
        press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Help"))
        about = None
        end = time.monotonic() + DEADLINE
        while about is None and time.monotonic() < end:
            time.sleep(0.3)
            type_keys(display, (0xFF52, 0xFF0D))  # Up, Return
            try:
                about = wait_for_briefly(lambda: program.window(pyatspi.ROLE_DIALOG, "About"))
            except AssertionError:
                press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Help"))
        if about is None:
            raise AssertionError("the About window did not open from the Help menu")
        check(about, "About")
        press(find(about, pyatspi.ROLE_PUSH_BUTTON, "Close"))
        program.wait_gone(pyatspi.ROLE_DIALOG, "About")
        program.stop()
        program = None

        # The user's language, and English where the environment asks for the sources' own.
        languages = [
            ({"LANG": "de_DE.UTF-8"}, "Datei hinzufügen", "Konvertieren"),
            ({"LANG": "fr_FR.UTF-8"}, "Ajouter des fichiers", "Convertir"),
            ({"LANG": "es_ES.UTF-8"}, "Añadir archivos", "Convertir"),
            ({"LANG": "de_DE.UTF-8", "LC_ALL": "C"}, "Add", "Convert"),
            ({"LANG": "de_DE.UTF-8", "LANGUAGE": "C"}, "Add", "Convert"),
        ]
        for environment, add, convert in languages:
            program = Program(tolbex, folder, display, environment)
            window = program.wait_window(pyatspi.ROLE_FRAME)
            for name in (add, convert):
                if find(window, pyatspi.ROLE_PUSH_BUTTON, name) is None:
                    failures.append("%s: no button '%s'" % (environment, name))
            print("%s: '%s' and '%s'" % (environment, add, convert))
            program.stop()
            program = None
    except AssertionError as error:
        failures.append(str(error))
    finally:
        if program is not None:
            program.stop()
            with open(os.path.join(folder, "tolbex.log")) as log:
                output_text = log.read().strip()
            if failures and output_text:
                print("the program wrote:\n" + output_text)
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
