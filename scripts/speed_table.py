#!/usr/bin/env python3
"""Measures the game's speed figures beside their floors, in one run, and prints them as a table.

    scripts/speed_table.py [--rounds N] [--build DIR] [--no-build]

Builds a release tree with the benchmarks (build/bench unless --build), then, on this machine as it
is (a shared, loaded machine gives noisy wall clocks: every row is measured in interleaved turns
with its floor, and best and median are both shown):

- headless autoplay, 5 levels, seed 7, whole process: with the profile in memory and with a file
  profile (--profile on a fresh folder each run); game seconds over wall seconds;
- headless start to the main panel (whole process of `--headless --seconds 0.2`) beside an empty
  program linked to the same libraries;
- the profile store's Set beside raw SQLite and an empty loop (bench_prefs_bench);
- the renderer beside raw SDL drawing the same draw list (bench_render_bench);
- under Xvfb: the window's start-up (the report's startup_ms) beside a raw SDL window's first
  frame, and the peak resident memory of a windowed campaign level beside a raw SDL window drawing
  frames of the same size.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGETS = ["quiver", "bench_prefs_bench", "bench_render_bench", "bench_raw_window", "bench_empty_program"]


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                    "-DQUIVER_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    jobs = str(max(1, min(6, os.cpu_count() or 2)))
    subprocess.run(["cmake", "--build", build_dir, "-j", jobs, "--target"] + TARGETS, check=True,
                   stdout=subprocess.DEVNULL)


def run(args, env=None):
    """Runs a whole process; returns (wall seconds, peak resident kB, stdout)."""
    start = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed with {p.returncode}")
    return wall, usage.ru_maxrss, out.decode()


def best_median(values):
    return min(values), statistics.median(values)


def fmt_ms(values):
    b, m = best_median(values)
    return f"{b * 1000:.0f} ms best, {m * 1000:.0f} ms median"


def autoplay_rows(bindir, rounds, tmp):
    quiver = os.path.join(bindir, "quiver")
    report = os.path.join(tmp, "autoplay.json")
    walls = {"memory": [], "file": []}
    sim = None
    for _ in range(rounds):
        for kind in ("memory", "file"):
            args = [quiver, "--headless", "--autoplay", "--levels", "5", "--seed", "7", "--report", report]
            if kind == "file":
                prof = os.path.join(tmp, "profile")
                shutil.rmtree(prof, ignore_errors=True)
                args += ["--profile", prof]
            wall, _, _ = run(args)
            walls[kind].append(wall)
            with open(report) as f:
                sim = json.load(f)["sim_seconds"]
    rows = []
    for kind, label in (("memory", "memory profile"), ("file", "file profile (`--profile DIR`)")):
        b, m = best_median(walls[kind])
        rows.append((f"headless autoplay, 5 levels, seed 7, {label}, whole process",
                     f"{sim / b:.0f}x best, {sim / m:.0f}x median ({fmt_ms(walls[kind])}; {sim:.1f} game s)",
                     "goal >= 1000x"))
    return rows


def startup_row(bindir, rounds, tmp):
    quiver = os.path.join(bindir, "quiver")
    empty = os.path.join(bindir, "bench", "bench_empty_program")
    game, floor = [], []
    for _ in range(rounds * 2):
        game.append(run([quiver, "--headless", "--seconds", "0.2"])[0])
        floor.append(run([empty])[0])
    ratio = statistics.median(game) / statistics.median(floor)
    return [("headless start to the main panel, whole process (`--headless --seconds 0.2`)", fmt_ms(game),
             f"empty program linked to the same libraries: {fmt_ms(floor)} (median ratio {ratio:.2f})")]


def bench_json(path, filt=None):
    args = [path, "--benchmark_format=json"]
    if filt:
        args.append("--benchmark_filter=" + filt)
    out = run(args)[2]
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def prefs_rows(bindir):
    b = bench_json(os.path.join(bindir, "bench", "bench_prefs_bench"))

    def find(prefix):
        for name, v in b.items():
            if name.startswith(prefix):
                return v
        return {}

    raw, setb, empty = find("BM_RawSqliteWrite"), find("BM_SetInt"), find("BM_EmptyLoop")

    def figs(v):
        return (f"p50 {v.get('p50_us', 0):.2f} us / p99 {v.get('p99_us', 0):.2f} us / max {v.get('max_us', 0):.0f} us, "
                f"{v.get('over_1ms', 0):.0f} over 1 ms ({v.get('over_1ms_descheduled', 0):.0f} of them descheduled)")

    return [("profile `Set`, 50k back to back", figs(setb) + f", log max {setb.get('wal_max_kB', 0):.0f} kB, "
             f"a change waits at most {setb.get('writer_wait_max_ms', 0):.1f} ms for its commit",
             "raw SQLite: " + figs(raw) + f"; empty loop: {empty.get('over_1ms', 0):.0f} over 1 ms, "
             f"max {empty.get('max_us', 0):.0f} us")]


def render_row(bindir):
    b = bench_json(os.path.join(bindir, "bench", "bench_render_bench"), "BM_RendererBesideRawSdl")
    v = next(iter(b.values()))
    return [("renderer, a match-sized frame (1280x720, software target)", f"{v['renderer_ms']:.2f} ms median",
             f"raw SDL drawing the same draw list: {v['raw_sdl_ms']:.2f} ms (ratio {v['ratio']:.2f})")]


def window_rows(bindir, rounds, tmp):
    quiver = os.path.join(bindir, "quiver")
    raw = os.path.join(bindir, "bench", "bench_raw_window")
    report = os.path.join(tmp, "window.json")
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    game_ms, raw_ms, game_rss, raw_rss = [], [], [], []
    for i in range(rounds):
        prof = os.path.join(tmp, "wprofile")
        shutil.rmtree(prof, ignore_errors=True)
        run([quiver, "--windowed", "--seconds", "1", "--profile", prof, "--report", report], env)
        with open(report) as f:
            game_ms.append(json.load(f)["startup_ms"] / 1000.0)
        raw_ms.append(json.loads(run([raw, "--frames", "30"], env)[2])["startup_ms"] / 1000.0)
        if i < max(2, rounds // 3):
            # A campaign level played windowed (about 12 s of it) beside the raw window drawing as long.
            game_rss.append(run([quiver, "--windowed", "--autoplay", "--levels", "1", "--seconds", "12", "--seed", "7"],
                                env)[1])
            raw_rss.append(run([raw, "--frames", "720"], env)[1])
    rss_ratio = statistics.median(game_rss) / statistics.median(raw_rss)
    return [("windowed start-up under Xvfb (`startup_ms`)", fmt_ms(game_ms), "raw SDL window's first frame: " + fmt_ms(raw_ms)),
            ("windowed peak RSS, a campaign level", f"{min(game_rss) / 1024:.0f}-{max(game_rss) / 1024:.0f} MB",
             f"raw SDL window drawing: {min(raw_rss) / 1024:.0f}-{max(raw_rss) / 1024:.0f} MB "
             f"(median ratio {rss_ratio:.2f}, goal <= 1.2)")]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    ap.add_argument("--no-build", action="store_true")
    a = ap.parse_args()
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        # The window rows need an X server: run again under a virtual one.
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", sys.executable] + sys.argv)
    if not a.no_build:
        build(a.build)
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        rows += autoplay_rows(a.build, a.rounds, tmp)
        rows += prefs_rows(a.build)
        rows += startup_row(a.build, a.rounds, tmp)
        rows += render_row(a.build)
        if os.environ.get("DISPLAY"):
            rows += window_rows(a.build, a.rounds, tmp)
        else:
            rows.append(("windowed rows", "skipped: no X server (install xvfb)", ""))
    load = os.getloadavg()[0]
    print(f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {a.rounds} interleaved rounds, "
          f"load average {load:.1f} on {os.cpu_count()} cores\n")
    print("| figure | measured | floor / anchor in the same run |")
    print("|---|---|---|")
    for r in rows:
        print(f"| {r[0]} | {r[1]} | {r[2]} |")


if __name__ == "__main__":
    main()
