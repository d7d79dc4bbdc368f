#!/usr/bin/env python3
"""Whole-program window benchmark: `sudsy --demo` beside the floor program, in one run.

Starts a virtual X display (Xvfb) big enough for a 1080x1920 window, then times whole
processes (wall clock, CPU from the kernel's accounting of each finished child, peak RSS):

  frame          per-frame wall and CPU time with the frame cap removed (--fps 0 for the game),
                 from the difference between a long and a short run, so start-up drops out;
                 also the floor that clears into a kept texture and copies it to the screen
  first frame    launch to the first presented frame; the game on a cold cache (an empty
                 cache folder) and on a warm one (the second start)
  peak RSS       of the long run

Every game run gets its own temporary --data-dir and cache folder, removed afterwards.

  bench/window/window_bench.py --sudsy build-rel/sudsy --floor build-rel/bench/sudsy_floor
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MARK = re.compile(r"first frame presented at ([0-9.]+) s on the monotonic clock")


def start_display(width, height):
    for number in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return xvfb, f":{number}"
            if xvfb.poll() is not None:
                break
            time.sleep(0.05)
        xvfb.kill()
        xvfb.wait()
    sys.exit("window_bench: cannot start Xvfb")


def timed(cmd, env, mark_file=None):
    """Runs cmd; returns wall s, cpu s, peak RSS MiB, seconds from launch to the first frame."""
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"window_bench: {' '.join(cmd)} exited with {proc.returncode}")
    text = out
    if mark_file:
        with open(mark_file, encoding="utf-8", errors="replace") as f:
            text = f.read()
    m = MARK.search(text)
    first = float(m.group(1)) - t0 if m else float("nan")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, first


class Game:
    def __init__(self, binary, env):
        self.binary, self.env = binary, env

    def run(self, frames, cache):
        data = tempfile.mkdtemp(prefix="sudsy-bench-data-")
        try:
            env = dict(self.env, XDG_CACHE_HOME=cache)
            log = os.path.join(data, "run.log")
            cmd = [self.binary, "--demo", "--data-dir", data, "--fps", "0", "--frames", str(frames), "--log", log]
            return timed(cmd, env, log)
        finally:
            shutil.rmtree(data, ignore_errors=True)


def median(values):
    return statistics.median(values)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sudsy", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=600, help="frames of the long run (the short one has 60)")
    args = ap.parse_args()

    xvfb, display = start_display(1200, 2100)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("SDL_RENDER_DRIVER", None)
    caches = []
    try:
        game = Game(args.sudsy, env)
        short, long_ = 60, args.frames
        rows = {k: [] for k in ("g_frame_wall", "g_frame_cpu", "g_rss", "g_cold", "g_warm",
                                "f_frame_wall", "f_frame_cpu", "f_rss", "f_first", "c_frame_wall", "c_frame_cpu")}
        warm = tempfile.mkdtemp(prefix="sudsy-bench-cache-")
        caches.append(warm)
        game.run(1, warm)  # the warm cache's first start, and a warm-up of the machine
        timed([args.floor, "1"], env)
        for _ in range(args.runs):
            cold = tempfile.mkdtemp(prefix="sudsy-bench-cache-")
            caches.append(cold)
            rows["g_cold"].append(game.run(1, cold)[3])
            rows["g_warm"].append(game.run(1, warm)[3])
            rows["f_first"].append(timed([args.floor, "1"], env)[3])
            gs, gl = game.run(short, warm), game.run(long_, warm)
            fs, fl = timed([args.floor, str(short)], env), timed([args.floor, str(long_)], env)
            n = long_ - short
            rows["g_frame_wall"].append((gl[0] - gs[0]) / n * 1000)
            rows["g_frame_cpu"].append((gl[1] - gs[1]) / n * 1000)
            rows["g_rss"].append(gl[2])
            rows["f_frame_wall"].append((fl[0] - fs[0]) / n * 1000)
            rows["f_frame_cpu"].append((fl[1] - fs[1]) / n * 1000)
            rows["f_rss"].append(fl[2])
            cs, cl = timed([args.floor, str(short), "copy"], env), timed([args.floor, str(long_), "copy"], env)
            rows["c_frame_wall"].append((cl[0] - cs[0]) / n * 1000)
            rows["c_frame_cpu"].append((cl[1] - cs[1]) / n * 1000)
    finally:
        xvfb.terminate()
        xvfb.wait()
        for c in caches:
            shutil.rmtree(c, ignore_errors=True)

    m = {k: median(v) for k, v in rows.items()}
    print(f"{args.runs} runs each, medians; display {display} 1200x2100 (Xvfb), frames {short} and {long_}")
    print(f"{'figure':<36}{'sudsy --demo':>14}{'floor':>10}{'ratio':>8}")

    def row(name, g, f, unit):
        print(f"{name:<36}{g:>11.2f} {unit:<3}{f:>7.2f} {unit:<3}{g / f:>7.2f}x")

    row("frame wall time, cap removed", m["g_frame_wall"], m["f_frame_wall"], "ms")
    row("frame CPU time (all threads)", m["g_frame_cpu"], m["f_frame_cpu"], "ms")
    row("launch to first frame, warm cache", m["g_warm"] * 1000, m["f_first"] * 1000, "ms")
    row("launch to first frame, cold cache", m["g_cold"] * 1000, m["f_first"] * 1000, "ms")
    row("peak RSS", m["g_rss"], m["f_rss"], "MiB")
    print("the floor with a kept frame texture copied to the screen each frame (floor N copy):")
    row("  frame wall time", m["c_frame_wall"], m["f_frame_wall"], "ms")
    row("  frame CPU time", m["c_frame_cpu"], m["f_frame_cpu"], "ms")
    spread = lambda k: f"{min(rows[k]):.2f}..{max(rows[k]):.2f}"
    print(f"spread: game frame wall {spread('g_frame_wall')} ms, floor {spread('f_frame_wall')} ms; "
          f"warm first frame {spread('g_warm')} s, cold {spread('g_cold')} s, floor {spread('f_first')} s")


if __name__ == "__main__":
    main()
