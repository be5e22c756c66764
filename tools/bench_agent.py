#!/usr/bin/env python3
"""The tray agent's rows of `make bench`.

TessaronAgent.exe's size against its goal of 64 KiB, and its working set,
private bytes and handle count under Wine after 10,000 polls (30,000 timer
ticks driven by the test against the stand-in server) against the same
after 10; then its handles after 200 updater starts against after 10; and the CPU time it uses in 60 s of
idling (its first timer tick and poll included), read from Linux's own
accounting of the Wine process.
Prints rows "| figure | value | baseline | ratio | goal |" of bench.py's table.
"""
import os
import subprocess
import time
from pathlib import Path

from benchlib import row, size_row
import agentlib  # noqa: E402  (benchlib puts the test harness on the path)
import standin_server as ss  # noqa: E402
import wine  # noqa: E402

GOAL_KIB = 64


def ticks_for(polls):
    """Timer ticks from start-up until the given number of polls: the first
    tick polls, then every third."""
    return 3 * polls - 2


def stats():
    code, text = agentlib.driver("stats")
    if code != 0:
        raise RuntimeError("could not read the agent's figures")
    words = text.split()
    return dict(zip(words[0::2], map(int, words[1::2])))


def drive(ticks):
    if agentlib.driver("tick", ticks, timeout=3600)[0] != 0:
        raise RuntimeError("the agent stopped taking ticks")


def compare(label, after, before, keys):
    names = {"workingset": "working set", "private": "private bytes", "handles": "handles"}
    for key in keys:
        a, b = after[key], before[key]
        unit = "" if key == "handles" else " KiB"
        scale = 1 if key == "handles" else 1024
        row("agent %s, %s" % (names[key], label), "%d%s" % (a // scale, unit), "%d%s" % (b // scale, unit),
            "%.2f" % (a / b if b else float("nan")), "≤ 1.05")


def polls():
    server = ss.StandinServer()
    inst = agentlib.Installation("bench-agent")
    try:
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=3600 * 1000)
        drive(ticks_for(10))
        before = stats()
        drive(ticks_for(10000) - ticks_for(10))
        after = stats()
        polled = server.kinds().count("info")
        if polled != 10000:
            raise RuntimeError("the server saw %d polls, not 10000" % polled)
        compare("10,000 polls vs 10", after, before, ("workingset", "private", "handles"))

        # Every poll now asks for the updater, which ends at once.
        wine.copy_program("noop.exe", inst.bin_unix, "vellup.exe", source=wine.TESTBIN)
        server.script("info", ss.reply("a", "b", "c", "UPDATE"))
        drive(ticks_for(10) + 2)
        before = stats()
        drive(3 * 190)
        after = stats()
        compare("200 updater starts vs 10", after, before, ("handles",))
    finally:
        inst.end()
        server.stop()


def cpu_seconds(pid):
    """User and system time of a Linux process, in seconds."""
    fields = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu():
    server = ss.StandinServer()
    inst = agentlib.Installation("bench-agent-idle")
    try:
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=600 * 1000)
        found = subprocess.run(["pgrep", "-f", "bench-agent-idle.bin.TessaronAgent.exe"], capture_output=True,
                               text=True).stdout.split()
        if len(found) != 1:
            raise RuntimeError("cannot tell the agent's Linux process: %r" % found)
        pid = int(found[0])
        time.sleep(2)
        before = cpu_seconds(pid)
        time.sleep(60)
        used = cpu_seconds(pid) - before
        row("agent CPU time while idle for 60 s", "%.0f ms" % (used * 1000), "0 ms", "-", "≤ 20 ms (noise)")
    finally:
        inst.end()
        server.stop()


def main():
    size_row(wine.BIN / "TessaronAgent.exe", GOAL_KIB)
    wine.start()
    try:
        polls()
        idle_cpu()
    finally:
        wine.stop()


if __name__ == "__main__":
    main()
