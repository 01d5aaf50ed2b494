#!/usr/bin/env python3
"""Runs the whole-generation measurements and writes docs/performance.md from
them and from the Google Benchmark results of the same bench/run."""
import argparse
import datetime
import json
import os
import platform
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


def generation(build, data, quick):
    """Generation against its two floors, run in turn so that noise falls on all three alike."""
    cli = os.path.join(build, "bin", "lumivex-cli")
    io_floor = os.path.join(build, "bin", "lumivex_io_floor")
    gl_floor = os.path.join(build, "bin", "lumivex_gl_floor")
    faces = [os.path.join(data, f"face_{t}.tga") for t in FACE_TAGS]
    out = os.path.join(build, "bench-out.bmp")
    face_args = []
    for opt, path in zip(["--front", "--back", "--left", "--right", "--top", "--bottom"], faces):
        face_args += [opt, path]
    help_text = subprocess.run([cli, "generate", "--help"], capture_output=True, text=True).stdout
    timed = "--timings" in help_text
    result = {"sizes": [], "startup": None}
    result["startup"] = statistics.median(run_timed([cli, "--version"])[0] for _ in range(1 if quick else 9))
    for size in (512, 4096):
        count = 1 if quick else (9 if size == 512 else 5)
        argv = [cli, "generate", *face_args, "--size", f"{size}x{size}", "-o", out]
        ours, io, gl = [], [], []
        for _ in range(count):
            ours.append(run_timed(argv))
            io.append(run_timed([io_floor, str(size), str(size), out, *faces]))
            gl.append(run_timed([gl_floor, str(size), str(size)]))
        stages = {}
        if timed:
            runs = [parse_timings(run_timed(argv + ["--timings"])[2]) for _ in range(1 if quick else 3)]
            for name in runs[0]:
                stages[name] = statistics.median(r.get(name, 0.0) for r in runs)
        face_bytes = os.path.getsize(faces[0])
        row = (3 * size + 3) & ~3
        needed = 6 * 4 * 1024 * 1024 + face_bytes + 3 * size * size + row * size
        result["sizes"].append({
            "size": size,
            "ours": statistics.median(r[0] for r in ours),
            "io": statistics.median(r[0] for r in io),
            "gl": statistics.median(r[0] for r in gl),
            "rss": max(r[1] for r in ours) * 1024,
            "gl_rss": max(r[1] for r in gl) * 1024,
            "needed": needed,
            "stages": stages,
        })
    return result


def generation_section(gen):
    ms = lambda seconds: f"{seconds * 1000:.0f}"
    doc = [
        "## Whole generation",
        "",
        "`lumivex-cli generate` from six 1024 x 1024 24-bit TGA faces, against two floors",
        "run in turn with it: the I/O floor, a program that only reads the six files and",
        "writes a BMP of the output size, and the GL floor, a program that only opens the",
        "same off-screen GL output, clears it once and closes it (Mesa's start-up, its",
        "surface and their teardown). All are timed as whole processes (median wall time).",
        "",
        "| case | ours (ms) | I/O floor (ms) | ratio (ours / I/O floor) | GL floor (ms) | ours minus GL floor (ms) |",
        "|---|---|---|---|---|---|",
    ]
    for g in gen["sizes"]:
        doc.append(f'| generate {g["size"]} x {g["size"]} | {ms(g["ours"])} | {ms(g["io"])} | '
                   f'{g["ours"] / g["io"]:.2f} | {ms(g["gl"])} | {ms(g["ours"] - g["gl"])} |')
    doc += ["", f'Starting the process alone (`lumivex-cli --version`, its libraries loaded, no GL): '
            f'{gen["startup"] * 1000:.1f} ms.', ""]
    sizes = [g for g in gen["sizes"] if g["stages"]]
    if sizes:
        names = list(sizes[0]["stages"])
        doc += [
            "Where the time goes (`lumivex-cli generate --timings`, median of the runs; each GL",
            "stage waits for the GL to finish, so its time is not charged to a later one):",
            "",
            "| stage | " + " | ".join(f'{g["size"]} x {g["size"]} (ms)' for g in sizes) + " |",
            "|---|" + "---|" * len(sizes),
        ]
        for name in names:
            doc.append(f"| {name} | " + " | ".join(f'{g["stages"].get(name, 0.0):.1f}' for g in sizes) + " |")
        doc += [
            "",
            "Loading, preparing and writing are our own code; opening GL, uploading, the",
            "passes, the read-back and closing GL are mostly the driver's work (Mesa's",
            "llvmpipe), driven by ours. Loading is dominated by the first touch of the six",
            "faces' pixel buffers (24 MiB of fresh pages), and writing includes the fsync",
            "that lets the new file replace the old one only once it is on disk, which the",
            "I/O floor does not do.",
            "",
        ]
    return doc


def memory_section(gen):
    mib = 1024 * 1024
    g = [x for x in gen["sizes"] if x["size"] == 4096][0]
    rss, gl_rss, needed = g["rss"], g["gl_rss"], g["needed"]
    return [
        "## Peak memory of the 4096 x 4096 generation",
        "",
        "| measured peak resident set (MiB) | GL floor's peak (MiB) | measured minus GL floor (MiB) | buffers the design needs (MiB) | ratio (measured / needed) | ratio (measured minus GL floor / needed) |",
        "|---|---|---|---|---|---|",
        f"| {rss / mib:.1f} | {gl_rss / mib:.1f} | {(rss - gl_rss) / mib:.1f} | {needed / mib:.1f} | "
        f"{rss / needed:.2f} | {(rss - gl_rss) / needed:.2f} |",
        "",
        "The buffers the design needs at its peak: six decoded faces (6 x 4 MiB), the",
        "file bytes of one face, the frame read-back (3 x 4096 x 4096) and the bitmap",
        "(row size x 4096). The GL floor holds the driver, its code and its 4096 x 4096",
        "colour and depth buffers; what the generation adds to it is our six faces and",
        "the bitmap (the capture reads straight into the bitmap, so there is no read-back",
        "buffer any more), the driver's copies of the six textures (6 x 4 MiB) and its",
        "vertex and shader memory.",
        "",
    ]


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
    ]
    with open(args.out, "w") as f:
        f.write("\n".join(doc))


if __name__ == "__main__":
    main()
