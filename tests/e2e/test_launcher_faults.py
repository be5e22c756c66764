"""The launcher under Wine with hostile wrapper.conf files: huge, one huge
line, NUL bytes. It must start Java with what the readable lines say."""
import unittest

from harness import reports
from test_launcher import PREFIX, install


class HostileConfigurations(unittest.TestCase):
    def launch(self, name, conf):
        home = install("C:\\t\\" + name, conf)
        run = PREFIX.run_program("C:\\t\\%s\\bin\\tessaron.exe" % name, timeout_ms=120000)
        self.assertEqual((run.exit_code, run.boxes), (0, []))
        [rec] = reports.wait_records(home / "bin" / "javaw.rec")
        return rec

    def test_fifty_megabytes(self):
        filler = b"".join(b"wrapper.filter.%d=%s\r\n" % (i, b"z" * 80) for i in range(1000))
        conf = (b"wrapper.java.classpath.1=a.jar\r\n" + filler * 580
                + b"wrapper.java.classpath.2=b.jar\r\nkorvex.tessaron.mainclass=M\r\n")
        self.assertGreater(len(conf), 50 * 1000 * 1000)
        rec = self.launch("lhuge", conf)
        self.assertTrue(rec.cmdline.endswith(b' -classpath "a.jar;b.jar"  M'), rec.cmdline[-80:])

    def test_one_megabyte_line_is_read_in_pieces(self):
        # Only the first 1023 characters of the line carry its key.
        conf = b"korvex.tessaron.argument.1=" + b"v" * (1 << 20) + b"\nkorvex.tessaron.mainclass=M\n"
        rec = self.launch("lline", conf)
        self.assertEqual(rec.argv[-2:], [b"M", b"v" * (1023 - len(b"korvex.tessaron.argument.1="))])

    def test_nul_bytes_end_a_line_early(self):
        conf = (b"korvex.tessaron.argument.1=a\x00b\nkorvex.tessaron.mainclass=M\x00.Hidden\n"
                b"\x00korvex.tessaron.argument.2=c\n")
        rec = self.launch("lnul", conf)
        self.assertEqual(rec.argv[-2:], [b"M", b"a"])


if __name__ == "__main__":
    unittest.main()
