#!/usr/bin/env python3
"""Draws the balance report: reads DIR/balance.json (written by railvisor_balance --report)
and writes DIR/index.html with one PNG per question a designer asks of the runs.

    python3 bench/balance/report.py DIR

Exit status: 0 drawn, 2 the data could not be read, 3 matplotlib is not installed (the
balance tool then tries another interpreter or says so itself).
"""
import html
import json
import os
import sys

try:
    import matplotlib

    matplotlib.use("Agg")  # files only: no display, no window toolkit
    import matplotlib.pyplot as plt
    import matplotlib.ticker
except ImportError:
    sys.exit(3)

CAUSES = ["crash", "gunman", "cop"]
CAUSE_COLOURS = {"crash": "#d95f02", "gunman": "#7570b3", "cop": "#1b9e77"}
# The stages in the order a run meets them: the opening sets, then the Guns record's pools.
POOL_ORDER = ["start"] + [f"level_{i}" for i in range(8)]


def gun_label(gun):
    return f"gun {gun}"


def runs_of(data, gun):
    return [r for r in data["runs"] if r["gun"] == gun]


def empty_note(ax, text):
    ax.text(0.5, 0.5, text, ha="center", va="center", transform=ax.transAxes, color="#555555")
    ax.set_xticks([])
    ax.set_yticks([])


def save(fig, out_dir, name):
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, name), dpi=100)
    plt.close(fig)
    return name


def plot_distance(data, guns, out_dir):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    values = [[r["distance"] for r in runs_of(data, g)] for g in guns]
    ax.boxplot(values, vert=False, labels=[gun_label(g) for g in guns], showmeans=True, widths=0.5)
    # Every run as a dot under its box, so a few outliers or a bimodal spread show.
    for i, vs in enumerate(values):
        ys = [i + 1 + 0.3 * (((k * 7919) % 101) / 100.0 - 0.5) for k in range(len(vs))]
        ax.scatter(vs, ys, s=8, alpha=0.35, color="#1f77b4", zorder=3)
    ax.set_xlabel("distance reached (units)")
    ax.set_title("Distance reached per gun")
    ax.grid(axis="x", alpha=0.3)
    return save(fig, out_dir, "distance.png")


def alive_curve(runs):
    """(distances, share alive) as a step curve: a death drops it, a run that outlived the
    frame limit stays alive to its end."""
    n = len(runs)
    xs, ys = [0], [1.0]
    alive = n
    for r in sorted(runs, key=lambda r: r["distance"]):
        if r["end"] != "survived":
            alive -= 1
        xs.append(r["distance"])
        ys.append(alive / n if n else 0.0)
    return xs, ys


def plot_alive(data, guns, out_dir):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    for g in guns:
        xs, ys = alive_curve(runs_of(data, g))
        ax.step(xs, [100 * y for y in ys], where="post", label=gun_label(g))
    ax.set_ylim(0, 105)
    ax.set_xlim(left=0)
    ax.set_xlabel("distance (units)")
    ax.set_ylabel("runs still alive (%)")
    ax.set_title("Share of runs alive against distance")
    ax.grid(alpha=0.3)
    ax.legend()
    return save(fig, out_dir, "alive.png")


def set_number(name):
    digits = name[3:] if name.startswith("Set") else ""
    return int(digits) if digits.isdigit() else 1000


def plot_causes(data, key, order, title, name, out_dir):
    deaths = [r for r in data["runs"] if r["end"] in CAUSES]
    counts = {}
    for r in deaths:
        where = r.get(key) or "unknown"
        counts.setdefault(where, {c: 0 for c in CAUSES})[r["end"]] += 1
    fig, ax = plt.subplots(figsize=(9, 5))
    if not counts:
        empty_note(ax, "no run ended before the frame limit")
    else:
        labels = order(counts)
        left = [0] * len(labels)
        for c in CAUSES:
            widths = [counts[label][c] for label in labels]
            ax.barh(labels, widths, left=left, color=CAUSE_COLOURS[c], label=c)
            left = [a + b for a, b in zip(left, widths)]
        for y, total in enumerate(left):
            ax.text(total, y, f" {total} ({100 * total / len(deaths):.0f}%)", va="center", fontsize=8)
        ax.invert_yaxis()  # the first label on top
        ax.set_xlim(0, max(left) * 1.2)
        ax.set_xlabel("runs ended here (all guns)")
        ax.legend(loc="lower right")
        ax.grid(axis="x", alpha=0.3)
    ax.set_title(title)
    return save(fig, out_dir, name)


def by_deaths(counts):
    return sorted(counts, key=lambda k: (-sum(counts[k].values()), set_number(k), k))


def by_stage(counts):
    known = [p for p in POOL_ORDER if p in counts]
    return known + sorted(k for k in counts if k not in POOL_ORDER)


def plot_kills_gold(data, guns, out_dir):
    fig, axes = plt.subplots(1, 2, figsize=(10, 4.5))
    labels = [gun_label(g) for g in guns]
    for ax, field, title in ((axes[0], "kills", "Kills per run"), (axes[1], "gold", "Gold per run")):
        ax.boxplot([[r[field] for r in runs_of(data, g)] for g in guns], labels=labels, showmeans=True)
        ax.set_title(title)
        ax.grid(axis="y", alpha=0.3)
    return save(fig, out_dir, "kills_gold.png")


def nice_width(span, bins):
    """A round bin width (100, 200, 250, 500, 1000, ...) giving about that many bins."""
    step = 1
    while True:
        for m in (1, 2, 2.5, 5):
            if step * m * bins >= span:
                return step * m
        step *= 10


def wound_rate(runs, width, bins):
    """Wounds per run in each distance bin, counting only the runs that reached the bin;
    a bin too few runs reached is left out, as its rate would be noise."""
    wounds = [0] * bins
    reached = [0] * bins
    for r in runs:
        for d in r["woundsAt"]:
            wounds[min(int(d // width), bins - 1)] += 1
        for b in range(bins):
            if r["distance"] >= b * width:
                reached[b] += 1
    enough = max(1, len(runs) // 20)
    return [w / n if n >= enough else None for w, n in zip(wounds, reached)]


def plot_wounds(data, guns, out_dir):
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.5))
    longest = max((r["distance"] for r in data["runs"]), default=0)
    width = nice_width(max(longest, 1), 20)
    bins = max(1, int(-(-longest // width)))
    centres = [(b + 0.5) * width for b in range(bins)]
    for g in guns:
        rate = wound_rate(runs_of(data, g), width, bins)
        axes[0].plot(centres, rate, marker="o", markersize=3, label=gun_label(g))
    axes[0].set_xlabel("distance (units)")
    axes[0].set_ylabel(f"wounds per run per {width:g} units")
    axes[0].set_title("Where the hero is wounded")
    axes[0].set_xlim(left=0)
    axes[0].set_ylim(bottom=0)
    axes[0].grid(alpha=0.3)
    axes[0].legend()
    for g in guns:
        rs = runs_of(data, g)
        axes[1].scatter([r["distance"] for r in rs], [r["wounds"] for r in rs], s=12, alpha=0.5,
                        label=gun_label(g))
    axes[1].set_xlabel("distance reached (units)")
    axes[1].set_ylabel("wounds in the run")
    axes[1].yaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    axes[1].set_title("Wounds of a run against its distance")
    axes[1].grid(alpha=0.3)
    return save(fig, out_dir, "wounds.png")


def summary_table(data):
    head = ["gun", "runs", "distance", "best", "kills", "wounds", "gold", "crash", "gunman", "cop",
            "survived", "deadliest sets"]
    rows = []
    for s in data["guns"]:
        e = s["ends"]
        cells = [s["gun"], s["runs"], f'{s["distance"]:.0f}', s["bestDistance"], f'{s["kills"]:.1f}',
                 f'{s["wounds"]:.2f}', f'{s["gold"]:.1f}'] + [f'{100 * e[c]:.0f}%' for c in
                                                              CAUSES + ["survived"]]
        cells.append(", ".join(s["deadliestSets"]))
        rows.append("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in cells) + "</tr>")
    return ("<table><tr>" + "".join(f"<th>{h}</th>" for h in head) + "</tr>\n" + "\n".join(rows) +
            "</table>")


SECTIONS = [
    ("distance.png", "Distance reached per gun",
     "One box per gun: the line in the box is the median run, the box holds the middle half of the runs, the "
     "triangle is the mean, the whiskers and circles the spread; the dots are the runs themselves."),
    ("alive.png", "Share of runs alive against distance",
     "Read a line from the left: where it drops steeply, many runs end. A line that stays up longer is an "
     "easier gun. A line that ends above zero had runs alive at the frame limit."),
    ("causes_by_set.png", "Causes of death per set",
     "The sets that ended runs, deadliest first, split by what ended them (a crash into the set, a "
     "gunman's second shot, a cop's countdown), all guns together."),
    ("causes_by_pool.png", "Causes of death per stage pool",
     "The same deaths by the stage pool that laid the fatal set: \"start\" is the opening sets, level_0 "
     "to level_7 the pools of the Guns record in the order a run meets them."),
    ("kills_gold.png", "Kills and gold per run",
     "Per gun, the kills of a run and the gold it pays (boxes read as above)."),
    ("wounds.png", "Wounds against distance",
     "Left: wounds per run in each stretch of track, among the runs that got that far, so a peak is a stretch "
     "that hurts. Right: each run's wounds against the distance it reached."),
]


def write_page(data, images, out_dir):
    st = data["settings"]
    parts = [
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance report</title>",
        "<style>body{font-family:sans-serif;max-width:1150px;margin:2em auto;color:#222}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
        "img{max-width:100%;border:1px solid #eee}p.how{color:#444}</style></head><body>",
        "<h1>Balance report</h1>",
        f"<p>{st['runs']} runs per gun with the autoplay bot, seeds {st['seed']} to "
        f"{st['seed'] + st['runs'] - 1}, each until the hero's first death or {st['maxFrames']} frames. "
        "Figures are means per run. The data: <a href=\"balance.json\">balance.json</a>, "
        "<a href=\"runs.csv\">runs.csv</a> (one row per run).</p>",
        summary_table(data),
    ]
    for (image, title, how) in SECTIONS:
        if image in images:
            parts.append(f"<h2>{html.escape(title)}</h2>\n<p class=\"how\">{html.escape(how)}</p>\n"
                         f"<img src=\"{image}\" alt=\"{html.escape(title)}\">")
    parts.append("</body></html>\n")
    with open(os.path.join(out_dir, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def main(argv):
    if len(argv) != 2:
        print("usage: report.py DIR (the folder railvisor_balance --report wrote)", file=sys.stderr)
        return 2
    out_dir = argv[1]
    source = os.path.join(out_dir, "balance.json")
    try:
        with open(source, encoding="utf-8") as f:
            data = json.load(f)
        guns = [s["gun"] for s in data["guns"]]
        if not isinstance(data.get("runs"), list) or not isinstance(data.get("settings"), dict):
            raise ValueError("no runs or no settings")
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"report.py: cannot read {source}: {e}", file=sys.stderr)
        return 2
    images = [
        plot_distance(data, guns, out_dir),
        plot_alive(data, guns, out_dir),
        plot_causes(data, "set", by_deaths, "Causes of death per set", "causes_by_set.png", out_dir),
        plot_causes(data, "pool", by_stage, "Causes of death per stage pool", "causes_by_pool.png", out_dir),
        plot_kills_gold(data, guns, out_dir),
        plot_wounds(data, guns, out_dir),
    ]
    write_page(data, images, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
