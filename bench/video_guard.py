#!/usr/bin/env python3
"""The video guard: the CPU (user+sys) of playing a film to its end at screen size, ours beside
gst-play-1.0 scaling to the same size, as a user's desktop runs them: a 1280x800 X server with
openbox, and the sound going to a private PulseAudio (a null sink), not to a fake output.

    bench/video_guard.py --build BUILD [--runs 9] [--files mjpeg-30.avi,xvid-25.avi] [--against OTHER]

Players run in turn (ours, then the peer), so a change of load hits both alike; CPU time
matters less to load than wall time, and the load average is printed beside the figures.
Needs what bench/install-peers.sh installs, and pulseaudio (scripts/install-deps.sh all)."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run import REAL_VIDEO, SCREEN, SOURCE  # noqa: E402  (the same files as the full bench)


def wait_for(check, what, limit=10.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.05)
    sys.exit(f"video_guard: {what} did not come up")


class Desktop:
    """Xvfb, openbox and a PulseAudio with a null sink, all private to this run."""

    def __init__(self, work: Path):
        self.work = work
        self.processes = []
        display = next(d for d in range(120, 200) if not Path(f"/tmp/.X11-unix/X{d}").exists())
        pulse = work / "pulse"
        pulse.mkdir(mode=0o700)
        self.env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(pulse),
                        PULSE_SERVER=f"unix:{pulse}/native", PULSE_RUNTIME_PATH=str(pulse),
                        PULSE_STATE_PATH=str(pulse))
        self.env.pop("DISCAVO_TEST_AUDIO_SINK", None)
        self.start(["Xvfb", f":{display}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp",
                    "-noreset"])
        wait_for(lambda: self.quiet(["xdpyinfo"]), "Xvfb")
        self.xvfb = self.processes[-1]
        self.start(["openbox"])
        wait_for(lambda: "WINDOW" in self.output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), "openbox")
        self.start(["pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
                    "--load=module-null-sink sink_name=guard_sink rate=44100 channels=2",
                    f"--load=module-native-protocol-unix socket={pulse}/native auth-anonymous=1",
                    "--load=module-always-sink"])
        wait_for(lambda: self.quiet(["pactl", "info"]), "PulseAudio")
        self.quiet(["pactl", "set-default-sink", "guard_sink"])

    def start(self, argv):
        self.processes.append(subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))

    def quiet(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True).returncode == 0

    def output(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout

    def xserver_cpu(self):
        fields = Path(f"/proc/{self.xvfb.pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


def cpu_of(desktop, argv):
    """User+sys seconds of the whole process, and the X server's over the same time."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as out:
        x_before = desktop.xserver_cpu()
        subprocess.run(["/usr/bin/time", "-o", out.name, "-f", "%U %S"] + argv, env=desktop.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)
        user, system = out.read().split()[-2:]
        return float(user) + float(system), desktop.xserver_cpu() - x_before


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=Path("build"), help="build folder with bench/app/discavo_harness")
    parser.add_argument("--harness", type=Path, help="another discavo_harness to measure (say, an older build)")
    parser.add_argument("--against", type=Path,
                        help="a second discavo_harness measured in the same turns (before and after a change)")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--files", default="mjpeg-30.avi")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="discavo-guard-") as folder:
        work = Path(folder)
        files = []
        for name in args.files.split(","):
            size, rate, codec = REAL_VIDEO[name]
            subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            f"testsrc2=size={size}:rate={rate}:duration=10"] + SOURCE + codec + [str(work / name)],
                           check=True)
            files.append(work / name)
        scaled = f"videoconvert ! videoscale ! video/x-raw,width={SCREEN[0]},height={SCREEN[1]} ! ximagesink"
        desktop = Desktop(work)
        try:
            print(f"load average before: {os.getloadavg()}")
            for clip in files:
                harness = args.harness or args.build / "bench/app/discavo_harness"
                subjects = {"discavo": [str(harness), "play", str(clip)]}
                # The peer's figure moves with the load by more than a change saves: two builds
                # are only compared when they run in the same turns.
                if args.against:
                    subjects["discavo (against)"] = [str(args.against), "play", str(clip)]
                subjects["gst-play-1.0"] = ["gst-play-1.0", "-q", "--no-interactive", "--videosink", scaled,
                                            str(clip)]
                figures = {subject: [] for subject in subjects}
                xserver = {subject: [] for subject in subjects}
                for _ in range(args.runs):
                    for subject, argv in subjects.items():
                        cpu, x_cpu = cpu_of(desktop, argv)
                        figures[subject].append(cpu)
                        xserver[subject].append(x_cpu)
                peer = statistics.median(figures["gst-play-1.0"])
                for subject in subjects:
                    print(f"{clip.name}\t{subject}\tCPU median {statistics.median(figures[subject]):.3f} s "
                          f"(min {min(figures[subject]):.3f}, max {max(figures[subject]):.3f})\t"
                          f"X server {statistics.median(xserver[subject]):.3f} s")
                for subject in subjects:
                    if subject != "gst-play-1.0":
                        print(f"{clip.name}\tratio {subject}/gst-play-1.0 "
                              f"{statistics.median(figures[subject]) / peer:.3f} (goal at most 0.75)")
            print(f"load average after: {os.getloadavg()}")
        finally:
            desktop.close()


if __name__ == "__main__":
    main()
