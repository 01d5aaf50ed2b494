#!/usr/bin/env python3
"""Writes lumivex-cli's manual page from its own --help texts, so the page and
the program never disagree, with the examples of EXAMPLES_FILE (which the
tests run):  make-man-page.py LUMIVEX_CLI VERSION EXAMPLES_FILE OUTPUT"""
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


def examples(path):
    """The examples file's blocks (a line saying what, then its commands) as roff."""
    out = []
    with open(path) as f:
        blocks = [b for b in f.read().split("\n\n") if b.strip() and not b.lstrip().startswith("#")]
    for block in blocks:
        what, *commands = block.strip("\n").split("\n")
        out += [".PP", roff(what), ".RS 4", ".nf", roff("\n".join(commands)), ".fi", ".RE"]
    return out


EXIT_STATUS = [
    ".TP", "0", "The output was written.",
    ".TP", "1", "A file could not be read or written, or the generation failed; the message names the file and the cause.",
    ".TP", "2", "Wrong arguments: an unknown option, a missing or unusable value, or an output that would "
    "overwrite one of the inputs. Nothing is written.",
]


def main():
    program, version, examples_file, output = sys.argv[1:5]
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
        ".SH EXIT STATUS", *EXIT_STATUS,
        ".SH EXAMPLES", *examples(examples_file),
        ".SH FILES",
        ".TP", "/usr/share/lumivex/samples",
        roff("The sample faces sky_FR ... sky_BT, as TGA and PPM: each face has its own colour and name and "
             "arrows naming its neighbours, so a sphere map shows where every face went."),
        ".SH SEE ALSO", "lumivex(1)",
    ]
    with open(output, "w") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
