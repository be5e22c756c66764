"""Every link of the Markdown pages (the top folder's and docs/) leads
somewhere: a relative link to a file or folder of the tree, and an #anchor to
a heading of its Markdown page as GitHub names it. A page moved or a heading
reworded without its links shows here. Links to other sites are not followed."""
import re
import tempfile
import unittest
from pathlib import Path
from urllib.parse import unquote

ROOT = Path(__file__).resolve().parent.parent.parent

FENCE = re.compile(r"^ {0,3}(```|~~~)")
HEADING = re.compile(r"^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
INLINE_LINK = re.compile(r"\[((?:[^\]\\]|\\.)*)\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+\"[^\"]*\")?\s*\)")
LINK_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
OTHER_SITE = re.compile(r"^[a-z][a-z0-9+.-]*:", re.I)


def pages(top):
    return sorted(top.glob("*.md")) + sorted((top / "docs").rglob("*.md"))


def prose_lines(text):
    """The lines outside fenced code blocks."""
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield line


def anchor(heading):
    """The anchor GitHub gives a heading: its text as shown (no code marks,
    emphasis stars or link targets), in lower case, without punctuation, each
    space a hyphen."""
    text = INLINE_LINK.sub(lambda m: m.group(1), heading)
    text = CODE_SPAN.sub(lambda m: m.group(2).strip(), text).replace("*", "")
    return re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")


def anchors(text):
    """Every heading's anchor; a repeated one gets -1, -2, ... as on GitHub."""
    found = set()
    for line in prose_lines(text):
        heading = HEADING.match(line)
        if heading:
            name = base = anchor(heading.group(1))
            count = 0
            while name in found:
                count += 1
                name = "%s-%d" % (base, count)
            found.add(name)
    return found


def targets(text):
    """The link targets, paragraph by paragraph: a link's text and a code span
    may go on over a line's end."""
    for paragraph in re.split(r"\n[ \t]*\n", "\n".join(prose_lines(text))):
        for line in paragraph.splitlines():
            definition = LINK_DEFINITION.match(line)
            if definition:
                yield definition.group(1).strip("<>")
        for link in INLINE_LINK.finditer(CODE_SPAN.sub("", paragraph)):
            yield link.group(2).strip("<>")


def broken(top):
    """["page: target"] of the links under top that lead nowhere."""
    top = top.resolve()
    found = []
    for page in pages(top):
        for target in targets(page.read_text(encoding="utf-8")):
            if OTHER_SITE.match(target):
                continue
            path, _, fragment = target.partition("#")
            place = (page.parent / unquote(path)).resolve() if path else page
            if not place.exists() or (place != top and top not in place.parents):
                ok = False
            elif fragment and place.suffix == ".md":
                ok = unquote(fragment) in anchors(place.read_text(encoding="utf-8"))
            else:
                ok = True
            if not ok:
                found.append("%s: %s" % (page.relative_to(top).as_posix(), target))
    return found


class Links(unittest.TestCase):
    def test_every_link_of_the_pages_leads_somewhere(self):
        self.assertTrue(pages(ROOT))
        self.assertEqual(broken(ROOT), [])

    def test_anchors_are_githubs(self):
        cases = [
            ("The server's address", "the-servers-address"),
            ("Shortcuts, the logon entry and Apps and features", "shortcuts-the-logon-entry-and-apps-and-features"),
            ("`make demo` and `make test`", "make-demo-and-make-test"),
            ("[The launcher](launcher.md) and *its* log", "the-launcher-and-its-log"),
            ("Entrée ignorée", "entrée-ignorée"),
            ("Tessaron 2.0: exit codes", "tessaron-20-exit-codes"),
            ("A  B", "a--b"),
            ("With the MSI ##", "with-the-msi"),
        ]
        for heading, expected in cases:
            with self.subTest(heading):
                self.assertEqual(anchors("## " + heading + "\n"), {expected})
        self.assertEqual(anchors("# Exit codes\n## Exit codes\n    # not a heading\n```\n# nor this\n```\n### Exit codes\n"),
                         {"exit-codes", "exit-codes-1", "exit-codes-2"})

    def test_a_link_to_nothing_is_found(self):
        with tempfile.TemporaryDirectory() as tmp:
            top = Path(tmp) / "tree"
            (top / "docs").mkdir(parents=True)
            (top / "tools").mkdir()
            (Path(tmp) / "outside.md").touch()
            (top / "README.md").write_text(
                "# Top\n\n[a page](docs/a.md#its-section) [a folder](tools/) [a site](https://example.com/x.md)\n"
                "[here](#top) `[code](nowhere.md)` [gone](docs/gone.md) `[code over a\n"
                "line](nowhere.md)` [a link over a\nline](docs/a.md#lost)\n\n[defined]: docs/a.md#no-section\n")
            (top / "docs" / "a.md").write_text(
                "# A\n\n## Its section\n\n[back](../README.md#top) [up](../../outside.md) [lost](#its-sections)\n"
                "```\n[in a fence](nowhere.md)\n```\n")
            self.assertEqual(broken(top), ["README.md: docs/gone.md", "README.md: docs/a.md#lost",
                                           "README.md: docs/a.md#no-section",
                                           "docs/a.md: ../../outside.md", "docs/a.md: #its-sections"])

if __name__ == "__main__":
    unittest.main()
