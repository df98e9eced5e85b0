#!/usr/bin/env python3
"""Gathers the benchmark programs' JSON output into one table of figures against their targets.

    bench/report.py RESULTS_DIR [--json bench/results.json] [--markdown docs/performance.md]
                    [--command "scripts/bench"]

RESULTS_DIR holds one Google Benchmark JSON file per program (<program>.json) and the front
end's printed figures (frontend.txt). Every row says the measure, the figure, the target and
whether the target is met; a figure that could not be measured says so and counts as not met.
"""
import argparse
import datetime
import json
import os
import platform
import re
import sys


def load_results(folder):
    runs = {}
    context = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name)) as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            print(f"report: {name} is not readable JSON ({e})", file=sys.stderr)
            continue
        context = context or doc.get("context", {})
        # With repetitions, the median of the repeated runs stands for the benchmark: one run
        # disturbed by the rest of the machine does not move it.
        medians = set()
        for b in doc.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    runs[b["run_name"]] = dict(b, name=b["run_name"])
                    medians.add(b["run_name"])
                continue
            if b.get("run_name", b["name"]) in medians:
                continue
            runs.setdefault(b.get("run_name", b["name"]), b)
    return runs, context


def find(runs, prefix):
    """The first benchmark whose name starts with `prefix` (names carry /args and suffixes)."""
    for name, b in runs.items():
        if name == prefix or name.startswith(prefix + "/"):
            return b
    return None


TIME_SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(b, field="real_time"):
    return b[field] * TIME_SCALE[b.get("time_unit", "ns")]


class Table:
    def __init__(self):
        self.rows = []

    def add(self, group, measure, value, unit, target_text, met, note=""):
        self.rows.append({"group": group, "measure": measure, "value": value, "unit": unit,
                          "target": target_text, "met": met, "note": note})

    def missing(self, group, measure, target_text, why):
        self.add(group, measure, None, "", target_text, False, why)


def fmt(value, unit):
    if value is None:
        return "not measured"
    if isinstance(value, float):
        if abs(value) >= 100:
            text = f"{value:,.0f}"
        elif abs(value) >= 10:
            text = f"{value:.1f}"
        elif abs(value) >= 1 or value == 0:
            text = f"{value:.2f}"
        elif abs(value) < 0.001:
            text = f"{value:.1e}"
        else:
            text = f"{value:.3f}"
    else:
        text = str(value)
    return f"{text} {unit}".strip()


def below(value, limit):
    return value is not None and value < limit


def gather(runs, frontend_text, scene1_text=""):
    t = Table()

    # ---- the whole game, headless ------------------------------------------------------------
    g = "whole game"
    levels = sorted((name for name in runs if name.startswith("BM_WholeLevel/")),
                    key=lambda n: int(n.split("/")[1]))
    if not levels:
        t.missing(g, "whole level (scene load to level complete), CPU", "< 20 ms", "BM_WholeLevel did not run")
    game_total = wall_total = 0.0
    for name in levels:
        b = runs[name]
        idx = int(name.split("/")[1])
        how = b.get("label", "")
        if b.get("error_occurred"):
            t.missing(g, f"level {idx + 1}: whole level, CPU of the game's thread", "< 20 ms",
                      b.get("error_message", "failed"))
            continue
        cpu = b["cpu_ms"]
        first = b.get("first_cpu_ms")
        first_note = f"; first run, parsing its files: {first:.1f} ms" if first is not None else ""
        t.add(g, f"level {idx + 1}: whole level, CPU of the game's thread", cpu, "ms", "< 20 ms", below(cpu, 20),
              f"{how}; the median run; wall {b.get('wall_median_ms', seconds(b) * 1e3):.1f} ms; "
              f"{b['game_s']:.1f} game s; won {b['won'] * 100:.0f}% of runs{first_note}")
        game_total += b["game_s"]
        wall_total += seconds(b)
    if wall_total > 0:
        t.add(g, "game seconds simulated per wall second, those levels", game_total / wall_total, "x", "", None)

    b = find(runs, "BM_LevelInPlayFrame/sites:0")
    if b and not b.get("error_occurred"):
        cpu_us = b["cpu_ns"] / 1e3
        t.add(g, f"frame of level {int(b['level'])} in play with the rival, CPU", cpu_us, "µs", "< 20 µs",
              below(cpu_us, 20), f"wall: mean {seconds(b) * 1e6:.1f} µs, median {b['median_ns'] / 1e3:.1f} µs, "
              f"p99 {b['p99_ns'] / 1e3:.1f} µs, {int(b['frames'])} frames")
        t.add(g, "heap allocations per frame in play, all", b["allocs_per_frame"], "", "", None,
              f"{int(b['frames_allocating'])} of {int(b['frames'])} frames allocate")
    else:
        t.missing(g, "frame of a level in play with the rival", "< 20 µs",
                  (b or {}).get("error_message", "BM_LevelInPlayFrame did not run"))
    b = find(runs, "BM_LevelInPlayFrame/sites:1")
    if b and not b.get("error_occurred"):
        frames = int(b["frames"])
        named = int(b["allocs_tween_start"] + b["allocs_sequence_start"] + b["allocs_pickup_apply"])
        # Records that did not fit the table cannot be sorted; they count against the game.
        outside = int(b["allocs_unexplained"] + b["allocs_not_recorded"])
        services = int(b["allocs_service_calls"])
        t.add(g, "allocations per frame in play outside the named moments, game and engine", outside / frames,
              "", "0", outside == 0,
              f"{outside} in {frames} frames; {named} inside the named moments: {int(b['allocs_tween_start'])} "
              f"tween starts, {int(b['allocs_sequence_start'])} sequence starts, "
              f"{int(b['allocs_pickup_apply'])} pickup applies")
        t.add(g, "allocations per frame in play in the simulated services", services / frames, "", "", None,
              f"{services} in {frames} frames: the outside services' own records, where a phone's SDK works")
    else:
        t.missing(g, "allocations per frame in play outside the named moments, game and engine", "0",
                  "BM_LevelInPlayFrame/sites:1 did not run")

    b = find(runs, "BM_SceneReload")
    if b and not b.get("error_occurred"):
        ms = b["cpu_ms"]
        t.add(g, "scene 1 reload (destroy and rebuild a level), CPU", ms, "ms", "< 5 ms", below(ms, 5),
              f"wall {seconds(b) * 1e3:.2f} ms, {b['allocs']:,.0f} allocations")
    else:
        t.missing(g, "scene 1 reload", "< 5 ms", (b or {}).get("error_message", "BM_SceneReload did not run"))

    b = find(runs, "BM_BinaryStartupToMainMenu")
    if b and not b.get("error_occurred"):
        ms = seconds(b) * 1e3
        t.add(g, "start-up of the headless binary to scene 1's main menu", ms, "ms", "< 100 ms", below(ms, 100),
              f"loading bar skipped; peak {b['peak_mb']:.1f} MB")
    else:
        t.missing(g, "start-up of the headless binary to scene 1's main menu", "< 100 ms",
                  (b or {}).get("error_message", "BM_BinaryStartupToMainMenu did not run"))
    b = find(runs, "BM_StartupToMainMenu")
    if b and not b.get("error_occurred"):
        t.add(g, "start-up in process (game made to main menu)", seconds(b) * 1e3, "ms", "", None)

    b = find(runs, "BM_BinaryThirtyLevels")
    if b and not b.get("error_occurred"):
        t.add(g, "peak memory of a headless 30-level run", b["peak_mb"], "MB", "< 64 MB", below(b["peak_mb"], 64),
              f"{seconds(b):.1f} s wall")
    else:
        t.missing(g, "peak memory of a headless 30-level run", "< 64 MB",
                  (b or {}).get("error_message", "BM_BinaryThirtyLevels did not run"))

    # ---- engine ------------------------------------------------------------------------------------
    e = "engine"
    sys_ = find(runs, "BM_TweenSystem")
    bare = find(runs, "BM_BareLoop")
    tw = find(runs, "BM_Tweeny")
    if sys_ and bare and tw:
        ns, ns_bare, ns_tw = sys_["ns_per_step"], bare["ns_per_step"], tw["ns_per_step"]
        t.add(e, "tween step (10,000 OutBack tweens)", ns, "ns", "< 2x the bare loop", ns < 2 * ns_bare,
              f"{ns / ns_bare:.2f}x the bare loop ({ns_bare:.2f} ns)")
        t.add(e, "tween step against the Debian tweening library", ns / ns_tw, "x", "< 1x", ns < ns_tw,
              f"library {ns_tw:.1f} ns a step")
        t.add(e, "tween allocations per advancing frame", sys_["allocs_per_frame"], "", "0",
              sys_["allocs_per_frame"] == 0)
    else:
        t.missing(e, "tween step", "< 2x the bare loop", "tween_bench did not run")

    b = find(runs, "BM_StepWithMovers/3")
    if b:
        us = seconds(b, "cpu_time") * 1e6
        t.add(e, "physics step, 500 triggers and 3 movers", us, "µs", "< 50 µs", below(us, 50))
        a = b["allocs_per_step"]
        t.add(e, "physics allocations per step with 3 movers", a, "", "0", a == 0,
              f"about one in {1 / a:,.0f} steps" if a > 0 else "")
    else:
        t.missing(e, "physics step with triggers", "< 50 µs", "physics_bench did not run")

    b = find(runs, "BM_SqliteStoreSetInt")
    if b:
        us = seconds(b, "cpu_time") * 1e6
        wall = seconds(b) * 1e6
        t.add(e, "stored setting written (one committed transaction)", wall, "µs", "< 100 µs", below(wall, 100),
              f"CPU {us:.1f} µs")
    else:
        t.missing(e, "stored setting written", "< 100 µs", "store_bench did not run")
    b = find(runs, "BM_SqliteStoreGetInt")
    if b:
        t.add(e, "stored setting read", seconds(b, "cpu_time") * 1e9, "ns", "", None)

    b = find(runs, "BM_InstantiateLevel300")
    if b:
        ms = seconds(b, "cpu_time") * 1e3
        t.add(e, "instantiate a 301-object level template", ms, "ms", "< 2 ms", below(ms, 2),
              f"{b['allocs']:,.0f} allocations")
    else:
        t.missing(e, "instantiate a level template", "< 2 ms", "content_bench did not run")

    b = find(runs, "BM_Frame/2000/200")
    if b:
        t.add(e, "world frame, 2,000 objects of which 200 update", seconds(b) * 1e6, "µs", "", None,
              f"{b['allocs_per_frame']:.2f} allocations a frame")

    # ---- front end ---------------------------------------------------------------------------------
    f = "front end"
    m_game = re.search(r"game frame\s+median ([\d.]+) ms \(([\d.]+) fps\)\s+p99 ([\d.]+) ms", frontend_text or "")
    m_clear = re.search(r"clear only\s+median ([\d.]+) ms \(([\d.]+) fps\)\s+p99 ([\d.]+) ms", frontend_text or "")
    m_ratio = re.search(r"ratio game/clear\s+median ([\d.]+)\s+p99 ([\d.]+)", frontend_text or "")
    if m_game and m_clear and m_ratio:
        ms = float(m_game.group(1))
        t.add(f, "a synthetic level's frame under Xvfb (software GL), median", ms, "ms", "< 5 ms (200 fps)", below(ms, 5),
              f"{float(m_game.group(2)):.0f} fps, p99 {float(m_game.group(3)):.2f} ms")
        t.add(f, "frame against the clear-only baseline, median", float(m_ratio.group(1)), "x", "", None,
              f"clear-only {float(m_clear.group(1)):.3f} ms; p99 ratio {float(m_ratio.group(2)):.2f}")
    else:
        t.missing(f, "frame under Xvfb against the clear-only baseline", "< 5 ms (200 fps)",
                  "frontend_frame_bench did not run or printed no figures")
    # Scene 1 in play (bench/frontend/scene1.sh): every core first, then two threads on two cores.
    games = re.findall(r"game frame\s+median ([\d.]+) ms \(([\d.]+) fps\)\s+p99 ([\d.]+) ms", scene1_text or "")
    clears = re.findall(r"clear only\s+median ([\d.]+) ms", scene1_text or "")
    cases = [("scene 1 in play, every core", 200), ("scene 1 in play, LP_NUM_THREADS=2 on two cores", 60)]
    for i, (label, want) in enumerate(cases):
        if i < len(games):
            fps = float(games[i][1])
            clear = f"; clear-only {float(clears[i]):.3f} ms" if i < len(clears) else ""
            t.add(f, f"{label}, frames per second", fps, "fps", f">= {want} fps", fps >= want,
                  f"median {float(games[i][0]):.2f} ms, p99 {float(games[i][2]):.2f} ms{clear}")
        else:
            t.missing(f, f"{label}, frames per second", f">= {want} fps", "bench/frontend/scene1.sh did not run")
    return t


def met_text(met):
    return "—" if met is None else ("met" if met else "NOT MET")


def print_table(t, out):
    w = max(len(r["measure"]) for r in t.rows)
    fw = max(len(fmt(r["value"], r["unit"])) for r in t.rows)
    tw = max(len(r["target"]) for r in t.rows)
    group = None
    for r in t.rows:
        if r["group"] != group:
            group = r["group"]
            print(f"\n{group}", file=out)
        print(f"  {r['measure']:<{w}}  {fmt(r['value'], r['unit']):>{fw}}  {r['target']:<{tw}}  "
              f"{met_text(r['met']):<7}  {r['note']}", file=out)


def markdown(t, command, context):
    lines = []
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    cpus = context.get("num_cpus", "?")
    mhz = context.get("mhz_per_cpu", "?")
    load = context.get("load_avg", [])
    lines.append(f"Measured {when} on {platform.machine()} ({cpus} CPUs at {mhz} MHz"
                 + (f", load {', '.join(f'{x:.1f}' for x in load)}" if load else "") + "), Release build, with:")
    lines.append("")
    lines.append("```")
    lines.append(command)
    lines.append("```")
    lines.append("")
    lines.append("| | measure | figure | target | met | notes |")
    lines.append("|---|---|---|---|---|---|")
    for r in t.rows:
        lines.append(f"| {r['group']} | {r['measure']} | {fmt(r['value'], r['unit'])} | {r['target']} | "
                     f"{met_text(r['met'])} | {r['note']} |")
    return "\n".join(lines) + "\n"


BEGIN = "<!-- bench table: written by scripts/bench -->"
END = "<!-- end of bench table -->"


def write_markdown(path, table_text):
    """Replaces the table between the markers, leaving the rest of the page as written."""
    try:
        with open(path) as f:
            page = f.read()
    except OSError:
        page = ""
    block = f"{BEGIN}\n{table_text}{END}"
    if BEGIN in page and END in page:
        page = page[:page.index(BEGIN)] + block + page[page.index(END) + len(END):]
    else:
        page = (page.rstrip() + "\n\n" if page else "# Performance\n\n") + block + "\n"
    with open(path, "w") as f:
        f.write(page)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("results")
    ap.add_argument("--json", default=None)
    ap.add_argument("--markdown", default=None)
    ap.add_argument("--command", default="scripts/bench")
    a = ap.parse_args()
    runs, context = load_results(a.results)
    frontend = ""
    try:
        with open(os.path.join(a.results, "frontend.txt")) as f:
            frontend = f.read()
    except OSError:
        pass
    scene1 = ""
    if os.path.exists(os.path.join(a.results, "scene1.txt")):
        with open(os.path.join(a.results, "scene1.txt")) as f:
            scene1 = f.read()
    t = gather(runs, frontend, scene1)
    print_table(t, sys.stdout)
    unmet = [r for r in t.rows if r["met"] is False]
    print(f"\n{len(unmet)} target{'s' if len(unmet) != 1 else ''} not met")
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"context": context, "measures": t.rows, "benchmarks": runs}, f, indent=1)
            f.write("\n")
    if a.markdown:
        write_markdown(a.markdown, markdown(t, a.command, context))
    return 0


if __name__ == "__main__":
    sys.exit(main())
