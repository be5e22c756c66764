#!/usr/bin/env python3
"""The tray agent's rows of `make bench`.

TessaronAgent.exe's size against its goal of 128 KiB; the working set,
private bytes and handles that the agent gains under Wine over 10,000 polls
(after its first 10, until 10,010: 30,000 timer ticks driven by the test
against the stand-in server), each beside what a bare WinINet loop of ours
(inetloop.exe: the same request with the same flags, options and time-outs,
read to its end) gains over 10,000 requests after its first 10, against the
same server in the same Wine session. Wine 8's WinINet keeps about 100 bytes
of every request, so the agent is measured against the library's own share:
its growth may exceed the loop's by noise only (NOISE below). Then its
handles after 200 updater starts against after 10 (each poll once the
updater before has ended: the agent starts no second one while one runs);
how long its window takes to answer a sent message while a request waits
20 s for the server, beside the same while it is idle; how long its menu
takes to be on screen while the server holds the menu's status request for
20 s, beside an answer at once; how long a service stopped from outside
takes to show in the icon's tooltip (the stand-in service, stopped by sc:
from the start of sc stop to the tooltip read through traydriver, so the
figure holds both tools' own time); and the CPU time it
uses in 60 s of idling (its first timer tick and poll included), read from
Linux's own accounting of the Wine process.
Prints rows "| figure | value | baseline | ratio | goal |" of bench.py's
table; in the growth rows the ratio column holds the difference.
"""
import os
import subprocess
import time
from pathlib import Path

from benchlib import PREFIX, row, size_row
from harness import agent, service
from harness import standin_server as ss

GOAL_KIB = 128
FIRST, MORE = 10, 10000  # polls or requests before the first reading, then between the two
# What the agent may gain beyond the bare loop before it counts as keeping
# something of its own: a few pages of memory (heap and page granularity,
# the timer and window messages of 30,000 ticks), one handle.
NOISE = {"workingset": 16 * 1024, "private": 16 * 1024, "handles": 1}
NAMES = {"workingset": "working set", "private": "private bytes", "handles": "handles"}
DRIVER = agent.TrayDriver(PREFIX)


def ticks_for(polls):
    """Timer ticks from start-up until the given number of polls: the first
    tick polls, then every third."""
    return 3 * polls - 2


# WinINet's asynchronous calls run on a pool of Wine's, which starts one
# more thread (a megabyte of stack and a handle) when calls come close
# together and lets it go after 5 s without work: the agent's figures, as
# inetloop's, are read once it has.
QUIET_S = 6


def stats():
    time.sleep(QUIET_S)
    code, text = DRIVER("stats")
    if code != 0:
        raise RuntimeError("could not read the agent's figures")
    words = text.split()
    return dict(zip(words[0::2], map(int, words[1::2])))


def drive(ticks, *awaited):
    """Timer ticks, each (with awaited, a program's file name) once no such program runs."""
    if DRIVER("tick", ticks, *awaited, timeout=3600)[0] != 0:
        raise RuntimeError("the agent stopped taking ticks")


def amount(key, value, sign=False):
    """A figure in its unit: handles as they are, memory in KiB."""
    text = "%d" % value if key == "handles" else "%.0f KiB" % (value / 1024)
    return ("+" + text if value >= 0 else text) if sign else text


def compare(label, after, before, keys):
    for key in keys:
        a, b = after[key], before[key]
        row("agent %s, %s" % (NAMES[key], label), amount(key, a), amount(key, b),
            "%.2f" % (a / b if b else float("nan")), "≤ 1.05")


def bare_wininet(url):
    """inetloop.exe's own figures after FIRST requests and after FIRST + MORE."""
    code, text = PREFIX.tool_output("inetloop.exe", url, FIRST, MORE, timeout=3600)
    lines = {}
    for line in text.splitlines():
        words = line.split()
        lines[words[0]] = dict(zip(words[1::2], map(int, words[2::2]))) if len(words) > 2 else int(words[1])
    if code != 0 or lines.get("failed") != 0:
        raise RuntimeError("the bare WinINet loop failed (exit code %d, %s requests failed)" %
                           (code, lines.get("failed")))
    return lines["before"], lines["after"]


def compare_growth(agent_before, agent_after, bare_before, bare_after):
    """The agent's growth beside the bare loop's; the ratio column holds the difference."""
    for key in ("workingset", "private", "handles"):
        agent = agent_after[key] - agent_before[key]
        bare = bare_after[key] - bare_before[key]
        row("agent %s gained, %s more polls after %d" % (NAMES[key], format(MORE, ","), FIRST),
            "%s (%s → %s)" % (amount(key, agent, True), amount(key, agent_before[key]), amount(key, agent_after[key])),
            "%s (bare WinINet loop, %s → %s)" % (amount(key, bare, True), amount(key, bare_before[key]),
                                                 amount(key, bare_after[key])),
            amount(key, agent - bare, True),
            "≤ bare + %s (noise)" % amount(key, NOISE[key]))


def polls():
    server = ss.StandinServer()
    inst = agent.AgentInstallation(PREFIX, "bench-agent")
    try:
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=3600 * 1000)
        drive(ticks_for(FIRST))
        before = stats()
        drive(ticks_for(FIRST + MORE) - ticks_for(FIRST))
        after = stats()
        # The agent's own 45-second timer goes on ticking meanwhile, and may
        # add a poll or two of its own.
        polled = server.kinds().count("info")
        if polled < FIRST + MORE:
            raise RuntimeError("the server saw %d polls, not %d" % (polled, FIRST + MORE))
        # The same poll on bare WinINet, with the agent still running beside it.
        bare_before, bare_after = bare_wininet(server.base_url + "tessaron/agent.jsp?cmd=info")
        looped = server.kinds().count("info") - polled
        if looped < FIRST + MORE:
            raise RuntimeError("the server saw %d requests of the bare loop, not %d" % (looped, FIRST + MORE))
        compare_growth(before, after, bare_before, bare_after)

        # Every poll now asks for the updater, which ends at once.
        PREFIX.copy_program("noop.exe", inst.bin.unix, "vellup.exe", source=PREFIX.testbin)
        server.script("info", ss.reply("a", "b", "c", "UPDATE"))
        drive(ticks_for(10) + 2, "vellup.exe")
        before = stats()
        drive(3 * 190, "vellup.exe")
        after = stats()
        compare("200 updater starts vs 10", after, before, ("handles",))
    finally:
        inst.end()
        server.stop()


def answers(milliseconds):
    """The agent window's answer times to WM_NULL sent every 50 ms: (count, longest ms, median ms)."""
    code, text = DRIVER("answers", milliseconds)
    words = text.split()
    if code != 0 or words[:1] != ["answers"]:
        raise RuntimeError("the agent's window could not be timed")
    return int(words[1]), int(words[3]) / 1000, int(words[5]) / 1000


def answer_time():
    server = ss.StandinServer()
    server.script("PASSTHRU", ss.delay(20, ss.QUIET_POLL))
    inst = agent.AgentInstallation(PREFIX, "bench-agent-answers")
    try:
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=600 * 1000)
        server.wait_done(2)
        idle = answers(5000)
        # The filtering entry's request, which the server holds for 20 s.
        if DRIVER("menu", 60000, agent.choose(agent.STATUS))[0] != 0:
            raise RuntimeError("the agent's menu did not open")
        if server.wait_requests(4)[2:] != ["status", "PASSTHRU"]:
            raise RuntimeError("the agent did not send its filtering request")
        during = answers(15000)
        if len(server.requests) != 4:
            raise RuntimeError("the request ended before the timing did")
        row("agent window's answer time during a 20 s request (longest of %d sends, median %.1f ms)" %
            (during[0], during[2]), "%.1f ms" % during[1],
            "%.1f ms (idle: longest of %d, median %.1f ms)" % (idle[1], idle[0], idle[2]), "-", "≤ 50 ms")
    finally:
        inst.end()
        server.stop()


def menu_opened(keys=agent.DISMISS):
    code, text = DRIVER("menu", 60000, keys)
    if code != 0:
        raise RuntimeError("the agent's menu did not open")
    return int(text.split()[1])


def menu_time():
    server = ss.StandinServer()
    inst = agent.AgentInstallation(PREFIX, "bench-agent-menu")
    try:
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=600 * 1000)
        server.wait_done(2)
        at_once = [menu_opened() for _ in range(5)]
        server.script("status", *[ss.delay(20, ss.RUNNING)] * 5)
        held = []
        for _ in range(5):
            held.append(menu_opened())
            server.wait_done(len(server.requests), timeout=40)  # answered: the next one asks anew
        row("agent menu on screen, the server holding its status request 20 s (slowest of 5)",
            "%d ms" % max(held), "%d ms (answered at once, slowest of 5)" % max(at_once), "-", "≤ 1000 ms")
    finally:
        inst.end()
        server.stop()


def state_change_time():
    server = ss.StandinServer()
    svc = service.StandinService(PREFIX)
    inst = agent.AgentInstallation(PREFIX, "bench-agent-state")
    svc.install()
    try:
        svc.start()
        svc.wait_state("RUNNING")
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=600 * 1000)
        running, stopped = "Tessaron 2.0 - running", "Tessaron 2.0 - stopped"
        if DRIVER.wait_tip(running) != running:
            raise RuntimeError("the agent does not show the service running")
        times = []
        for _ in range(5):
            began = time.monotonic()
            svc.stop()
            if DRIVER.wait_tip(stopped) != stopped:
                raise RuntimeError("the agent does not show the service stopped")
            times.append(time.monotonic() - began)
            svc.start()
            if DRIVER.wait_tip(running) != running:
                raise RuntimeError("the agent does not show the service running again")
        row("agent icon's tooltip after sc stop of its service (slowest of 5, with sc's and traydriver's time)",
            "%.0f ms" % (max(times) * 1000), "%.0f ms (fastest)" % (min(times) * 1000), "-", "≤ 1000 ms")
    finally:
        inst.end()
        svc.remove()
        server.stop()


def cpu_seconds(pid):
    """User and system time of a Linux process, in seconds."""
    fields = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(beside_service=False):
    """With beside_service, the stand-in service runs and the agent awaits
    the service manager's news of it."""
    server = ss.StandinServer()
    inst = agent.AgentInstallation(PREFIX, "bench-agent-idle")
    svc = service.StandinService(PREFIX)
    if beside_service:
        svc.install()
        svc.start()
        svc.wait_state("RUNNING")
    try:
        inst.start(inst.main_program + "*" + server.base_url, timeout_ms=600 * 1000)
        # Another bench on the machine may run its agent too: this one's has this prefix.
        found = [pid for pid in subprocess.run(["pgrep", "-f", "bench-agent-idle.bin.TessaronAgent.exe"],
                                               capture_output=True, text=True).stdout.split()
                 if ("WINEPREFIX=%s\0" % PREFIX.wineprefix).encode() in Path("/proc/%s/environ" % pid).read_bytes()]
        if len(found) != 1:
            raise RuntimeError("cannot tell the agent's Linux process: %r" % found)
        pid = int(found[0])
        server.wait_done(2)  # idle from here on: its start-up's requests are over
        before = cpu_seconds(pid)
        time.sleep(60)
        used = cpu_seconds(pid) - before
        row("agent CPU time while idle for 60 s" + (", beside its running service" if beside_service else ""),
            "%.0f ms" % (used * 1000), "0 ms", "-", "≤ 20 ms (noise)")
    finally:
        inst.end()
        svc.remove()
        server.stop()


def main():
    size_row(PREFIX.bin / "TessaronAgent.exe", GOAL_KIB)
    with PREFIX.session():
        polls()
        answer_time()
        menu_time()
        state_change_time()
        idle_cpu()
        idle_cpu(beside_service=True)


if __name__ == "__main__":
    main()
