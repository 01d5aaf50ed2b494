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


def median_run(argv, count):
    runs = [run_timed(argv) for _ in range(count)]
    return statistics.median(r[0] for r in runs), max(r[1] for r in runs), runs[-1][2]


def micro_results(path):
    with open(path) as f:
        data = json.load(f)
    results = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        group, label, impl = name.split("/")[:3]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        results[(group, label, impl)] = {
            "ms": b["real_time"] * scale,
            "mpx": b.get("Mpx/s", 0.0),
            "size": f'{int(b.get("width", 0))} x {int(b.get("height", 0))}',
        }
    return results


def micro_table(results, group, peer_name):
    labels = []
    for (g, label, _impl) in results:
        if g == group and label not in labels:
            labels.append(label)
    lines = [f"| case | size | ours (ms) | {peer_name} (ms) | ratio ({peer_name} / ours) | ours (Mpx/s) |",
             "|---|---|---|---|---|---|"]
    for label in labels:
        ours = results.get((group, label, "lumivex"))
        peer = results.get((group, label, peer_name))
        if not ours:
            continue
        peer_ms = f'{peer["ms"]:.2f}' if peer else "no reader"
        ratio = f'{peer["ms"] / ours["ms"]:.2f}' if peer else "-"
        lines.append(f'| {label} | {ours["size"]} | {ours["ms"]:.2f} | {peer_ms} | {ratio} | {ours["mpx"]:.0f} |')
    return "\n".join(lines)


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def generation(build, data, quick):
    cli = os.path.join(build, "bin", "lumivex-cli")
    floor = os.path.join(build, "bin", "lumivex_io_floor")
    faces = [os.path.join(data, f"face_{t}.tga") for t in FACE_TAGS]
    out = os.path.join(build, "bench-out.bmp")
    face_args = []
    for opt, path in zip(["--front", "--back", "--left", "--right", "--top", "--bottom"], faces):
        face_args += [opt, path]
    help_text = subprocess.run([cli, "generate", "--help"], capture_output=True, text=True).stdout
    rows, stages, memory = [], "", None
    for size in (512, 4096):
        count = 1 if quick else (7 if size == 512 else 3)
        argv = [cli, "generate", *face_args, "--size", f"{size}x{size}", "-o", out]
        ours, rss, _ = median_run(argv, count)
        base, _, _ = median_run([floor, str(size), str(size), out, *faces], count)
        rows.append(f"| generate {size} x {size} | {ours * 1000:.0f} | {base * 1000:.0f} | {ours / base:.2f} |")
        if size == 4096:
            if "--timings" in help_text:
                _, _, err = run_timed(argv + ["--timings"])
                stages = "\n".join(l for l in err.splitlines() if l.strip())
            face_bytes = os.path.getsize(faces[0])
            row = (3 * size + 3) & ~3
            needed = 6 * 4 * 1024 * 1024 + face_bytes + 3 * size * size + row * size
            memory = (rss * 1024, needed)
    return rows, stages, memory


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--micro", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()

    results = micro_results(args.micro)
    gen_rows, stages, memory = generation(args.build, args.data, args.quick)
    mib = 1024 * 1024
    doc = [
        "# Performance",
        "",
        "Written by `bench/run` from one run; every figure below comes from that run.",
        "Ours and the peer run on the same input in the same process (or, for whole",
        "generation, back to back), so the ratios hold on a noisy machine better than",
        "the absolute times do.",
        "",
        f"- Date: {datetime.date.today().isoformat()}",
        f"- Machine: {cpu_model()}, {os.cpu_count()} cores, {platform.system()} {platform.release()}",
        "",
        "## Loaders against stb_image",
        "",
        "2048 x 2048 pictures; each load reads the file, decodes it to RGBA and frees it.",
        "A ratio above 1 means ours is faster. PCX, plain PNM and DDS have no stb_image",
        "reader: their rows give our own throughput only.",
        "",
        micro_table(results, "load", "stb_image"),
        "",
        "## DXT decoding against libsquish",
        "",
        "2048 x 2048 block data decoded to RGBA in memory (squish::DecompressImage).",
        "The two decoders differ on purpose in a few colour rules; only time is compared.",
        "",
        micro_table(results, "dxt", "libsquish"),
        "",
        "## Whole generation",
        "",
        "`lumivex-cli generate` from six 1024 x 1024 24-bit TGA faces, against the floor of",
        "the same run: a program that only reads the six files and writes a BMP of the",
        "output size. Both are timed as whole processes (median wall time).",
        "",
        "| case | ours (ms) | floor (ms) | ratio (ours / floor) |",
        "|---|---|---|---|",
        *gen_rows,
        "",
    ]
    if stages:
        doc += ["Where the time goes at 4096 x 4096 (`lumivex-cli generate --timings`):", "", "```", stages, "```", ""]
    if memory:
        rss, needed = memory
        doc += [
            "## Peak memory of the 4096 x 4096 generation",
            "",
            "| measured peak resident set (MiB) | buffers the design needs (MiB) | ratio |",
            "|---|---|---|",
            f"| {rss / mib:.1f} | {needed / mib:.1f} | {rss / needed:.2f} |",
            "",
            "The buffers the design needs at its peak: six decoded faces (6 x 4 MiB), the",
            "file bytes of one face, the frame read-back (3 x 4096 x 4096) and the bitmap",
            "(row size x 4096). The measured figure also holds the GL driver's own copies",
            "(textures, the 4096 x 4096 colour and depth buffers of the off-screen surface)",
            "and the program's code.",
            "",
        ]
    with open(args.out, "w") as f:
        f.write("\n".join(doc))


if __name__ == "__main__":
    main()
