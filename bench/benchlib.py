"""What the whole-program benchmarks share: a private virtual X display, and a whole process
timed to its end (wall clock, CPU from the kernel's accounting of the finished child, peak RSS)."""
import os
import subprocess
import sys
import time


def start_display(width, height, who):
    """A new Xvfb on the first free display number from :90: (the process, the display name)."""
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
    sys.exit(f"{who}: cannot start Xvfb")


class Finished:
    """A process run to its end: wall s, CPU s (all threads), peak RSS MiB, its standard output,
    and the monotonic time just before it was started."""

    def __init__(self, wall, cpu, rss, out, t0):
        self.wall, self.cpu, self.rss, self.out, self.t0 = wall, cpu, rss, out, t0


def timed(cmd, env, who):
    """Runs cmd to its end; a failed run ends the benchmark, naming the command."""
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - t0
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{who}: {' '.join(cmd)} exited with {code}")
    return Finished(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, out, t0)
