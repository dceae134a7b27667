"""scripts/pacing: what a population of players meets under one or more settings files.

  scripts/pacing [--players N] [--seed S] [--out DIR] [--population FILE] [--sessions N]
                 [--minutes M] [--jobs N] [--sweep KEY=FROM:TO:STEP] [--shard K/N]
                 [--keep-traces] [--game PATH] SETTINGS.json [MORE.json...]
  scripts/pacing --merge SHARD_DIR [SHARD_DIR...] --out DIR

Each player plays every settings file; the players run side by side on every core. DIR gets
records.jsonl (what each player's traces held), summary.csv (one row per settings file) and
report.html with its plots. A --shard run writes only its records; --merge joins shards."""

import argparse
import json
import multiprocessing
import os
import resource
import sys
import time

from . import play, population, records, report

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DEFAULT_POPULATION = os.path.join(ROOT, "tools", "pacing", "population.json")
DEFAULT_GAME = os.path.join(ROOT, "build", "default", "app", "eggscend")
# The keys the game reads as whole numbers; the others are seconds.
WHOLE_KEYS = {"adsMinimalLevelsCompleted", "adsNextLevelInterval_1", "adsNextLevelInterval_2",
              "adsCountChangeInterval_1_2", "reviewMinimalLevelsCompleted", "reviewLevelInterval"}
KNOWN_KEYS = WHOLE_KEYS | {"adsMinimalTimeInterval", "adsTimeInterval_1", "adsTimeInterval_2"}


class UsageError(ValueError):
    pass


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="scripts/pacing", description=__doc__.split("\n\n")[0])
    parser.add_argument("settings", nargs="*", help="settings files in the remote configuration's format")
    parser.add_argument("--players", type=int, default=1000, help="players, each playing every settings file")
    parser.add_argument("--seed", type=int, default=1, help="the run's seed: the same seed, the same bytes")
    parser.add_argument("--out", default="build/pacing", help="the report's folder")
    parser.add_argument("--population", default=DEFAULT_POPULATION, help="the population's assumptions")
    parser.add_argument("--sessions", type=int, help="sessions per player, instead of the population's")
    parser.add_argument("--minutes", type=float, help="every session's length, instead of the population's")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="players played at once")
    parser.add_argument("--sweep", help="KEY=FROM:TO:STEP: one row per value of KEY, from the one settings file")
    parser.add_argument("--shard", help="K/N: play only the players whose number leaves K divided by N")
    parser.add_argument("--merge", nargs="+", metavar="SHARD_DIR", help="join the records of shard runs")
    parser.add_argument("--keep-traces", action="store_true", help="keep every session's trace in DIR/traces")
    parser.add_argument("--game", default=DEFAULT_GAME, help="the eggscend program")
    args = parser.parse_args(argv)
    if args.merge:
        if args.settings or args.sweep or args.shard:
            raise UsageError("--merge takes shard folders only")
        return args
    if not args.settings:
        raise UsageError("name at least one settings file")
    if args.players < 1 or args.jobs < 1:
        raise UsageError("--players and --jobs take 1 or more")
    args.shard = parse_shard(args.shard) if args.shard else (0, 1)
    return args


def parse_shard(text):
    try:
        k, n = (int(part) for part in text.split("/"))
    except ValueError as error:
        raise UsageError(f"--shard takes K/N, not {text}") from error
    if not 0 <= k < n:
        raise UsageError(f"--shard K/N needs 0 <= K < N, not {text}")
    return k, n


def read_settings(path):
    """A settings file as the server serves it: {"assignmentId": ..., "settings": {key: value}}."""
    try:
        with open(path, encoding="utf-8") as f:
            answer = json.load(f)
    except (OSError, json.JSONDecodeError) as error:
        raise UsageError(f"cannot read the settings {path}: {error}") from error
    if not isinstance(answer, dict) or not isinstance(answer.get("settings"), dict):
        raise UsageError(f"{path} is not a remote configuration: it needs a \"settings\" object")
    for key in sorted(set(answer["settings"]) - KNOWN_KEYS):
        print(f"pacing: {path}: the game reads no key {key}", file=sys.stderr)
    return answer


def sweep_files(base_path, sweep, folder):
    """The settings files of a sweep, written into `folder`: the base file with KEY at each value."""
    try:
        key, span = sweep.split("=", 1)
        first, last, step = (float(v) for v in span.split(":"))
    except ValueError as error:
        raise UsageError(f"--sweep takes KEY=FROM:TO:STEP, not {sweep}") from error
    if key not in KNOWN_KEYS:
        raise UsageError(f"--sweep: the game reads no key {key}")
    if step <= 0 or last < first:
        raise UsageError("--sweep needs FROM <= TO and a STEP above 0")
    base = read_settings(base_path)
    os.makedirs(folder, exist_ok=True)
    paths, count = [], int((last - first) / step + 1e-9) + 1
    for i in range(count):
        value = first + i * step
        value = int(round(value)) if key in WHOLE_KEYS or value == int(value) else round(value, 6)
        answer = {"assignmentId": f"{base.get('assignmentId', 'sweep')}-{key}-{value}",
                  "settings": {**base["settings"], key: value}}
        path = os.path.join(folder, f"{key}={value}.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(answer, f, indent=2)
            f.write("\n")
        paths.append(path)
    return paths


# --- The pool of players ---------------------------------------------------------------------

_job = {}


def _start_worker(job):
    _job.update(job)


def _play(task):
    settings_index, index = task
    player = population.player(_job["population"], _job["seed"], index)
    name = _job["names"][settings_index]
    keep = os.path.join(_job["traces"], name, f"player-{index}") if _job["traces"] else None
    sessions, replayed = play.play_player(_job["game"], _job["paths"][settings_index], player, keep)
    return settings_index, index, player.fresh, sessions, replayed


class Progress:
    """A progress bar on the error stream: redrawn in place on a terminal, a line a tenth otherwise."""

    def __init__(self, total, stream=sys.stderr):
        self.total, self.stream, self.started = total, stream, time.monotonic()
        self.tty = stream.isatty()
        self.shown, self.drawn = -1, 0.0

    def update(self, done):
        now = time.monotonic()
        if self.tty and now - self.drawn < 0.2 and done < self.total:
            return
        if not self.tty and done * 10 // self.total == self.shown and done < self.total:
            return
        self.shown, self.drawn = done * 10 // self.total, now
        elapsed = now - self.started
        left = elapsed / done * (self.total - done) if done else 0.0
        bar = "#" * (30 * done // self.total)
        line = f"[{bar:<30}] {done}/{self.total} players, {elapsed:.0f} s, {left:.0f} s left"
        self.stream.write(("\r" + line) if self.tty else line + "\n")
        if self.tty and done == self.total:
            self.stream.write("\n")
        self.stream.flush()


def play_all(args, names, paths, checked):
    """Every player of the shard under every settings file; their records in a fixed order."""
    k, n = args.shard
    players = [i for i in range(args.players) if i % n == k]
    tasks = [(s, i) for i in players for s in range(len(paths))]
    job = {"population": checked, "seed": args.seed, "names": names, "paths": paths, "game": args.game,
           "traces": os.path.join(args.out, "traces") if args.keep_traces else None}
    results, replayed = {}, 0
    progress = Progress(len(tasks))
    progress.update(0)
    context = multiprocessing.get_context("fork")
    with context.Pool(min(args.jobs, len(tasks)), initializer=_start_worker, initargs=(job,)) as pool:
        for settings_index, index, fresh, sessions, again in pool.imap_unordered(_play, tasks):
            results[(settings_index, index)] = {"settings": names[settings_index], "player": index,
                                                "fresh": fresh, "sessions": sessions}
            replayed += again
            progress.update(len(results))
    if replayed:
        print(f"pacing: {replayed} sessions were played again: their settings had arrived after the first "
              "moment they decide", file=sys.stderr)
    return [results[key] for key in sorted(results)]


def run(args):
    if not os.access(args.game, os.X_OK):
        raise UsageError(f"no game program at {args.game} (build it: scripts/build default eggscend)")
    checked = population.load(args.population, args.sessions, args.minutes)
    paths = list(args.settings)
    if args.sweep:
        if len(paths) != 1:
            raise UsageError("--sweep takes exactly one settings file, the base of every row")
        paths = sweep_files(paths[0], args.sweep, os.path.join(args.out, "settings"))
    answers = [read_settings(p) for p in paths]
    names = [os.path.splitext(os.path.basename(p))[0] for p in paths]
    if len(set(names)) != len(names):
        raise UsageError("two settings files have the same name; rename one, the report tells them apart by it")
    os.makedirs(args.out, exist_ok=True)
    started = time.monotonic()
    rows = play_all(args, names, paths, checked)
    header = records.header(args.seed, args.players, args.shard, checked, names, answers, args.sweep)
    records.write(os.path.join(args.out, records.FILE), header, rows)
    seconds = time.monotonic() - started
    sessions = sum(len(r["sessions"]) for r in rows)
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = used.ru_utime + used.ru_stime
    print(f"pacing: {len(rows)} player runs, {sessions} sessions in {seconds:.1f} s on {args.jobs} jobs, "
          f"{cpu:.0f} core seconds ({cpu / sessions:.3f} a session; load average {os.getloadavg()[0]:.1f})",
          file=sys.stderr)
    if args.shard == (0, 1):
        report.write(args.out, header, rows)
        print(f"pacing: {os.path.join(args.out, 'report.html')}", file=sys.stderr)


def merge(args):
    header, rows = records.merge(args.merge)
    os.makedirs(args.out, exist_ok=True)
    records.write(os.path.join(args.out, records.FILE), header, rows)
    report.write(args.out, header, rows)
    print(f"pacing: {os.path.join(args.out, 'report.html')}", file=sys.stderr)


def main(argv=None):
    try:
        args = parse_arguments(sys.argv[1:] if argv is None else argv)
        merge(args) if args.merge else run(args)
    except (UsageError, population.PopulationError, records.RecordsError, play.PlayError) as error:
        print(f"pacing: {error}", file=sys.stderr)
        return 2 if isinstance(error, (UsageError, population.PopulationError)) else 1
    return 0
