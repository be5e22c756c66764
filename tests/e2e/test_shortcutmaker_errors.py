"""The shortcut maker's failures under Wine: each row of its failure table
with its standard-error text, its box and its exit code, the option errors,
and the server names that name no installation folder of their own."""
import unittest

import makerlib
import wine
from makerlib import Installation, text

LIST = "[SHORTCUT]\nprog.exe|ErA.lnk|\nprog.exe|ErB.lnk|Missing\\Deeper|\nprog.exe|ErC.lnk|\n"


STAT = "Impossible de charger le fichier %s (stat)\n"
FOPEN = "Impossible de charger le fichier %s (fopen)\n"
MISSING = "Le fichier %s n'existe pas\n"
NO_DLL = "Impossible de charger la DLL"
NO_FUNCTION = "Erreur de chargement de la fonction %s"
ROWS = [  # name, library, words, exit code, standard error, box text
    ("missing list", makerlib.LIBRARY, ["-c", "none.conf"], 1,
     STAT % "none.conf" + MISSING % "none.conf", STAT % "none.conf" + MISSING % "none.conf"),
    ("list is a folder", makerlib.LIBRARY, ["-c", ".."], 2, FOPEN % "..", FOPEN % ".."),
    ("no library", None, [], 1, NO_DLL + "\n", NO_DLL),
    ("no CreateShortcut", "createshortcut_url_only.dll", [], 1,
     NO_FUNCTION % "CreateShortcut" + "\n", NO_FUNCTION % "CreateShortcut"),
    ("no CreateUrlShortcut", "createshortcut_shortcut_only.dll", [], 1,
     NO_FUNCTION % "CreateUrlShortcut" + "\n", NO_FUNCTION % "CreateUrlShortcut"),
]


class FailureTable(unittest.TestCase):
    """Every run that shows a box waits for the watcher to answer it, so
    they are all started at once and checked one by one. Each row runs a
    second time with -q, which shows no box."""

    @classmethod
    def setUpClass(cls):
        cls.rows, cls.quiet_rows = [], []
        for i, (_, library, words, _, _, _) in enumerate(ROWS):
            for rows, suffix, extra in ((cls.rows, "", []), (cls.quiet_rows, "Q", ["-q"])):
                server = "E2E-ERR%d%s" % (i, suffix)
                makerlib.remove_menu("Korvex", server)
                inst = Installation("err%d%s" % (i, suffix), server=server, shortcuts=LIST,
                                    library=library, programs_in_bin=("prog.exe",))
                rows.append((server, inst.start(*(words + extra))))
        cls.dir_server = "E2E-ERRDIR"
        makerlib.remove_menu("Korvex", cls.dir_server)
        cls.dir_run = Installation("errdir", server=cls.dir_server, shortcuts=LIST,
                                   programs_in_bin=("prog.exe",)).start()
        cls.up_run = Installation("errmk", server="..\\E2E-UP",
                                  shortcuts="[URL]\nu|ErUp.url|\n").start()

    def check_run(self, run, code, stderr, box):
        self.assertEqual(run.exit_code, code, run.stderr)
        self.assertEqual(text(run.stderr), stderr)
        self.assertEqual(len(run.boxes), 1, run.boxes)
        b = run.boxes[0]
        self.assertEqual((b.caption, b.text.decode("latin-1"), b.icon, b.buttons),
                         (b" Erreur ", box, "error", "ok"))

    def test_rows(self):
        for (name, _, _, code, stderr, box), (server, pending) in zip(ROWS, self.rows):
            with self.subTest(name):
                self.check_run(pending.wait(), code, stderr, box)
                # The menu folder is made before the list is looked at.
                self.assertEqual(makerlib.files_below(makerlib.programs() / "Korvex" / server), [])

    def test_quiet_rows_have_the_same_text_and_code_and_no_box(self):
        for (name, _, _, code, stderr, _), (server, pending) in zip(ROWS, self.quiet_rows):
            with self.subTest(name):
                run = pending.wait()
                self.assertEqual(run.exit_code, code, run.stderr)
                self.assertEqual(text(run.stderr), stderr)
                self.assertEqual((run.boxes, run.stdout), ([], b""))
                self.assertEqual(makerlib.files_below(makerlib.programs() / "Korvex" / server), [])

    def test_folder_failure_mid_list_keeps_what_was_made(self):
        menu = makerlib.programs() / "Korvex" / self.dir_server
        message = "Cannot create directory <%s\\Korvex\\%s\\Missing\\Deeper\\> (ERRCODE 3). Exiting.\n" % (
            wine.win_path(makerlib.programs()),  # C:\users\<the prefix's user>\...\Programs
            self.dir_server)
        run = self.dir_run.wait()
        self.assertEqual(run.exit_code, 3)
        self.assertEqual(text(run.stderr).lower(), message.lower())
        self.assertEqual([b.text.decode("latin-1").lower() for b in run.boxes], [message.lower()])
        self.assertEqual(makerlib.files_below(menu), ["ErA.lnk"])  # no home-folder shortcut

    def test_creation_refuses_a_name_with_a_separator(self):
        run = self.up_run.wait()
        self.assertEqual(run.exit_code, 1)
        message = "Nom de serveur invalide : <..\\E2E-UP>"
        self.check_run(run, 1, message + "\n", message)
        self.assertFalse((makerlib.programs() / "E2E-UP").exists())

    def test_option_errors_print_usage_and_touch_nothing(self):
        inst = Installation("erropt", server="E2E-ERROPT", shortcuts=LIST)
        for words in (["-h"], ["-h", "-d"], ["-:"], ["-p"], ["-n", "-d"], ["-q", "-a", "-p"]):
            with self.subTest(words=words):
                run = inst.run(*words)
                self.assertEqual(run.exit_code, 1)
                lines = text(run.stdout).splitlines()
                self.assertEqual(len(lines), 8)
                self.assertEqual(lines[0], "Usage : %s\\%s [-h korvex_home] [-n name] "
                                 "[-c configuration_file] [-p product] [-d] [-a] [-q]"
                                 % (inst.win_bin, makerlib.MAKER))
                self.assertEqual((run.stderr, run.boxes), (b"", []))
        self.assertFalse((makerlib.programs() / "Korvex" / "E2E-ERROPT").exists())


class NamesWithoutAFolder(unittest.TestCase):
    """Names that would reach the base folder or beyond create and delete nothing."""

    @classmethod
    def setUpClass(cls):
        # A neighbour's folder in the shared base folder, which must survive.
        cls.neighbour = makerlib.programs() / "Korvex" / "E2E-NEIGHBOUR"
        cls.neighbour.mkdir(parents=True, exist_ok=True)
        (cls.neighbour / "keep").write_bytes(b"")

    def assert_untouched(self):
        self.assertTrue((self.neighbour / "keep").exists())

    def test_removal_deletes_nothing(self):
        cases = [  # wrapper.conf server name (None: no key), words, standard error
            (None, ["-d"], "Aucun nom de serveur : aucun dossier \xe0 supprimer\n"),
            ("", ["-d"], "Aucun nom de serveur : aucun dossier \xe0 supprimer\n"),
            (None, ["-d", "-n", ".."], "Nom de serveur invalide : <..>, rien n'est supprim\xe9\n"),
            (None, ["-d", "-p", "tessaron", "-n", "."],
             "Nom de serveur invalide : <.>, rien n'est supprim\xe9\n"),
            ("E2E-NEIGHBOUR\\..", ["-d"],
             "Nom de serveur invalide : <E2E-NEIGHBOUR\\..>, rien n'est supprim\xe9\n"),
        ]
        for server, words, stderr in cases:
            with self.subTest(server=server, words=words):
                inst = Installation("errname", server=server,
                                    shortcuts="[URL]\nu|E2E-NEIGHBOUR.url||1\n")
                (makerlib.desktop() / "E2E-NEIGHBOUR.url").write_bytes(b"[InternetShortcut]\r\nURL=u\r\n")
                run = inst.run(*words)
                self.assertEqual(run.exit_code, 1)
                self.assertEqual(text(run.stderr), stderr)
                self.assertTrue((makerlib.desktop() / "E2E-NEIGHBOUR.url").exists())
                self.assert_untouched()
        (makerlib.desktop() / "E2E-NEIGHBOUR.url").unlink()

    def test_creation_without_a_name_uses_the_base_folder_and_no_home_shortcut(self):
        inst = Installation("errnone", server="", shortcuts="[URL]\nhttp://n/|E2E-NONAME.url|\n")
        base = makerlib.programs() / "Korvex"
        try:
            run = inst.run()
            self.assertEqual(run.exit_code, 0, run.stderr)
            self.assertTrue((base / "E2E-NONAME.url").is_file())
            self.assertFalse((base / ".lnk").exists())
        finally:
            (base / "E2E-NONAME.url").unlink(missing_ok=True)
        self.assert_untouched()


if __name__ == "__main__":
    unittest.main()
