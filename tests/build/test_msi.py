"""The MSI of make dist, read back with msiinfo: what Windows Installer
relies on for per-machine installs, upgrades and detection, and the same
bytes from the same tree."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import dist  # noqa: E402
import makemsi  # noqa: E402
import makesetup  # noqa: E402
import msiactions  # noqa: E402
import msinames  # noqa: E402
import shortcutlist  # noqa: E402

# Written out here, not taken from makemsi: changing it would make every
# installed Tessaron a stranger to the next release.
UPGRADE_CODE = "{8A7C4E2B-3D51-4F6A-9E0B-71C2D5A4F813}"
TOOLS = ("wixl", "msibuild", "msiinfo", "faketime")
HKCU = "1"

# A package whose components break the rules below: one without a key path,
# one keyed on HKCU in a per-machine package.
FAULTY_WXS = """<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{D1B7E3A0-1C2D-4E5F-8A9B-0C1D2E3F4A5B}" Name="Faulty" Language="1033" Version="1.0"
           Manufacturer="Tessaron" UpgradeCode="{D1B7E3A0-1C2D-4E5F-8A9B-0C1D2E3F4A5C}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" />
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">
        <Directory Id="INSTALLDIR" Name="Faulty">
          <Component Id="UserKey" Guid="{D1B7E3A0-1C2D-4E5F-8A9B-0C1D2E3F4A5D}">
            <RegistryValue Root="HKCU" Key="Software\\Faulty" Name="x" Value="1" Type="string" KeyPath="yes" />
          </Component>
          <Component Id="NoKey" Guid="{D1B7E3A0-1C2D-4E5F-8A9B-0C1D2E3F4A5E}">
            <CreateFolder />
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="All" Level="1"><ComponentRef Id="UserKey" /><ComponentRef Id="NoKey" /></Feature>
  </Product>
</Wix>
"""


def table(msi, name):
    """The rows of one of the package's tables, each {column: text}."""
    text = subprocess.run(["msiinfo", "export", str(msi), name], check=True, capture_output=True,
                          text=True).stdout
    lines = text.split("\r\n" if "\r\n" in text else "\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def long_name(filename):
    """The long name of a Filename column's "SHORT~1.EXT|long name"."""
    return filename.rpartition("|")[2]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def faults(msi):
    """What the package breaks of the per-machine rules: components without
    a key path, components keyed on the current user's registry."""
    found = []
    registry = {row["Registry"]: row for row in table(msi, "Registry")}
    for component in table(msi, "Component"):
        key = component["KeyPath"]
        if not key:
            found.append("%s has no key path" % component["Component"])
        # Attribute 4: the key path is a Registry row.
        elif int(component["Attributes"]) & 4 and registry[key]["Root"] == HKCU:
            found.append("%s is keyed on HKCU" % component["Component"])
    return found


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "needs " + ", ".join(TOOLS))
@unittest.skipUnless(all((dist.BIN / name).exists() for name in [dist.LAUNCHER] + dist.PROGRAMS +
                         [msiactions.CLOSE_LIBRARY]), "not every program is built")
class Msi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp())
        cls.tree = dist.build(cls.tmp / "a")
        cls.msi = makemsi.build(cls.tmp / "a", cls.tree)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_components_have_key_paths_and_none_is_keyed_on_hkcu(self):
        faulty = self.tmp / "faulty.wxs"
        faulty.write_text(FAULTY_WXS)
        subprocess.run(["wixl", "-o", str(self.tmp / "faulty.msi"), str(faulty)], check=True, capture_output=True)
        self.assertEqual(sorted(faults(self.tmp / "faulty.msi")), ["NoKey has no key path", "UserKey is keyed on HKCU"])
        self.assertEqual(faults(self.msi), [])
        # One component per file, keyed on it, and the folder's, keyed on HKLM.
        files = {row["File"]: row["Component_"] for row in table(self.msi, "File")}
        self.assertEqual(len(files), sum(1 for p in self.tree.rglob("*") if p.is_file()))
        keys = {row["Component"]: row["KeyPath"] for row in table(self.msi, "Component")}
        registry = {row["Component_"]: row for row in table(self.msi, "Registry")}
        self.assertEqual(keys, dict({component: file for file, component in files.items()},
                                    **{component: row["Registry"] for component, row in registry.items()}))
        # Per machine (root 2), the 32-bit view as the package is 32-bit.
        run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
        self.assertEqual({component: (row["Root"], row["Key"], row["Name"], row["Value"])
                          for component, row in registry.items()},
                         {"InstallFolder": ("2", "Software\\Tessaron", "MsiInstallDir", "[INSTALLDIR]"),
                          "Shortcuts": ("2", "Software\\Tessaron", "MsiShortcuts", "[TessaronMenu]"),
                          "ServerAddress": ("2", "Software\\Tessaron", "ServerUrl", "[SERVERURL]"),
                          "LogonEntry": ("2", run, "TessaronAgent", '"[INSTALLDIR]bin\\TessaronAgent.exe" '
                                         '"[INSTALLDIR]bin\\tessaron.exe"*[SERVERURL]*[INSTALLDIR]')})
        # A removal or repair finds the folder again, an upgrade the address,
        # through those values.
        locators = {row["Signature_"]: row for row in table(self.msi, "RegLocator")}
        self.assertEqual({row["Property"]: (locators[row["Signature_"]]["Root"], locators[row["Signature_"]]["Key"],
                                            locators[row["Signature_"]]["Name"])
                          for row in table(self.msi, "AppSearch")},
                         {"INSTALLDIR": ("2", "Software\\Tessaron", "MsiInstallDir"),
                          "SERVERURL": ("2", "Software\\Tessaron", "ServerUrl"),
                          "TESSARONSETUP": ("2", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaron",
                                            "InstallLocation")})

    def test_configuration_is_never_overwritten_nor_removed(self):
        attributes = {row["File"]: int(component["Attributes"]) for row in table(self.msi, "File")
                      for component in table(self.msi, "Component") if component["Component"] == row["Component_"]}
        rels = {row["File"]: long_name(row["FileName"]) for row in table(self.msi, "File")}
        for attribute in (makemsi.NEVER_OVERWRITE, makemsi.PERMANENT):
            kept = sorted(rels[f] for f, value in attributes.items() if value & attribute)
            self.assertEqual(kept, ["shortcut.conf", "wrapper.conf"], attribute)

    def test_per_machine_into_program_files_for_the_fixed_upgrade_code(self):
        values = properties(self.msi)
        self.assertEqual(values["UpgradeCode"], UPGRADE_CODE)
        self.assertEqual(values["ALLUSERS"], "1")
        self.assertEqual(values["Manufacturer"], "Tessaron")
        self.assertEqual(values["ARPPRODUCTICON"], "TessaronAgent.exe")
        self.assertEqual((values["ARPHELPLINK"], values["ARPURLINFOABOUT"]),
                         ("http://www.tessaron.com/docs/tessaron-guide-en.pdf", "http://www.tessaron.com/"))
        folders = {row["Directory"]: row for row in table(self.msi, "Directory")}
        self.assertEqual((folders["INSTALLDIR"]["Directory_Parent"], folders["INSTALLDIR"]["DefaultDir"]),
                         ("ProgramFilesFolder", "Tessaron"))
        actions = {row["Action"]: row for row in table(self.msi, "CustomAction")}
        location = actions["SetInstallLocation"]
        # 51 sets a property; wixl's 2099 would add no-impersonate to an immediate action.
        self.assertEqual((location["Type"], location["Source"], location["Target"]),
                         ("51", "ARPINSTALLLOCATION", "[INSTALLDIR]"))
        sequence = {row["Action"]: int(row["Sequence"]) for row in table(self.msi, "InstallExecuteSequence")}
        self.assertLess(sequence["CostFinalize"], sequence["SetInstallLocation"])
        self.assertLess(sequence["SetInstallLocation"], sequence["InstallValidate"])
        self.assertEqual(values["SecureCustomProperties"], "INSTALLDIR;SERVERURL;OLDERTESSARON;NEWERTESSARON")

    def test_upgrades_replace_older_releases_after_the_new_one_and_refuse_newer_ones(self):
        version = properties(self.msi)["ProductVersion"]
        self.assertEqual(sorted((row["VersionMin"], row["VersionMax"], row["Attributes"], row["ActionProperty"])
                                for row in table(self.msi, "Upgrade") if row["UpgradeCode"] == UPGRADE_CODE),
                         sorted([("", version, "1", "OLDERTESSARON"),
                                 (version, "127.255.65535", str(2 | 512), "NEWERTESSARON")]))
        actions = {row["Action"]: row for row in table(self.msi, "CustomAction")}
        for name in ("InstallUISequence", "InstallExecuteSequence"):
            with self.subTest(name):
                sequence = {row["Action"]: (int(row["Sequence"]), row["Condition"]) for row in table(self.msi, name)}
                # The address: the command line's, else the machine's, else the agent's default.
                self.assertLess(sequence["KeepGivenServerUrl"], sequence["AppSearch"])
                self.assertLess(sequence["AppSearch"], sequence["TakeGivenServerUrl"])
                self.assertLess(sequence["TakeGivenServerUrl"], sequence["TakeDefaultServerUrl"])
                refusals = [a for a in sequence if a.startswith("Refuse")]
                self.assertEqual(sorted(refusals), ["RefuseDowngrade", "RefuseServerUrl", "RefuseSetupInstallation"])
                for refusal in refusals:
                    self.assertEqual(actions[refusal]["Type"], "19")
                    self.assertLess(sequence["TakeDefaultServerUrl"], sequence[refusal])
                    self.assertLess(sequence["FindRelatedProducts"], sequence[refusal])
                    self.assertIn('NOT (REMOVE ~= "ALL")', sequence[refusal][1])
        self.assertEqual(actions["TakeDefaultServerUrl"]["Target"], "http://127.0.0.1:8080/")
        sequence = {row["Action"]: int(row["Sequence"]) for row in table(self.msi, "InstallExecuteSequence")}
        self.assertGreater(sequence["RemoveExistingProducts"], sequence["InstallFinalize"])
        texts = {row["Action"]: row["Description"] for row in table(self.msi, "ActionText")}
        self.assertEqual(texts["RefuseDowngrade"], actions["RefuseDowngrade"]["Target"])

    def test_short_names_stand_beside_long_ones(self):
        self.assertEqual(msinames.filenames(["tessaron.exe", "Tessaron Agent.lnk", "Tessaron Console.lnk",
                                            "TESSAR~1.LNK", "repository", ".conf"]),
                         {"tessaron.exe": "tessaron.exe", "TESSAR~1.LNK": "TESSAR~1.LNK",
                          "Tessaron Agent.lnk": "TESSAR~2.LNK|Tessaron Agent.lnk",
                          "Tessaron Console.lnk": "TESSAR~3.LNK|Tessaron Console.lnk",
                          "repository": "REPOSI~1|repository", ".conf": "CONF~1|.conf"})

    def test_agents_are_closed_before_files_change_by_our_library(self):
        actions = {row["Action"]: row for row in table(self.msi, "CustomAction")}
        close, data = actions["CloseAgents"], actions["SetCloseAgents"]
        # A DLL of the Binary table (1), deferred (1024), as SYSTEM (2048), its result ignored (64).
        self.assertEqual((close["Type"], close["Source"], close["Target"]), ("3137", "TessaronMsi", "CloseAgents"))
        # Its data, the folder, set by an immediate property action (51, not wixl's 2099).
        self.assertEqual((data["Type"], data["Source"], data["Target"]), ("51", "CloseAgents", "[INSTALLDIR]"))
        rows = {row["Action"]: row for row in table(self.msi, "InstallExecuteSequence")}
        sequence = {action: int(row["Sequence"]) for action, row in rows.items()}
        self.assertLess(sequence["InstallInitialize"], sequence["SetCloseAgents"])
        self.assertLess(sequence["SetCloseAgents"], sequence["CloseAgents"])
        self.assertLess(sequence["CloseAgents"], min(sequence["RemoveFiles"], sequence["InstallFiles"]))
        # Install, repair and removal alike.
        self.assertEqual((rows["SetCloseAgents"]["Condition"], rows["CloseAgents"]["Condition"]), ("", ""))
        # Exported in a folder of its own: msiinfo writes the streams beside the table.
        binary = subprocess.run(["msiinfo", "export", str(self.msi), "Binary"], check=True, capture_output=True,
                                text=True, cwd=self.tmp).stdout.splitlines()
        self.assertEqual([line.split("\t")[0] for line in binary[3:]], ["TessaronMsi"])
        library = subprocess.run(["msiinfo", "extract", str(self.msi), "Binary.TessaronMsi"], check=True,
                                 capture_output=True).stdout
        self.assertEqual(library, (msiactions.BIN / msiactions.CLOSE_LIBRARY).read_bytes())

    def test_product_version_has_three_fields_from_the_agents_version(self):
        version = properties(self.msi)["ProductVersion"]
        self.assertRegex(version, r"^\d+\.\d+\.\d+$")
        major, minor, _, revision = re.search(r"#define KX_FILE_VERSION (\d+), (\d+), (\d+), (\d+)",
                                              (ROOT / "agent" / "version.h").read_text()).groups()
        self.assertEqual(version, "%s.%s.%s" % (major, minor, revision))
        self.assertEqual(self.msi.name, "Tessaron-%s.msi" % version)
        cases = [("2.0.0.10", "2.0.10"), ("2.1.0.65535", "2.1.65535"), ("2.0.1.10", None), ("2.0.0.65536", None)]
        for numbers, expected in cases:
            with self.subTest(numbers):
                if expected:
                    self.assertEqual(makemsi.product_version(numbers), expected)
                else:
                    self.assertRaises(RuntimeError, makemsi.product_version, numbers)

    def test_programs_carry_their_file_versions(self):
        versions = {long_name(row["FileName"]): row["Version"] for row in table(self.msi, "File")}
        for path in self.tree.rglob("*"):
            if path.suffix.lower() in (".exe", ".dll"):
                self.assertEqual(versions[path.name], makesetup.version_block(path)[0], path.name)
            elif path.is_file():
                self.assertEqual(versions[path.name], "", path.name)

    def test_same_tree_same_bytes_and_components_outlive_their_contents(self):
        # The same programs copied another day, as the next make dist copies them.
        copied = dist.build(self.tmp / "b")
        for path in copied.rglob("*"):
            os.utime(path, (1e9, 1e9))
        again = makemsi.build(self.tmp / "b", copied)
        self.assertEqual(again.read_bytes(), self.msi.read_bytes())
        # Another release's bytes: the same components, a package of its own.
        changed = dist.build(self.tmp / "c")
        with open(changed / "repository" / "conf" / "wrapper.conf", "ab") as conf:
            conf.write(b"# edited\n")
        other = makemsi.build(self.tmp / "c", changed)
        self.assertEqual(table(other, "Component"), table(self.msi, "Component"))
        self.assertNotEqual(summary_package_code(other), summary_package_code(self.msi))


class ShortcutList(unittest.TestCase):
    """The package's shortcuts come from the list read as the maker reads it."""

    def test_fields_after_the_last_bar(self):
        cases = [("a|b", None),
                 ("a|b|1", ("", "1", "", "", -1, 7)),
                 ("a|b|c|1", ("c", "1", "", "", -1, 7)),
                 ("a|b|c|0|0|-x", ("c", "0", "0", "", -1, 7)),
                 ("a|b|c|0|0|-x|5", ("c", "0", "0", "-x", -1, 7)),
                 ("a|b|c|0|0|-x|5|", ("c", "0", "0", "-x", 5, 7)),
                 ("a|b|c|0|0|-x|5|1", ("c", "0", "0", "-x", 5, 1)),
                 ("a|b|c| 1|0||01|1|x", ("c", " 1", "0", "", 1, 1)),
                 ("|b|c", None)]
        for line, expected in cases:
            with self.subTest(line):
                e = shortcutlist.split_entry(line)
                self.assertEqual(e and (e["subfolder"], e["desktop"], e["bin"], e["arguments"], e["icon"], e["show"]),
                                 expected)

    def test_what_the_maker_makes_of_a_list(self):
        conf = (b"p.exe|Before.lnk|\r\n[SHORTCUT] anything\r\n# p.exe|Comment.lnk|\r\n"
                b"p.exe|P.lnk|Tools|1|1||3|1\r\nmissing.exe|Missing.lnk||1\r\ncmd.exe|Cmd.lnk||1|1|/k|5|\r\n"
                b"p.exe|Again.lnk|\r\np.exe|AGAIN.lnk||0|0|-x\r\n"
                b"[URL]\r\nhttp://h/|Site.url||1|1|ignored|x|1\r\n" + b"[SHORTCUT]" + b"x" * 1013 + b"p.exe|Cut.lnk|\n")
        made = shortcutlist.shortcuts(conf, b"wrapper.ntservice.name=SRV\n", ["P.EXE"])
        self.assertEqual([(s.place, s.subfolder, s.name, s.target, s.arguments, s.icon, s.show) for s in made], [
            ("menu", "Tools", "P.lnk", "p.exe", "", 3, 1),
            ("desktop", "", "P.lnk", "p.exe", "", 3, 1),
            ("bin", "", "P.lnk", "p.exe", "", 3, 1),
            ("menu", "", "Cmd.lnk", "cmd.exe", "/k", 5, 7),
            ("menu", "", "AGAIN.lnk", "p.exe", "", -1, 7),
            ("menu", "", "Site.url", "http://h/", "", -1, None),
            ("desktop", "", "Site.url", "http://h/", "", -1, None),
            ("bin", "", "Site.url", "http://h/", "", -1, None),
            ("menu", "", "Cut.lnk", "p.exe", "", -1, 7),
            ("menu", "", "SRV.lnk", shortcutlist.HOME, None, None, 1)])
        for bad in (b"[URL]\nhttp://h/|Site.lnk|\n", b"[SHORTCUT]\np.exe|..\\Out.lnk|\n",
                    b"[SHORTCUT]\np.exe|P.lnk|a\\b|\n"):
            with self.subTest(bad):
                self.assertRaises(RuntimeError, shortcutlist.shortcuts, bad, b"wrapper.ntservice.name=SRV\n",
                                  ["p.exe"])


def summary_package_code(msi):
    text = subprocess.run(["msiinfo", "suminfo", str(msi)], check=True, capture_output=True, text=True).stdout
    return re.search(r"Revision number \(UUID\): (\{[0-9A-F-]+\})", text).group(1)


if __name__ == "__main__":
    unittest.main()
