#!/usr/bin/env python3
"""Runs the whole-generation measurements and writes docs/performance.md from
them and from the Google Benchmark results of the same bench/run."""
import argparse
import datetime
import json
import os
import platform
import time

import whole_runs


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
        every = results[key]["every"] if key in results else []
        every.append(ms)
        if key in results and results[key]["ms"] <= ms:
            continue
        results[key] = {
            "every": every,
            "ms": ms,
            "mpx": b.get("Mpx/s", 0.0),
            "size": f'{int(b.get("width", 0))} x {int(b.get("height", 0))}',
            "bytes": b.get("bytes", 0.0),
        }
    return {key: results[key] for key in sorted(results, key=lambda k: order[k])}


def spread(top, bottom):
    """The range of top / bottom over the repetitions paired in the order
    they ran, in brackets; nothing for a single repetition."""
    pairs = [a / b for a, b in zip(top["every"], bottom["every"])]
    return f" ({min(pairs):.2f}-{max(pairs):.2f})" if len(pairs) > 1 else ""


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
        ratio = f'{peer["ms"] / ours["ms"]:.2f}{spread(peer, ours)}' if peer else "-"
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
    stb = results.get(("write", "sphere_map", "stb_image_write"))
    if not bmp or not png:
        return "(the writer benchmarks did not run)"
    lines = [
        "| writer | size | time (ms) | time / our BMP | time / our PNG | file (KiB) |",
        "|---|---|---|---|---|---|",
    ]
    for name, r in (("our BMP", bmp), ("our PNG", png), ("stb_image_write PNG", stb)):
        if r:
            lines.append(f'| {name} | {r["size"]} | {r["ms"]:.1f} | {r["ms"] / bmp["ms"]:.2f}{spread(r, bmp)} |'
                         f' {r["ms"] / png["ms"]:.2f}{spread(r, png)} | {r["bytes"] / 1024:.0f} |')
    return "\n".join(lines)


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


def png_fresh(fresh):
    """stb_image's time over ours for the RGB PNG on fresh pages, with its spread."""
    if not fresh:
        return None
    ours, peer = fresh.get(("load", "png_rgb", "lumivex")), fresh.get(("load", "png_rgb", "stb_image"))
    if not ours or not peer:
        return None
    return f'{peer["ms"] / ours["ms"]:.2f}{spread(peer, ours)}'


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--micro", required=True)
    ap.add_argument("--micro-fresh")
    ap.add_argument("--out", required=True)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--micro-seconds", type=float, default=0.0, help="how long the micro benchmarks took")
    args = ap.parse_args()

    results = micro_results(args.micro)
    fresh = micro_results(args.micro_fresh) if args.micro_fresh and os.path.exists(args.micro_fresh) else None
    started = time.monotonic()
    gen = whole_runs.generation(args.build, args.data, args.quick)
    conv = whole_runs.conversions(args.build, args.data, args.quick)
    bandwidth = whole_runs.copy_bandwidth(args.build)
    minutes = (time.monotonic() - started + args.micro_seconds) / 60
    # The raw figures beside the page, for comparing runs.
    with open(os.path.join(args.build, "whole-runs.json"), "w") as f:
        json.dump({"generation": gen, "conversions": conv, "copy_bandwidth": bandwidth}, f, indent=1)
    try:
        load = os.getloadavg()[0]
    except OSError:
        load = 0.0
    doc = [
        "# Performance",
        "",
        "Written by `bench/run` from one run; every figure below comes from that run",
        f"(this one took {minutes:.0f} minutes; `bench/run` is not part of the tests).",
        "Ours and the peer run on the same input in the same process, their repetitions",
        "interleaved in random order, and each row gives the best of the repetitions with",
        "the range of the ratios of the repetitions paired in turn in brackets (for whole",
        "processes: the median ratio over the rounds and its middle half), so the",
        "ratios hold on a noisy machine better than the absolute times do.",
        "",
        f"- Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}",
        f"- Machine: {cpu_model()}, {os.cpu_count()} cores, {platform.system()} {platform.release()}"
        f" (load average {load:.1f} when the report was written)",
        "",
        *whole_runs.summary_section(gen, conv, png_fresh(fresh)),
        "## Loaders against stb_image",
        "",
        "2048 x 2048 pictures; each load reads the file, decodes it to RGBA and frees it.",
        "A ratio above 1 means ours is faster. PCX, plain PNM and DDS have no stb_image",
        "reader: their rows give our own throughput only. JPEG is decoded for us by",
        "libjpeg-turbo, whose row compares that library, behind our loader, with",
        "stb_image's own decoder; PNG's chunks are read by libspng, its image data",
        "inflated by libdeflate and unfiltered by our own code.",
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
        "BMP (a copy after the headers) and as PNG by our writer, and as PNG by",
        "stb_image_write (its default level, into memory from top-down RGB rows made",
        "beforehand, then the same atomic write). The PNG is smaller on disk and costs",
        "the encoding.",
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
        *whole_runs.generation_section(gen, bandwidth),
        *whole_runs.peer_section(gen, conv),
    ]
    with open(args.out, "w") as f:
        f.write("\n".join(doc))


if __name__ == "__main__":
    main()
