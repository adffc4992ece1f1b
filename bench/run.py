#!/usr/bin/env python3
"""Runs every whole-process and in-process measurement of the program beside its peers
in one go, on the same generated files, under one Xvfb screen; prints a table of medians,
min–max and ratios, checks the goals, and keeps the raw numbers in bench/results/.

Called by bench/run.sh, which builds first. See bench/README.md."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime
from pathlib import Path

SCREEN = (1280, 800)
AUDIO = ["wav", "mid", "mp3"]
VIDEO = ["avi", "mpg"]
GST_FORMATS = ["avi", "mpg", "mp3"]  # the formats our device layer decodes with GStreamer


class Bench:
    def __init__(self, build: Path, runs: int, idle_seconds: int, only: str):
        self.app = build / "bench" / "app"
        self.runs = runs
        self.idle_seconds = idle_seconds
        self.only = only.split(",") if only else []
        self.rows = []  # (measure, format, subject, run, value, unit)
        self.files = Path(tempfile.mkdtemp(prefix="discavo-bench-"))
        self.files.chmod(0o755)  # readable by a peer running as another user
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(self.files))
        self.xvfb = None

    # --- plumbing -------------------------------------------------------------------

    def wanted(self, measure):
        return not self.only or any(o in measure for o in self.only)

    def record(self, measure, fmt, subject, run, value, unit):
        self.rows.append((measure, fmt, subject, run, value, unit))

    def start_xvfb(self):
        for display in range(90, 110):
            if not Path(f"/tmp/.X11-unix/X{display}").exists():
                break
        self.xvfb = subprocess.Popen(
            ["Xvfb", f":{display}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env["DISPLAY"] = f":{display}"
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0:
                return
            time.sleep(0.05)
        sys.exit("bench: Xvfb did not start")

    def xserver_cpu(self):
        fields = Path(f"/proc/{self.xvfb.pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def output_of(self, argv, timeout=120):
        done = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout)
        return done.stdout

    def timed(self, argv, timeout=60):
        """CPU seconds (user+sys), peak resident MB and wall seconds of a whole process, by
        /usr/bin/time, plus the X server's CPU seconds over the same time."""
        with tempfile.NamedTemporaryFile("r", suffix=".time") as out:
            x_before = self.xserver_cpu()
            subprocess.run(["/usr/bin/time", "-o", out.name, "-f", "%U %S %M %e"] + argv, env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
            x_cpu = self.xserver_cpu() - x_before
            user, system, peak_kb, wall = out.read().split()[-4:]
        return float(user) + float(system), int(peak_kb) / 1024, float(wall), x_cpu

    # --- measurements ----------------------------------------------------------------

    def make_files(self):
        subprocess.run([str(self.app / "bench_files"), str(self.files)], env=self.env, check=True)

    def clip(self, fmt):
        return str(self.files / f"clip.{fmt}")

    def first_paint(self):
        subjects = {"discavo": [str(self.app / "discavo_harness"), "first-paint"],
                    "bare Qt window": [str(self.app / "bare_window"), "first-paint"]}
        for run in range(max(10, self.runs)):
            for subject, argv in subjects.items():
                start = time.monotonic_ns()
                for line in self.output_of(argv).splitlines():
                    if line.startswith("first_paint_ns "):
                        self.record("start to first paint", "-", subject, run,
                                    (int(line.split()[1]) - start) / 1e6, "ms")

    def opens(self):
        count = 6
        for fmt in AUDIO + VIDEO:
            for run in range(self.runs):
                for subject, mode, key in [("discavo", "clicks", "click_ms"), ("bare playbin", "playbin", "playbin_ms")]:
                    lines = self.output_of([str(self.app / "discavo_harness"), mode, self.clip(fmt), str(count)])
                    values = [float(l.split()[1]) for l in lines.splitlines() if l.startswith(key)]
                    for i, value in enumerate(values):
                        measure = "first open to playing" if i == 0 else "later open to playing"
                        self.record(measure, fmt, subject, run * count + i, value, "ms")

    def players(self, fmt, natural):
        harness = str(self.app / "discavo_harness")
        clip = self.clip(fmt)
        if natural:
            yield "discavo", [harness, "play-natural", clip]
            yield "gst-play-1.0", ["gst-play-1.0", "-q", "--no-interactive", "--videosink", "ximagesink", clip]
            if shutil.which("cvlc"):
                yield "cvlc", self.unprivileged() + ["cvlc", "-q", "--play-and-exit", "--vout=xcb_x11",
                                                     "--aout=adummy", "--no-video-title-show", clip]
            return
        scaled = f"videoscale ! video/x-raw,width={SCREEN[0]},height={SCREEN[1]} ! ximagesink"
        yield "discavo", [harness, "play", clip]
        yield "gst-play-1.0", ["gst-play-1.0", "-q", "--no-interactive", "--videosink", scaled, clip]
        if fmt != "mid":  # mpv has no MIDI synthesiser
            yield "mpv", ["mpv", "--no-config", "--really-quiet", "--vo=x11", "--ao=null", "--fs",
                          f"--geometry={SCREEN[0]}x{SCREEN[1]}+0+0", clip]

    def unprivileged(self):
        """VLC refuses to run as root: run it as nobody then."""
        if os.geteuid() != 0:
            return []
        home = self.files / "nobody"
        home.mkdir(exist_ok=True)
        shutil.chown(home, "nobody")
        return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                "env", f"HOME={home}", f"XDG_RUNTIME_DIR={home}"]

    def play_to_end(self):
        cases = [(f, False) for f in AUDIO + VIDEO] + [(f, True) for f in VIDEO]
        for fmt, natural in cases:
            where = " natural size" if natural else (" screen size" if fmt in VIDEO else "")
            for run in range(self.runs):
                for subject, argv in self.players(fmt, natural):
                    cpu, peak, wall, x_cpu = self.timed(argv)
                    self.record("play 10 s: CPU" + where, fmt, subject, run, cpu, "s")
                    self.record("play 10 s: peak memory" + where, fmt, subject, run, peak, "MB")
                    self.record("play 10 s: X server CPU" + where, fmt, subject, run, x_cpu, "s")
                    self.record("play 10 s: wall" + where, fmt, subject, run, wall, "s")

    def idle(self):
        subjects = {"discavo": [str(self.app / "discavo_harness"), "idle", str(self.idle_seconds)],
                    "bare Qt window": [str(self.app / "bare_window"), "idle", str(self.idle_seconds)]}
        for subject, argv in subjects.items():
            lines = self.output_of(argv, timeout=self.idle_seconds + 60).splitlines()
            values = [float(l.split()[1]) for l in lines if l.startswith("idle_cpu_percent")]
            for run, value in enumerate(values):
                self.record("idle CPU (per 10 s slice)", "-", subject, run, value, "% of a core")

    def window_costs(self):
        out = self.output_of([str(self.app / "window_bench"), str(self.files), "--benchmark_format=json",
                              "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=false"])
        for bench in json.loads(out)["benchmarks"]:
            if bench.get("run_type") != "iteration":
                continue
            name = bench["run_name"].replace("BM_", "")
            self.record("in-process cost", name, "discavo", bench.get("repetition_index", 0),
                        bench["cpu_time"] / 1000.0, "ms")

    def run(self):
        self.start_xvfb()
        try:
            self.make_files()
            for measure, step in [("paint", self.first_paint), ("open", self.opens), ("play", self.play_to_end),
                                  ("idle", self.idle), ("cost", self.window_costs)]:
                if self.wanted(measure):
                    print(f"bench: {measure} ...", file=sys.stderr, flush=True)
                    step()
        finally:
            self.xvfb.terminate()
            self.xvfb.wait()
            shutil.rmtree(self.files, ignore_errors=True)


# --- report ----------------------------------------------------------------------------

def summarise(rows):
    groups = {}
    for measure, fmt, subject, _run, value, unit in rows:
        groups.setdefault((measure, fmt), {}).setdefault(subject, ([], unit))[0].append(value)
    return groups


def table(groups):
    lines = [f"{'measure':40} {'file':20} {'subject':16} {'median':>9} {'min–max':>19} {'n':>3}  ratio ours/peer"]
    for (measure, fmt), subjects in groups.items():
        ours = subjects.get("discavo")
        ours_median = statistics.median(ours[0]) if ours else None
        for subject, (values, unit) in subjects.items():
            median = statistics.median(values)
            ratio = ""
            if subject != "discavo" and ours_median is not None and median > 0:
                ratio = f"{ours_median / median:.2f}×"
            lines.append(f"{measure:40} {fmt:20} {subject:16} {median:9.3f} "
                         f"{min(values):9.3f}–{max(values):<9.3f} {len(values):3}  {ratio:7} {unit}")
    return "\n".join(lines)


def median_of(groups, measure, fmt, subject):
    entry = groups.get((measure, fmt), {}).get(subject)
    return statistics.median(entry[0]) if entry else None


def goals(groups):
    """(goal, ours, limit, met) for each goal whose figures this run has."""
    out = []

    def check(text, ours, limit):
        if ours is not None and limit is not None:
            out.append((text, ours, limit, ours <= limit))

    m = lambda *key: median_of(groups, *key)
    check("start to first paint ≤ 1.3× bare Qt window", m("start to first paint", "-", "discavo"),
          1.3 * (m("start to first paint", "-", "bare Qt window") or 0) or None)
    for fmt in GST_FORMATS:
        for which in ["first", "later"]:
            measure = f"{which} open to playing"
            peer = m(measure, fmt, "bare playbin")
            check(f"{measure} {fmt} ≤ 1.2× bare playbin", m(measure, fmt, "discavo"), peer and 1.2 * peer)
    check("later WAV open < 15 ms", m("later open to playing", "wav", "discavo"), 15.0)
    check("later MIDI open < 20 ms", m("later open to playing", "mid", "discavo"), 20.0)
    for fmt in VIDEO:
        peers = [m("play 10 s: CPU screen size", fmt, p) for p in ["gst-play-1.0", "mpv"]]
        peers = [p for p in peers if p is not None]
        check(f"CPU to play {fmt} at screen size ≤ 1.0× cheaper of gst-play-1.0 and mpv",
              m("play 10 s: CPU screen size", fmt, "discavo"), min(peers) if peers else None)
        check(f"peak memory playing {fmt} ≤ gst-play-1.0", m("play 10 s: peak memory screen size", fmt, "discavo"),
              m("play 10 s: peak memory screen size", fmt, "gst-play-1.0"))
    for fmt in AUDIO:
        peer = m("play 10 s: CPU", fmt, "gst-play-1.0")
        check(f"CPU to play {fmt} ≤ 1.1× gst-play-1.0", m("play 10 s: CPU", fmt, "discavo"), peer and 1.1 * peer)
    check("idle CPU ≤ 0.1 % of a core", m("idle CPU (per 10 s slice)", "-", "discavo"), 0.1)
    for name in ["Timer1Timer_Idle", "Timer1Timer_Playing"]:
        check(f"one tick ({name}) < 1 ms", m("in-process cost", name, "discavo"), 1.0)
    check("one full repaint < 2 ms", m("in-process cost", "FullRepaint", "discavo"), 2.0)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--runs", type=int, default=3, help="processes per player and file")
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--only", default="", help="comma-separated: paint,open,play,idle,cost")
    parser.add_argument("--results", type=Path, default=Path(__file__).resolve().parent / "results")
    args = parser.parse_args()

    load_before = os.getloadavg()
    bench = Bench(args.build, args.runs, args.idle_seconds, args.only)
    bench.run()
    load_after = os.getloadavg()

    groups = summarise(bench.rows)
    report = [table(groups), ""]
    for text, ours, limit, met in goals(groups):
        report.append(f"{'MET    ' if met else 'NOT MET'} {text}: {ours:.3f} (limit {limit:.3f})")
    report.append(f"\nload average before {load_before[0]:.2f}, after {load_after[0]:.2f}; {os.cpu_count()} cores")
    print("\n".join(report))

    args.results.mkdir(parents=True, exist_ok=True)
    stamp = datetime.now().strftime("%Y-%m-%d_%H%M")
    path = args.results / f"{stamp}.tsv"
    with path.open("w") as out:
        out.write(f"# {' '.join(sys.argv)}\n# load {load_before[0]:.2f} -> {load_after[0]:.2f}\n")
        out.write("measure\tfile\tsubject\trun\tvalue\tunit\n")
        for row in bench.rows:
            out.write("\t".join(str(v if not isinstance(v, float) else round(v, 4)) for v in row) + "\n")
    print(f"bench: raw numbers in {path}", file=sys.stderr)


if __name__ == "__main__":
    main()
