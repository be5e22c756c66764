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

and the kinds of response that real servers send (data is bytes, or text
sent as UTF-8):

    redirect(to, code)  a 301 or 302 (the default) to `to`, a path of this
                        server or a whole address, in which "{path}" stands
                        for the path asked for: redirect() moves the request
                        to /moved{path}, redirect("{path}") sends the client
                        back to where it was (a loop)
    until_close(data)   a body with no Content-Length, ended by the close
    lower_case(data)    every header name in lower case (content-length: ...)
    no_reason(data)     a status line without reason phrase, "HTTP/1.1 200 "
    cookie(data)        a session cookie (Set-Cookie) with the response
    late_body(s, data)  the head at once, the body s seconds later
    trickled_body(s, data)
                        the head at once, then the body a byte every s seconds
    trickled_head(s, data)
                        the head and then the body, a byte every s seconds
    chunked(data, n)    Transfer-Encoding: chunked, n bytes a chunk, to an
                        HTTP/1.1 request; to an HTTP/1.0 one, which must get
                        no chunks, the body ended by the close (as Tomcat)
    jsp(*fields, charset="utf-8", directives=2)
                        the fields as a JSP page writes them: a blank line
                        before them for each page directive, a line feed
                        after, the body in charset (e.g. "iso-8859-1") and
                        a Content-Type that says so

and bodies cut short, the server's close coming before their end:

    cut_short(data, sent)
                        a Content-Length of all of data, only its first
                        `sent` bytes
    unended_chunks(data, n)
                        data in chunks of n bytes, whatever the request's
                        version, without the last, zero-size chunk

Each of these is response(data, ...) with one of its options set; a test
may combine them.

A request is classified by its own path, so the request that follows a
redirect is answered from the script of the kind it asks for: the status
asked again at /moved/tessaron/agent.jsp takes the next status action.

StandinServer(tls=context), with an ssl.SSLContext of the server side,
speaks https; setting its `tls` to another context serves another
certificate from the next connection on. Every connection is counted in
`connections`, also one that ends before its request (a client that
refused the server's certificate).

Run on its own it serves a running server forever (tests/ on PYTHONPATH):
    python3 -m harness.standin_server [--port 8080] [--state running|paused|stopped]
                              [--update] [--notice TEXT]
"""
import argparse
import select
import socket
import socketserver
import ssl
import threading
import time

from harness import waits

KINDS = ("status", "startup", "info", "PASSTHRU", "ACTIVE", "other")
LONGEST_HANG = 120.0  # seconds; a hung request is let go after this


def _bytes(data, charset="utf-8"):
    return data if isinstance(data, bytes) else data.encode(charset)


def response(data, code=200, reason=None, charset="utf-8", framing="length", lower=False, headers=(),
             pause=0.0, chunk=0, trickle=0.0, trickle_head=False, cut=None):
    """An HTTP response; the helpers below are its kinds.

    framing: "length" (Content-Length), "close" (none, the close ends the
    body), "chunked" (for an HTTP/1.1 request, else "close") or
    "always chunked"; cut: the bytes of the framed body sent before the
    close (None: all; for chunks, the last one is left out); lower: header names in lower case; headers: more
    (name, value) pairs; pause: seconds between the head and the body;
    trickle: seconds between the bytes of the body, and of the head too
    with trickle_head."""
    if reason is None:
        reason = "OK" if code == 200 else "Error"
    return ("response", dict(payload=_bytes(data, charset), code=code, reason=reason, charset=charset,
                             framing=framing, lower=lower, headers=tuple(headers), pause=pause, chunk=chunk,
                             trickle=trickle, trickle_head=trickle_head, cut=cut))


def reply(*fields):
    return response("*".join(fields))


def body(data, code=200):
    return response(data, code)


def redirect(to="/moved{path}", code=302):
    return ("redirect", to, code)


def until_close(data):
    return response(data, framing="close")


def lower_case(data):
    return response(data, lower=True)


def no_reason(data):
    return response(data, reason="")


def cookie(data):
    return response(data, headers=[("Set-Cookie", "JSESSIONID=4F1C2A9B7E; Path=/tessaron; HttpOnly")])


def late_body(seconds, data):
    return response(data, pause=seconds)


def trickled_body(seconds, data):
    return response(data, trickle=seconds)


def trickled_head(seconds, data):
    return response(data, trickle=seconds, trickle_head=True)


def chunked(data, size=5):
    return response(data, framing="chunked", chunk=size)


def cut_short(data, sent):
    return response(data, cut=sent)


def unended_chunks(data, size=5):
    return response(data, framing="always chunked", chunk=size, cut=-len(b"0\r\n\r\n"))


def jsp(*fields, charset="utf-8", directives=2):
    return response("\r\n" * directives + "*".join(fields) + "\n", charset=charset)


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
    def __init__(self, kind, path, headers, version):
        self.kind = kind
        self.path = path
        self.version = version  # "HTTP/1.0" or "HTTP/1.1"
        self.headers = headers
        self.time = time.monotonic()
        self.gave_up = None  # when the client closed a hung request
        self.body_sent = 0  # bytes of the response's body sent so far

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
        with server._lock:
            server.connections += 1
            server._changed.notify_all()
        if not server.tls:
            return self._serve(conn, server)
        conn = server.tls.wrap_socket(conn, server_side=True, do_handshake_on_connect=False)
        try:
            conn.do_handshake()
            self._serve(conn, server)
            conn.settimeout(1)
            conn.unwrap()  # the close_notify that ends a body sent without a length
        except (ssl.SSLError, OSError):
            pass
        finally:
            conn.close()

    def _serve(self, conn, server):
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
        version = parts[2] if len(parts) > 2 else "HTTP/1.0"
        headers = {}
        for line in head[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        request = Request(kind_of(path), path, headers, version)
        action = server._take(request)
        self._act(conn, request, action, server)

    def _act(self, conn, request, action, server):
        what = action[0]
        if what == "delay":
            if server._stopping.wait(action[1]):
                return
            return self._act(conn, request, action[2], server)
        if what == "redirect":
            _, to, code = action
            location = to.replace("{path}", request.path)
            page = '<html><body><a href="%s">Moved</a></body></html>' % location
            what, action = "response", response(page, code, "Moved Permanently" if code == 301 else "Found",
                                                headers=[("Location", location)])
        if what == "response":
            self._respond(conn, request, action[1], server)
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


    @staticmethod
    def _respond(conn, request, r, server):
        payload = r["payload"]
        fields = [("Content-Type", "text/plain; charset=%s" % r["charset"])]
        framing = r["framing"]
        if framing == "chunked" and request.version == "HTTP/1.0":
            framing = "close"
        if framing == "length":
            fields.append(("Content-Length", str(len(payload))))
        elif framing in ("chunked", "always chunked"):
            fields.append(("Transfer-Encoding", "chunked"))
            size = r["chunk"] or len(payload) or 1
            pieces = [payload[i:i + size] for i in range(0, len(payload), size)]
            payload = b"".join(b"%x\r\n%s\r\n" % (len(p), p) for p in pieces) + b"0\r\n\r\n"
        if r["cut"] is not None:
            payload = payload[:r["cut"]]
        fields += [("Cache-Control", "max-age=3600")] + list(r["headers"]) + [("Connection", "close")]
        head = "HTTP/1.1 %d %s\r\n" % (r["code"], r["reason"])
        head += "".join("%s: %s\r\n" % (name.lower() if r["lower"] else name, value) for name, value in fields)
        head = (head + "\r\n").encode("latin-1")
        try:
            if r["pause"] or (r["trickle"] and not r["trickle_head"]):
                conn.sendall(head)
                if server._stopping.wait(r["pause"]):
                    return
                head = b""
            if not r["trickle"]:
                conn.sendall(head + payload)
                server._sent(request, len(payload))
                return
            data = head + payload
            for i in range(len(data)):
                conn.sendall(data[i:i + 1])
                if i >= len(head):
                    server._sent(request, 1)
                if server._stopping.wait(r["trickle"]):
                    return
        except OSError:
            pass


class _TCPServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class StandinServer:
    """The stand-in on 127.0.0.1; port 0 picks a free port; tls: https."""

    def __init__(self, port=0, tls=None):
        self.tls = tls
        self.connections = 0
        self._lock = threading.Lock()
        self._changed = threading.Condition(self._lock)
        self._stopping = threading.Event()
        self._scripts = {kind: [RUNNING if kind == "status" else QUIET_POLL] for kind in KINDS}
        self._scripts["other"] = [body("<html><body>Not found</body></html>", 404)]
        self.requests = []
        self._server = _TCPServer(("127.0.0.1", port), _Handler)
        self._server.standin = self
        self.port = self._server.server_address[1]
        self.base_url = "%s://127.0.0.1:%d/" % ("https" if tls else "http", self.port)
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

    def _sent(self, request, count):
        with self._lock:
            request.body_sent += count
            self._changed.notify_all()

    def kinds(self):
        with self._lock:
            return [r.kind for r in self.requests]

    def wait_requests(self, count, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until count requests in all have come; returns their kinds."""
        with self._lock:
            self._changed.wait_for(lambda: len(self.requests) >= count, timeout)
            return [r.kind for r in self.requests]

    def wait_done(self, count, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until count requests in all have come and the agent has
        finished each of them (waits.agent_done: every answer says
        "Connection: close"); returns their kinds."""
        kinds = self.wait_requests(count, timeout)
        left = waits.agent_done(self.port, timeout)
        assert not left, "the agent did not finish its requests: %r" % left
        return kinds

    def wait_sent(self, request, count, timeout=waits.DEFAULT_TIMEOUT):
        """Waits until count bytes of the body of request's answer have gone out; returns whether they have."""
        with self._lock:
            return self._changed.wait_for(lambda: request.body_sent >= count, timeout)

    def wait_gave_up(self, request, timeout):
        with self._lock:
            self._changed.wait_for(lambda: request.gave_up is not None, timeout)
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
