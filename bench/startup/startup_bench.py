#!/usr/bin/env python3
"""Start-up benchmark: the game from launch to its interactive main screen, beside the floor.

The game runs with --profile-startup, which logs "Main screen ready at T s on the monotonic
clock" when the game root has finished its initialisation (the loading screen is gone), and
its whole start-up profile before that line. The floor (bench/window/floor.cpp) says when its
first frame was presented on the same clock. Both are timed from just before the process is
started, in one run:

  windowed   a virtual X display (Xvfb), SDL's renderer as a user gets it
  headless   --headless, no window (the floor has no headless form: the ratio is to its window)

Each mode runs on a cold cache (an empty cache folder: every SVG is rasterised) and a warm one
(the second start on one folder). Peak RSS is of a run that goes on a little after the main screen
is ready (60 frames headless, 2 s windowed). Every game run gets its own temporary --data-dir and XDG_CACHE_HOME, removed
afterwards.

  bench/startup/startup_bench.py --sudsy build-rel/sudsy --floor build-rel/bench/sudsy_floor --runs 5
  bench/startup/startup_bench.py ... --profile   (also prints the profile of one warm windowed start)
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

READY = re.compile(r"Main screen ready at ([0-9.]+) s on the monotonic clock")
FIRST = re.compile(r"first frame presented at ([0-9.]+) s on the monotonic clock")


def timed(cmd, env):
    return benchlib.timed(cmd, env, "startup_bench")


def floor_run(floor, env):
    """Peak RSS MiB and seconds from launch to the floor's first presented frame."""
    done = timed([floor, "1"], env)
    m = FIRST.search(done.out)
    if not m:
        sys.exit("startup_bench: the floor did not say when its first frame was presented")
    return done.rss, float(m.group(1)) - done.t0


class Game:
    def __init__(self, binary, env):
        self.binary, self.env = binary, env

    def run(self, cache, headless, length):
        """Wall s, CPU s, peak RSS MiB, seconds from launch to the main screen, the log text."""
        data = tempfile.mkdtemp(prefix="sudsy-startup-data-")
        try:
            env = dict(self.env, XDG_CACHE_HOME=cache)
            log = os.path.join(data, "run.log")
            # Headless frames are a virtual 1/60 s; a window's loading frames are not paced, so
            # its run is as long in real time.
            cmd = [self.binary, "--data-dir", data, "--log", log, "--profile-startup"]
            cmd += ["--headless", "--frames", str(length[0])] if headless else ["--seconds", str(length[1])]
            done = timed(cmd, env)
            with open(log, encoding="utf-8", errors="replace") as f:
                text = f.read()
            m = READY.search(text)
            if not m:
                sys.exit(f"startup_bench: the main screen never became ready: {' '.join(cmd)}")
            return done.wall, done.cpu, done.rss, float(m.group(1)) - done.t0, text
        finally:
            shutil.rmtree(data, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sudsy", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=60, help="frames of each headless game run (enough to reach the main screen)")
    ap.add_argument("--seconds", type=float, default=2.0, help="seconds of each windowed game run")
    ap.add_argument("--profile", action="store_true", help="print the start-up profile of one warm windowed start")
    args = ap.parse_args()

    xvfb, display = benchlib.start_display(1200, 2100, "startup_bench")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    for k in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
        env.pop(k, None)
    caches = []
    keys = ("w_cold", "w_warm", "h_cold", "h_warm", "w_rss", "h_rss", "w_cpu", "h_cpu", "f_first", "f_rss")
    rows = {k: [] for k in keys}
    profile = ""

    def cache():
        c = tempfile.mkdtemp(prefix="sudsy-startup-cache-")
        caches.append(c)
        return c

    try:
        game = Game(args.sudsy, env)
        warm = cache()
        game.run(warm, False, (args.frames, args.seconds))  # fills the warm cache, and warms the machine up
        floor_run(args.floor, env)
        for _ in range(args.runs):
            rows["w_cold"].append(game.run(cache(), False, (args.frames, args.seconds))[3])
            w = game.run(warm, False, (args.frames, args.seconds))
            rows["w_warm"].append(w[3])
            rows["w_rss"].append(w[2])
            rows["w_cpu"].append(w[1])
            profile = w[4]
            rows["h_cold"].append(game.run(cache(), True, (args.frames, args.seconds))[3])
            h = game.run(warm, True, (args.frames, args.seconds))
            rows["h_warm"].append(h[3])
            rows["h_rss"].append(h[2])
            rows["h_cpu"].append(h[1])
            frss, ffirst = floor_run(args.floor, env)
            rows["f_first"].append(ffirst)
            rows["f_rss"].append(frss)
    finally:
        xvfb.terminate()
        xvfb.wait()
        for c in caches:
            shutil.rmtree(c, ignore_errors=True)

    m = {k: statistics.median(v) for k, v in rows.items()}
    print(f"{args.runs} runs each, medians; display {display} 1200x2100 (Xvfb); game runs of {args.frames} frames headless, {args.seconds} s windowed")
    print(f"{'figure':<44}{'sudsy':>12}{'floor':>12}{'ratio':>8}")

    def row(name, g, f, unit):
        print(f"{name:<44}{g:>8.1f} {unit:<3}{f:>8.1f} {unit:<3}{g / f:>7.2f}x")

    f_ms = m["f_first"] * 1000
    row("launch to main screen, windowed, warm cache", m["w_warm"] * 1000, f_ms, "ms")
    row("launch to main screen, windowed, cold cache", m["w_cold"] * 1000, f_ms, "ms")
    row("launch to main screen, headless, warm cache", m["h_warm"] * 1000, f_ms, "ms")
    row("launch to main screen, headless, cold cache", m["h_cold"] * 1000, f_ms, "ms")
    row("peak RSS, windowed, warm", m["w_rss"], m["f_rss"], "MiB")
    row("peak RSS, headless, warm", m["h_rss"], m["f_rss"], "MiB")
    print(f"CPU of a whole warm run (all threads): windowed {m['w_cpu']:.3f} s, headless {m['h_cpu']:.3f} s")
    spread = lambda k, s=1000: f"{min(rows[k]) * s:.0f}..{max(rows[k]) * s:.0f}"
    print(f"spread (ms): windowed warm {spread('w_warm')}, cold {spread('w_cold')}; headless warm {spread('h_warm')}, "
          f"cold {spread('h_cold')}; floor {spread('f_first')}")
    if args.profile:
        print("\nthe last warm windowed start's profile:")
        for line in profile.splitlines():
            text = line.split(" ", 2)[-1] if line.startswith("info ") else line
            if text.startswith(("Start-up profile", "  ", "Main screen ready")):
                print(text)


if __name__ == "__main__":
    main()
