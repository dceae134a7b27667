"""The report of a run: summary.csv (one row per settings file), the plots (matplotlib) and
report.html, which shows them beside the settings and the population's assumptions."""

import csv
import html
import json
import math
import os

from . import figures

PLOTS = {
    "side-by-side.png": "Every settings file side by side",
    "first-ad.png": "When the first interstitial comes on a fresh install",
    "ads-over-time.png": "Ads over a session",
    "levels-over-time.png": "Levels completed over a player's play",
    "sweep.png": "The swept setting",
}


# The report's table: the columns of summary.csv a reader compares first, with short headings.
SUMMARY_COLUMNS = [
    ("settings", "settings"),
    ("first_interstitial_s_median", "first interstitial, fresh install: median s"),
    (("first_interstitial_s_p10", "first_interstitial_s_p90"), "10th to 90th pct. s"),
    ("interstitials_per_10_min", "interstitials per 10 min"),
    ("interstitials_per_session_mean", "per session"),
    ("seconds_between_interstitials_median", "s between them (median)"),
    ("sessions_without_interstitial_share", "sessions with none"),
    ("rewarded_per_session_mean", "rewarded per session"),
    ("levels_per_session_median", "levels per session (median)"),
    ("ads_per_completed_level", "ads per level"),
    ("review_prompts_per_player", "review prompts per player"),
]


def _cell(value):
    if value is None:
        return ""
    if isinstance(value, float):
        return f"{value:.2f}"
    return str(value)


def write_csv(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(figures.COLUMNS)
        for row in rows:
            writer.writerow([_cell(row[c]) for c in figures.COLUMNS])


def by_settings(head, rows):
    groups = {s["name"]: [] for s in head["settings"]}
    for row in rows:
        groups[row["settings"]].append(row)
    return groups


# --- Plots -----------------------------------------------------------------------------------

def _pyplot():
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    plt.rcParams.update({"figure.dpi": 100, "font.size": 10, "axes.spines.top": False, "axes.spines.right": False,
                         "axes.grid": True, "grid.alpha": 0.3, "svg.hashsalt": "pacing"})
    return plt


def _colours(plt, count, sweep):
    cmap = plt.get_cmap("viridis" if sweep else "tab10")
    if sweep:
        return [cmap(0.1 + 0.8 * i / max(1, count - 1)) for i in range(count)]
    return [cmap(i % 10) for i in range(count)]


def _save(plt, fig, path):
    fig.tight_layout()
    fig.savefig(path, metadata={"Software": None})
    plt.close(fig)


def _finish(plt, fig, ax, path, xlabel, ylabel):
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    ax.legend(fontsize=8)
    _save(plt, fig, path)


def plot_side_by_side(plt, path, summaries, colours):
    panels = [("first_interstitial_s_median", "first interstitial, fresh install (s, median)"),
              ("interstitials_per_10_min", "interstitials per 10 min of play"),
              ("levels_per_session_median", "levels completed per session (median)"),
              ("rewarded_per_session_mean", "rewarded ads per session")]
    names = [s["settings"] for s in summaries]
    fig, axes = plt.subplots(1, len(panels), figsize=(3.2 * len(panels), 3.6 + 0.12 * max(len(n) for n in names)))
    for ax, (column, title) in zip(axes, panels):
        values = [s[column] if s[column] is not None else 0.0 for s in summaries]
        bars = ax.bar(range(len(names)), values, color=colours)
        ax.set_title(title, fontsize=10)
        ax.set_xticks(range(len(names)), names, rotation=35, ha="right", fontsize=8)
        for bar, s in zip(bars, summaries):
            label = "none" if s[column] is None else f"{s[column]:.1f}"
            ax.annotate(label, (bar.get_x() + bar.get_width() / 2, bar.get_height()), ha="center", va="bottom",
                        fontsize=8, xytext=(0, 2), textcoords="offset points")
    _save(plt, fig, path)


def plot_first_ad(plt, path, groups, colours):
    fig, ax = plt.subplots(figsize=(9, 4))
    times = {name: figures.first_ad_times(players) for name, players in groups.items()}
    longest = max([t for ts in times.values() for t in ts] + [60.0])
    bins = [5.0 * i for i in range(int(math.ceil(longest / 5.0)) + 2)]
    for (name, ts), colour in zip(times.items(), colours):
        fresh = sum(1 for p in groups[name] if p["fresh"])
        if not ts:
            ax.plot([], [], color=colour, label=f"{name}: none in the first session")
            continue
        weights = [100.0 / fresh] * len(ts)
        ax.hist(ts, bins=bins, weights=weights, histtype="step", linewidth=2, color=colour,
                label=f"{name}: median {figures._median(ts):.0f} s")
        ax.axvline(figures._median(ts), color=colour, linestyle=":", linewidth=1.5)
    ax.axvline(60.0, color="grey", linewidth=1, alpha=0.6)
    _finish(plt, fig, ax, path, "seconds from the first start of the app (game clock)", "% of fresh installs, per 5 s")


def plot_ads_over_time(plt, path, groups, colours, minutes):
    fig, ax = plt.subplots(figsize=(9, 4))
    for (name, players), colour in zip(groups.items(), colours):
        ax.plot(range(minutes + 1), figures.ads_over_session_time(players, minutes), color=colour, linewidth=2,
                marker="o", markersize=3, label=f"{name}: interstitials")
        ax.plot(range(minutes + 1), figures.ads_over_session_time(players, minutes, "rewarded"), color=colour,
                linewidth=1.5, linestyle="--", label=f"{name}: rewarded")
    _finish(plt, fig, ax, path, "minutes into the session (game clock)", "ads so far, mean per session")


def plot_levels_over_time(plt, path, groups, colours, minutes):
    fig, ax = plt.subplots(figsize=(9, 4))
    for (name, players), colour in zip(groups.items(), colours):
        curve = figures.levels_over_play_time(players, minutes)
        x = range(minutes + 1)
        ax.fill_between(x, curve[0.25], curve[0.75], color=colour, alpha=0.15)
        ax.plot(x, curve[0.5], color=colour, linewidth=2, label=f"{name} (median, band: middle half)")
    _finish(plt, fig, ax, path, "minutes of play, the sessions one after another (game clock)", "levels completed")


def plot_sweep(plt, path, head, summaries):
    key = head["sweep"].split("=", 1)[0]
    values = [s["answer"]["settings"][key] for s in head["settings"]]
    fig, left = plt.subplots(figsize=(9, 4))
    first = [s["first_interstitial_s_median"] for s in summaries]
    rate = [s["interstitials_per_10_min"] for s in summaries]
    left.plot(values, [v if v is not None else math.nan for v in first], color="tab:blue", marker="o", linewidth=2)
    left.set_ylabel("first interstitial, fresh install (s, median)", color="tab:blue")
    right = left.twinx()
    right.plot(values, [v if v is not None else math.nan for v in rate], color="tab:red", marker="s", linewidth=2)
    right.set_ylabel("interstitials per 10 min of play", color="tab:red")
    right.grid(False)
    left.set_xlabel(key)
    _save(plt, fig, path)


def session_minutes(rows):
    longest = max([s["end"] for r in rows for s in r["sessions"]] + [60.0])
    return int(math.ceil(longest / 60.0 - 1e-3))


def play_minutes(rows):
    longest = max([sum(s["end"] for s in r["sessions"]) for r in rows] + [60.0])
    return int(math.ceil(longest / 60.0 - 1e-3))


def write_plots(folder, head, groups, summaries):
    plt = _pyplot()
    rows = [r for players in groups.values() for r in players]
    colours = _colours(plt, len(groups), bool(head["sweep"]))
    plot_side_by_side(plt, os.path.join(folder, "side-by-side.png"), summaries, colours)
    plot_first_ad(plt, os.path.join(folder, "first-ad.png"), groups, colours)
    plot_ads_over_time(plt, os.path.join(folder, "ads-over-time.png"), groups, colours, session_minutes(rows))
    plot_levels_over_time(plt, os.path.join(folder, "levels-over-time.png"), groups, colours, play_minutes(rows))
    if head["sweep"]:
        plot_sweep(plt, os.path.join(folder, "sweep.png"), head, summaries)


# --- The page --------------------------------------------------------------------------------

def _table(header, rows):
    e = html.escape
    head = "".join(f"<th>{e(h)}</th>" for h in header)
    body = "".join("<tr>" + "".join(f"<td>{e(str(c))}</td>" for c in row) + "</tr>" for row in rows)
    return f"<table><tr>{head}</tr>{body}</table>"


def page(head, summaries, groups):
    e = html.escape
    population = head["population"]
    notes = population.get("notes", {})
    assumptions = [(k, json.dumps(v), notes.get(k, "")) for k, v in population.items() if k != "notes"]
    summary = _table([label for _, label in SUMMARY_COLUMNS],
                     [[summary_cell(s, c) for c, _ in SUMMARY_COLUMNS] for s in summaries])
    plots = "".join(f'<h2>{e(title)}</h2><img src="{e(name)}" alt="{e(title)}">'
                    for name, title in PLOTS.items() if name != "sweep.png" or head["sweep"])
    settings = ""
    for s in head["settings"]:
        warned = figures.warnings(groups[s["name"]])
        warning = "".join(f'<p class="warn">The game said: {e(w)}</p>' for w in warned)
        settings += f"<h3>{e(s['name'])}</h3>{warning}<pre>{e(json.dumps(s['answer'], indent=2))}</pre>"
    sessions = population["sessionsPerPlayer"]
    minutes = population["sessionMinutes"]
    shown_minutes = f"{minutes[0]:g}" if minutes[0] == minutes[1] else f"{minutes[0]:g} to {minutes[1]:g}"
    return f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Eggscend pacing report</title>
<style>
body {{ font-family: sans-serif; margin: 2em auto; max-width: 1100px; color: #223; }}
table {{ border-collapse: collapse; font-size: 12px; margin: 1em 0; }}
td, th {{ border: 1px solid #ccd; padding: 3px 6px; text-align: right; }} th {{ font-weight: 600; }}
th {{ background: #eef; }} td:first-child, th:first-child {{ text-align: left; }}
img {{ max-width: 100%; }} pre {{ background: #f6f6fa; padding: 0.6em; font-size: 12px; }}
.warn {{ color: #a40; }}
</style></head><body>
<h1>Eggscend pacing report</h1>
<p>{head['players']} players &times; {sessions} sessions of {shown_minutes} minutes, seed {head['seed']},
under each settings file below; every player plays every file. The game plays each session itself
(headless, the human-model bot at the controls); the figures are read from its traces and analytics
events. Times are on the game clock, which stands while an ad is shown. All columns are in
<a href="summary.csv">summary.csv</a>, every player's events in <a href="records.jsonl">records.jsonl</a>.</p>
{summary}
{plots}
<h2>Settings files</h2>{settings}
<h2>The population's assumptions</h2>
{_table(["assumption", "value", "what it stands for"], assumptions)}
</body></html>
"""


def figures_cell(value):
    return _cell(value) if value is not None else "none"


def summary_cell(summary, column):
    if isinstance(column, tuple):
        return " to ".join(figures_cell(summary[c]) for c in column)
    return figures_cell(summary[column])


def write(folder, head, rows):
    groups = by_settings(head, rows)
    summaries = [figures.figures(name, players) for name, players in groups.items()]
    write_csv(os.path.join(folder, "summary.csv"), summaries)
    write_plots(folder, head, groups, summaries)
    with open(os.path.join(folder, "report.html"), "w", encoding="utf-8") as f:
        f.write(page(head, summaries, groups))
    return summaries
