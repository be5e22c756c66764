"""The stand-in Tessaron service that the agent's tests watch: the states it
goes through when `sc` starts and stops it, held in each pending state for
as long as a test wants, and a removal that leaves no service behind,
whatever state the service is in."""
import unittest

from harness import Prefix, waits
from harness.service import StandinService, installed_for

PREFIX = Prefix.from_environment()


class StandinServiceStates(unittest.TestCase):
    def setUp(self):
        self.service = installed_for(self, PREFIX)

    def wait_checkpoint_past(self, checkpoint):
        """Waits until the pending state's checkpoint has risen past checkpoint; returns the status."""
        return waits.wait_for(self.service.status, lambda s: s and s["CHECKPOINT"] > checkpoint)

    def test_start_and_stop(self):
        self.assertEqual(self.service.state(), "STOPPED")
        self.assertEqual(self.service.start(), 0)
        self.assertEqual(self.service.wait_state("RUNNING"), "RUNNING")
        self.assertEqual(self.service.stop(), 0)
        self.assertEqual(self.service.wait_state("STOPPED"), "STOPPED")
        self.assertEqual(self.service.status()["WIN32_EXIT_CODE"], 0)

    def test_a_held_start_stays_pending_until_released(self):
        self.service.hold_start(True)
        self.assertEqual(self.service.start(), 0)
        status = self.service.status()
        self.assertEqual(status["STATE"], "START_PENDING")
        self.assertGreater(status["WAIT_HINT"], 0)
        later = self.wait_checkpoint_past(status["CHECKPOINT"] + 1)
        self.assertEqual(later["STATE"], "START_PENDING", later)
        self.service.hold_start(False)
        self.assertEqual(self.service.wait_state("RUNNING"), "RUNNING")

    def test_a_held_stop_stays_pending_until_released(self):
        self.service.start()
        self.assertEqual(self.service.wait_state("RUNNING"), "RUNNING")
        self.service.hold_stop(True)
        self.assertEqual(self.service.stop(), 0)
        status = self.service.status()
        self.assertEqual(status["STATE"], "STOP_PENDING")
        later = self.wait_checkpoint_past(status["CHECKPOINT"] + 1)
        self.assertEqual(later["STATE"], "STOP_PENDING", later)
        self.service.hold_stop(False)
        self.assertEqual(self.service.wait_state("STOPPED"), "STOPPED")

    def test_a_failed_start_stops_with_its_exit_code(self):
        self.service.fail_start(True)
        self.service.start()
        self.assertEqual(self.service.wait_state("STOPPED"), "STOPPED")
        status = self.service.status()
        self.assertEqual((status["WIN32_EXIT_CODE"], status["SERVICE_EXIT_CODE"]),
                         (1066, 1))  # ERROR_SERVICE_SPECIFIC_ERROR


class Removal(unittest.TestCase):
    """remove() leaves no service behind, from every state a test can leave it in."""

    def put_in(self, service, case):
        if case == "start pending":
            service.hold_start(True)
        service.start()
        if case == "start pending":
            return "START_PENDING"
        self.assertEqual(service.wait_state("RUNNING"), "RUNNING")
        if case == "stop pending":
            service.hold_stop(True)
            service.stop()
            return "STOP_PENDING"
        if case == "process killed":
            # The service manager goes on calling it RUNNING.
            PREFIX.wine_run(["taskkill", "/F", "/IM", "standinservice.exe"])
        return "RUNNING"

    def test_remove_leaves_no_service(self):
        for case in ("stopped", "running", "start pending", "stop pending", "process killed"):
            with self.subTest(case), StandinService(PREFIX) as service:
                if case != "stopped":
                    expected = self.put_in(service, case)
                    self.assertEqual(service.state(), expected)
                service.remove()
                self.assertIsNone(service.state())
                self.assertIsNone(StandinService(PREFIX).status())

    def test_a_leftover_registration_is_replaced(self):
        leftover = installed_for(self, PREFIX)
        leftover.start()
        self.assertEqual(leftover.wait_state("RUNNING"), "RUNNING")
        with StandinService(PREFIX) as service:
            self.assertEqual(service.state(), "STOPPED")
        self.assertIsNone(leftover.state())

    def test_a_service_of_another_name_is_left_alone(self):
        with StandinService(PREFIX, "KXOTHER") as other, StandinService(PREFIX) as service:
            other.start()
            self.assertEqual(other.wait_state("RUNNING"), "RUNNING")
            service.remove()
            self.assertEqual(other.state(), "RUNNING")
        self.assertIsNone(other.state())


if __name__ == "__main__":
    unittest.main()
