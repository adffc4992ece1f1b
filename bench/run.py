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
GST_FORMATS = ["avi", "mpg", "mp3"]  # the formats our device layer decodes with GStreamer

# Files as users get them, made by a real encoder (ffmpeg) from a moving test picture and a
# tone: 10 s each, at 12.5, 25 and 30 frames a second, with square and non-square pixels.
SOURCE = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10"]
MP3 = ["-c:a", "libmp3lame", "-b:a", "128k", "-ac", "2"]
PCM = ["-c:a", "pcm_s16le", "-ac", "2"]
REAL_VIDEO = {
    # MPEG-4 Simple Profile as xvid writes it, MP3 sound: the kind of AVI users have most.
    "xvid-25.avi": ("352x288", "25", ["-c:v", "libxvid", "-q:v", "4"] + MP3),
    "mpeg4-12.5-par.avi": ("352x288", "12.5", ["-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "4", "-aspect", "4:3"] + MP3),
    "mpeg4-30-par.avi": ("352x240", "30", ["-c:v", "mpeg4", "-q:v", "4", "-aspect", "4:3"] + MP3),
    "vcd-25.mpg": ("352x288", "25", ["-target", "pal-vcd"]),
    "mjpeg-30.avi": ("640x480", "30", ["-c:v", "mjpeg", "-q:v", "5", "-pix_fmt", "yuvj420p"] + PCM),
    "cinepak-12.5.avi": ("320x240", "12.5", ["-c:v", "cinepak"] + PCM),
}
VIDEO = ["avi", "mpg"] + list(REAL_VIDEO)


class Bench:
    def __init__(self, build: Path, runs: int, mapped_runs: int, idle_seconds: int, only: str, files: str,
                 without: str):
        self.app = build / "bench" / "app"
        self.program = build / "app" / "discavo"
        self.runs = runs
        self.mapped_count = mapped_runs
        self.idle_seconds = idle_seconds
        self.only = only.split(",") if only else []
        self.video = [f for f in VIDEO if not files or f in files.split(",")]
        self.audio = [f for f in AUDIO if not files or f in files.split(",")]
        self.without = without.split(",") if without else []
        self.rows = []  # (measure, format, subject, run, value, unit)
        self.files = Path(tempfile.mkdtemp(prefix="discavo-bench-"))
        self.files.chmod(0o755)  # readable by a peer running as another user
        # On a machine without sound the peers play into their fake outputs; so does ours,
        # which otherwise refuses to play sound into nothing.
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(self.files),
                        DISCAVO_TEST_AUDIO_SINK="fakesink")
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
            ["Xvfb", f":{display}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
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
        /usr/bin/time, plus the X server's CPU seconds over the same time and the frames the
        process says it painted (None if it does not say)."""
        with tempfile.NamedTemporaryFile("r", suffix=".time") as out:
            x_before = self.xserver_cpu()
            done = subprocess.run(["/usr/bin/time", "-o", out.name, "-f", "%U %S %M %e"] + argv, env=self.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=timeout)
            x_cpu = self.xserver_cpu() - x_before
            user, system, peak_kb, wall = out.read().split()[-4:]
        frames = [int(l.split()[1]) for l in done.stdout.splitlines() if l.startswith("frames_painted ")]
        return float(user) + float(system), int(peak_kb) / 1024, float(wall), x_cpu, (frames[0] if frames else None)

    def frames_shown_by_gst_play(self, argv):
        """The frames gst-play-1.0's video sink rendered (not those it dropped as late), from
        its own debug log, in a run of its own so the log costs no measured run anything."""
        with tempfile.NamedTemporaryFile("r", suffix=".log") as log:
            env = dict(self.env, GST_DEBUG="basesink:5", GST_DEBUG_FILE=log.name, GST_DEBUG_NO_COLOR="1")
            subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            return sum(1 for line in log if "<ximagesink0> rendering object" in line)

    # --- measurements ----------------------------------------------------------------

    def make_files(self):
        subprocess.run([str(self.app / "bench_files"), str(self.files)], env=self.env, check=True)
        for name in self.video:
            if name not in REAL_VIDEO:
                continue
            size, rate, codec = REAL_VIDEO[name]
            picture = ["-f", "lavfi", "-i", f"testsrc2=size={size}:rate={rate}:duration=10"]
            subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"] + picture + SOURCE + codec
                           + [str(self.files / name)], check=True)

    def clip(self, fmt):
        return str(self.files / (fmt if "." in fmt else f"clip.{fmt}"))

    def skipped(self, subject):
        return any(subject.startswith(w) for w in self.without)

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

    def private_pulseaudio(self, env):
        """A PulseAudio with a null sink, private to this run, as a desktop has one; returns
        the process and the environment that reaches it."""
        pulse = self.files / "pulse"
        pulse.mkdir(mode=0o700, exist_ok=True)
        env = dict(env, PULSE_SERVER=f"unix:{pulse}/native", PULSE_RUNTIME_PATH=str(pulse),
                   PULSE_STATE_PATH=str(pulse))
        server = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
             "--load=module-null-sink sink_name=bench_sink rate=44100 channels=2",
             f"--load=module-native-protocol-unix socket={pulse}/native auth-anonymous=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
                return server, env
            time.sleep(0.05)
        server.terminate()
        server.wait()
        sys.exit("bench: PulseAudio did not start")

    def start_to_mapped(self):
        """Start to the main window mapped on the X server, as a user starts it: the real
        program (no file) and the bare window in turn, under a window manager and with a
        session bus, timed from outside by map_watch; once with a private PulseAudio, once
        with no sound server at all."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdout=subprocess.PIPE, text=True)
        env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().strip())
        env.pop("DISCAVO_TEST_AUDIO_SINK", None)  # the program as a user starts it
        manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):  # the manager announces itself on the root window
                if "_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
                        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True).stdout:
                    break
                time.sleep(0.05)
            server, with_sound = self.private_pulseaudio(env)
            try:
                self.mapped_runs("start to window mapped (window manager, PulseAudio)", with_sound)
            finally:
                server.terminate()
                server.wait()
            # A named server that is not there: nothing answers, and nothing is spawned.
            without = dict(env, PULSE_SERVER=f"unix:{self.files}/no-sound-server")
            self.mapped_runs("start to window mapped (window manager, no sound server)", without)
        finally:
            manager.terminate()
            bus.terminate()
            manager.wait()
            bus.wait()

    def mapped_runs(self, measure, env):
        subjects = {"discavo": [str(self.program)], "bare Qt window": [str(self.app / "bare_window"), "shown"]}
        for run in range(self.mapped_count):
            for subject, argv in subjects.items():
                done = subprocess.run([str(self.app / "map_watch")] + argv, env=env, capture_output=True,
                                      text=True, timeout=60)
                figures = {key: float(value) for key, _, value in
                           (line.partition(" ") for line in done.stdout.splitlines())
                           if key in ("map_ms", "cpu_ms", "queued_ms", "libraries")}
                if "map_ms" not in figures:
                    continue
                self.record(measure, "-", subject, run, figures["map_ms"], "ms")
                self.record(f"{measure}: CPU by then", "-", subject, run, figures["cpu_ms"], "ms")
                # What no load changes: the shared objects loaded by then.
                self.record(f"{measure}: libraries loaded", "-", subject, run, figures["libraries"], "")
                # What a busy machine adds most: the main thread's wait for a CPU.
                self.record(f"{measure}: less waits for a CPU", "-", subject, run,
                            figures["map_ms"] - figures["queued_ms"], "ms")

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
        scaled = f"videoconvert ! videoscale ! video/x-raw,width={SCREEN[0]},height={SCREEN[1]} ! ximagesink"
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

    def play_cases(self):
        """(file, natural size?) to play: all for "play", the video at one size for "screen"
        or "natural"."""
        every = not self.only or "play" in self.only
        cases = [(f, False) for f in self.audio] if every else []
        if every or "screen" in self.only:
            cases += [(f, False) for f in self.video]
        if every or "natural" in self.only:
            cases += [(f, True) for f in self.video]
        return cases

    def play_to_end(self):
        for fmt, natural in self.play_cases():
            where = " natural size" if natural else (" screen size" if fmt in VIDEO else "")
            players = [(s, a) for s, a in self.players(fmt, natural) if not self.skipped(s)]
            for run in range(self.runs):
                for subject, argv in players:  # in alternation, so load changes hit all alike
                    cpu, peak, wall, x_cpu, frames = self.timed(argv)
                    self.record("play 10 s: CPU" + where, fmt, subject, run, cpu, "s")
                    self.record("play 10 s: peak memory" + where, fmt, subject, run, peak, "MB")
                    self.record("play 10 s: X server CPU" + where, fmt, subject, run, x_cpu, "s")
                    self.record("play 10 s: wall" + where, fmt, subject, run, wall, "s")
                    if frames is not None:
                        self.record("play 10 s: frames shown" + where, fmt, subject, run, frames, "frames")
            if fmt in VIDEO:
                for subject, argv in players:
                    if subject == "gst-play-1.0":
                        self.record("play 10 s: frames shown" + where, fmt, subject, 0,
                                    self.frames_shown_by_gst_play(argv), "frames")

    def vlc_qt(self, clip, output):
        """VLC's Qt interface, full screen, to the end of the file, then it exits."""
        return self.unprivileged() + ["vlc", "-I", "qt", "--no-qt-privacy-ask", "--fullscreen", "--play-and-exit",
                                      "--no-video-title-show", "--aout=adummy"] + output + [clip]

    def sessions(self):
        """A user's whole session with each player on each video file: start, the file,
        full screen to its end, exit. Ours goes through the open dialog; the peers take the
        file on their command line. A bare Qt window started and shown is the baseline."""
        scaled = f"videoconvert ! videoscale ! video/x-raw,width={SCREEN[0]},height={SCREEN[1]} ! ximagesink"
        for fmt in self.video:
            clip = self.clip(fmt)
            subjects = [("discavo", [str(self.app / "discavo_harness"), "session", clip]),
                        ("gst-play-1.0", ["gst-play-1.0", "-q", "--no-interactive", "--videosink", scaled, clip]),
                        ("bare Qt window", [str(self.app / "bare_window"), "first-paint"])]
            if shutil.which("vlc"):
                subjects += [("VLC Qt X11", self.vlc_qt(clip, ["--vout=xcb_x11"])),
                             ("VLC Qt default", self.vlc_qt(clip, []))]
            subjects = [(s, a) for s, a in subjects if not self.skipped(s)]
            for run in range(self.runs):
                for subject, argv in subjects:
                    cpu, peak, wall, x_cpu, _ = self.timed(argv)
                    self.record("session: CPU", fmt, subject, run, cpu, "s")
                    self.record("session: peak memory", fmt, subject, run, peak, "MB")
                    self.record("session: X server CPU", fmt, subject, run, x_cpu, "s")
                    self.record("session: wall", fmt, subject, run, wall, "s")

    def idle(self):
        """Both windows idle side by side over the same seconds, so load hits both alike."""
        subjects = {"discavo": [str(self.app / "discavo_harness"), "idle", str(self.idle_seconds)],
                    "bare Qt window": [str(self.app / "bare_window"), "idle", str(self.idle_seconds)]}
        running = {s: subprocess.Popen(a, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
                   for s, a in subjects.items()}
        for subject, process in running.items():
            lines = process.communicate(timeout=self.idle_seconds + 60)[0].splitlines()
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
            if not self.only or set(self.only) - {"paint", "mapped", "idle"}:  # start-up and idle need no files
                self.make_files()
            # GStreamer's plugin registry is brought up to date before any timed run.
            subprocess.run(["gst-inspect-1.0"], env=self.env, capture_output=True, timeout=300)
            for measure, step in [("paint", self.first_paint), ("mapped", self.start_to_mapped),
                                  ("open", self.opens), ("play", self.play_to_end),
                                  ("session", self.sessions), ("idle", self.idle), ("cost", self.window_costs)]:
                if self.wanted(measure) or (measure == "play" and self.play_cases()):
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
    add_cost_per_frame(groups)
    return groups


def add_cost_per_frame(groups):
    """The process's and the X server's CPU per video frame shown (medians over medians), so
    a player that drops frames or ends early is not counted as cheaper for it."""
    for (measure, fmt), subjects in list(groups.items()):
        if not measure.startswith("play 10 s: frames shown"):
            continue
        where = measure[len("play 10 s: frames shown"):]
        for what in ["CPU", "X server CPU"]:
            costs = groups.get((f"play 10 s: {what}{where}", fmt), {})
            for subject, (frames, _unit) in subjects.items():
                shown = statistics.median(frames)
                if subject in costs and shown > 0:
                    per_frame = 1000 * statistics.median(costs[subject][0]) / shown
                    groups.setdefault((f"play 10 s: {what} per frame{where}", fmt), {})[subject] = ([per_frame], "ms")


def table(groups):
    lines = [f"{'measure':64} {'file':8} {'subject':16} {'median':>9} {'min–max':>19} {'n':>3}  ratio ours/peer"]
    for (measure, fmt), subjects in groups.items():
        ours = subjects.get("discavo")
        ours_median = statistics.median(ours[0]) if ours else None
        for subject, (values, unit) in subjects.items():
            median = statistics.median(values)
            ratio = ""
            if subject != "discavo" and ours_median is not None and median > 0:
                ratio = f"{ours_median / median:.2f}×"
            lines.append(f"{measure:64} {fmt:8} {subject:16} {median:9.3f} "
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
    for sound in ["PulseAudio", "no sound server"]:
        measure = f"start to window mapped (window manager, {sound})"
        check(f"{measure} ≤ 1.3× bare Qt window", m(measure, "-", "discavo"),
              1.3 * (m(measure, "-", "bare Qt window") or 0) or None)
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
    for fmt in VIDEO:
        peer = m("play 10 s: CPU screen size", fmt, "gst-play-1.0")
        check(f"CPU to play {fmt} at screen size ≤ 0.75× gst-play-1.0 scaling to the screen",
              m("play 10 s: CPU screen size", fmt, "discavo"), peer and 0.75 * peer)
        vlc = m("session: peak memory", fmt, "VLC Qt X11")
        check(f"session peak memory {fmt} ≤ 0.6× VLC Qt/X11", m("session: peak memory", fmt, "discavo"),
              vlc and 0.6 * vlc)
        gst, bare = m("session: peak memory", fmt, "gst-play-1.0"), m("session: peak memory", fmt, "bare Qt window")
        check(f"session peak memory {fmt} ≤ gst-play-1.0 + bare Qt window", m("session: peak memory", fmt, "discavo"),
              gst and bare and gst + bare)
    for fmt in AUDIO:
        peer = m("play 10 s: CPU", fmt, "gst-play-1.0")
        check(f"CPU to play {fmt} ≤ 1.1× gst-play-1.0", m("play 10 s: CPU", fmt, "discavo"), peer and 1.1 * peer)
    check("idle CPU ≤ 0.1 % of a core", m("idle CPU (per 10 s slice)", "-", "discavo"), 0.1)
    check("idle CPU ≤ 1.0× bare Qt window (side by side)", m("idle CPU (per 10 s slice)", "-", "discavo"),
          m("idle CPU (per 10 s slice)", "-", "bare Qt window"))
    for name in ["Timer1Timer_Idle", "Timer1Timer_Playing"]:
        check(f"one tick ({name}) < 1 ms", m("in-process cost", name, "discavo"), 1.0)
    check("one full repaint < 2 ms", m("in-process cost", "FullRepaint", "discavo"), 2.0)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--runs", type=int, default=3, help="processes per player and file")
    parser.add_argument("--mapped-runs", type=int, default=20,
                        help="start-up runs of each window, in turn, with a sound server and without")
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--only", default="",
                        help="comma-separated: paint,mapped,open,play (or screen, natural),session,idle,cost")
    parser.add_argument("--files", default="", help="comma-separated file names (avi, mpg, xvid-25.avi, …)")
    parser.add_argument("--without", default="", help="comma-separated players to leave out (mpv, VLC, cvlc)")
    parser.add_argument("--results", type=Path, default=Path(__file__).resolve().parent / "results")
    args = parser.parse_args()

    load_before = os.getloadavg()
    bench = Bench(args.build, args.runs, args.mapped_runs, args.idle_seconds, args.only, args.files, args.without)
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
    # Two short runs in one minute: the second gets a name of its own, never the first's file.
    if path.exists():
        path = args.results / f"{datetime.now().strftime('%Y-%m-%d_%H%M%S')}.tsv"
    with path.open("w") as out:
        out.write(f"# {' '.join(sys.argv)}\n# load {load_before[0]:.2f} -> {load_after[0]:.2f}\n")
        out.write("measure\tfile\tsubject\trun\tvalue\tunit\n")
        for row in bench.rows:
            out.write("\t".join(str(v if not isinstance(v, float) else round(v, 4)) for v in row) + "\n")
    print(f"bench: raw numbers in {path}", file=sys.stderr)


if __name__ == "__main__":
    main()
