"""Waiting for what a program does on its own time.

Our programs answer the tests asynchronously: a stand-in writes its record
after it has been started, a server logs a request while the agent is still
reading the answer, a file or a window comes when the program gets to it.
A test never reads such a thing right after asking for it: it waits with
wait_for until what it reads is complete, within a bound, and then checks
the last value read, so that a failure shows what was there.

The agent's requests end on the network: agent_done() is how a test knows
that the agent has finished every request it made of a server (see there
why that is enough).
"""
import select
import socket
import struct
import threading
import time

DEFAULT_TIMEOUT = 20.0  # seconds; far beyond what any step takes on a loaded machine
POLL = 0.05


def wait_for(read, ready=bool, timeout=DEFAULT_TIMEOUT):
    """Calls read() until ready(value) holds or timeout seconds have passed;
    returns the last value read (ready or not: the caller checks it)."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if ready(value) or time.monotonic() >= deadline:
            return value
        time.sleep(POLL)


def at_least(count):
    """ready for wait_for: a list of at least count items."""
    return lambda found: len(found) >= count


# ---- the agent's connections -------------------------------------------------

# TCP states of /proc/net/tcp in which the client still holds its end of a
# connection: it has not closed it yet.
_CLIENT_HOLDS = {"01", "02", "08"}  # ESTABLISHED, SYN_SENT, CLOSE_WAIT
# 127.0.0.1 as /proc/net/tcp and, mapped into IPv6, /proc/net/tcp6 write it.
_LOOPBACK = {"0100007F", "0000000000000000FFFF00000100007F"}


def open_connections(port):
    """The connections to 127.0.0.1:port whose client has not closed its end."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        for row in rows:
            fields = row.split()
            local, remote, state = fields[1], fields[2], fields[3]
            address, remote_port = remote.rsplit(":", 1)
            if address in _LOOPBACK and int(remote_port, 16) == port and state in _CLIENT_HOLDS:
                found.append((local, state))
    return found


def agent_done(port, timeout=DEFAULT_TIMEOUT):
    """Waits until no connection to 127.0.0.1:port is still open on the
    client's side; returns those left (none: done).

    Call it once the server has seen the last request the test expects: the
    agent then has finished that request, as the agent itself sees it, when
    it has closed the connection. The servers of the tests answer with
    "Connection: close", and WinINet closes such a connection in the read
    that reaches the end of the answer (or in the request's close, for an
    answer that the agent does not read). Both happen on the fetch's worker
    thread, which then signals its end at once; the worker's end is the
    first object of the agent's wait, so it is taken before any message: a
    menu, a tick or a close that the test sends after this reaches the agent
    in its message loop. For a request whose caller stopped waiting
    (FetchPatiently), the worker posts the arrival instead: a posted message
    of the test (a click, a key, a close) comes after it, but a sent one (the
    driver's tick) may be handled first and find the client still busy."""
    return wait_for(lambda: open_connections(port), lambda left: not left, timeout)


class Refusals:
    """Counts the connections to 127.0.0.1:port that were refused: the
    kernel's reset for each attempt while nothing listens, as a packet
    socket on the loopback sees it. A refused request leaves no connection
    behind to watch; its reset is what ends it for the agent as the close
    does for an answered one (see agent_done). Needs CAP_NET_RAW (root);
    available() says whether the machine grants it."""

    ETH_P_IP = 0x0800
    PACKET_OUTGOING = 4
    RST = 0x04

    def __init__(self, port):
        self.port = port
        self.count = 0
        self._changed = threading.Condition()
        self._stop = threading.Event()
        self._socket = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(self.ETH_P_IP))
        self._socket.bind(("lo", 0))
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    @staticmethod
    def available():
        try:
            socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(Refusals.ETH_P_IP)).close()
            return True
        except OSError:
            return False

    def _watch(self):
        while not self._stop.is_set():
            ready, _, _ = select.select([self._socket], [], [], 0.2)
            if not ready:
                continue
            frame, address = self._socket.recvfrom(256)
            if address[2] == self.PACKET_OUTGOING:  # the loopback shows each packet twice
                continue
            ip = frame[14:]
            if len(ip) < 20 or ip[9] != socket.IPPROTO_TCP:
                continue
            tcp = ip[(ip[0] & 0x0F) * 4:]
            if len(tcp) < 14:
                continue
            source_port = struct.unpack("!H", tcp[0:2])[0]
            if source_port == self.port and tcp[13] & self.RST:
                with self._changed:
                    self.count += 1
                    self._changed.notify_all()

    def wait(self, count, timeout=DEFAULT_TIMEOUT):
        """Waits until count connections have been refused; returns how many were."""
        with self._changed:
            self._changed.wait_for(lambda: self.count >= count, timeout)
            return self.count

    def close(self):
        self._stop.set()
        self._thread.join()
        self._socket.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

