#!/usr/bin/env python3
"""The whole program's frame against the plain-Vulkan full frame.

Runs the plain-Vulkan baseline (clear, the figure's draws, 4-sample resolve
and read-back of the whole window) and the program's real-time loop
alternately, several rounds at each size, on a machine whose load drifts,
and prints the medians, their ratio and the load average at the time.
Given several build folders (two versions of the program, say), it runs
them in turn within every round, so that each meets the same load.

    bench/frame_ratio.py BUILD_DIR [BUILD_DIR ...] [--rounds N] [--sizes 800x600,1600x1200]
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def plain_ms(build, width, height):
    out = subprocess.run(
        [os.path.join(build, "bench/vulkan_baseline/vulkan_baseline_bench"),
         f"--benchmark_filter=^PlainVulkan/{width}/{height}/", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    medians = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"]
    return medians[0]["real_time"]


def program_ms(build, width, height):
    out = subprocess.run(
        [os.path.join(build, "bench/program/program_loop_bench"), f"--size={width}x{height}",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    bench = json.loads(out)["benchmarks"][0]
    if bench.get("error_occurred"):
        sys.exit(f"program loop at {width}x{height}: {bench.get('error_message')}")
    if (int(bench["width"]), int(bench["height"])) != (width, height):
        sys.exit(f"the view came out {bench['width']}x{bench['height']}, not {width}x{height}")
    return bench["ms_per_frame"], bench.get("bounded_share", 0.0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+", metavar="build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sizes", default="800x600,1600x1200,3840x2160")
    args = parser.parse_args()
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    for size in args.sizes.split(","):
        width, height = (int(v) for v in size.split("x"))
        runs = {build: ([], [], []) for build in args.builds}
        loads = [load_average()]
        for _ in range(args.rounds):
            for build in args.builds:
                plain, program, shares = runs[build]
                plain.append(plain_ms(build, width, height))
                ms, share = program_ms(build, width, height)
                program.append(ms)
                shares.append(share)
        loads.append(load_average())
        for build, (plain, program, shares) in runs.items():
            p, q = statistics.median(plain), statistics.median(program)
            name = f"{build}: " if len(args.builds) > 1 else ""
            print(f"{name}{width}x{height}: plain full frame {p:.2f} ms, program loop {q:.2f} ms "
                  f"({1000 / q:.0f} fps), ratio {q / p:.3f}, bounded frames at least "
                  f"{math.floor(min(shares) * 1000) / 10:.1f} %; "
                  f"load {loads[0]} -> {loads[1]}")
        if len(args.builds) > 1:
            # The baseline is the same plain-Vulkan frame in every build: all
            # its runs together make one floor that the builds share.
            pooled = statistics.median([ms for plain, _, _ in runs.values() for ms in plain])
            for build, (_, program, _) in runs.items():
                print(f"{build}: {width}x{height}: ratio to the shared floor of {pooled:.2f} ms "
                      f"{statistics.median(program) / pooled:.3f}")

if __name__ == "__main__":
    main()
