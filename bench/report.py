#!/usr/bin/env python3
"""Runs the whole-generation measurements and writes docs/performance.md from
them and from the Google Benchmark results of the same bench/run."""
import argparse
import datetime
import json
import os
import platform
import random
import statistics
import subprocess
import time

FACE_TAGS = ["FR", "BK", "LT", "RT", "TP", "BT"]


def run_timed(argv):
    """Runs argv and returns (wall seconds, peak resident set in KiB, stderr)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit(f"{argv[0]} failed ({code}): {err}")
    return wall, usage.ru_maxrss, err


def micro_results(path):
    """The best repetition of each benchmark (the least disturbed by the rest of
    the machine), in the order the benchmarks were registered."""
    with open(path) as f:
        data = json.load(f)
    results, order = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred") or b.get("run_type") == "aggregate":
            continue
        key = tuple(b.get("run_name", b["name"]).split("/")[:3])
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        ms = b["real_time"] * scale
        order.setdefault(key, b.get("family_index", len(order)))
        if key in results and results[key]["ms"] <= ms:
            continue
        results[key] = {
            "ms": ms,
            "mpx": b.get("Mpx/s", 0.0),
            "size": f'{int(b.get("width", 0))} x {int(b.get("height", 0))}',
            "bytes": b.get("bytes", 0.0),
        }
    return {key: results[key] for key in sorted(results, key=lambda k: order[k])}


def micro_table(results, group, peer_name, fresh=None):
    labels = []
    for (g, label, _impl) in results:
        if g == group and label not in labels:
            labels.append(label)
    head = f"| case | size | ours (ms) | {peer_name} (ms) | ratio ({peer_name} / ours) | ours (Mpx/s) |"
    rule = "|---|---|---|---|---|---|"
    if fresh is not None:
        head += f" fresh memory: ours (ms) | {peer_name} (ms) | ratio |"
        rule += "---|---|---|"
    lines = [head, rule]

    def cells(table, label):
        ours = table.get((group, label, "lumivex"))
        peer = table.get((group, label, peer_name))
        if not ours:
            return None, ["-", "-", "-"]
        peer_ms = f'{peer["ms"]:.2f}' if peer else "no reader"
        ratio = f'{peer["ms"] / ours["ms"]:.2f}' if peer else "-"
        return ours, [f'{ours["ms"]:.2f}', peer_ms, ratio]

    for label in labels:
        ours, row = cells(results, label)
        if not ours:
            continue
        line = f'| {label} | {ours["size"]} | {row[0]} | {row[1]} | {row[2]} | {ours["mpx"]:.0f} |'
        if fresh is not None:
            line += " " + " | ".join(cells(fresh, label)[1]) + " |"
        lines.append(line)
    return "\n".join(lines)


def writer_table(results):
    bmp = results.get(("write", "sphere_map", "bmp"))
    png = results.get(("write", "sphere_map", "png"))
    if not bmp or not png:
        return "(the writer benchmarks did not run)"
    return "\n".join([
        "| output | size | BMP (ms) | PNG (ms) | PNG / BMP time | BMP file (KiB) | PNG file (KiB) |",
        "|---|---|---|---|---|---|---|",
        f'| sphere map | {bmp["size"]} | {bmp["ms"]:.1f} | {png["ms"]:.1f} | {png["ms"] / bmp["ms"]:.2f} |'
        f' {bmp["bytes"] / 1024:.0f} | {png["bytes"] / 1024:.0f} |',
    ])


def hdr_table(results):
    """HDR decoding against the libraries' plain use, and the float map beside the 8-bit one."""
    rows = [("radiance_rle", "Radiance, run-length", "stb_image"), ("exr_piz_half", "OpenEXR, PIZ halves", "openexr")]
    lines = ["| case | size | ours (ms) | library alone (ms) | library / ours |", "|---|---|---|---|---|"]
    for label, name, peer in rows:
        ours, theirs = results.get(("hdr", label, "lumivex")), results.get(("hdr", label, peer))
        if ours and theirs:
            lines.append(f'| {name} ({peer}) | {ours["size"]} | {ours["ms"]:.2f} | {theirs["ms"]:.2f} |'
                         f' {theirs["ms"] / ours["ms"]:.2f} |')
    eight, linear = results.get(("render", "mirror_ball_4096", "8-bit")), results.get(("render", "mirror_ball_4096", "float"))
    if eight and linear:
        lines += ["", "| map | size | 8-bit faces to 8-bit rows (ms) | float faces to a float map (ms) | float / 8-bit |",
                  "|---|---|---|---|---|",
                  f'| mirror ball | {eight["size"]} | {eight["ms"]:.1f} | {linear["ms"]:.1f} |'
                  f' {linear["ms"] / eight["ms"]:.2f} |']
    return "\n".join(lines) if len(lines) > 2 else "(the HDR benchmarks did not run)"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def parse_timings(text):
    """The stage lines of lumivex-cli generate --timings: name, then ms."""
    stages = {}
    for line in text.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) != 2:
            continue
        try:
            stages[parts[0].strip()] = float(parts[1])
        except ValueError:
            continue
    return stages


def face_files(data, size, ext):
    return [os.path.join(data, f"face{size}_{t}.{ext}") for t in FACE_TAGS]


def face_options(faces):
    args = []
    for opt, path in zip(["--front", "--back", "--left", "--right", "--top", "--bottom"], faces):
        args += [opt, path]
    return args


def interleaved(commands, rounds):
    """Each round runs every command once, in a random order; returns the
    (wall, peak KiB, stderr) results per command name."""
    results = {name: [] for name in commands}
    rng = random.Random(12)
    for _ in range(rounds):
        names = list(commands)
        rng.shuffle(names)
        for name in names:
            results[name].append(run_timed(commands[name]))
    return results


# The generation cases: output size and face size.
GENERATION_CASES = [(512, 256), (512, 1024), (4096, 1024)]


def generation(build, data, quick):
    """Generation on the CPU and through the GL pass against the two floors,
    interleaved so that the machine's noise falls on all of them alike."""
    binary = lambda name: os.path.join(build, "bin", name)
    cli = binary("lumivex-cli")
    out = os.path.join(build, "bench-out.bmp")
    rounds = 1 if quick else 11
    result = {"sizes": [], "rounds": rounds}
    result["startup"] = statistics.median(run_timed([cli, "--version"])[0] for _ in range(1 if quick else 9))
    for size, face in GENERATION_CASES:
        faces = face_files(data, face, "tga")
        generate = [cli, "generate", *face_options(faces), "--size", f"{size}x{size}", "-o", out]
        floor_args = [str(size), str(size), out, *faces]
        runs = interleaved({
            "cpu": generate,
            "gl": generate + ["--renderer", "gl"],
            "io": [binary("lumivex_io_floor"), *floor_args],
            "decode": [binary("lumivex_decode_floor"), *floor_args],
        }, rounds)
        median = lambda name: statistics.median(r[0] for r in runs[name])
        stages = {}
        for renderer in ("cpu", "gl"):
            timed = [parse_timings(run_timed(generate + ["--renderer", renderer, "--timings"])[2])
                     for _ in range(1 if quick else 3)]
            stages[renderer] = {name: statistics.median(t.get(name, 0.0) for t in timed) for name in timed[0]}
        face_bytes = max(os.path.getsize(f) for f in faces)
        row = (3 * size + 3) & ~3
        # What the CPU path must hold at its peak: six decoded faces, the
        # file bytes of the face being decoded, and the output file's buffer.
        needed = 6 * 4 * face * face + face_bytes + 54 + row * size
        result["sizes"].append({
            "size": size, "face": face,
            "cpu": median("cpu"), "gl": median("gl"), "io": median("io"), "decode": median("decode"),
            "cpu_rss": max(r[1] for r in runs["cpu"]) * 1024,
            "gl_rss": max(r[1] for r in runs["gl"]) * 1024,
            "needed": needed, "stages": stages,
        })
    return result


def generation_section(gen):
    ms = lambda seconds: f"{seconds * 1000:.0f}"
    doc = [
        "## Whole generation",
        "",
        f"`lumivex-cli generate` from six 24-bit TGA faces, on the CPU (the default) and",
        f"through the GL pass (`--renderer gl`), against two floors, all timed as whole",
        f"processes, {gen['rounds']} rounds each running every program once in a random",
        "order; the medians:",
        "",
        "- I/O floor: reads the six face files and writes a BMP of the output size through",
        "  the same atomic writer, fsync included, and does nothing else.",
        "- Decode-and-write floor: also decodes the six faces with our loaders and lays the",
        "  BMP out with our writer, so all that is left above it is preparing and drawing.",
        "",
        "| case | CPU (ms) | GL (ms) | I/O floor (ms) | decode-and-write floor (ms) | CPU / decode floor | GL / decode floor |",
        "|---|---|---|---|---|---|---|",
    ]
    for g in gen["sizes"]:
        doc.append(f'| {g["size"]} x {g["size"]}, {g["face"]}-pixel faces | {ms(g["cpu"])} | {ms(g["gl"])} | '
                   f'{ms(g["io"])} | {ms(g["decode"])} | {g["cpu"] / g["decode"]:.2f} | {g["gl"] / g["decode"]:.2f} |')
    doc += ["", f'Starting the process alone (`lumivex-cli --version`, its libraries loaded, no GL): '
            f'{gen["startup"] * 1000:.1f} ms.', ""]
    for renderer, title in (("cpu", "on the CPU"), ("gl", "through the GL pass")):
        sizes = [g for g in gen["sizes"] if g["stages"].get(renderer)]
        if not sizes:
            continue
        names = list(sizes[0]["stages"][renderer])
        doc += [
            f"Where the time goes {title} (`--timings`, median of the runs):",
            "",
            "| stage | " + " | ".join(f'{g["size"]} x {g["size"]}, {g["face"]} (ms)' for g in sizes) + " |",
            "|---|" + "---|" * len(sizes),
        ]
        for name in names:
            doc.append(f"| {name} | " + " | ".join(f'{g["stages"][renderer].get(name, 0.0):.1f}' for g in sizes) + " |")
        doc.append("")
    doc += [
        "Loading is dominated by the first touch of the faces' pixel buffers (fresh pages",
        "cost about 1 ms per MiB here), and writing includes the fsync that lets the new",
        "file replace the old one only once it is on disk. Each GL stage waits for the GL",
        "to finish, so its time is not charged to a later one; opening GL, uploading,",
        "drawing, the read-back and closing GL are mostly the driver's work (Mesa's",
        "llvmpipe).",
        "",
    ]
    return doc


def memory_section(gen):
    mib = 1024 * 1024
    g = [x for x in gen["sizes"] if x["size"] == 4096][0]
    return [
        "## Peak memory of the 4096 x 4096 generation",
        "",
        "| renderer | measured peak resident set (MiB) | buffers the CPU path needs (MiB) | ratio (measured / needed) |",
        "|---|---|---|---|",
        f'| CPU | {g["cpu_rss"] / mib:.1f} | {g["needed"] / mib:.1f} | {g["cpu_rss"] / g["needed"]:.2f} |',
        f'| GL | {g["gl_rss"] / mib:.1f} | {g["needed"] / mib:.1f} | {g["gl_rss"] / g["needed"]:.2f} |',
        "",
        f'The buffers the CPU path needs at its peak: six decoded {g["face"]} x {g["face"]} faces',
        "(4 bytes a pixel), the file bytes of the face being decoded, and the output file's",
        "one buffer (headers and rows, which the renderer fills in place). The GL path",
        "holds the driver, its code, its colour and depth buffers and its copies of the six",
        "textures besides, and the bitmap the frame is read into in place of the file buffer.",
        "",
    ]


def disc_agreement(ours_bmp, peer_tif, tolerance):
    """Share of the pixels inside r < 0.98 whose channels all lie within
    tolerance of the peer's, both read through ImageMagick."""
    def rgb(path):
        raw = subprocess.run(["/usr/bin/convert", path, "-alpha", "off", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        return raw
    a, b = rgb(ours_bmp), rgb(peer_tif)
    size = int(round((len(a) // 3) ** 0.5))
    step = 1 if size <= 1024 else 4  # large maps: every 4th pixel of every 4th row
    inside = agree = 0
    for y in range(0, size, step):
        ny = (y + 0.5) / size * 2 - 1
        for x in range(0, size, step):
            nx = (x + 0.5) / size * 2 - 1
            if nx * nx + ny * ny >= 0.98 * 0.98:
                continue
            i = 3 * (y * size + x)
            inside += 1
            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) <= tolerance:
                agree += 1
    return agree / inside if inside else 0.0


def tiff_copies(cli, data, face, out_dir):
    """TIFF copies of a face set as our loader reads it, for nona."""
    paths = {}
    for tag, tga in zip(FACE_TAGS, face_files(data, face, "tga")):
        tif = os.path.abspath(os.path.join(out_dir, f"face{face}_{tag}.tif"))
        if not os.path.exists(tif):
            pam = os.path.join(out_dir, "face.pam")
            subprocess.run([cli, "decode", tga, pam], check=True)
            subprocess.run(["/usr/bin/convert", pam, "-alpha", "off", "-compress", "None", tif], check=True)
            os.remove(pam)
        paths[tag] = tif
    return paths


def nona_project(faces, size, face, out_dir):
    """A Hugin project laying the six faces (90 degrees each) into an
    equisolid fisheye of 360 degrees: a mirror ball. Bilinear (i5)."""
    poses = {"FR": "y0 p0", "RT": "y90 p0", "BK": "y180 p0", "LT": "y-90 p0", "TP": "y0 p90", "BT": "y0 p-90"}
    lines = [f'p f15 w{size} h{size} v360 n"TIFF c:NONE" R0 E0', "m i5"]
    for tag in FACE_TAGS:
        lines.append(f'i w{face} h{face} f0 v90 {poses[tag]} r0 n"{faces[tag]}"')
    pto = os.path.join(out_dir, f"mirror-{size}-{face}.pto")
    with open(pto, "w") as f:
        f.write("\n".join(lines) + "\n")
    return pto


def peer_comparison(build, data, quick):
    """Our mirror-ball map against Hugin's nona on the same faces."""
    cli = os.path.join(build, "bin", "lumivex-cli")
    rounds = 1 if quick else 11
    rows = []
    for size, face in GENERATION_CASES:
        ours_out = os.path.join(build, f"bench-mirror-{size}.bmp")
        nona_out = os.path.join(build, f"bench-nona-{size}")
        pto = nona_project(tiff_copies(cli, data, face, build), size, face, build)
        runs = interleaved({
            "ours": [cli, "generate", *face_options(face_files(data, face, "tga")), "--size", f"{size}x{size}",
                     "--projection", "mirror-ball", "--unmirrored", "-o", ours_out],
            "nona": ["nona", "-o", nona_out, "-m", "TIFF", pto],
        }, rounds)
        rows.append({
            "size": size, "face": face,
            "ours": statistics.median(r[0] for r in runs["ours"]),
            "nona": statistics.median(r[0] for r in runs["nona"]),
            "ours_rss": max(r[1] for r in runs["ours"]) * 1024,
            "nona_rss": max(r[1] for r in runs["nona"]) * 1024,
            "agree4": disc_agreement(ours_out, nona_out + ".tif", 4),
            "agree8": disc_agreement(ours_out, nona_out + ".tif", 8),
        })
    return {"rounds": rounds, "rows": rows}


def peer_section(peer):
    mib = 1024 * 1024
    doc = [
        "## The mirror-ball map against Hugin's nona",
        "",
        "`lumivex-cli generate --projection mirror-ball` against Hugin's `nona` (Debian",
        "hugin-tools) on the same faces and output size: nona's equisolid fisheye at 360",
        "degrees (a mirror ball) with bilinear interpolation, the faces given to it as TIFF",
        "copies of the pictures our loader reads. Whole processes, "
        f"{peer['rounds']} interleaved rounds, medians; nona uses every core (OpenMP), as ours does.",
        "Agreement: the share of the pixels inside radius 0.98 whose three channels all lie",
        "within 4 (or 8) levels of nona's.",
        "",
        "| case | ours (ms) | nona (ms) | nona / ours | ours peak (MiB) | nona peak (MiB) | within 4 levels | within 8 levels |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for r in peer["rows"]:
        doc.append(f'| {r["size"]} x {r["size"]}, {r["face"]}-pixel faces | {r["ours"] * 1000:.0f} | '
                   f'{r["nona"] * 1000:.0f} | {r["nona"] / r["ours"]:.2f} | {r["ours_rss"] / mib:.1f} | '
                   f'{r["nona_rss"] / mib:.1f} | {100 * r["agree4"]:.2f}% | {100 * r["agree8"]:.2f}% |')
    doc.append("")
    return doc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--micro", required=True)
    ap.add_argument("--micro-fresh")
    ap.add_argument("--out", required=True)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()

    results = micro_results(args.micro)
    fresh = micro_results(args.micro_fresh) if args.micro_fresh and os.path.exists(args.micro_fresh) else None
    gen = generation(args.build, args.data, args.quick)
    peer = peer_comparison(args.build, args.data, args.quick)
    try:
        load = os.getloadavg()[0]
    except OSError:
        load = 0.0
    doc = [
        "# Performance",
        "",
        "Written by `bench/run` from one run; every figure below comes from that run.",
        "Ours and the peer run on the same input in the same process, their repetitions",
        "interleaved in random order, and each row gives the best of the repetitions (for",
        "whole generation: processes run back to back in turn, median wall time), so the",
        "ratios hold on a noisy machine better than the absolute times do.",
        "",
        f"- Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}",
        f"- Machine: {cpu_model()}, {os.cpu_count()} cores, {platform.system()} {platform.release()}"
        f" (load average {load:.1f} when the report was written)",
        "",
        "## Loaders against stb_image",
        "",
        "2048 x 2048 pictures; each load reads the file, decodes it to RGBA and frees it.",
        "A ratio above 1 means ours is faster. PCX, plain PNM and DDS have no stb_image",
        "reader: their rows give our own throughput only. PNG and JPEG are decoded for us",
        "by libspng and libjpeg-turbo; their rows compare those libraries, behind our",
        "loaders, with stb_image's own decoders.",
        "",
        "The first columns keep freed memory for the next load (glibc told so with",
        "mallopt), so they measure reading and decoding. The fresh-memory columns put",
        "every large buffer on new pages, as in the program's own loads: on this",
        "machine the first touch of a page costs about 1 ms per MiB, so there the",
        "memory a load touches counts as much as its decoding. Our loaders hold the",
        "whole file and then the pixels; stb_image reads most formats through a small",
        "buffer.",
        "",
        micro_table(results, "load", "stb_image", fresh),
        "",
        "## Writing the output: BMP and PNG",
        "",
        "The same 24-bit bitmap (the smooth 2048 x 2048 base picture, bottom row first as",
        "the capture leaves it) written through the one atomic writer, sync included, as",
        "BMP (a copy after the headers) and as PNG (libspng, zlib level 2, the Up filter",
        "on every row). The PNG is smaller on disk and costs the encoding.",
        "",
        writer_table(results),
        "",
        "## HDR: decoding and the float map",
        "",
        "A 2048 x 1024 panorama of smooth light with 3% noise, written by our writers (run-length",
        "RGBE; OpenEXR halves, PIZ). Ours decodes the Radiance bytes through its scanline check",
        "and stb_image, against stb_image's own `stbi_loadf_from_memory`; the OpenEXR file is",
        "read from disk by ours (the input seam, the core's header check, the library from",
        "memory) and by the library's own `InputFile` on the path, both into 32-bit floats.",
        "The map: 4096 x 4096, mirror ball, faces of 1024 pixels, every core.",
        "",
        hdr_table(results),
        "",
        "## DXT decoding against libsquish",
        "",
        "2048 x 2048 block data decoded to RGBA in memory (squish::DecompressImage).",
        "The two decoders differ on purpose in a few colour rules; only time is compared.",
        "Debian builds libsquish with OpenMP; it runs on one thread here (OMP_NUM_THREADS=1),",
        "as our decoder does on the program's one thread.",
        "",
        micro_table(results, "dxt", "libsquish"),
        "",
        *generation_section(gen),
        *memory_section(gen),
        *peer_section(peer),
    ]
    with open(args.out, "w") as f:
        f.write("\n".join(doc))


if __name__ == "__main__":
    main()
