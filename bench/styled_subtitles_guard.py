#!/usr/bin/env python3
"""The styled subtitles' cost: the CPU (user+sys) of the whole process playing a film to its end at
screen size, the same film with and without a styled SubStation Alpha script beside it, as a
user's desktop runs them (the video guard's desktop: a 1280x800 X server with openbox, the sound
going to a private PulseAudio's null sink).

    bench/styled_subtitles_guard.py --build BUILD [--runs 9] [--out bench/results/NAME.txt]

The two films are the same file in two folders, played in turn, so a change of load hits both
alike. The script keeps a cue on screen for the whole film: two lines at the bottom with an outline
and a shadow, a sign placed at the top in another font and colour, and a karaoke line whose sweep
changes the drawing on every frame, the dearest case. Goal: at most 1.15 times the CPU without it.
Needs what bench/install-peers.sh installs (ffmpeg, time), and pulseaudio."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run import REAL_VIDEO, SOURCE  # noqa: E402  (the same kind of film as the full bench)
from video_guard import Desktop, cpu_of  # noqa: E402

GOAL = 1.15


def script():
    lines = [
        "[Script Info]", "ScriptType: v4.00+", "PlayResX: 352", "PlayResY: 288", "ScaledBorderAndShadow: yes", "",
        "[V4+ Styles]",
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV",
        "Style: Default,DejaVu Sans,22,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,1,2,1,2,10,10,12",
        "Style: Sign,DejaVu Serif,18,&H0000FFFF,&H000000FF,&H00400000,&H80000000,1,0,1,1,0,8,10,10,10",
        "Style: Karaoke,DejaVu Sans,20,&H00FFFFFF,&H00FF8000,&H00000000,&H80000000,1,0,1,2,0,7,10,10,10", "",
        "[Events]", "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
    ]
    for second in range(0, 10, 2):
        start, end = f"0:00:{second:02d}.00", f"0:00:{second + 2:02d}.00"
        lines.append(f"Dialogue: 0,{start},{end},Default,,0,0,0,,中文字幕 line {second}\\N{{\\i1}}second line{{\\i0}}")
        lines.append(f"Dialogue: 0,{start},{end},Sign,,0,0,0,,{{\\pos(176,60)}}招牌 Sign {second}")
        lines.append(f"Dialogue: 0,{start},{end},Karaoke,,0,0,0,,{{\\kf50}}ka{{\\kf50}}ra{{\\kf50}}o{{\\kf50}}ke")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=Path("build"), help="build folder with bench/app/discavo_harness")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--out", type=Path, help="also write the figures to this file")
    args = parser.parse_args()
    harness = args.build / "bench/app/discavo_harness"

    report = [f"# {' '.join(sys.argv)}", f"load average before: {os.getloadavg()}"]
    with tempfile.TemporaryDirectory(prefix="discavo-styled-") as folder:
        work = Path(folder)
        size, rate, codec = REAL_VIDEO["xvid-25.avi"]
        plain, styled = work / "plain", work / "styled"
        plain.mkdir()
        styled.mkdir()
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        f"testsrc2=size={size}:rate={rate}:duration=10"] + SOURCE + codec + [str(plain / "film.mkv")],
                       check=True)
        (styled / "film.mkv").write_bytes((plain / "film.mkv").read_bytes())
        (styled / "film.ass").write_text(script(), encoding="utf-8")
        subjects = {"without script": plain / "film.mkv", "with styled script": styled / "film.mkv"}
        figures = {subject: [] for subject in subjects}
        xserver = {subject: [] for subject in subjects}
        desktop = Desktop(work)
        try:
            for _ in range(args.runs):
                for subject, film in subjects.items():
                    cpu, x_cpu = cpu_of(desktop, [str(harness), "play", str(film)])
                    figures[subject].append(cpu)
                    xserver[subject].append(x_cpu)
        finally:
            desktop.close()
    for subject in subjects:
        report.append(f"film.mkv ({size}, {rate} fps, 10 s)\t{subject}\tCPU median "
                      f"{statistics.median(figures[subject]):.3f} s (min {min(figures[subject]):.3f}, max "
                      f"{max(figures[subject]):.3f}; runs {' '.join(f'{v:.2f}' for v in figures[subject])})\t"
                      f"X server {statistics.median(xserver[subject]):.3f} s")
    ratio = statistics.median(figures["with styled script"]) / statistics.median(figures["without script"])
    report.append(f"ratio with/without {ratio:.3f} (goal at most {GOAL})")
    report.append(f"load average after: {os.getloadavg()}")
    print("\n".join(report))
    if args.out:
        args.out.write_text("\n".join(report) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
