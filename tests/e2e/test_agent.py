"""The tray agent under Wine against the stand-in server.

The agent allows one instance per session, so its tests live in this one
file and run one after the other, in a Wine session of this file's own;
each has its own installation folder and the server its own free port. The
pop-up menu is driven by keys: with no entry selected, n Down presses select
the n-th command entry (separators are skipped, disabled entries visited).
"""
import unittest

from harness import Prefix, agent, reports, waits
from harness import standin_server as ss
from harness.agent import ABOUT, ADMIN, DISMISS, DOC, STATUS, STOPSTART, WEBSITE, AgentInstallation, choose
from harness.standin_server import reply, body

PREFIX = Prefix.from_environment()
driver = agent.TrayDriver(PREFIX)


class AgentTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser_home = PREFIX.scratch("agent-browser")
        PREFIX.copy_program("recorder.exe", cls.browser_home.unix, "browser.exe", source=PREFIX.testbin)
        agent.set_browser(PREFIX, '"%s\\browser.exe" "%%1"' % cls.browser_home.win)

    @classmethod
    def tearDownClass(cls):
        agent.set_browser(PREFIX, None)

    def setUp(self):
        self.server = ss.StandinServer()
        self.inst = AgentInstallation(PREFIX, "agent-" + self._testMethodName[5:])
        self.browser_rec = self.browser_home.unix / "browser.rec"
        self.browser_rec.unlink(missing_ok=True)

    def tearDown(self):
        self.inst.end()
        self.server.stop()

    def start(self, env=None):
        """Starts the agent against the server, until it has finished its
        start-up's requests."""
        self.inst.start(self.inst.main_program + "*" + self.server.base_url, env=env)
        self.assertEqual(self.server.wait_done(2), ["status", "startup"])

    def tick(self, n=1, updater_ended=True):
        """n timer ticks; each, unless updater_ended is False, once the
        updater and the notice program that the one before may have started
        have ended (the agent starts no second one while one runs)."""
        args = ("tick", n) + (("vellup.exe", "info.exe") if updater_ended else ())
        self.assertEqual(driver(*args)[0], 0, "the agent did not take the tick")

    def menu(self, keys, timeout_ms=60000):
        code, text = driver("menu", timeout_ms, keys)
        self.assertEqual(code, 0, "the menu did not open and close")
        return int(text.split()[1])

    def assert_running(self):
        self.assertEqual(driver("find", 0)[0], 0, "the agent has ended")


class StartupAndTimer(AgentTest):
    def test_real_first_tick_polls_and_a_silent_server_is_given_up_after_30_s(self):
        self.server.script("info", ss.hang(), ss.QUIET_POLL)
        self.start()
        status = self.server.requests[0]
        kinds = self.server.wait_requests(3, timeout=70)
        self.assertEqual(kinds, ["status", "startup", "info"])
        info = self.server.requests[2]
        self.assertAlmostEqual(info.time - status.time, 45, delta=4)
        gave_up = self.server.wait_gave_up(info, timeout=50)
        self.assertIsNotNone(gave_up, "the agent kept waiting for the server")
        self.assertAlmostEqual(gave_up - info.time, 30, delta=4)
        # The hung poll restarted the count: two ticks count, the third polls.
        self.tick(2)
        self.assertEqual(len(self.server.requests), 3)
        self.tick()
        self.assertEqual(self.server.kinds(), ["status", "startup", "info", "info"])

    def test_driven_ticks_poll_on_every_third(self):
        self.start()
        expected = 2
        for n, polls in enumerate("x..x..x", 1):
            self.tick()
            expected += polls == "x"
            self.assertEqual(len(self.server.requests), expected, "tick %d" % n)
        self.assertEqual(set(self.server.kinds()[2:]), {"info"})
        for request in self.server.requests:
            self.assertEqual(request.headers.get("pragma"), "no-cache")

    def test_second_instance_ends_at_once(self):
        self.start()
        second = AgentInstallation(PREFIX, "agent-second")
        run = second.start(second.main_program + "*" + self.server.base_url, wait=False).wait(30)
        self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
        self.assertEqual(len(self.server.requests), 2)
        self.assertEqual(driver("tray")[1].split(), ["icons", "1"])
        self.tick()
        self.assertEqual(len(self.server.requests), 3)


class Polls(AgentTest):
    def test_update_starts_the_updater_with_no_arguments_every_time(self):
        self.server.script("startup", reply("a", "b", "c", "update"))
        self.server.script("info", reply("a", "b", "c", "UPDATE"))
        self.start()
        reports.wait_records(self.inst.rec("vellup"), 1)
        self.tick(4)  # ticks 1 and 4 poll
        records = reports.wait_records(self.inst.rec("vellup"), 3)
        self.assertEqual(len(records), 3)
        for r in records:
            self.assertEqual(r.cmdline.decode(), (self.inst.bin / "vellup.exe").win)
            self.assertEqual(len(r.argv), 1)
        self.assertEqual(self.inst.settled_records("info"), [])

    def test_no_second_updater_while_the_first_runs(self):
        hold = self.inst.bin.unix / "vellup.hold"  # the recorder runs while it exists
        hold.write_bytes(b"")
        self.addCleanup(hold.unlink, missing_ok=True)
        self.server.script("startup", reply("a", "b", "c", "UPDATE"))
        self.server.script("info", reply("a", "b", "c", "UPDATE"))
        self.start()
        reports.wait_records(self.inst.rec("vellup"), 1)
        self.tick(4, updater_ended=False)  # two polls while the updater runs
        self.assertEqual(self.server.kinds().count("info"), 2)
        self.assertEqual(driver.running("vellup.exe"), 1)
        self.assertEqual(len(self.inst.records("vellup")), 1)
        hold.unlink()
        self.tick(3)  # once it has ended
        self.assertEqual(len(reports.wait_records(self.inst.rec("vellup"), 2)), 2)

    def test_notice_reaches_info_as_one_argument(self):
        cases = [  # (seventh field, argument or None)
            (' Say "hi" to C:\\a b\\ and \\"q\\" \\\\\r\n', 'Say "hi" to C:\\a b\\ and \\"q\\" \\\\'),
            ("ends in a backslash\\", "ends in a backslash\\"),
            ("   \r\n  ", None),
            ("line feed kept\n\r", "line feed kept\n"),
            ("caf\u00e9 cr\u00e8me", "caf\u00e9 cr\u00e8me"),
        ]
        self.server.script("info", *[reply("1", "2", "3", "4", "5", "6", text, "8") for text, _ in cases])
        self.start()
        expected = []
        for text, argument in cases:
            with self.subTest(text=text):
                self.tick(3)
                if argument is not None:
                    expected.append([argument])
                found = reports.wait_records(self.inst.rec("info"), len(expected))
                got = [[a.decode("cp1252") for a in r.argv[1:]] for r in found]
                self.assertEqual(got, expected)

    def test_no_second_notice_while_the_first_is_shown(self):
        hold = self.inst.bin.unix / "info.hold"  # the recorder runs while it exists
        hold.write_bytes(b"")
        self.addCleanup(hold.unlink, missing_ok=True)
        # The first notice after the start-up: a program that the agent starts
        # inherits its handles, and one started during the start-up's last
        # request would hold that connection open for as long as it runs.
        self.server.script("info", reply("1", "2", "3", "4", "5", "6", "first"),
                           reply("1", "2", "3", "4", "5", "6", "second"), reply("1", "2", "3", "4", "5", "6", "third"))
        self.start()
        self.tick()  # the first tick polls
        reports.wait_records(self.inst.rec("info"), 1)
        self.tick(3, updater_ended=False)  # the next poll, while the first notice is shown
        self.assertEqual(self.server.kinds().count("info"), 2)
        self.assertEqual(driver.running("info.exe"), 1)
        hold.unlink()
        self.assertEqual(driver("ended", "info.exe", 30000)[0], 0)
        self.tick(3)  # the next poll, once it has gone
        self.assertEqual(self.inst.wait_argvs("info", 2), [["first"], ["third"]])

    def test_programs_in_a_folder_with_a_space_are_started_as_a_whole(self):
        # Unquoted, "C:\t\agentq space\bin\vellup.exe" would first start C:\t\agentq.exe.
        self.inst.end()
        self.inst = AgentInstallation(PREFIX, "agentq space")
        trap = PREFIX.copy_program("recorder.exe", PREFIX.drive_c / "t", "agentq.exe", source=PREFIX.testbin)
        self.addCleanup(trap.unlink)
        self.addCleanup(trap.with_suffix(".rec").unlink, missing_ok=True)
        self.server.script("startup", reply("1", "2", "3", "UPDATE", "5", "6", "notice"))
        self.inst.start("*%s*%s" % (self.server.base_url, self.inst.home.win))
        self.assertEqual(self.server.wait_done(2), ["status", "startup"])
        self.menu(choose(ABOUT))
        for name, argv in (("vellup", []), ("info", ["notice"]), ("tessaron", [])):
            with self.subTest(name):
                records = reports.wait_records(self.inst.rec(name), 1)
                self.assertEqual([[a.decode() for a in r.argv[1:]] for r in records], [argv])
        self.assertEqual(reports.records(trap.with_suffix(".rec")), [])

    def test_failures_leave_the_agent_running(self):
        cases = [
            ("a body that reads DELAYED", body("DELAYED")),
            ("a closed connection", ss.close()),
            ("garbage instead of HTTP", ss.raw(b"\x00\xff garbage \r\n\r\n*UPDATE*")),
            ("a garbage body", body(bytes(b for b in range(256) if b != 0x2A) * 8)),
            ("a server error page", body("*" * 10, 500)),
            ("a reply cut mid-body", ss.raw(b"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n1*2*3*UPD")),
            ("a 10 MB reply", body(b"1*2*3*" + b"x" * (10 << 20))),
            ("a slow answer", ss.delay(2, ss.QUIET_POLL)),
        ]
        self.server.script("info", *[action for _, action in cases], reply("1", "2", "3", "UPDATE"))
        self.start()
        for name, _ in cases:
            with self.subTest(name):
                self.tick(3)
                self.assert_running()
        self.tick(3)
        self.assertEqual(len(reports.wait_records(self.inst.rec("vellup"), 1)), 1)
        self.assertEqual(self.inst.settled_records("info"), [])

    @unittest.skipUnless(waits.Refusals.available(), "watching for refusals needs CAP_NET_RAW (root)")
    def test_refused_connection_is_a_stopped_server_and_polls_do_nothing(self):
        port = ss.refused_port()
        with waits.Refusals(port) as refusals:
            self.inst.start(self.inst.main_program + "*http://127.0.0.1:%d/" % port)
            self.assertEqual(refusals.wait(2), 2, "the start-up's requests were not refused")
            self.tick(4)
        self.menu(choose(STOPSTART))
        self.assert_running()
        self.assertEqual(self.inst.wait_argvs("net", 1), [["start", "TESSARON"]])


class LiveWindow(AgentTest):
    """A request ends 30 s after it began whatever the server sends, and the
    window handles its messages meanwhile."""

    def test_a_trickled_head_or_body_ends_30_s_after_the_request_began(self):
        running = "RUNNING*ACTIVE*2.0*"
        cases = [  # (what the status request gets, how many requests it makes)
            ("a head a byte every 2 s", [ss.trickled_head(2, running)], 1),
            ("a redirect, then a body a byte every 2 s", [ss.redirect(), ss.trickled_body(2, running)], 2),
        ]
        for kind, actions, requests in cases:
            with self.subTest(kind):
                self.server.clear()
                self.server.script("status", *actions)
                self.inst.start(self.inst.main_program + "*" + self.server.base_url)
                kinds = self.server.wait_requests(requests + 1, timeout=40)
                self.assertEqual(kinds, ["status"] * requests + ["startup"])
                began, next_one = self.server.requests[0].time, self.server.requests[-1].time
                self.assertGreater(next_one - began, 28, "the request ended before its deadline")
                self.assertLessEqual(next_one - began, 31)
                self.server.script("status", ss.RUNNING)
                self.inst.end()

    def test_close_during_a_request_ends_the_agent_within_a_second(self):
        self.server.script("status", ss.trickled_body(2, "RUNNING*ACTIVE*2.0*"))
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        self.server.wait_requests(1)
        status = self.server.requests[0]
        with driver.icon_beside():
            self.assertEqual(driver.tray_icons(), 2)
            # Once the body has begun, the head has been with the agent for 2 s.
            self.assertTrue(self.server.wait_sent(status, 1), "the body did not begin")
            code, text = driver("close", 10000)
            self.assertEqual(code, 0, "the agent did not end")
            self.assertLessEqual(int(text.split()[1]), 1000)
        self.assertEqual(driver.tray_icons(), 0)
        run = self.inst.pending.wait(60)
        self.inst.pending = None
        self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
        self.assertEqual(self.server.kinds(), ["status"])

    def test_menu_and_ticks_during_a_request_find_the_client_busy(self):
        self.server.script("PASSTHRU", ss.delay(20, ss.QUIET_POLL))
        self.start()
        self.menu(choose(STATUS))
        self.assertEqual(self.server.wait_requests(4)[2:], ["status", "PASSTHRU"])
        # Shown at once, in the state it had: the entry still stops the service.
        self.assertLess(self.menu(choose(STOPSTART)), 10000)
        self.tick()
        self.assertEqual(self.inst.wait_argvs("net", 1), [["stop", "TESSARON"]])
        self.assertEqual(self.server.kinds(), ["status", "startup", "status", "PASSTHRU"])


class CloseEvent(AgentTest):
    def test_the_close_event_ends_an_agent_on_another_desktop(self):
        # A program of its own keeps the desktop, and its notification
        # area, after the agent has gone.
        desktop = "AgentElsewhere"
        PREFIX.copy_program("recorder.exe", self.inst.bin.unix, "keeper.exe", source=PREFIX.testbin)
        hold = self.inst.bin.unix / "keeper.hold"
        hold.write_bytes(b"")
        keeper = PREFIX.start_program('"%s\\keeper.exe"' % self.inst.bin.win, timeout_ms=300000, desktop=desktop)
        self.addCleanup(keeper.wait)
        self.addCleanup(hold.unlink)
        reports.wait_records(self.inst.bin.unix / "keeper.rec")
        cases = [  # (when, the status action, the requests by then, the wait for them)
            ("in its message loop", ss.RUNNING, ["status", "startup"], self.server.wait_done),
            ("while a request waits", ss.trickled_body(2, "RUNNING*ACTIVE*2.0*"), ["status"],
             self.server.wait_requests),
        ]
        for when, status, requests, wait in cases:
            with self.subTest(when):
                self.server.clear()
                self.server.script("status", status)
                self.inst.start(self.inst.main_program + "*" + self.server.base_url, desktop=desktop)
                self.assertEqual(wait(len(requests)), requests)
                self.assertEqual(driver("find", 0)[0], 1, "the agent is on this desktop")
                window = driver("-desktop", desktop, "find", 0)[1].split()[3]
                self.assertEqual(driver("-desktop", desktop, "hasicon", window)[0], 0)
                # The Administrators own it; only they and SYSTEM may set
                # it; the others may wait on it and read its access list.
                self.assertEqual(driver("closeacl"), (0, "O:BAD:(A;;0x1f0003;;;SY)(A;;0x1f0003;;;BA)"
                                                         "(A;;0x120000;;;AU)\n"))

                self.assertEqual(driver("close-all", 10000)[0], 0, "the agent did not end")
                run = self.inst.pending.wait(60)
                self.inst.pending = None
                self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
                self.assertEqual(driver("-desktop", desktop, "hasicon", window)[0], 1, "the agent's icon is left")
                self.assertEqual(self.server.kinds(), requests)


class Menu(AgentTest):
    def test_running_state_commands(self):
        self.start()
        cases = [
            (ADMIN, "browser", [self.server.base_url + "tessaron/status.jsp"]),
            (DOC, "browser", ["http://www.tessaron.com/docs/tessaron-guide-en.pdf"]),
            (WEBSITE, "browser", ["http://www.tessaron.com/"]),
            (STOPSTART, "net", ["stop", "TESSARON"]),
            (STATUS, "PASSTHRU", None),
            (ABOUT, "tessaron", []),
        ]
        for entry, what, argv in cases:
            with self.subTest(what=what, entry=entry):
                before = len(self.server.requests)
                self.menu(choose(entry))
                if what == "browser":
                    self.assertEqual(reports.wait_records(self.browser_rec, 1)[-1].argv[1:], [argv[0].encode()])
                    self.browser_rec.unlink()
                elif argv is None:
                    self.assertEqual(self.server.wait_done(before + 2)[before:], ["status", what])
                else:
                    r = reports.wait_records(self.inst.rec(what), 1)[-1]
                    self.assertEqual([a.decode() for a in r.argv[1:]], argv)
                self.assertEqual(self.server.kinds()[before], "status")
        net = self.inst.records("net")[0]
        self.assertEqual(net.cmdline.decode(), driver.net_command_line("stop TESSARON"))
        self.assertEqual(self.inst.records("tessaron")[0].cmdline.decode(), self.inst.main_program)

    def test_paused_and_stopped_states(self):
        self.server.script("status", ss.PAUSED)
        self.start()
        self.menu(choose(STATUS))
        self.assertEqual(self.server.wait_done(4)[2:], ["status", "ACTIVE"])

        # Stopped: administration and filtering are disabled; the service can be started.
        self.server.script("status", ss.STOPPED)
        self.menu(choose(ADMIN))
        self.menu(choose(STATUS))
        self.menu(choose(STOPSTART))
        r = reports.wait_records(self.inst.rec("net"), 1)
        self.assertEqual([a.decode() for a in r[0].argv[1:]], ["start", "TESSARON"])
        self.assertEqual(self.server.kinds()[4:], ["status"] * 3)
        self.assertEqual(driver.settled(self.browser_rec), [])

    def test_programs_start_in_bin_and_net_by_its_path_wherever_the_agent_runs(self):
        # Started at logon, the agent runs in the system folder.
        system = "C:\\windows\\system32"
        self.server.script("startup", reply("1", "2", "3", "UPDATE", "5", "6", "notice"))
        self.inst.start(self.inst.main_program + "*" + self.server.base_url, cwd=system)
        self.assertEqual(self.server.wait_done(2), ["status", "startup"])
        self.menu(choose(ABOUT))
        self.menu(choose(STOPSTART))
        for name in ("vellup", "info", "tessaron"):
            with self.subTest(name):
                self.assertEqual([r.cwd.decode() for r in reports.wait_records(self.inst.rec(name), 1)],
                                 [self.inst.bin.win])
        self.assertEqual([(r.cmdline.decode(), r.cwd.decode()) for r in reports.wait_records(self.inst.rec("net"), 1)],
                         [(driver.net_command_line("stop TESSARON"), system)])
        self.assertEqual(reports.records(self.inst.bin.unix / "net.rec"), [], "net was taken from beside the agent")

    def test_with_no_command_line_the_agent_takes_the_installation_above_its_bin_folder(self):
        # As a shortcut to the agent starts it: nothing named, the current folder elsewhere.
        self.inst.start("", cwd="C:\\")
        self.menu(choose(ABOUT))
        self.assertEqual([(r.cmdline.decode(), r.cwd.decode()) for r in reports.wait_records(self.inst.rec("tessaron"))],
                         [(self.inst.main_program, self.inst.bin.win)])

    def test_before_any_status_reply_the_service_and_filter_entries_do_nothing(self):
        self.server.script("status", body("DELAYED"))
        self.start()
        self.menu(choose(STOPSTART))
        self.menu(choose(STATUS))
        self.assertEqual(self.server.kinds()[2:], ["status", "status"])
        self.assertEqual(self.inst.settled_records("net"), [])

    def test_only_the_right_button_opens_the_menu_which_waits_briefly_for_the_status(self):
        self.start()
        self.server.script("status", ss.delay(3, ss.PAUSED))
        for mouse in (0x201, 0x202, 0x203, 0x200, 0x204):  # left down/up/double, move, right down
            self.assertEqual(driver("click", mouse)[0], 0)
        # Shown before the answer, in the state last known; the answer sets the state when it comes.
        self.assertLess(self.menu(DISMISS), 3000)
        self.assertEqual(driver.wait_tip("Tessaron 2.0 - spam filtering paused"), "Tessaron 2.0 - spam filtering paused")
        self.assertEqual(self.server.kinds(), ["status", "startup", "status"])

    def test_french_user_interface_opens_the_french_guide(self):
        self.start(env={"LC_ALL": "fr_FR.UTF-8", "LANG": "fr_FR.UTF-8"})
        self.menu(choose(DOC))
        self.assertEqual(reports.wait_records(self.browser_rec, 1)[0].argv[1:],
                         [b"http://www.tessaron.com/docs/tessaron-guide-fr.pdf"])

    def test_close_removes_the_icon_and_ends_the_agent(self):
        self.start()
        self.assertEqual(driver("tray")[1].split(), ["icons", "1"])
        # A rebuilt notification area gets the icon back.
        self.assertEqual(driver("forget")[0], 0)
        self.assertEqual(driver("tray")[1].split(), ["icons", "0"])
        self.assertEqual(driver("taskbar")[0], 0)
        self.assertEqual(driver.wait_tray_icons(1), 1)

        run = self.inst.close()
        self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
        self.assertEqual(driver("tray")[1].split(), ["icons", "0"])
        self.inst.pending = None


class Ending(AgentTest):
    def test_a_close_message_while_the_menu_is_open_ends_the_agent(self):
        for how in ("post", "send"):  # the setup sends it
            with self.subTest(how):
                self.server.clear()
                self.start()
                with driver.icon_beside(), driver.menu_held_open("wwwwwe"):
                    code, text = driver("close", 10000, how)
                    self.assertEqual(code, 0, "the agent's process goes on")
                    self.assertLessEqual(int(text.split()[1]), 2000)
                run = self.inst.pending.wait(60)
                self.inst.pending = None
                self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
        # Its one-agent lock has gone with it.
        self.server.clear()
        self.start()
        self.assert_running()


class MachineServerUrl(AgentTest):
    KEY = r"HKLM\Software\Tessaron"

    def test_a_command_line_without_a_base_url_takes_the_machines_server_url(self):
        other = ss.StandinServer()
        self.addCleanup(other.stop)
        self.assertEqual(PREFIX.reg("add", self.KEY, "/v", "ServerUrl", "/d", other.base_url, "/f")[0], 0)
        self.addCleanup(PREFIX.reg, "delete", self.KEY, "/f")
        cases = [  # (the command line, the server it asks)
            ("", other),  # as a shortcut, the setup's last page and an upgrade start it
            (self.inst.main_program, other),
            ("%s*%s" % (self.inst.main_program, self.server.base_url), self.server),
        ]
        for tail, asked in cases:
            with self.subTest(tail=tail):
                other.clear()
                self.server.clear()
                self.inst.start(tail)
                self.assertEqual(asked.wait_done(2), ["status", "startup"])
                self.inst.end()
                self.assertEqual((other if asked is self.server else self.server).kinds(), [])


class TrayIcon(AgentTest):
    def test_icon_has_the_small_icon_size_of_each_scaling(self):
        # Wine's notification area draws every icon at its own small-icon
        # size (16 pixels in this 96 DPI session): the image it shows then
        # tells the size the agent loaded.
        self.start()
        steps = [  # what the agent is told, the image the tray then shows
            ([], 16),
            ([("dpi", 192)], 32),  # moved to a monitor at 200 %
            ([("dpi", 120)], 20),
            ([("settings",)], 16),  # the window's own DPI again
            ([("dpi", 144)], 24),
            ([("forget",), ("taskbar",)], 16),  # a new notification area, at the window's DPI
        ]
        driver.check_tray_images(self, self.inst.exe, 16, steps)


class Resources(unittest.TestCase):
    def test_string_table_in_both_languages(self):
        code, text = driver("strings", PREFIX.win_path(PREFIX.bin / "TessaronAgent.exe"))
        self.assertEqual(code, 0)
        table = {}
        for line in text.splitlines():
            language, number, hexed = line.split()
            table[int(language), int(number)] = bytes.fromhex(hexed).decode("utf-16-le")
        self.assertEqual(table[1036, 104], "Arr\u00eater Tessaron")
        self.assertEqual(table[1036, 105], "D\u00e9marrer Tessaron")
        self.assertEqual(table[2057, 107], "Activate spam filtering")
        numbers = [100, 101, 102, 104, 105, 106, 107, 108, 109, 111, 112] + list(range(113, 124))
        for language in (1036, 2057):
            self.assertEqual(sorted(n for l, n in table if l == language), numbers)
        self.assertEqual(table[1036, 112], table[2057, 112])


if __name__ == "__main__":
    unittest.main()
