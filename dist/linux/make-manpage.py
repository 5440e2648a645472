#!/usr/bin/env python3
"""Writes the manual page of tavimo-cli from its --help text, so the page lists the commands
the tool really has.

    make-manpage.py TAVIMO_CLI OUT.1
"""

import re
import subprocess
import sys


def roff(text):
    """Text for a roff line: backslashes and hyphens escaped, no control character at the start."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def parse(help_text):
    """(version, [(usage, what)...], closing paragraph) from the --help text."""
    lines = help_text.splitlines()
    version = re.match(r"tavimo-cli (\S+)", lines[0]).group(1)
    commands, closing = [], []
    section = None
    for line in lines[1:]:
        if line == "commands:":
            section = "commands"
        elif section == "commands" and line.startswith("  "):
            # The usage and its description are parted by two or more blanks or, on a long
            # usage, by the blank after its last bracket or argument.
            body = line.strip()
            parts = re.split(r"\s{2,}", body, maxsplit=1)
            if len(parts) == 1:
                m = re.match(r"(.*?[\]A-Z0-9.])\s+([a-z].*)$", body)
                parts = [m.group(1), m.group(2)] if m else [body, ""]
            commands.append((parts[0], parts[1]))
        elif section == "commands" and not line.strip():
            section = "closing"
        elif section == "closing":
            closing.append(line.strip())
    return version, commands, " ".join(closing)


def page(version, commands, closing):
    out = [
        '.TH TAVIMO\\-CLI 1 "" "tavimo-cli %s" "Tavimo"' % roff(version),
        ".nh",
        ".ad l",
        ".SH NAME",
        "tavimo\\-cli \\- inspect and change Tavimo household books",
        ".SH SYNOPSIS",
        ".B tavimo\\-cli",
        ".I COMMAND",
        "[\\fIARGS\\fR]",
        ".br",
        ".B tavimo\\-cli",
        "[\\fICOMMAND\\fR]",
        ".B \\-\\-help",
        ".SH DESCRIPTION",
        ".B tavimo\\-cli",
        "opens, inspects and changes the book files (\\fI.tdb\\fR) of the Tavimo household",
        "account book without the desktop program, for scripting, support and checks.",
        "Each command takes \\fB\\-\\-help\\fR and prints its own usage.",
        ".SH COMMANDS",
    ]
    for usage, what in commands:
        out += [".TP", ".B " + roff(usage), roff(what) if what else ".br"]
    out += [
        ".SH NOTES",
        roff(closing),
        ".PP",
        "A command that looks at a book shares it with other readers: while the desktop program",
        "or another command holds the book for writing, the book is read as of the writer's last",
        "commit. A question that an operation asks is answered with \\fB\\-\\-yes\\fR or",
        "\\fB\\-\\-no\\fR; without either the command refuses and prints the question.",
        ".SH EXIT STATUS",
        ".TP",
        ".B 0",
        "success",
        ".TP",
        ".B 1",
        "refused or failed (the message is on standard error)",
        ".TP",
        ".B 2",
        "usage error",
        ".SH FILES",
        ".TP",
        ".I ~/Documents/Tavimo",
        "the data folder (the documents folder of the user's XDG user directories), where books",
        "and the goods\\-name file live",
        ".TP",
        ".I /usr/share/tavimo",
        "the master goods file that a new goods\\-name file is copied from",
        ".SH SEE ALSO",
        ".BR tavimo (1)",
        "is the desktop program.",
    ]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    help_text = subprocess.run([sys.argv[1], "--help"], capture_output=True, text=True).stdout
    version, commands, closing = parse(help_text)
    if not commands:
        sys.exit("make-manpage.py: no commands in the help text of " + sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(page(version, commands, closing))


if __name__ == "__main__":
    main()
