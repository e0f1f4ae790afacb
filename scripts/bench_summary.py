#!/usr/bin/env python3
"""Turns the raw results of scripts/bench.sh (a folder) into a Markdown summary."""
import json
import re
import statistics
import sys
from collections import defaultdict
from pathlib import Path

out = Path(sys.argv[1])


def samples(pattern):
    """'kind name value' lines of every file matching pattern -> {(kind, name): [values]}."""
    found = defaultdict(list)
    for path in sorted(out.glob(pattern)):
        for line in path.read_text().splitlines():
            parts = line.split()
            if len(parts) == 3:
                found[(parts[0], parts[1])].append(float(parts[2]))
    return found


def ms(us):
    return f"{us / 1000:.1f} ms"


def ratio(a, b):
    return f"{a / b:.2f}×" if b else "-"


print("# Benchmark figures\n")

# --- native -------------------------------------------------------------------
print("## Native core (Google Benchmark, medians of 5 repetitions)\n")
print("| benchmark | time | per item | items/s | peak RSS |")
print("|---|---|---|---|---|")
families = defaultdict(list)
for path in sorted(out.glob("native-*.json")):
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        per_item_ns = 1e9 / b["items_per_second"]
        label = name
        if "associate_calls_per_row" in b:
            label += (f" (calls per row: associate {b['associate_calls_per_row']:.1f}, "
                      f"un-associate {b['unassociate_calls_per_row']:.1f})")
        family, _, size = name.partition("/")
        families[family].append((int(size) if size else 0, per_item_ns))
        print(f"| {label} | {b['real_time']:.0f} {b['time_unit']} | {per_item_ns:.0f} ns | "
              f"{b['items_per_second']:,.0f} | {b['peak_rss_kib'] / 1024:.1f} MiB |")
print()
for family, points in families.items():
    if len(points) > 1:
        points.sort()
        print(f"- {family}: cost per item at {points[-1][0]:,} / at {points[0][0]:,} = "
              f"{ratio(points[-1][1], points[0][1])}")

instructions = {}
for rows in (100, 10000):
    log = out / f"callgrind-{rows}.out"
    meta = out / f"callgrind-{rows}.json"
    if not log.exists() or not meta.exists():
        continue
    totals = [int(m.group(1)) for m in re.finditer(r"^(?:totals|summary): (\d+)", log.read_text(), re.M)]
    iterations = json.loads(meta.read_text())["benchmarks"][0]["iterations"]
    if totals:
        instructions[rows] = totals[-1] / (iterations * 2 * rows)
if len(instructions) == 2:
    print(f"- instructions per user row (callgrind, associate + un-associate): "
          f"{instructions[100]:,.0f} at 100 rows, {instructions[10000]:,.0f} at 10,000 rows = "
          f"{ratio(instructions[10000], instructions[100])}")
print()

# --- Wine: Associate walk -----------------------------------------------------
page = samples("page-*.txt")
replay = samples("replay-*.txt")
if page:
    print("## Under Wine: the Associate walk against the original design's registry calls\n")
    print("The dialog's walk with the shell refresh's registry calls (its broadcasts apart), against a raw replay "
          "of the calls the original design makes for the same rows (every operation opening and closing its key) "
          f"plus the refresh's; medians of {len(page[('sample', 'associate_us')])} runs each.\n")
    print("| phase | brellin | calls | original design, raw replay | its calls | ratio | raw replay of brellin's own calls |")
    print("|---|---|---|---|---|---|---|")
    for phase in ("associate", "unassociate"):
        a = statistics.median(page[("sample", f"{phase}_us")])
        b = statistics.median(replay[("sample", f"{phase}_original_us")])
        c = statistics.median(replay[("sample", f"{phase}_us")])
        calls = int(page[("calls", phase)][0])
        original = int(page[("calls", f"{phase}_original")][0])
        print(f"| {phase} | {ms(a)} | {calls:,} | {ms(b)} | {original:,} | {ratio(a, b)} | {ms(c)} |")
    print()
    scale = samples("page1000.txt")
    if scale:
        rows = {52: page, int(scale[("rows", "list")][0]): scale}
        print("Per row under Wine (calls, time):\n")
        print("| rows | associate calls/row | time/row | un-associate calls/row | time/row |")
        print("|---|---|---|---|---|")
        for n, data in rows.items():
            cells = []
            for phase in ("associate", "unassociate"):
                cells.append(f"{data[('calls_per_row', phase)][0]:.1f}")
                cells.append(f"{statistics.median(data[('sample', f'{phase}_us')]) / n:.0f} µs")
            print(f"| {n:,} | " + " | ".join(cells) + " |")
        print()
    print("List paints (WM_PAINT reaching the list): " + ", ".join(
        f"{name} {int(statistics.median(page[('paints', name)]))}"
        for name in ("startup", "all", "none", "video")) + "\n")

# --- Wine: start-up -----------------------------------------------------------
startup = samples("startup.txt")
if startup:
    print("## Under Wine: from process start to the page on screen with its rows\n")
    print("| registry state | brellin | empty dialog | dialog + common controls | dialog + same registry reads "
          "| ratio to dialog | to dialog + controls | to dialog + reads | peak working set brellin / dialog |")
    print("|---|---|---|---|---|---|---|---|---|")
    for state in ("fresh", "associated", "user1000"):
        def med(program, what="startup", unit="us"):
            values = startup.get(("sample", f"{what}_{state}_{program}_{unit}"))
            return statistics.median(values) if values else None
        b, d, c, p = med("brellin"), med("dialog"), med("dialog_controls"), med("dialog_probe")
        mb, md = med("brellin", "memory", "kib"), med("dialog", "memory", "kib")
        print(f"| {state} | {ms(b)} | {ms(d)} | {ms(c)} | {ms(p) if p else '-'} | {ratio(b, d)} | {ratio(b, c)} | "
              f"{ratio(b, p) if p else '-'} | {mb / 1024:.1f} / {md / 1024:.1f} MiB |")
    runs = len(startup.get(("sample", "startup_fresh_brellin_us"), []))
    print(f"\nMedians of {runs} starts each, taken in turn.")
