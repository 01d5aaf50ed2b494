#!/usr/bin/env python3
"""Runs every example README.md and the manual pages give, on the shipped
files, with the built programs first on PATH:
    run_examples.py BIN_DIR SOURCE_DIR MAN_PAGE_DIR
README's examples are the lines "$ COMMAND" of its code blocks; a code line
that starts with a program's name without "$ " must be a synopsis (it names
placeholders such as INPUT or FILE, or brackets its choices). A manual page's examples are the
no-fill blocks of its EXAMPLES section, each run as one script, with the
installed samples' folder read as the source tree's samples/."""
import gzip
import os
import re
import subprocess
import sys
import tempfile

SAMPLES_INSTALLED = "/usr/share/lumivex/samples"
PROGRAMS = ("lumivex-cli", "lumivex")
failures = []


def readme_examples(text):
    examples, in_fence = [], False
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            in_fence = not in_fence
            continue
        if not (in_fence or line.startswith("    ")):
            continue
        code = line.strip()
        if code.startswith("$ "):
            examples.append(("README.md:%d" % number, code[2:]))
        elif code.split(" ")[0] in PROGRAMS and not re.search(r"[\[(|]|\b[A-Z]{2,}\b", code):
            failures.append("README.md:%d: an example not marked \"$ \": %s" % (number, code))
    return examples


def man_examples(name, page):
    text = page.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")
    section = re.search(r"^\.SH EXAMPLES\n(.*?)(?=^\.SH )", text, re.S | re.M)
    if not section:
        failures.append("%s: no EXAMPLES section" % name)
        return []
    blocks = re.findall(r"^\.nf\n(.*?)^\.fi$", section.group(1), re.S | re.M)
    if not blocks:
        failures.append("%s: EXAMPLES has no commands" % name)
    return [("%s EXAMPLES %d" % (name, i + 1), b) for i, b in enumerate(blocks)]


def outputs(script):
    """The files a script says it writes with -o (face sets and - left out)."""
    if "--to faces" in script:
        return []
    return [name for name in re.findall(r"(?:^|\s)-o\s+(\S+)", script) if name != "-"]


def run(where, script, work, env):
    programs = set(re.findall(r"(?:^|[\s;|&(])(lumivex(?:-cli)?)(?=\s)", script))
    absent = [p for p in sorted(programs) if not os.path.exists(os.path.join(env["LUMIVEX_BIN"], p))]
    if absent:
        print("skipped: %s needs %s, which this build has not" % (where, ", ".join(absent)))
        return
    result = subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=work, env=env,
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        failures.append("%s: exit %d: %s\n%s" % (where, result.returncode, script, result.stderr.strip()))
        return
    for name in outputs(script):
        path = os.path.join(work, name)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            failures.append("%s: %s was not written: %s" % (where, name, script))
    print("ok  %s: %s" % (where, " ".join(script.split())))


def main():
    bin_dir, source, man_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), LUMIVEX_BIN=bin_dir)
    env.pop("DISPLAY", None)
    examples = []
    with open(os.path.join(source, "README.md")) as f:
        examples += readme_examples(f.read())
    with open(os.path.join(source, "packaging", "lumivex.1")) as f:
        examples += man_examples("lumivex.1", f.read())
    built_page = os.path.join(man_dir, "lumivex-cli.1.gz")
    if os.path.exists(built_page):
        with gzip.open(built_page, "rt") as f:
            examples += man_examples("lumivex-cli.1", f.read())
    else:
        print("skipped: lumivex-cli.1 was not built (no python3 or gzip), its examples not run")
    with tempfile.TemporaryDirectory() as work:
        # The examples name the shipped files as README's reader sees them,
        # from the top of the source tree.
        for shipped in ("samples", "docs"):
            os.symlink(os.path.join(source, shipped), os.path.join(work, shipped))
        for where, script in examples:
            run(where, script.replace(SAMPLES_INSTALLED, os.path.join(source, "samples")), work, env)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
