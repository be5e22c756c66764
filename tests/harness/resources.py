"""The tests' one reader of a built program's resources, for what the
resource compiler's own decompiler (windres -O rc, as tests/build reads the
version blocks and manifests) does not give as bytes: the icon images and
the version block's fixed part, where they lie in the file."""
import struct

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
# What a version block's fixed part, VS_FIXEDFILEINFO, starts with.
FIXED_VERSION_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def resources(data):
    """{type: {id: {language: (offset, size)}}} of a PE file's bytes: where
    each resource lies in the file."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
    table = pe + 24 + optional
    for i in range(sections):
        name, _, rva, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return {}

    def directory(offset):
        named, ids = struct.unpack_from("<HH", data, raw + offset + 12)
        for k in range(named + ids):
            yield struct.unpack_from("<II", data, raw + offset + 16 + 8 * k)

    def leaf(offset):
        at, size = struct.unpack_from("<II", data, raw + offset)
        return raw + at - rva, size

    out = {}
    for kind, t in directory(0):
        for rid, r in directory(t & 0x7FFFFFFF):
            for lang, l in directory(r & 0x7FFFFFFF):
                out.setdefault(kind, {}).setdefault(rid, {})[lang] = leaf(l)
    return out


def resource_bytes(data):
    """{type: {id: {language: bytes}}} of a PE file's bytes."""
    return {kind: {rid: {lang: data[at:at + size] for lang, (at, size) in langs.items()}
                   for rid, langs in ids.items()}
            for kind, ids in resources(data).items()}


def fixed_file_version_at(data):
    """The file offset of the version block's dwFileVersionMS (then LS)."""
    [(at, size)] = [place for langs in resources(data)[RT_VERSION].values() for place in langs.values()]
    return data.index(FIXED_VERSION_SIGNATURE, at, at + size) + 8
