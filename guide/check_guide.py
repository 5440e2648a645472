#!/usr/bin/env python3
"""Checks the built guide: check_guide.py GUIDE_FOLDER. Every link and image of every page must
resolve to a file of the guide (and a link's #anchor to an id of its page). Addresses with a
scheme (https:, mailto:) are not followed. Exit 1 with one line per broken reference."""
import html.parser
import pathlib
import sys
import urllib.parse


class References(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.refs, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        for name in ("href", "src"):
            if attrs.get(name) is not None:
                self.refs.append(attrs[name])


def parse(page: pathlib.Path) -> References:
    parser = References()
    parser.feed(page.read_text(encoding="utf-8"))
    return parser


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    pages = {page.name: parse(page) for page in folder.glob("*.html")}
    if "index.html" not in pages:
        print(f"{folder}: no index.html")
        return 1
    problems = []
    for name, refs in sorted(pages.items()):
        for ref in refs.refs:
            parts = urllib.parse.urlsplit(ref)
            if parts.scheme or parts.netloc:
                continue
            target = urllib.parse.unquote(parts.path) or name
            if not (folder / target).is_file():
                problems.append(f"{name}: {ref}: no such file")
            elif parts.fragment:
                if target not in pages or parts.fragment not in pages[target].ids:
                    problems.append(f"{name}: {ref}: no such anchor")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
