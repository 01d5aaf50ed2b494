#!/usr/bin/env python3
"""Fails when a source folder reaches one above it.

The layers, lowest first: platform < image < render < resources, app, tools.
A folder may include and link its own layer and the layers below; the top
folders (resources, app, tools) do not reach into one another, except that
app and tools may use the program's resources. A platform back-end
(platform/NAME/) may include the platform interface (platform/*.h) and its
own folder, nothing else. A folder's private header (PRIVATE) is included
only from its own folder.

Reads every #include "..." of the source folders and every
target_link_libraries of their CMakeLists.txt files; prints each breach as
FILE:LINE and exits 1, or exits 0 when there is none.

    check-layers.py [ROOT]
"""
import os
import re
import sys

RANK = {"platform": 0, "image": 1, "render": 2, "resources": 3, "app": 4, "tools": 4}
# What each top folder may use beside the layers below it.
ALSO = {"app": {"resources"}, "tools": {"resources"}}
# The libraries each folder builds.
LIBRARY_FOLDER = {
    "lumivex_platform": "platform",
    "lumivex_desktop": "platform",
    "lumivex_image": "image",
    "lumivex_render": "render",
    "lumivex_resources": "resources",
    "lumivex_app_logic": "app",
}
# Headers that give write access to a folder's own state: its sources only.
PRIVATE = {"render/render_state.h"}
SOURCE = (".c", ".cpp", ".h", ".cc", ".hpp", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LINK = re.compile(r"target_link_libraries\s*\(\s*([^\s)]+)([^)]*)\)", re.S)


def allowed(source_folder, target_folder):
    if target_folder == source_folder:
        return True
    if target_folder in ALSO.get(source_folder, ()):
        return True
    if RANK[target_folder] >= RANK[source_folder]:
        return False
    return True


def check_include(root, path, line_no, included, problems):
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    parts = rel.split("/")
    folder = parts[0]
    target = included.split("/")
    if target[0] not in RANK:
        return  # a header of a library outside the tree, or a test helper
    if folder == "platform" and len(parts) > 2:
        backend = parts[1]
        inside = target[0] == "platform" and (len(target) == 2 or target[1] == backend)
        if not inside:
            problems.append(f"{rel}:{line_no}: the {backend} back-end includes {included}, outside its folder and the platform interface")
        return
    if folder == "platform" and len(target) > 2:
        problems.append(f"{rel}:{line_no}: the platform interface includes the back-end header {included}")
        return
    if not allowed(folder, target[0]):
        problems.append(f"{rel}:{line_no}: {folder}/ includes {included}, from a layer it may not reach")
    elif included in PRIVATE and folder != target[0]:
        problems.append(f"{rel}:{line_no}: {folder}/ includes {included}, which only {target[0]}/ may include")


def check_links(root, path, problems):
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    text = open(path, encoding="utf-8").read()
    for match in LINK.finditer(text):
        line_no = text.count("\n", 0, match.start()) + 1
        # A library is judged by the folder it stands for, wherever it is linked.
        folder = LIBRARY_FOLDER.get(match.group(1), rel.split("/")[0])
        if folder not in RANK:
            continue
        for library in match.group(2).split():
            target = LIBRARY_FOLDER.get(library)
            if target and not allowed(folder, target):
                problems.append(f"{rel}:{line_no}: {match.group(1)} links {library} ({target}/), a layer {folder}/ may not reach")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    check_links(root, os.path.join(root, "CMakeLists.txt"), problems)
    for folder in RANK:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                path = os.path.join(directory, name)
                if name == "CMakeLists.txt":
                    check_links(root, path, problems)
                elif name.endswith(SOURCE):
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for line_no, line in enumerate(f, 1):
                            m = INCLUDE.match(line)
                            if m:
                                check_include(root, path, line_no, m.group(1), problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} reach(es) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
