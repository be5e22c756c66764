"""What our Windows stand-ins leave behind: the records of the recorder
(every start, with its command line, arguments and folder) and the
watcher's report of a run (its exit code and message boxes)."""
from pathlib import Path

from harness.waits import DEFAULT_TIMEOUT, at_least, wait_for


def parse_fields(data):
    """Parses "name length\\n<bytes>\\n" fields and bare "word value" lines.
    A field still being written ends the items: a record that spans more
    than a page of the file can be read while its writer has written only
    part of it."""
    items = []
    pos = 0
    while pos < len(data):
        end = data.find(b"\n", pos)
        if end < 0:
            break
        head = data[pos:end].decode("latin-1")
        pos = end + 1
        name, _, rest = head.partition(" ")
        if name in ("cmdline", "arg", "cwd", "caption", "text", "icon", "buttons"):
            n = int(rest)
            if pos + n >= len(data):
                break
            items.append((name, data[pos:pos + n]))
            pos += n + 1
        else:
            items.append((name, rest))
    return items


class Record:
    """One start of a recorder stand-in."""

    def __init__(self, fields):
        self.cmdline = next(v for k, v in fields if k == "cmdline")
        self.argv = [v for k, v in fields if k == "arg"]
        self.cwd = next(v for k, v in fields if k == "cwd")


def records(rec_file):
    path = Path(rec_file)
    if not path.exists():
        return []
    out, current = [], None
    for name, value in parse_fields(path.read_bytes()):
        if name == "record":
            current = []
        elif name == "end":
            out.append(Record(current))
            current = None
        elif current is not None:
            current.append((name, value))
    return out


def wait_records(rec_file, count=1, timeout=DEFAULT_TIMEOUT):
    """Waits until the stand-in has been started count times; returns its records."""
    return wait_for(lambda: records(rec_file), at_least(count), timeout)


class Box:
    def __init__(self, fields):
        d = dict(fields)
        self.caption = d["caption"]
        self.text = d["text"]
        self.icon = d["icon"].decode()
        self.buttons = d["buttons"].decode()

    def __repr__(self):
        return "Box(%r, %r, %s, %s)" % (self.caption, self.text, self.icon, self.buttons)


class Run:
    """The outcome of one program run under the watcher."""

    def __init__(self, report, stdout, stderr):
        self.exit_code = None
        self.timed_out = False
        self.boxes = []
        box = None
        for name, value in parse_fields(report):
            if name == "box":
                box = []
                self.boxes.append(box)
            elif name in ("caption", "text", "icon", "buttons"):
                box.append((name, value))
            elif name == "exit":
                self.exit_code = int(value)
            elif name == "timeout":
                self.timed_out = True
            elif name == "startfailed":
                raise RuntimeError("the watcher could not start the program: error " + value)
        self.boxes = [Box(b) for b in self.boxes]
        self.stdout = stdout
        self.stderr = stderr
