#!/usr/bin/env python3
"""make demo: a Tessaron installation at work under Wine, step by step.

In a Wine prefix of the demo's own (build/demo/wine, with Xvfb), it starts
a stand-in Tessaron server on 127.0.0.1, installs Tessaron with its setup
(Tessaron-Setup.exe /S /URL=<the server's address>) in
C:\\Program Files\\Tessaron, shows every user's shortcuts in the common Start
menu, the entries and the log it made, starts the tray agent as logon
would, and follows one
notice from the server's poll reply through bin\\info.exe (a launcher copy)
to the Java command line; then an update request starting bin\\vellup.exe.
It closes the agent, uninstalls silently, as Apps and features would, and
says what the uninstall took away and where to look. Stand-ins
of ours take the places of Java (javaw.exe, java.exe, which record their
command lines) and of the server. On the way it takes screenshots of the
agent's menu (in English at 100 and 200 % scaling, in French) and draws the
agent's icon as a notification area would at 16, 24 and 32 pixels.

  demo.py [--kill-server-at STEP]   (ends the server before STEP, to show a failure)
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

import dist
import makesetup
from harness import ROOT, Prefix, agent, maker, reports, waits
from harness.agent import CLOSE, HOLD_OPEN, choose
from harness.installer import (MACHINE_KEY, MACHINE_URL, RUN_KEY, RUN_VALUE, SETUP_LOG, TESSARON_KEY,
                               UNINSTALL_LOG, SetupInstallation, read_log)
from harness.maker import read_link, read_url
from harness.standin_server import RUNNING, StandinServer, reply

BUILD = Path(os.environ.get("BUILD_DIR", ROOT / "build"))
DEMO = Path(os.environ.get("KX_DEMO_DIR", BUILD / "demo"))  # the dist tree and the screenshots
# The demo's own Wine folder, of the Windows $KX_WINE_ARCH names (default 32-bit).
PREFIX = Prefix.from_environment(os.environ.get("KX_DEMO_WINE_DIR") or DEMO / "wine", build=BUILD)
driver = agent.TrayDriver(PREFIX)

HOME = "C:\\Program Files\\Tessaron"
MENU_SHOTS = [  # the agent's language, its scaling, the screenshot
    (None, 96, "agent-menu-en.png"),
    (None, 192, "agent-menu-en-200.png"),
    ("fr_FR.UTF-8", 96, "agent-menu-fr.png"),
]
# The notification area's icon sizes at 100, 150 and 200 %, on the light and
# the dark taskbar of Windows.
ICON_SIZES = (16, 24, 32)
TASKBARS = ((0xF3, 0xF3, 0xF3), (0x20, 0x20, 0x20))
NOTICE = 'Tessaron 3.5.1 is ready: read "What\'s new" in C:\\Program Files\\Tessaron\\'


class StepFailed(Exception):
    pass


class Demo:
    def __init__(self, kill_server_at):
        self.kill_server_at = kill_server_at
        self.number = 0
        self.server = None
        self.agent = None

    def step(self, name, text):
        self.number += 1
        if name == self.kill_server_at and self.server:
            print("    (the stand-in server is ended now, as asked)")
            self.server.stop()
        print("\n%d. %s" % (self.number, text), flush=True)

    @staticmethod
    def say(text):
        print("   " + text, flush=True)

    @staticmethod
    def check(condition, failure):
        if not condition:
            raise StepFailed(failure)

    # ---- the steps ----------------------------------------------------------

    def install(self):
        address = self.server.base_url
        self.step("install", "Install with the setup, for the stand-in server: Tessaron-Setup.exe /S /URL=%s /D=%s"
                  % (address, HOME))
        tree = dist.build(DEMO / "dist", PREFIX.bin)
        self.installation = SetupInstallation(PREFIX, HOME, makesetup.build(DEMO / "dist", tree), address)
        self.home, self.bin = self.installation.home.unix, self.installation.bin.unix
        if PREFIX.reg_values(TESSARON_KEY) is not None:
            self.installation.uninstall()  # an earlier demo's
        shutil.rmtree(self.home, ignore_errors=True)
        self.started = time.time()
        try:
            self.installation.install(url=address)
        except AssertionError as failure:
            raise StepFailed("the setup failed: %s" % failure)
        entry = PREFIX.reg_values(TESSARON_KEY)
        self.check(entry is not None, "the setup left no uninstall entry")
        self.say("Apps and features: %s %s, %s; uninstalled by %s" % (
            entry["DisplayName"], entry["DisplayVersion"], entry["Publisher"], entry["UninstallString"]))
        self.run_value = (PREFIX.reg_values(RUN_KEY) or {}).get(RUN_VALUE)
        self.check(self.run_value == self.installation.run_value, "the logon entry is %r" % self.run_value)
        self.say("at every logon: " + self.run_value)
        machine = (PREFIX.reg_values(MACHINE_KEY) or {}).get(MACHINE_URL)
        self.check(machine == address, "ServerUrl is %r" % machine)
        self.say("for every other start of the agent, HKLM\\Software\\Tessaron %s: %s" % (MACHINE_URL, machine))
        self.say_log(SETUP_LOG)
        for name in ("javaw.exe", "java.exe"):
            PREFIX.copy_program("recorder.exe", self.bin, name, PREFIX.testbin)
        for path in sorted(self.bin.iterdir()):
            self.say("bin\\" + path.name)
        self.say("(javaw.exe and java.exe are our recorders standing in for the Java runtime)")

    def shortcuts(self):
        self.step("shortcuts", "Every user's shortcuts, which the setup made (it ran KorvexShortcutMaker.exe "
                  "-p tessaron -a -q in bin), in the common Start menu and on the public desktop")
        self.menu = maker.common_programs(PREFIX) / "TESSARON"
        self.desktop = maker.common_desktop(PREFIX)
        self.check(self.menu.is_dir(), "no Start-menu folder %s" % self.menu)
        self.desktop_copies = [p for p in self.desktop.iterdir() if p.stat().st_mtime >= self.started - 1]
        self.say("in %s:" % PREFIX.win_path(self.menu.parent))
        for folder, label in ((self.menu, "Programs\\TESSARON"), (self.desktop, "Public\\Desktop")):
            for path in sorted(p for p in folder.rglob("*") if p.is_file()):
                if folder == self.desktop and path not in self.desktop_copies:
                    continue
                name = label + "\\" + "\\".join(path.relative_to(folder).parts)
                if path.suffix == ".url":
                    self.say("%-48s -> %s" % (name, read_url(path)["URL"]))
                elif path.suffix == ".lnk":
                    link = read_link(path)
                    target = link.local_path or "?"
                    args = link.get("arguments")
                    self.say("%-48s -> %s%s" % (name, target, " " + args if args else ""))

    def serve(self):
        self.step("server", "Start a stand-in Tessaron server on 127.0.0.1")
        self.server = StandinServer()
        self.server.script("status", RUNNING)
        self.server.script("startup", reply("OK", "", "", "", "", "", ""))
        self.server.script("info", reply("OK", "", "", "", "", "", NOTICE), reply("OK", "", "", "UPDATE", "", "", ""))
        self.say("at %s: running, filtering active; the first info poll carries a notice, "
                 "the next one an update request" % self.server.base_url)

    def start_agent(self, language=None):
        """Starts the agent as logon does and waits until it has its window
        and has read the answers to its status request and its start-up
        poll: its menu then shows the server's state."""
        env = {"LC_ALL": language, "LANG": language} if language else None
        self.server.clear()
        self.agent = PREFIX.start_program(self.agent_command(), cwd="C:\\windows\\system32", timeout_ms=600000,
                                          extra_env=env)
        try:
            driver.window()
            kinds = self.server.wait_done(2, timeout=20)
        except AssertionError as failure:
            raise StepFailed(str(failure))
        self.check(kinds[:2] == ["status", "startup"], "the server saw %r instead of status, startup" % kinds)

    def agent_command(self):
        """The logon entry's command line, which names the stand-in server's address."""
        return self.run_value

    def agent_start(self):
        self.step("agent", "Start the tray agent as logon does: " + self.agent_command())
        PREFIX.set_scaling(96)
        self.start_agent()
        self.say("the agent asked for the status, then sent its start-up poll")

    def screenshots(self):
        self.step("screenshots", "Open the agent's menu and take a screenshot of it, in English at 100 and at "
                  "200 % scaling and in French; draw the agent's icon as the notification area would")
        DEMO.mkdir(parents=True, exist_ok=True)
        now = (None, 96)
        for language, dpi, name in MENU_SHOTS:
            if (language, dpi) != now:
                # A new agent process takes the language and the scaling.
                self.close_agent(quiet=True)
                PREFIX.set_scaling(dpi)
                self.start_agent(language)
                now = (language, dpi)
            shot = DEMO / name
            self.check(self.shoot_menu(shot), "the menu did not open for %s" % name)
            self.say("%s (%d %%)" % (shot, dpi * 100 // 96))
        for size in ICON_SIZES:
            picture = DEMO / ("agent-icon-%d.png" % size)
            self.check(self.draw_icon(size, picture), "the agent's icon could not be drawn at %d pixels" % size)
            self.say("%s (%d pixels, on a light and a dark taskbar)" % (picture, size))

    def draw_icon(self, size, picture):
        """The agent's icon loaded and drawn at size pixels, as the notification area does, each on a
        taskbar's colour with half the size around it, side by side, as a PNG file."""
        exe = PREFIX.win_path(self.bin / "TessaronAgent.exe")
        tiles = []
        for n, colour in enumerate(TASKBARS):
            bmp = PREFIX.folder / ("icon-%d-%d.bmp" % (size, n))
            code, text = driver("icon", exe, 1, size, size, PREFIX.win_path(bmp), "%02X%02X%02X" % colour)
            if code != 0 or text.split() != ["loaded", str(size), str(size)]:
                return False
            tiles += ["(", str(bmp), "-alpha", "off", "-bordercolor", "#%02X%02X%02X" % colour,
                      "-border", str(size // 2), ")"]
        return subprocess.run(["convert"] + tiles + ["+append", "+repage", "PNG24:%s" % picture],
                              stdin=subprocess.DEVNULL).returncode == 0

    def shoot_menu(self, shot):
        """Opens the menu, takes the screen while it is open, then closes it with Escape."""
        out = PREFIX.folder / "menu-driver.txt"
        with open(out, "wb") as o:
            proc = subprocess.Popen(["wine", PREFIX.win_path(PREFIX.testbin / "traydriver.exe"), "menu", "30000",
                                     HOLD_OPEN], env=PREFIX.env(), stdin=subprocess.DEVNULL, stdout=o,
                                    stderr=subprocess.DEVNULL)
        # The driver prints its line once the menu is open (or ends without it).
        waits.wait_for(out.read_bytes, lambda data: b"\n" in data or proc.poll() is not None, timeout=30)
        words = out.read_bytes().split()
        if len(words) < 7 or words[0] != b"opened":
            proc.wait(60)
            return False
        left, top, right, bottom = (int(w) for w in words[3:7])
        # A span of time, not a state: the driver holds the menu open for
        # three seconds (HOLD_OPEN), and the picture is taken one second
        # into them, well after Wine has drawn it and well before it closes.
        time.sleep(1.0)
        # The menu with a margin around it.
        box = "%dx%d+%d+%d" % (right - left + 40, bottom - top + 40, max(left - 20, 0), max(top - 20, 0))
        taken = subprocess.run(["import", "-display", PREFIX.env()["DISPLAY"], "-window", "root", "-crop", box,
                                "+repage", str(shot)], stdin=subprocess.DEVNULL, capture_output=True).returncode == 0
        return proc.wait(60) == 0 and taken

    def poll_starting_java(self, ticks, java, program):
        """Drives ticks up to the next poll; returns the command line that program's Java got."""
        rec = self.bin / (java + ".rec")
        rec.unlink(missing_ok=True)
        self.server.clear()
        self.check(driver("tick", ticks)[0] == 0, "the agent did not take the ticks")
        kinds = self.server.wait_requests(1, timeout=40)
        self.check(kinds == ["info"], "the server saw %r instead of the info poll" % kinds)
        records = reports.wait_records(rec, 1, timeout=20)
        self.check(records, "%s did not start Java" % program)
        return records[0]

    def notice(self):
        self.step("notice", "The first timer tick: the agent polls, the server answers with a notice")
        java = self.poll_starting_java(1, "javaw", "info.exe")
        self.say("poll reply field 7: " + NOTICE)
        self.say("Java received: " + java.cmdline.decode("latin-1"))
        self.say("its last argument: " + java.argv[-1].decode("latin-1"))
        self.check(b"org.tessaron.tools.NoticeWindow" in java.cmdline, "Java was not started with info's main class")
        self.check(java.argv[-1].decode("latin-1") == NOTICE, "the notice did not arrive unchanged")
        self.say("the notice arrived unchanged, as the last argument of info's Java program")

    def update(self):
        self.step("update", "Three ticks later: the next poll asks for an update")
        java = self.poll_starting_java(3, "java", "vellup.exe")
        self.say("Java received: " + java.cmdline.decode("latin-1"))
        self.check(b"org.tessaron.update.Updater" in java.cmdline, "Java was not started with vellup's main class")

    def close_agent(self, quiet=False):
        if not quiet:
            self.step("close", "Close the agent from its menu")
        self.check(driver("menu", 60000, choose(CLOSE))[0] == 0, "the menu did not open")
        self.check(driver("gone", 20000)[0] == 0, "the agent did not end")
        self.agent.wait(60)
        self.agent = None
        if not quiet:
            self.say("the icon is gone and the agent has ended")

    def remove(self):
        self.step("uninstall", 'Uninstall silently, as Apps and features would: "%s" /S' % self.installation.uninstaller)
        try:
            self.installation.uninstall()
        except AssertionError as failure:
            raise StepFailed("the uninstall failed: %s" % failure)
        self.check(not self.menu.exists(), "the Start-menu folder is still there")
        left = [p.name for p in self.desktop_copies if p.exists()]
        self.check(not left, "desktop copies are left: %r" % left)
        self.check(RUN_VALUE not in (PREFIX.reg_values(RUN_KEY) or {}), "the logon entry is still there")
        self.say("Programs\\TESSARON, the desktop copies, the logon entry, the Apps and features entry and the "
                 "installed files are gone")
        self.kept = sorted("\\".join(p.relative_to(self.home).parts) for p in self.home.rglob("*") if p.is_file())
        self.say("kept, as files the setup did not install: " + (", ".join(self.kept) or "nothing"))
        self.say_log(UNINSTALL_LOG)

    def say_log(self, name):
        log = read_log(PREFIX, name)
        self.check(log and log[-1] == "Exit code: 0", "the log %s ends with %r" % (name, log[-1:]))
        self.say("its log, %%TEMP%%\\%s: %d lines, the last one \"%s\"" % (name, len(log), log[-1]))

    def run(self):
        print("Tessaron on Wine, in the demo's own prefix %s" % PREFIX.wineprefix, flush=True)
        with PREFIX.session():
            try:
                for step in (self.serve, self.install, self.shortcuts, self.agent_start, self.screenshots,
                             self.notice, self.update, self.close_agent, self.remove):
                    step()
            except StepFailed as failure:
                print("\nFAILED at step %d: %s" % (self.number, failure), flush=True)
                return 1
            finally:
                if self.agent:
                    if driver("find", 0)[0] == 0:
                        driver("menu", 20000, choose(CLOSE))
                    self.agent.wait(60)
                if self.server:
                    self.server.stop()
        print("\nAll steps done. Where to look:")
        print("   the setup:          %s" % self.installation.setup)
        print("   its logs:           %s" % ", ".join(str(PREFIX.user_folder("Temp") / name)
                                                      for name in (SETUP_LOG, UNINSTALL_LOG)))
        print("   left in place:      %s (%d files the setup did not install)" % (self.home, len(self.kept)))
        print("   Java command lines: %s and %s" % (self.bin / "javaw.rec", self.bin / "java.rec"))
        print("   menu screenshots:   %s" % ", ".join(str(DEMO / name) for _, _, name in MENU_SHOTS))
        print("   the agent's icon:   %s" % ", ".join(str(DEMO / ("agent-icon-%d.png" % s)) for s in ICON_SIZES))
        print("   the dist tree:      %s" % (DEMO / "dist" / "Tessaron"))
        return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kill-server-at", choices=("agent", "notice", "update"),
                        help="end the stand-in server just before this step")
    args = parser.parse_args()
    sys.exit(Demo(args.kill_server_at).run())


if __name__ == "__main__":
    main()
