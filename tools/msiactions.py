"""What the MSI does besides writing its files: where the server's address
comes from, when it refuses to run, how a release replaces the one before,
and the closing of running agents by our custom-action library."""
import os
import shutil
from pathlib import Path
from xml.sax.saxutils import quoteattr

from msinames import MSIDB_SET_PROPERTY, URL_PROPERTY, idt, sql_text

MSIDB_ERROR_ACTION = 19
# GIVEN_URL keeps the command line's address through AppSearch, which would
# overwrite it with the machine's.
GIVEN_URL = "GIVENSERVERURL"

# Why a package refuses to run, each an error action (type 19) whose name
# and action text say why in the log (Wine's msiexec logs those, not the
# message), ending the install with 1603. A removal is never refused.
NOT_REMOVAL = 'NOT (REMOVE ~= "ALL")'
OLDER_FOUND, NEWER_FOUND, SETUP_FOUND = "OLDERTESSARON", "NEWERTESSARON", "TESSARONSETUP"
REFUSALS = [
    ("RefuseServerUrl", NOT_REMOVAL + ' AND NOT (%s ~<< "http://" OR %s ~<< "https://")' % (URL_PROPERTY, URL_PROPERTY),
     "SERVERURL must be an http:// or https:// address, not [SERVERURL]."),
    ("RefuseDowngrade", NEWER_FOUND + " AND " + NOT_REMOVAL,
     "A newer version of [ProductName] is installed: remove it first to install this one."),
    ("RefuseSetupInstallation", SETUP_FOUND + " AND " + NOT_REMOVAL,
     "[ProductName] is installed by Tessaron-Setup.exe in [%s]: remove it first (Apps and features, or its "
     "Uninstall.exe /S); its wrapper.conf and shortcut.conf stay and are kept when this package installs there."
     % SETUP_FOUND),
]
# The setup's own uninstall entry, which tells its installation.
SETUP_UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaron"

# Every release of the product replaces the one before, after the new one is
# in place (RemoveExistingProducts after InstallFinalize), so that the older
# package's removal finds its files the newer one's, kept by their shared
# component codes, and takes none of them, edited configuration included.
MSIDB_UPGRADE_MIGRATE_FEATURES, MSIDB_UPGRADE_ONLY_DETECT, MSIDB_UPGRADE_MAX_INCLUSIVE = 1, 2, 512
# Newer is up to a version no release reaches: Wine's msiexec takes a
# missing maximum for 0, and compares by a signed difference, which a major
# number above 127 overflows.
HIGHEST_VERSION = "127.255.65535"

# The agents closed before the files change: every logged-on user runs the
# installation's bin\TessaronAgent.exe, which Windows Installer could then
# neither replace nor remove. The custom action CloseAgents of our library
# (msica/, built into KX_BIN_DIR), carried in the Binary table and installed
# nowhere, does what the setup does (installer/agent.nsh). Deferred and as
# SYSTEM (1 + 1024 + 2048), which may set the close event and end any
# user's agent, its result ignored (64): it never fails the install. A
# deferred action reads only CustomActionData, the property of its own
# name, set to the folder by a type-51 action just before. Sequence numbers
# of their own (wixl misplaces After=): after InstallInitialize (1500),
# before RemoveFiles (3500) and InstallFiles (4000), with no condition, as
# an install, a repair, an upgrade and a removal all change files.
BIN = Path(os.environ.get("KX_BIN_DIR", Path(__file__).resolve().parent.parent / "build" / "bin"))
CLOSE_LIBRARY, CLOSE_BINARY = "TessaronMsi.dll", "TessaronMsi"
CLOSE_ACTION, CLOSE_TYPE = "CloseAgents", 3137
CLOSE_DATA_ACTION = "SetCloseAgents"
CLOSE_SEQUENCE = 1510  # the data's action; the action itself comes 10 later


def secure_properties():
    """The public properties this module's actions read on the server side."""
    return [OLDER_FOUND, NEWER_FOUND]


def wxs():
    """The .wxs lines of the setup's installation's search and the close action."""
    a = quoteattr
    return ['    <Property Id=%s>' % a(SETUP_FOUND),
            '      <RegistrySearch Id="SetupInstallation" Root="HKLM" Key=%s Name="InstallLocation" Type="raw" />'
            % a(SETUP_UNINSTALL_KEY),
            '    </Property>',
            '    <Binary Id=%s SourceFile=%s />' % (a(CLOSE_BINARY), a(CLOSE_LIBRARY)),
            '    <CustomAction Id=%s Property=%s Value="[INSTALLDIR]" />' % (a(CLOSE_DATA_ACTION), a(CLOSE_ACTION)),
            '    <CustomAction Id=%s BinaryKey=%s DllEntry=%s Execute="deferred" Impersonate="no" Return="ignore" />'
            % (a(CLOSE_ACTION), a(CLOSE_BINARY), a(CLOSE_ACTION)),
            '    <InstallExecuteSequence>',
            '      <Custom Action=%s Sequence="%d" />' % (a(CLOSE_DATA_ACTION), CLOSE_SEQUENCE),
            '      <Custom Action=%s Sequence="%d" />' % (a(CLOSE_ACTION), CLOSE_SEQUENCE + 10),
            '    </InstallExecuteSequence>']


def fixes(upgrade_code, version, base_url):
    """The upgrade rows, the address's and the refusals' actions in both
    sequences (a silent install runs only the second), and the close
    action's types, as SQL for msibuild."""
    sql = ["INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) "
           "VALUES ('%s', '', '%s', %d, '%s')" % (upgrade_code, version, MSIDB_UPGRADE_MIGRATE_FEATURES, OLDER_FOUND),
           "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) "
           "VALUES ('%s', '%s', '%s', %d, '%s')" % (upgrade_code, version, HIGHEST_VERSION,
                                                   MSIDB_UPGRADE_ONLY_DETECT | MSIDB_UPGRADE_MAX_INCLUSIVE, NEWER_FOUND)]
    # The address given on the command line wins over the machine's, which
    # AppSearch reads back, and that one over the agent's default.
    actions = [("FindRelatedProducts", None, 25),
               ("KeepGivenServerUrl", URL_PROPERTY, 40),
               ("TakeGivenServerUrl", GIVEN_URL, 51),
               ("TakeDefaultServerUrl", "NOT " + URL_PROPERTY, 52)]
    actions += [(name, condition, 60 + i) for i, (name, condition, _) in enumerate(REFUSALS)]
    for sequence in ("InstallUISequence", "InstallExecuteSequence"):
        sql += ["INSERT INTO `%s` (`Action`, `Condition`, `Sequence`) VALUES ('%s', %s, %d)"
                % (sequence, name, sql_text(condition), number) if condition else
                "INSERT INTO `%s` (`Action`, `Sequence`) VALUES ('%s', %d)" % (sequence, name, number)
                for name, condition, number in actions]
    sql += ["INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('%s', %d)" % action
            for action in (("MigrateFeatureStates", 1200), ("RemoveExistingProducts", 6700))]
    sql += ["INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('%s', %d, '%s', %s)"
            % (name, MSIDB_SET_PROPERTY, property, sql_text(value))
            for name, property, value in (("KeepGivenServerUrl", GIVEN_URL, "[%s]" % URL_PROPERTY),
                                          ("TakeGivenServerUrl", URL_PROPERTY, "[%s]" % GIVEN_URL),
                                          ("TakeDefaultServerUrl", URL_PROPERTY, base_url))]
    sql += ["INSERT INTO `CustomAction` (`Action`, `Type`, `Target`) VALUES ('%s', %d, %s)"
            % (name, MSIDB_ERROR_ACTION, sql_text(message)) for name, _, message in REFUSALS]
    # wixl's no-impersonate off the immediate action (2099 to 51), and the
    # deferred one's type written out rather than left to wixl.
    sql += ["UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = '%s'" % (MSIDB_SET_PROPERTY, CLOSE_DATA_ACTION),
            "UPDATE `CustomAction` SET `Type` = %d WHERE `Action` = '%s'" % (CLOSE_TYPE, CLOSE_ACTION)]
    return sql


def tables():
    """The refusals' action texts, for msibuild's import."""
    return {"ActionText": idt(["Action", "Description", "Template"], ["s72", "L0", "L0"], "ActionText",
                              [(name, message, None) for name, _, message in REFUSALS])}


def close_library(folder, signer):
    """The library beside the .wxs in folder, signed by signer when given."""
    library = Path(folder) / CLOSE_LIBRARY
    shutil.copyfile(BIN / CLOSE_LIBRARY, library)
    if signer:
        signer.sign(library)
