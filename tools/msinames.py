"""Names and keys of the MSI's tables, shared by tools/makemsi.py and the
modules it is made of: GUIDs that never change, readable table keys, the
Filename column's short and long names, Formatted text and msibuild's
table files."""
import hashlib
import re
import uuid

# Fixed for ever: every GUID of the package comes from it.
NAMESPACE = uuid.UUID("6f4b1f0e-4c1a-5d3e-9b7a-2f1e8d0c7a51")

# The machine's Tessaron key (the 32-bit view, where a 32-bit package writes
# and the agent and the setup read): the installation's folder, read back
# into INSTALLDIR, and the server's address, read back into SERVERURL.
FOLDER_KEY, FOLDER_VALUE = r"Software\Tessaron", "MsiInstallDir"
URL_PROPERTY, URL_VALUE = "SERVERURL", "ServerUrl"

MSIDB_SET_PROPERTY = 51  # a custom action that sets a property


def guid(kind, name):
    return "{%s}" % str(uuid.uuid5(NAMESPACE, "%s:%s" % (kind, name))).upper()


def identifier(kind, rel):
    """A table key for a file or folder: readable, unique by its hash, at
    most 72 characters as MSI wants."""
    readable = re.sub(r"[^A-Za-z0-9_.]", "_", rel)[-40:]
    return "%s_%s_%s" % (kind, hashlib.sha1(rel.lower().encode()).hexdigest()[:12], readable)


def folder_id(rel):
    """The Directory key of a folder of the tree ("." is the installation's)."""
    return "INSTALLDIR" if rel == "." else identifier("d", rel)


def file_id(rel):
    return identifier("f", rel)


def component_id(rel):
    return identifier("c", rel)


# A name that Windows Installer may take as the short one as it is.
_SHORT_NAME = re.compile(r"[A-Za-z0-9_^$~!#%&'(){}@`-]{1,8}(\.[A-Za-z0-9_^$~!#%&'(){}@`-]{1,3})?")


def filenames(names):
    """The Filename column's text of each long name of one folder: the name
    itself when it is a valid 8.3 name, else "SHORT~N.EXT|long name", as the
    column wants a short name beside every long one (for volumes and
    machines without long names)."""
    taken = {name.lower() for name in names if _SHORT_NAME.fullmatch(name)}
    out = {}
    for name in names:
        if _SHORT_NAME.fullmatch(name):
            out[name] = name
            continue
        stem, _, ext = name.rpartition(".") if "." in name.lstrip(".") else (name, "", "")
        base = re.sub(r"[^A-Za-z0-9]", "", stem).upper() or "F"
        ext = re.sub(r"[^A-Za-z0-9]", "", ext).upper()[:3]
        n = 1
        while True:
            tail = "~%d" % n
            short = base[:8 - len(tail)] + tail + ("." + ext if ext else "")
            if short.lower() not in taken:
                break
            n += 1
        taken.add(short.lower())
        out[name] = "%s|%s" % (short, name)
    return out


def formatted(text):
    """text, as a Formatted column shows it: brackets and braces literal."""
    return re.sub(r"[\[\]{}]", lambda m: "[\\%s]" % m.group(0), text)


def sql_text(text):
    """text as a string in msibuild's SQL."""
    return "'%s'" % text.replace("'", "''")


def idt(columns, types, table, rows):
    """A table in msibuild's import format (tab-separated, a row a line)."""
    lines = ["\t".join(columns), "\t".join(types), "%s\t%s" % (table, columns[0])]
    for row in rows:
        if any("\t" in str(value) or "\n" in str(value) for value in row):
            raise RuntimeError("no tab or line feed may stand in a %s row: %r" % (table, row))
        lines.append("\t".join("" if value is None else str(value) for value in row))
    return "\r\n".join(lines) + "\r\n"
