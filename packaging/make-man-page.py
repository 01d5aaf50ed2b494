#!/usr/bin/env python3
"""Writes lumivex-cli's manual page from its own --help texts, so the page and
the program never disagree:  make-man-page.py LUMIVEX_CLI VERSION OUTPUT"""
import subprocess
import sys


def help_text(program, *args):
    return subprocess.run([program, *args, "--help"], capture_output=True, text=True, check=True).stdout


def roff(text):
    """Text as roff shows it: backslashes and hyphens escaped, no line read as a request."""
    out = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line if line.strip() else ".sp")
    return "\n".join(out)


def main():
    program, version, output = sys.argv[1:4]
    overview = help_text(program)
    summary, _, rest = overview.partition("\n")
    usage, _, commands = rest.strip("\n").partition("\n\n")
    page = [
        '.TH LUMIVEX\\-CLI 1 "" "Lumivex %s" "User Commands"' % version,
        ".SH NAME",
        "lumivex\\-cli \\- %s" % roff(summary.replace("lumivex-cli ", "", 1).rstrip(".")),
        ".SH SYNOPSIS", ".nf",
        roff("\n".join(line.strip() for line in usage.replace("usage: ", "", 1).split("\n"))), ".fi",
        ".SH DESCRIPTION", ".nf", roff(commands), ".fi",
        ".SH GENERATE", ".nf", roff(help_text(program, "generate")), ".fi",
        ".SH DECODE", ".nf", roff(help_text(program, "decode")), ".fi",
        ".SH SEE ALSO", "lumivex(1)",
    ]
    with open(output, "w") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
