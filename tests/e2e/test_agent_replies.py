"""The tray agent against replies as real servers send them: redirects,
bodies without a length or in chunks, other header spellings, pages with
blank lines around the fields, Latin-1 text, and https.

A reply that the agent cannot have (a redirect loop, a server that never
answers, a certificate that does not verify, a body that the server's close
cut short) is no answer: the menu keeps its state and nothing is started.
The fetch module on its own (patientfetch.exe) shows a caller that stops
waiting for a request while the request goes on.
"""
import ssl
import subprocess
import time
import unittest

from harness import reports, waits
from harness import standin_server as ss
from harness.agent import DISMISS, STATUS, STOPSTART, choose
from test_agent import PREFIX, AgentTest

STATUS_PATH = "tessaron/agent.jsp"

TLS_DIR = PREFIX.folder / "tls"
HOST = "127.0.0.1"


def poll_reply(notice):
    """A poll reply that asks for the updater and brings a notice."""
    return ["OK", "", "", "UPDATE", "", "", notice]


def joined(fields):
    return "*".join(fields)


# ---- certificates, made with openssl for each run ---------------------------

def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdin=subprocess.DEVNULL, capture_output=True)


def make_key_and_request(name, host):
    """name.key and name.csr for a server at host (a name or an address)."""
    names = "DNS:" + host + (",IP:" + host if host[0].isdigit() else "")
    openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", TLS_DIR / (name + ".key"),
            "-out", TLS_DIR / (name + ".csr"), "-subj", "/CN=" + host, "-addext", "subjectAltName=" + names,
            "-addext", "extendedKeyUsage=serverAuth")


def make_self_signed(name, host=HOST):
    make_key_and_request(name, host)
    openssl("x509", "-req", "-in", TLS_DIR / (name + ".csr"), "-key", TLS_DIR / (name + ".key"),
            "-copy_extensions", "copy", "-days", "2", "-out", TLS_DIR / (name + ".pem"))


def make_authority(name):
    """A certificate authority: name.pem, name.key and name.der (for Windows)."""
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", TLS_DIR / (name + ".key"),
            "-out", TLS_DIR / (name + ".pem"), "-days", "2", "-subj", "/CN=Tessaron test authority " + name,
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("x509", "-in", TLS_DIR / (name + ".pem"), "-outform", "der", "-out", TLS_DIR / (name + ".der"))


def make_issued(name, authority, host=HOST):
    make_key_and_request(name, host)
    openssl("x509", "-req", "-in", TLS_DIR / (name + ".csr"), "-CA", TLS_DIR / (authority + ".pem"),
            "-CAkey", TLS_DIR / (authority + ".key"), "-set_serial", str(time.monotonic_ns()),
            "-copy_extensions", "copy", "-days", "2", "-out", TLS_DIR / (name + ".pem"))


def server_side(name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(TLS_DIR / (name + ".pem"), TLS_DIR / (name + ".key"))
    return context


def certstore(command, der):
    """Runs certstore.exe on the machine's Root store; returns (exit code, output)."""
    return PREFIX.tool_output("certstore.exe", command, PREFIX.win_path(der), timeout=120)


class RepliesTest(AgentTest):
    def assert_net(self, count, argv):
        records = reports.wait_records(self.inst.rec("net"), count)
        self.assertEqual(len(records), count)
        self.assertEqual([a.decode() for a in records[-1].argv[1:]], argv)

    def assert_poll_started(self, count, notice):
        """The count-th poll reply started the updater and showed its notice."""
        self.assertEqual(len(reports.wait_records(self.inst.rec("vellup"), count)), count)
        notices = reports.wait_records(self.inst.rec("info"), count)
        self.assertEqual(len(notices), count)
        self.assertEqual([a.decode("cp1252") for a in notices[-1].argv[1:]], [notice])


class KindsOfReply(RepliesTest):
    def test_polls_of_every_kind_start_the_updater_and_show_their_notice(self):
        latin = "Entretien \u00e0 22 h, caf\u00e9 cr\u00e8me offert"
        whole_address = self.server.base_url + "moved{path}"
        cases = [  # (kind, actions, notice)
            ("302 to another path", [ss.redirect(), ss.reply(*poll_reply("after a 302"))], "after a 302"),
            ("301 to a whole address", [ss.redirect(whole_address, 301), ss.reply(*poll_reply("after a 301"))],
             "after a 301"),
            ("body ended by the close", [ss.until_close(joined(poll_reply("no length")))], "no length"),
            ("lower-case header names", [ss.lower_case(joined(poll_reply("lower case")))], "lower case"),
            ("no reason phrase", [ss.no_reason(joined(poll_reply("no reason")))], "no reason"),
            ("a session cookie", [ss.cookie(joined(poll_reply("with a cookie")))], "with a cookie"),
            ("body after a pause", [ss.late_body(2, joined(poll_reply("late body")))], "late body"),
            ("chunked body", [ss.chunked(joined(poll_reply("in chunks of five")))], "in chunks of five"),
            ("JSP page", [ss.jsp(*poll_reply("from a page"))], "from a page"),
            ("Latin-1 JSP page", [ss.jsp(*poll_reply(latin), charset="iso-8859-1")], latin),
        ]
        self.server.script("info", *[action for _, actions, _ in cases for action in actions])
        self.start()
        self.assertEqual(self.inst.settled_records("vellup"), [])
        for n, (kind, actions, notice) in enumerate(cases, 1):
            with self.subTest(kind):
                before = len(self.server.requests)
                self.tick(1 if n == 1 else 3)
                self.assertEqual(self.server.kinds()[before:], ["info"] * len(actions))
                self.assertEqual(self.server.requests[-1].path.startswith("/moved/"), len(actions) == 2)
                self.assert_poll_started(n, notice)

    def test_status_of_every_kind_sets_the_menu(self):
        cases = [  # (kind, actions, the filtering entry's request)
            ("302 to another path", [ss.redirect(), ss.RUNNING], "PASSTHRU"),
            ("301 to a whole address", [ss.redirect(self.server.base_url + "moved{path}", 301), ss.PAUSED],
             "ACTIVE"),
            ("chunked body", [ss.chunked(joined(["RUNNING", "ACTIVE", "2.0", ""]), 3)], "PASSTHRU"),
            ("JSP page", [ss.jsp("RUNNING", "PASSTHRU", "2.0", "")], "ACTIVE"),
            ("Latin-1 JSP page", [ss.jsp("RUNNING", "ACTIVE", "2.0", "d\u00e9marr\u00e9", charset="iso-8859-1")],
             "PASSTHRU"),
        ]
        self.start()
        for n, (kind, actions, filtering) in enumerate(cases, 1):
            with self.subTest(kind):
                # From the stopped state, only a status read as running lets
                # the entry stop the service.
                self.server.script("status", ss.STOPPED)
                self.menu(DISMISS)
                self.server.script("status", *actions)
                before = len(self.server.requests)
                self.menu(choose(STOPSTART))
                self.assertEqual(self.server.kinds()[before:], ["status"] * len(actions))
                self.assertEqual(self.server.requests[-1].path.startswith("/moved/"), len(actions) == 2)
                self.assert_net(n, ["stop", "TESSARON"])
                self.server.script("status", *actions)
                before = len(self.server.requests)
                self.menu(choose(STATUS))
                kinds = self.server.wait_done(before + len(actions) + 1)[before:]
                self.assertEqual(kinds, ["status"] * len(actions) + [filtering])


class NoAnswer(RepliesTest):
    def test_redirects_that_lead_nowhere_are_no_answer(self):
        silent = ss.StandinServer()
        self.addCleanup(silent.stop)
        silent.script("status", ss.hang())
        cases = [  # (kind, action)
            ("a redirect loop", ss.redirect("{path}")),
            ("a redirect to a server that never answers", ss.redirect(silent.base_url + "moved{path}")),
        ]
        self.start()
        for n, (kind, action) in enumerate(cases, 1):
            with self.subTest(kind):
                self.server.script("status", action)
                before = len(self.server.requests)
                # Shown without waiting for the end of the request (30 s for the silent server).
                self.assertLess(self.menu(choose(STOPSTART)), 5000)
                # The state stays running from start-up: the entry still stops the service.
                self.assert_net(n, ["stop", "TESSARON"])
                self.assert_running()
                followed = len(self.server.requests) - before
                self.assertGreaterEqual(followed, 1)
                self.assertLess(followed, 50, "a loop is followed a few times, not for ever")
        self.server.script("status", ss.RUNNING)  # so that closing the agent need not wait 30 s again
        [hung] = silent.requests
        self.assertEqual(hung.path, "/moved/tessaron/agent.jsp")
        gave_up = silent.wait_gave_up(hung, timeout=40)
        self.assertIsNotNone(gave_up, "the agent kept waiting for the server")
        self.assertAlmostEqual(gave_up - hung.time, 30, delta=4)
        self.assertEqual(self.inst.settled_records("vellup") + self.inst.settled_records("info"), [])

    def test_https_server_whose_certificate_does_not_verify_is_never_read(self):
        TLS_DIR.mkdir(parents=True, exist_ok=True)
        make_self_signed("self-signed")
        self.server.stop()
        self.server = ss.StandinServer(tls=server_side("self-signed"))
        self.server.script("startup", ss.reply(*poll_reply("never shown")))
        self.server.script("info", ss.reply(*poll_reply("never shown")))
        self.inst.start(self.inst.main_program + "*" + self.server.base_url)
        # A tick while the start-up's requests are under way would find the
        # client busy: they end with the second hang-up.
        self.assertEqual(waits.wait_for(lambda: self.server.connections, lambda n: n >= 2), 2)
        self.assertEqual(waits.agent_done(self.server.port), [])
        self.tick()
        # The state is not yet known: neither the service nor the filtering entry has a command.
        self.menu(choose(STOPSTART))
        self.menu(choose(STATUS))
        self.assert_running()
        self.assertEqual(self.server.requests, [])
        for name in ("net", "vellup", "info"):
            self.assertEqual(self.inst.settled_records(name), [], name)
        # Start-up asked twice, the tick and the two menus once each; each
        # time the agent hung up after the handshake, before its request.
        self.assertEqual(self.server.connections, 5)


class CutReplies(RepliesTest):
    """The server's close comes before the end of the body: the part that came is no reply."""

    def test_a_cut_status_leaves_the_state_as_it_was(self):
        cases = [  # (kind, action): each, taken whole, would stop the server in the menu
            ("cut before its Content-Length", ss.cut_short("RUNNING*ACTIVE*2.0*", len("RUNNING*ACTIVE*2.0"))),
            ("chunked without its end", ss.unended_chunks("STOPPED", 3)),
        ]
        self.start()
        for n, (kind, action) in enumerate(cases, 1):
            with self.subTest(kind):
                self.server.script("status", action)
                before = len(self.server.requests)
                self.menu(choose(STOPSTART))
                self.assertIn("status", self.server.kinds()[before:])
                # Running since start-up: the entry still stops the service.
                self.assert_net(n, ["stop", "TESSARON"])

    def test_a_cut_poll_starts_nothing(self):
        whole = joined(poll_reply("whole at last"))
        cases = [  # (kind, action)
            ("cut before its Content-Length", ss.cut_short(whole, len(whole) - 4)),
            ("chunked without its end", ss.unended_chunks(whole)),
        ]
        self.server.script("info", *[action for _, action in cases], ss.reply(*poll_reply("whole at last")))
        self.start()
        for n, (kind, _) in enumerate(cases, 1):
            with self.subTest(kind):
                self.tick(1 if n == 1 else 3)
                self.assertEqual(self.server.wait_done(2 + n)[2:], ["info"] * n)
                self.assertEqual(self.inst.settled_records("vellup") + self.inst.settled_records("info"), [])
        self.tick(3)
        self.assert_poll_started(1, "whole at last")


class PatientFetch(unittest.TestCase):
    """FetchPatiently in patientfetch.exe against the stand-in's status page."""

    def setUp(self):
        self.server = ss.StandinServer()
        self.addCleanup(self.server.stop)

    def fetch(self, patience_ms, *more):
        """Runs patientfetch; returns its lines as {first word: the other words}."""
        code, text = PREFIX.tool_output("patientfetch.exe", self.server.base_url + STATUS_PATH, patience_ms, *more)
        self.assertEqual(code, 0, text)
        return {line.split()[0]: line.split()[1:] for line in text.splitlines()}

    def assert_let_go_at_once(self, lines, patience_ms):
        """The caller stopped waiting after patience_ms, and the client was busy then."""
        waited, ms = lines["waited"][0], int(lines["waited"][1])
        self.assertEqual(waited, "0")
        self.assertGreaterEqual(ms, patience_ms)
        self.assertLess(ms, patience_ms + 1000)
        busy_ms, outcomes = int(lines["busy"][0]), lines["busy"][1:]
        self.assertEqual(outcomes, ["DELAYED", "DELAYED"])
        self.assertLess(busy_ms - ms, 500, "a busy client answers at once")

    def test_an_answer_within_the_patience_is_the_reply(self):
        self.server.script("status", ss.delay(1, ss.RUNNING))
        lines = self.fetch(10000)
        self.assertEqual(lines["waited"][0], "1")
        self.assertGreaterEqual(int(lines["waited"][1]), 1000)
        self.assertEqual(lines["waited"][2:], ["REPLY", "RUNNING*ACTIVE*2.0*"])
        self.assertEqual(self.server.kinds(), ["status"])

    def test_an_answer_after_the_patience_arrives_once_and_frees_the_client(self):
        cases = [  # (kind, status actions, the arrival: its outcome and reply, when, give or take 2 s)
            ("answered after 3 s", [ss.delay(3, ss.PAUSED), ss.RUNNING], ["REPLY", "RUNNING*PASSTHRU*2.0*"], 3000),
            ("never answered: given up at the deadline", [ss.hang(), ss.RUNNING], ["DELAYED", "DELAYED"], 30000),
        ]
        for kind, actions, arrival, when in cases:
            with self.subTest(kind):
                self.server.clear()
                self.server.script("status", *actions)
                lines = self.fetch(500)
                self.assert_let_go_at_once(lines, 500)
                self.assertEqual(lines["arrived"][1:], arrival)
                self.assertAlmostEqual(int(lines["arrived"][0]), when, delta=2000)
                self.assertEqual(lines["after"], ["REPLY", "RUNNING*ACTIVE*2.0*"])
                # The busy client asked nothing.
                self.assertEqual(self.server.kinds(), ["status", "status"])

    def test_a_close_while_a_request_goes_on_ends_the_program_at_once(self):
        self.server.script("status", ss.hang())
        began = time.monotonic()
        lines = self.fetch(500, "close")
        self.assert_let_go_at_once(lines, 500)
        self.assertIn("closed", lines)
        self.assertNotIn("arrived", lines)
        [hung] = self.server.requests
        gave_up = self.server.wait_gave_up(hung, timeout=10)
        self.assertIsNotNone(gave_up, "the request outlived the program")
        self.assertLess(gave_up - began, 15, "the program waited for its request")


class Https(RepliesTest):
    """Over https with a server certificate of an authority that the machine trusts."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        TLS_DIR.mkdir(parents=True, exist_ok=True)
        make_authority("authority")
        make_issued("server", "authority")
        make_issued("elsewhere", "authority", host="tessaron.example.com")
        cls.authority = TLS_DIR / "authority.der"
        code, _ = certstore("add", cls.authority)
        assert code == 0, "the test authority could not be added to the Root store"

    @classmethod
    def tearDownClass(cls):
        code, _ = certstore("remove", cls.authority)
        super().tearDownClass()
        assert code == 0 and certstore("has", cls.authority)[1].split() == ["copies", "0"], \
            "the test authority is still in the Root store"

    def setUp(self):
        super().setUp()
        self.server.stop()
        self.server = ss.StandinServer(tls=server_side("server"))

    def test_status_and_polls_over_https(self):
        self.server.script("startup", ss.reply(*poll_reply("over https")))
        self.server.script("info", ss.redirect(), ss.chunked(joined(poll_reply("redirected over https"))))
        self.start()
        self.assert_poll_started(1, "over https")
        self.menu(choose(STOPSTART))
        self.assert_net(1, ["stop", "TESSARON"])
        self.tick()
        self.assertEqual(self.server.kinds()[-2:], ["info", "info"])
        self.assert_poll_started(2, "redirected over https")

        # A certificate of the same authority for another name is refused.
        self.server.tls = server_side("elsewhere")
        before, connections = len(self.server.requests), self.server.connections
        self.tick(3)
        self.menu(choose(STOPSTART))
        self.assertEqual(len(self.server.requests), before)
        self.assertEqual(self.server.connections, connections + 2)
        self.assert_net(2, ["stop", "TESSARON"])  # the state stays running
        self.assertEqual(len(self.inst.settled_records("vellup")), 2)

    def test_a_redirect_to_https_is_followed_and_one_back_to_http_is_not(self):
        plain = ss.StandinServer()
        self.addCleanup(plain.stop)
        secure_base = self.server.base_url.rstrip("/")
        for kind in ("status", "startup", "info"):
            plain.script(kind, ss.redirect(secure_base + "{path}"))
        self.server.script("startup", ss.reply(*poll_reply("upgraded to https")))
        # From https back to http: the plain server's answer is never read.
        self.server.script("info", ss.redirect(plain.base_url.rstrip("/") + "/moved{path}"))
        self.inst.start(self.inst.main_program + "*" + plain.base_url)
        self.assert_poll_started(1, "upgraded to https")
        self.menu(choose(STOPSTART))
        self.assert_net(1, ["stop", "TESSARON"])
        self.tick()
        self.assertEqual(self.server.wait_requests(4)[-1], "info")
        self.menu(choose(STOPSTART))  # a request after the refused one
        self.assertEqual(plain.kinds(), ["status", "startup", "status", "info", "status"])
        self.assertEqual(len(self.inst.settled_records("vellup")), 1)


if __name__ == "__main__":
    unittest.main()
