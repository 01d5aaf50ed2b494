"""Whole-process measurements for bench/report.py: generation against the
honest floor, the GL pass, PNG output and Hugin's nona, the conversions to
and from a panorama, peak memory and the bytes a run touches. Every figure
is a ratio of two programs run in the same round, one after the other in a
random order, so that a burst of load from elsewhere falls on both alike;
a table gives the median ratio over the rounds and its spread (the middle
half of the rounds' ratios)."""
import os
import random
import statistics
import subprocess
import time

FACE_TAGS = ["FR", "BK", "LT", "RT", "TP", "BT"]
THREADS = 6  # ours (--threads) and nona (OMP_NUM_THREADS) alike
MIB = 1024 * 1024


def run_timed(argv, env=None):
    """Runs argv and returns (wall seconds, peak resident set in bytes, stderr)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit(f"{argv[0]} failed ({code}): {err}")
    return wall, usage.ru_maxrss * 1024, err


def nona_env():
    env = dict(os.environ)
    env["OMP_NUM_THREADS"] = str(THREADS)
    return env


def interleaved(commands, rounds):
    """Each round runs every command once, in a random order; returns the
    list of (wall, peak, stderr) per command name. A command is an argv or
    a list of argvs run one after another (their times added, peaks the
    largest)."""
    results = {name: [] for name in commands}
    rng = random.Random(12)
    env = nona_env()
    for _ in range(rounds):
        names = list(commands)
        rng.shuffle(names)
        for name in names:
            argvs = commands[name] if isinstance(commands[name][0], list) else [commands[name]]
            runs = [run_timed(argv, env) for argv in argvs]
            results[name].append((sum(r[0] for r in runs), max(r[1] for r in runs), runs[-1][2]))
    return results


def ratio(runs, top, bottom):
    """Median and middle half of top / bottom over the rounds."""
    values = sorted(a[0] / b[0] for a, b in zip(runs[top], runs[bottom]))
    if len(values) >= 4:
        q = statistics.quantiles(values, n=4, method="inclusive")
        low, high = q[0], q[2]
    else:
        low, high = values[0], values[-1]
    return {"median": statistics.median(values), "low": low, "high": high}


def show(r):
    return f'{r["median"]:.2f} ({r["low"]:.2f}-{r["high"]:.2f})'


def median_ms(runs, name):
    return statistics.median(r[0] for r in runs[name]) * 1000


def peak(runs, name):
    return max(r[1] for r in runs[name])


def face_files(data, size, ext="tga"):
    return [os.path.join(data, f"face{size}_{t}.{ext}") for t in FACE_TAGS]


def face_options(faces):
    args = []
    for opt, path in zip(["--front", "--back", "--left", "--right", "--top", "--bottom"], faces):
        args += [opt, path]
    return args


def tiff_copies(cli, data, face, out_dir):
    """TIFF copies of a face set as our loader reads it, for nona."""
    paths = {}
    for tag, tga in zip(FACE_TAGS, face_files(data, face)):
        paths[tag] = tiff_copy(cli, tga, os.path.join(out_dir, f"face{face}_{tag}.tif"))
    return paths


def tiff_copy(cli, picture, tif):
    tif = os.path.abspath(tif)
    if not os.path.exists(tif):
        pam = tif + ".pam"
        subprocess.run([cli, "decode", picture, pam], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["/usr/bin/convert", pam, "-alpha", "off", "-compress", "None", tif], check=True)
        os.remove(pam)
    return tif


POSES = {"FR": "y0 p0", "RT": "y90 p0", "BK": "y180 p0", "LT": "y-90 p0", "TP": "y0 p90", "BT": "y0 p-90"}


def write_pto(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def mirror_ball_pto(faces, size, face, out_dir):
    """The six faces (90 degrees each) laid into an equisolid fisheye of 360
    degrees: a mirror ball, seen un-mirrored. Bilinear (i5)."""
    lines = [f'p f15 w{size} h{size} v360 n"TIFF c:NONE" R0 E0', "m i5"]
    lines += [f'i w{face} h{face} f0 v90 {POSES[t]} r0 n"{faces[t]}"' for t in FACE_TAGS]
    return write_pto(os.path.join(out_dir, f"mirror-{size}-{face}.pto"), lines)


def equirect_pto(faces, width, face, out_dir):
    lines = [f'p f2 w{width} h{width // 2} v360 n"TIFF c:NONE" R0 E0', "m i5"]
    lines += [f'i w{face} h{face} f0 v90 {POSES[t]} r0 n"{faces[t]}"' for t in FACE_TAGS]
    return write_pto(os.path.join(out_dir, f"to-equirect-{width}.pto"), lines)


def face_from_equirect_ptos(pano, width, face, out_dir):
    """Six projects, one face each: the panorama turned so that the face's
    direction is at the centre of a 90-degree rectilinear view."""
    ptos = []
    for tag in FACE_TAGS:
        yaw, pitch = (float(v[1:]) for v in POSES[tag].split())
        lines = [f'p f0 w{face} h{face} v90 n"TIFF c:NONE" R0 E0', "m i5",
                 f'i w{width} h{width // 2} f4 v360 y{-yaw:g} p{-pitch:g} r0 n"{pano}"']
        ptos.append(write_pto(os.path.join(out_dir, f"from-equirect-{tag}.pto"), lines))
    return ptos


# Output sizes from 1024-pixel faces, and face sizes at 4096; rounds for each.
OUTPUT_SIZES = [256, 512, 1024, 2048, 4096, 8192, 16384]
FACE_SIZES = [256, 1024, 2048]


def rounds_for(size, quick):
    if quick:
        return 1
    return 11 if size <= 4096 else 5 if size <= 8192 else 3


def generation(build, data, quick):
    """Every case: ours (classic, BMP), the honest floor, and where they
    apply the same run to PNG, the GL pass and the mirror ball beside nona."""
    cli = os.path.join(build, "bin", "lumivex-cli")
    floor = os.path.join(build, "bin", "lumivex_decode_floor")
    out = lambda name: os.path.join(build, name)
    cases = [(s, 1024) for s in OUTPUT_SIZES] + [(4096, f) for f in FACE_SIZES if f != 1024]
    rows = []
    for size, face in cases:
        faces = face_files(data, face)
        generate = [cli, "generate", *face_options(faces), "--size", f"{size}x{size}", "--threads", str(THREADS)]
        commands = {
            "cpu": generate + ["-o", out("bench-out.bmp")],
            "floor": [floor, str(size), str(size), out("bench-floor.bmp"), *faces],
            "mirror": generate + ["--projection", "mirror-ball", "--unmirrored", "-o", out("bench-mirror.bmp")],
            "nona": ["nona", "-o", out("bench-nona"), "-m", "TIFF",
                     mirror_ball_pto(tiff_copies(cli, data, face, build), size, face, build)],
        }
        if size <= 8192:
            commands["png"] = generate + ["-o", out("bench-out.png")]
        if size <= 4096:  # the GL pass refuses more, as the desktop program does
            commands["gl"] = generate + ["--renderer", "gl", "-o", out("bench-gl.bmp")]
        runs = interleaved(commands, rounds_for(size, quick))
        face_file_bytes = sum(os.path.getsize(f) for f in faces)
        row_bytes = (3 * size + 3) & ~3
        output = 54 + row_bytes * size
        decoded = 6 * 4 * face * face
        row = {
            "size": size, "face": face, "rounds": len(runs["cpu"]),
            "cpu_ms": median_ms(runs, "cpu"), "floor_ms": median_ms(runs, "floor"),
            "cpu_floor": ratio(runs, "cpu", "floor"),
            "nona_mirror": ratio(runs, "nona", "mirror"),
            "mirror_ms": median_ms(runs, "mirror"), "nona_ms": median_ms(runs, "nona"),
            "cpu_peak": peak(runs, "cpu"), "mirror_peak": peak(runs, "mirror"), "nona_peak": peak(runs, "nona"),
            # What a generation holds at its peak, as the program is built
            # today: the six decoded faces, the file bytes of one face, the
            # output file's one buffer.
            "needed": decoded + max(os.path.getsize(f) for f in faces) + output,
            # What it must touch at the least: the face files read, the faces
            # written and read back by the sampler, the output written and
            # read by write().
            "touched": face_file_bytes + 2 * decoded + 2 * output,
        }
        if "png" in runs:
            row["png_cpu"] = ratio(runs, "png", "cpu")
        if "gl" in runs:
            row["gl_cpu"] = ratio(runs, "gl", "cpu")
        rows.append(row)
    return rows


def conversions(build, data, quick):
    """The 4096 x 2048 panorama to six faces and six 1024-pixel faces to a
    panorama, ours beside nona doing the same job on the same threads."""
    cli = os.path.join(build, "bin", "lumivex-cli")
    width, face = 4096, 1024
    pano_tga = os.path.join(data, f"pano{width}.tga")
    pano_tif = tiff_copy(cli, pano_tga, os.path.join(build, f"pano{width}.tif"))
    faces = face_files(data, face)
    out = lambda name: os.path.join(build, name)
    commands = {
        "ours_faces": [cli, "generate", "--equirect", pano_tga, "--to", "faces", "--threads", str(THREADS),
                       "-o", out("bench-cut.bmp")],
        "nona_faces": [["nona", "-o", out(f"bench-nona-cut-{i}"), "-m", "TIFF", pto]
                       for i, pto in enumerate(face_from_equirect_ptos(pano_tif, width, face, build))],
        "ours_pano": [cli, "generate", *face_options(faces), "--to", "equirect", "--size", f"{width}x{width // 2}",
                      "--threads", str(THREADS), "-o", out("bench-pano.bmp")],
        "nona_pano": ["nona", "-o", out("bench-nona-pano"), "-m", "TIFF",
                      equirect_pto(tiff_copies(cli, data, face, build), width, face, build)],
    }
    runs = interleaved(commands, rounds_for(width, quick))
    return [
        {"job": f"{width} x {width // 2} panorama to six {face}-pixel faces", "ours_ms": median_ms(runs, "ours_faces"),
         "nona_ms": median_ms(runs, "nona_faces"), "ratio": ratio(runs, "nona_faces", "ours_faces"),
         "ours_peak": peak(runs, "ours_faces"), "nona_peak": peak(runs, "nona_faces"), "rounds": len(runs["ours_faces"])},
        {"job": f"six {face}-pixel faces to a {width} x {width // 2} panorama", "ours_ms": median_ms(runs, "ours_pano"),
         "nona_ms": median_ms(runs, "nona_pano"), "ratio": ratio(runs, "nona_pano", "ours_pano"),
         "ours_peak": peak(runs, "ours_pano"), "nona_peak": peak(runs, "nona_pano"), "rounds": len(runs["ours_pano"])},
    ]


def copy_bandwidth(build):
    """The best of three runs of the copy probe on THREADS threads, in GB/s."""
    probe = os.path.join(build, "bin", "lumivex_copy_bandwidth")
    values = []
    for _ in range(3):
        values.append(float(subprocess.run([probe, str(THREADS)], capture_output=True, check=True, text=True).stdout))
    return max(values)


def case_name(r):
    return f'{r["size"]} x {r["size"]}, {r["face"]}-pixel faces'


def generation_section(rows, bandwidth):
    doc = [
        "## Whole generation",
        "",
        f"`lumivex-cli generate --threads {THREADS}` from six 24-bit TGA faces, timed as whole processes",
        "(start-up included) against the honest floor: `lumivex_decode_floor`, a program that",
        "decodes the six faces with our loaders, fills an output buffer of the BMP's size (every",
        "row written, as a renderer writes it) and writes it through our atomic writer with its",
        "fsync, and does nothing else. Every ratio is taken within a round (both programs run",
        "back to back in a random order among the round's others) and given as the median over",
        "the rounds with the middle half of the rounds' ratios in brackets. A ratio of the time",
        "is above 1 when the first-named program is slower.",
        "",
        "### How cost grows with the output size (1024-pixel faces) and the face size (4096 output)",
        "",
        "| case | rounds | CPU (ms) | floor (ms) | CPU / floor | ns per output pixel | GL / CPU | PNG run / BMP run |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        gl = show(r["gl_cpu"]) if "gl_cpu" in r else "GL refuses over 4096"
        png = show(r["png_cpu"]) if "png_cpu" in r else "-"
        doc.append(f'| {case_name(r)} | {r["rounds"]} | {r["cpu_ms"]:.0f} | {r["floor_ms"]:.0f} | {show(r["cpu_floor"])} |'
                   f' {r["cpu_ms"] * 1e6 / (r["size"] * r["size"]):.1f} | {gl} | {png} |')
    doc += [
        "",
        "The PNG run is the same generation with `-o OUT.png`; the GL run adds `--renderer gl`",
        "(Mesa's llvmpipe here). The nanoseconds per pixel are the whole process's over the",
        "output's pixels, loading included, so they fall as the output grows past the faces.",
        "",
        "### Peak memory and the bytes touched",
        "",
        "Peak resident set from getrusage, the largest over the rounds. Needed: the six",
        "decoded faces (4 bytes a pixel), the file bytes of one face and the output file's",
        "buffer, which is what the program holds at its peak when it keeps the whole output.",
        "Touched: the least a run must move through memory (the face files read, the faces",
        "written by the loader and read by the sampler, the output written and read back by",
        f"write()), per second of the CPU run, against the machine's copy bandwidth on {THREADS}",
        f"threads ({bandwidth:.1f} GB/s read plus written, `lumivex_copy_bandwidth`, best of three).",
        "",
        "| case | CPU peak (MiB) | needed (MiB) | peak / needed | touched (MiB) | touched per second (GB/s) | share of copy bandwidth |",
        "|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        rate = r["touched"] / (r["cpu_ms"] / 1000) / 1e9
        doc.append(f'| {case_name(r)} | {r["cpu_peak"] / MIB:.1f} | {r["needed"] / MIB:.1f} |'
                   f' {r["cpu_peak"] / r["needed"]:.2f} | {r["touched"] / MIB:.0f} | {rate:.2f} |'
                   f' {100 * rate / bandwidth:.1f}% |')
    doc.append("")
    return doc


def peer_section(rows, conv):
    doc = [
        "## Against Hugin's nona",
        "",
        "`lumivex-cli generate --projection mirror-ball --unmirrored` against Hugin's `nona`",
        "(Debian hugin-tools) on the same faces and output size: nona's equisolid fisheye at 360",
        "degrees (a mirror ball seen from the centre) with bilinear interpolation (i5), the faces",
        "given to it as uncompressed TIFF copies of the pictures our loader reads. Both on",
        f"{THREADS} threads (`--threads {THREADS}`, `OMP_NUM_THREADS={THREADS}`), whole processes, interleaved",
        "rounds. nona writes its TIFF without an fsync; ours syncs its BMP.",
        "",
        "| case | rounds | ours (ms) | nona (ms) | nona / ours | ours peak (MiB) | nona peak (MiB) | nona peak / ours |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        doc.append(f'| {case_name(r)} | {r["rounds"]} | {r["mirror_ms"]:.0f} | {r["nona_ms"]:.0f} | {show(r["nona_mirror"])} |'
                   f' {r["mirror_peak"] / MIB:.1f} | {r["nona_peak"] / MIB:.1f} | {r["nona_peak"] / r["mirror_peak"]:.2f} |')
    doc += [
        "",
        "### Panoramas to faces and back",
        "",
        "Ours: `--equirect PANO --to faces` (six 1024-pixel BMP faces) and six faces `--to equirect",
        "--size 4096x2048`, both on the CPU in linear light. nona: one project per face (a",
        "90-degree rectilinear view of the equirectangular input turned to the face's direction;",
        "six processes, times added, peak the largest) and one project laying the six faces into",
        "an equirectangular output, bilinear, TIFF.",
        "",
        "| job | rounds | ours (ms) | nona (ms) | nona / ours | ours peak (MiB) | nona peak (MiB) |",
        "|---|---|---|---|---|---|---|",
    ]
    for c in conv:
        doc.append(f'| {c["job"]} | {c["rounds"]} | {c["ours_ms"]:.0f} | {c["nona_ms"]:.0f} | {show(c["ratio"])} |'
                   f' {c["ours_peak"] / MIB:.1f} | {c["nona_peak"] / MIB:.1f} |')
    doc.append("")
    return doc


def summary_section(rows, conv, micro):
    """The figures the project's goals are stated in, gathered from the
    tables below: the worst row where a goal covers several."""
    by_case = {(r["size"], r["face"]): r for r in rows}
    lines = ["## In short", "", "| figure | this run |", "|---|---|"]

    def add(name, value):
        lines.append(f"| {name} | {value} |")

    for size in (4096, 8192):
        r = by_case.get((size, 1024))
        if r:
            add(f"CPU generation / honest floor at {size}, 1024-pixel faces", show(r["cpu_floor"]))
    r = by_case.get((4096, 1024))
    if r and "gl_cpu" in r:
        add("GL / CPU at 4096 (how many times faster the CPU path is)", show(r["gl_cpu"]))
    if r and "png_cpu" in r:
        add("whole PNG run / whole BMP run at 4096", show(r["png_cpu"]))
    if micro:
        add("PNG decode, stb_image / ours on fresh pages (RGB, 2048)", micro)
    from_512 = [r for r in rows if r["size"] >= 512 and r["face"] == 1024]
    if from_512:
        worst = min(from_512, key=lambda r: r["nona_mirror"]["median"])
        add("nona / ours, the least from 512 up (mirror ball, same threads)",
            f'{show(worst["nona_mirror"])} at {worst["size"]}')
    r = by_case.get((16384, 1024))
    if r:
        add("peak memory at 16384 from 1024-pixel faces", f'{r["cpu_peak"] / MIB:.0f} MiB')
    for c in conv:
        add(f'nona / ours, {c["job"]}', show(c["ratio"]))
    lines.append("")
    return lines
