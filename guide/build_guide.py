#!/usr/bin/env python3
"""Turns the guide's Markdown pages into HTML pages: build_guide.py PAGES_FOLDER OUT_FOLDER.

Each page gets the same frame (title, a link back to the contents, the style sheet). The
Markdown is read by cmark-gfm with tables; raw HTML in a page is kept (the pages use it for
anchors that help links point at)."""
import html
import pathlib
import shutil
import subprocess
import sys

FRAME = """<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title} — タビモ家計簿 使い方ガイド</title>
<link rel="stylesheet" href="style.css">
</head>
<body>
<nav><a href="index.html">目次</a></nav>
<main>
{body}
</main>
</body>
</html>
"""


def title_of(markdown: str) -> str:
    for line in markdown.splitlines():
        if line.startswith("# "):
            return line[2:].strip()
    return "タビモ家計簿"


def main() -> int:
    pages, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for page in sorted(pages.glob("*.md")):
        text = page.read_text(encoding="utf-8")
        body = subprocess.run(["cmark-gfm", "--unsafe", "-e", "table"], input=text, text=True,
                              capture_output=True, check=True).stdout
        target = out / (page.stem + ".html")
        target.write_text(FRAME.format(title=html.escape(title_of(text)), body=body), encoding="utf-8")
    shutil.copyfile(pages.parent / "style.css", out / "style.css")
    return 0


if __name__ == "__main__":
    sys.exit(main())
