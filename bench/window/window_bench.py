#!/usr/bin/env python3
"""Whole-program window benchmark: the game beside the floor program, in one run.

Starts a virtual X display (Xvfb) big enough for a 1080x1920 window, then times whole
processes (wall clock, CPU from the kernel's accounting of each finished child, peak RSS):

  floor          the floor program: clear and present (sudsy_floor N), and clearing into a kept
                 texture copied to the screen each frame (sudsy_floor N copy)
  demo frame     `sudsy --demo --fixed-step --fps 0` on each window path (--renderer surface,
                 --renderer gl with a read-back each frame)
  play frame     `sudsy --autoplay 0.3 --fixed-step --fps 0`: a play at 1080x1920 from 14 s to
                 36 s of game time (the hand striking, bubbles, particles, the revive popup
                 opening at about 35 s), on each window path and off-screen (--headless)
  first frame    launch to the demo's first presented frame, the default path (auto) on a cold cache
                 (an empty cache folder) and a warm one (the second start), and gl warm
  peak RSS       of the long runs

Per-frame figures are the difference between a long and a short run divided by the difference
in frames, so start-up and shutdown drop out. --fixed-step gives every frame 1/60 s of game
time (and completes loads in the frame they are asked, as headless), so an uncapped run draws
the frames a paced one draws, on every path alike. Every game run gets its own temporary
--data-dir and cache folder, removed afterwards.

  bench/window/window_bench.py --sudsy build-rel/sudsy --floor build-rel/bench/sudsy_floor
"""
import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import benchlib  # noqa: E402

MARK = re.compile(r"first frame presented at ([0-9.]+) s on the monotonic clock")
PATH = re.compile(r"Window: drawing on the (\w+) path")


class Run:
    def __init__(self, wall, cpu, rss, first, text):
        self.wall, self.cpu, self.rss, self.first, self.text = wall, cpu, rss, first, text


def timed(cmd, env, mark_file=None):
    """Runs cmd to its end: wall s, cpu s, peak RSS MiB, seconds from launch to the first frame."""
    done = benchlib.timed(cmd, env, "window_bench")
    text = done.out
    if mark_file:
        with open(mark_file, encoding="utf-8", errors="replace") as f:
            text = f.read()
    m = MARK.search(text)
    first = float(m.group(1)) - done.t0 if m else float("nan")
    return Run(done.wall, done.cpu, done.rss, first, text)


class Game:
    def __init__(self, binary, env):
        self.binary, self.env = binary, env

    def run(self, args, cache, read_back=False):
        data = tempfile.mkdtemp(prefix="sudsy-bench-data-")
        try:
            # A headless run draws every frame off-screen (else only for screenshots).
            env = dict(self.env, XDG_CACHE_HOME=cache, SUDSY_HEADLESS_DRAW="1")
            if read_back:
                env["SUDSY_FRAME_READBACK"] = "1"
            log = os.path.join(data, "run.log")
            return timed([self.binary, "--data-dir", data, "--log", log] + args, env, log)
        finally:
            shutil.rmtree(data, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sudsy", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=600, help="frames of the long demo and floor runs (the short: 60)")
    ap.add_argument("--play", default="840:2160", help="frames of the short and long play runs (60 a game second)")
    args = ap.parse_args()
    play_short, play_long = (int(v) for v in args.play.split(":"))

    xvfb, display = benchlib.start_display(1200, 2100, "window_bench")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("SDL_RENDER_DRIVER", None)
    caches = []
    rows = {}

    def add(key, value):
        rows.setdefault(key, []).append(value)

    def per_frame(key, short, long_, frames):
        add(key + "_wall", (long_.wall - short.wall) / frames * 1000)
        add(key + "_cpu", (long_.cpu - short.cpu) / frames * 1000)
        add(key + "_rss", long_.rss)

    auto_path = "?"
    try:
        game = Game(args.sudsy, env)
        short, long_ = 60, args.frames
        warm = tempfile.mkdtemp(prefix="sudsy-bench-cache-")
        caches.append(warm)
        auto_path = PATH.search(game.run(["--demo", "--frames", "1"], warm).text).group(1)  # warms the cache too
        timed([args.floor, "1"], env)
        demo = ["--demo", "--fixed-step", "--fps", "0", "--frames"]
        play = ["--autoplay", "0.3", "--fixed-step", "--fps", "0", "--frames"]
        for _ in range(args.runs):
            cold = tempfile.mkdtemp(prefix="sudsy-bench-cache-")
            caches.append(cold)
            add("cold", game.run(["--demo", "--frames", "1"], cold).first)
            add("warm", game.run(["--demo", "--frames", "1"], warm).first)
            add("warm_gl", game.run(["--demo", "--frames", "1", "--renderer", "gl"], warm).first)
            add("floor_first", timed([args.floor, "1"], env).first)
            per_frame("floor", timed([args.floor, str(short)], env), timed([args.floor, str(long_)], env), long_ - short)
            per_frame("copy", timed([args.floor, str(short), "copy"], env), timed([args.floor, str(long_), "copy"], env),
                      long_ - short)
            for path in ("surface", "gl"):
                rb = path == "gl"
                r = ["--renderer", path]
                per_frame("demo_" + path, game.run(demo + [str(short)] + r, warm, rb),
                          game.run(demo + [str(long_)] + r, warm, rb), long_ - short)
                per_frame("play_" + path, game.run(play + [str(play_short)] + r, warm, rb),
                          game.run(play + [str(play_long)] + r, warm, rb), play_long - play_short)
            headless = ["--headless", "--autoplay", "0.3", "--frames"]
            per_frame("play_headless", game.run(headless + [str(play_short)], warm),
                      game.run(headless + [str(play_long)], warm), play_long - play_short)
    finally:
        xvfb.terminate()
        xvfb.wait()
        for c in caches:
            shutil.rmtree(c, ignore_errors=True)

    m = {k: statistics.median(v) for k, v in rows.items()}
    spread = lambda k: f"{min(rows[k]):.2f}..{max(rows[k]):.2f}"
    print(f"{args.runs} runs each, medians; display {display} 1200x2100 (Xvfb); demo and floor frames {short} and "
          f"{long_}, play frames {play_short} and {play_long}; the default (auto) path here: {auto_path}")
    print(f"{'figure':<44}{'sudsy':>11}{'floor':>11}{'ratio':>8}   spread of sudsy")

    def row(name, key, floor_key, scale=1.0, unit="ms"):
        g, f = m[key] * scale, m[floor_key] * scale
        s = f"{min(rows[key]) * scale:.2f}..{max(rows[key]) * scale:.2f}"
        print(f"{name:<44}{g:>8.2f} {unit:<3}{f:>7.2f} {unit:<3}{g / f:>7.2f}x   {s}")

    for path, what in (("surface", "surface path"), ("gl", "gl path, read back")):
        row(f"demo frame wall, {what}", f"demo_{path}_wall", "floor_wall")
        row(f"demo frame CPU, {what}", f"demo_{path}_cpu", "floor_cpu")
    for path, what in (("surface", "surface path"), ("gl", "gl path, read back"), ("headless", "off-screen")):
        row(f"play frame wall, {what}", f"play_{path}_wall", "floor_wall")
        row(f"play frame CPU, {what}", f"play_{path}_cpu", "floor_cpu")
    row(f"launch to first frame, warm cache ({auto_path})", "warm", "floor_first", 1000)
    row(f"launch to first frame, cold cache ({auto_path})", "cold", "floor_first", 1000)
    row("launch to first frame, warm cache (gl)", "warm_gl", "floor_first", 1000)
    row("peak RSS, demo, surface path", "demo_surface_rss", "floor_rss", 1, "MiB")
    row("peak RSS, demo, gl path", "demo_gl_rss", "floor_rss", 1, "MiB")
    row("peak RSS, play, surface path", "play_surface_rss", "floor_rss", 1, "MiB")
    row("peak RSS, play, gl path", "play_gl_rss", "floor_rss", 1, "MiB")
    print("the floor with a kept frame texture copied to the screen each frame (floor N copy):")
    row("  frame wall", "copy_wall", "floor_wall")
    row("  frame CPU", "copy_cpu", "floor_cpu")
    print(f"floor spread: frame wall {spread('floor_wall')} ms, first frame {spread('floor_first')} s")


if __name__ == "__main__":
    main()
