#!/usr/bin/env python3
"""Prints the medians of Google Benchmark JSON results: per path, our figure
beside each peer's or limit's, the ratio, and the goal when our case states
one (a counter "goal_<peer>" for one peer, or "goal" for all). Peak resident memory comes from a "peak_rss_MiB"
counter when a case reports it."""
import json
import sys


def main(paths):
    cases = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name", "median") != "median":
                continue
            name = b.get("run_name", b["name"])
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
            goals = {k: v for k, v in b.items() if k == "goal" or k.startswith("goal_")}
            cases[name] = {"time": b["real_time"] * unit, "goals": goals, "rss": b.get("peak_rss_MiB")}

    groups = {}
    for name, case in cases.items():
        path, _, who = name.rpartition("/")
        groups.setdefault(path, {})[who] = case

    def fmt_time(seconds):
        for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
            if seconds >= scale:
                return "%.3g %s" % (seconds / scale, unit)
        return "%.3g ns" % (seconds / 1e-9)

    def fmt_rss(value):
        return "" if value is None else "%.0f MiB" % value

    print("%-44s %-22s %10s %9s %10s %9s %7s %s" % ("path", "versus", "ours", "peak", "theirs", "peak", "ratio", "goal"))
    failed = 0
    for path in sorted(groups):
        group = groups[path]
        ours = group.get("ours")
        if ours is None:
            continue
        others = sorted(w for w in group if w != "ours")
        if not others:
            print("%-44s %-22s %10s %9s" % (path, "-", fmt_time(ours["time"]), fmt_rss(ours["rss"])))
        for who in others:
            theirs = group[who]
            ratio = ours["time"] / theirs["time"] if theirs["time"] > 0 else float("inf")
            goal = ours["goals"].get("goal_" + who, ours["goals"].get("goal"))
            verdict = ""
            if goal is not None:
                met = ratio <= goal
                failed += 0 if met else 1
                verdict = "<= %.2g %s" % (goal, "met" if met else "NOT MET")
            print("%-44s %-22s %10s %9s %10s %9s %6.2fx %s" % (
                path, who, fmt_time(ours["time"]), fmt_rss(ours["rss"]),
                fmt_time(theirs["time"]), fmt_rss(theirs["rss"]), ratio, verdict))
    if failed:
        print("%d goal(s) not met" % failed)


if __name__ == "__main__":
    main(sys.argv[1:])
