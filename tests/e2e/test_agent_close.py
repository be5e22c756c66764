"""Nobody but the Administrators and SYSTEM can end other users' agents.

Any program may make the close event before the first agent does, with an
access list of its own choosing, and its maker holds a handle with every
right. The agent waits only on an event owned by the Administrators or
SYSTEM whose access list lets nobody else set it or change who may. The
squatter tool makes the event first here, sets it when told, and holds it
until the test is done.

Wine gives every process an administrator's token and lets a program name
any owner: what Windows refuses a standard user (owner BA) works here, so
the tests name the owner in the squatter's security descriptor, and the
rule is what they check.
"""
import unittest

from harness.agent import DISMISS, Squatter
from test_agent import PREFIX, AgentTest, driver

# The agents' own access list, as the agent gives the event it makes.
AGENTS_LIST = "D:(A;;0x1F0003;;;SY)(A;;0x1F0003;;;BA)(A;;0x120000;;;AU)"


class MadeFirst(AgentTest):
    def start_beside(self, squatter):
        """Starts the agent once the squatter has made the event; returns the
        event's owner and access list (SDDL)."""
        made = squatter.made()
        self.server.clear()
        self.start()
        # The agent neither replaces nor changes it.
        self.assertEqual(driver("closeacl"), (0, made + "\n"))
        return made

    def test_an_event_that_others_may_set_ends_no_agent(self):
        cases = [  # (what, the squatter's descriptor)
            ("open to everyone", "D:(A;;GA;;;WD)"),
            ("the agents' list under the maker's own owner", AGENTS_LIST),
            ("owned by the Administrators, everyone may set it", "O:BAD:(A;;0x1F0003;;;BA)(A;;0x100002;;;WD)"),
        ]
        for what, sddl in cases:
            with self.subTest(what):
                with Squatter(PREFIX, sddl) as squatter:
                    made = self.start_beside(squatter)
                    # Wine's owner for a program that names none: neither of the two.
                    if not sddl.startswith("O:"):
                        self.assertFalse(made.startswith(("O:BA", "O:SY")), made)
                    squatter.set()
                    # An agent that waits on the event takes it before any
                    # later message: it is the first object of the agent's
                    # idle wait (in its loop since the start-up's requests
                    # ended), ahead of the window's messages, and it stays
                    # set. The window's end would run first, and the menu,
                    # posted after, could not open. So a menu that opens and
                    # a window left after it show that the agent does not
                    # watch this event.
                    self.menu(DISMISS, timeout_ms=20000)
                    self.assert_running()
                    self.inst.end()
                self.assertEqual(squatter.exit_code, 0)

    def test_an_event_of_the_administrators_ends_the_agent(self):
        cases = [  # (who sets it, how)
            ("its maker", lambda squatter: squatter.set()),
            ("the setup", lambda squatter: self.assertEqual(driver("close-all", 10000)[0], 0, "an agent runs")),
        ]
        for who, set_event in cases:
            with self.subTest(who):
                with Squatter(PREFIX, "O:BA" + AGENTS_LIST) as squatter:
                    made = self.start_beside(squatter)
                    self.assertEqual(made, "O:BAD:(A;;0x1f0003;;;SY)(A;;0x1f0003;;;BA)(A;;0x120000;;;AU)")
                    set_event(squatter)
                    run = self.inst.pending.wait(60)
                    self.inst.pending = None
                    self.assertEqual((run.exit_code, run.timed_out, run.boxes), (0, False, []))
                self.assertEqual(squatter.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
