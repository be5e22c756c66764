"""The harness of the end-to-end tests, the demo and the bench: Wine
prefixes (prefix), what our stand-ins and the watcher report (reports), and
what drives each program: the agent (agent), the shortcut maker (maker), the
setup (installer), a stand-in Tessaron server (standin_server) and a
stand-in of its Windows service (service); and the tests' one reader of a
built program's resources (resources)."""
from harness.prefix import ROOT, Folder, Installation, Prefix

__all__ = ["ROOT", "Folder", "Installation", "Prefix"]
