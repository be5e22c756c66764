"""A stand-in for the Tessaron server's agent page, on 127.0.0.1.

It answers tessaron/agent.jsp (the status), ?cmd=startup and ?cmd=info (the
polls) and ?cmd=PASSTHRU / ?cmd=ACTIVE (filtering) from a script that the
test sets per kind of request, and records every request it gets.

A script is a list of actions; each request of that kind takes the next
one, and the last one stays for all later requests:

    reply(*fields)      a 200 response whose body is the fields joined by "*"
    body(data, code)    a response with exactly these bytes as its body
    delay(s, action)    waits s seconds, then does action
    raw(data)           writes data instead of any HTTP response and closes
    close()             closes the connection without a word
    hang()              never answers; notes when the client gives up

Run on its own (for `make demo`) it serves a running server forever:
    python3 standin_server.py [--port 8080] [--state running|paused|stopped]
                              [--update] [--notice TEXT]
"""
import argparse
import select
import socket
import socketserver
import threading
import time

KINDS = ("status", "startup", "info", "PASSTHRU", "ACTIVE", "other")
LONGEST_HANG = 120.0  # seconds; a hung request is let go after this


def reply(*fields):
    return ("body", "*".join(fields).encode("utf-8"), 200)


def body(data, code=200):
    return ("body", data if isinstance(data, bytes) else data.encode("utf-8"), code)


def delay(seconds, action):
    return ("delay", seconds, action)


def raw(data):
    return ("raw", data)


def close():
    return ("close",)


def hang():
    return ("hang",)


RUNNING = reply("RUNNING", "ACTIVE", "2.0", "")
PAUSED = reply("RUNNING", "PASSTHRU", "2.0", "")
STOPPED = reply("STOPPED")
QUIET_POLL = reply("OK", "", "", "", "", "", "")


class Request:
    def __init__(self, kind, path, headers):
        self.kind = kind
        self.path = path
        self.headers = headers
        self.time = time.monotonic()
        self.gave_up = None  # when the client closed a hung request

    def __repr__(self):
        return "Request(%s %s)" % (self.kind, self.path)


def kind_of(path):
    page, _, query = path.partition("?")
    if not page.endswith("/tessaron/agent.jsp"):
        return "other"
    if not query:
        return "status"
    if query.startswith("cmd="):
        command = query[4:]
        if command in KINDS:
            return command
    return "other"


class _Handler(socketserver.BaseRequestHandler):
    def handle(self):
        server = self.server.standin
        conn = self.request
        conn.settimeout(10)
        data = b""
        try:
            while b"\r\n\r\n" not in data and len(data) < 65536:
                chunk = conn.recv(4096)
                if not chunk:
                    return
                data += chunk
        except OSError:
            return
        head = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        parts = head[0].split(" ")
        path = parts[1] if len(parts) > 1 else ""
        headers = {}
        for line in head[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        request = Request(kind_of(path), path, headers)
        action = server._take(request)
        self._act(conn, request, action, server)

    def _act(self, conn, request, action, server):
        what = action[0]
        if what == "delay":
            if server._stopping.wait(action[1]):
                return
            return self._act(conn, request, action[2], server)
        if what == "body":
            _, payload, code = action
            head = ("HTTP/1.1 %d %s\r\nContent-Type: text/plain; charset=utf-8\r\n"
                    "Content-Length: %d\r\nCache-Control: max-age=3600\r\nConnection: close\r\n\r\n"
                    % (code, "OK" if code == 200 else "Error", len(payload)))
            try:
                conn.sendall(head.encode("latin-1") + payload)
            except OSError:
                pass
        elif what == "raw":
            try:
                conn.sendall(action[1])
            except OSError:
                pass
        elif what == "hang":
            deadline = time.monotonic() + LONGEST_HANG
            while not server._stopping.is_set() and time.monotonic() < deadline:
                ready, _, _ = select.select([conn], [], [], 0.2)
                if ready:
                    try:
                        if not conn.recv(4096):
                            break
                    except OSError:
                        break
            request.gave_up = time.monotonic()
            with server._lock:
                server._changed.notify_all()


class _TCPServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class StandinServer:
    """The stand-in on 127.0.0.1; port 0 picks a free port."""

    def __init__(self, port=0):
        self._lock = threading.Lock()
        self._changed = threading.Condition(self._lock)
        self._stopping = threading.Event()
        self._scripts = {kind: [RUNNING if kind == "status" else QUIET_POLL] for kind in KINDS}
        self._scripts["other"] = [body("<html><body>Not found</body></html>", 404)]
        self.requests = []
        self._server = _TCPServer(("127.0.0.1", port), _Handler)
        self._server.standin = self
        self.port = self._server.server_address[1]
        self.base_url = "http://127.0.0.1:%d/" % self.port
        self._thread = threading.Thread(target=self._server.serve_forever, kwargs={"poll_interval": 0.1},
                                        daemon=True)
        self._thread.start()

    def script(self, kind, *actions):
        assert kind in KINDS and actions
        with self._lock:
            self._scripts[kind] = list(actions)

    def _take(self, request):
        with self._lock:
            self.requests.append(request)
            queue = self._scripts[request.kind]
            action = queue.pop(0) if len(queue) > 1 else queue[0]
            self._changed.notify_all()
            return action

    def kinds(self):
        with self._lock:
            return [r.kind for r in self.requests]

    def wait_requests(self, count, timeout=20.0):
        """Waits until count requests in all have come; returns their kinds."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while len(self.requests) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self._changed.wait(left)
            return [r.kind for r in self.requests]

    def wait_gave_up(self, request, timeout):
        deadline = time.monotonic() + timeout
        with self._lock:
            while request.gave_up is None and time.monotonic() < deadline:
                self._changed.wait(0.2)
            return request.gave_up

    def clear(self):
        with self._lock:
            self.requests = []

    def stop(self):
        self._stopping.set()
        self._server.shutdown()
        self._server.server_close()


def refused_port():
    """A port of 127.0.0.1 on which nothing listens."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    parser = argparse.ArgumentParser(description="Stand-in Tessaron server for the tray agent")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--state", choices=("running", "paused", "stopped"), default="running")
    parser.add_argument("--update", action="store_true", help="ask for the updater on every poll")
    parser.add_argument("--notice", default="", help="a notice text for every poll")
    args = parser.parse_args()
    server = StandinServer(args.port)
    server.script("status", {"running": RUNNING, "paused": PAUSED, "stopped": STOPPED}[args.state])
    poll = reply("OK", "", "", "UPDATE" if args.update else "", "", "", args.notice)
    server.script("startup", poll)
    server.script("info", poll)
    print("stand-in server at %s (Ctrl+C ends it)" % server.base_url, flush=True)
    seen = 0
    try:
        while True:
            time.sleep(0.5)
            for r in server.requests[seen:]:
                print(time.strftime("%H:%M:%S"), r.kind, r.path, flush=True)
            seen = len(server.requests)
    except KeyboardInterrupt:
        server.stop()


if __name__ == "__main__":
    main()
