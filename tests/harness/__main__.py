"""python3 -m harness start|stop: starts or stops the session of the Wine
folder that the environment names (Prefix.from_environment), for ctest's
fixtures."""
import sys

from harness.prefix import Prefix

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in ("start", "stop"):
        sys.exit("usage: python3 -m harness start|stop")
    prefix = Prefix.from_environment()
    if sys.argv[1] == "start":
        prefix.start()
    else:
        prefix.stop()
