"""records.jsonl: what a run's players met, one line per player and settings file after a header
that names the run (seed, players, shard, population, settings). Shards of one run merge into the
records the whole run would have written."""

import json
import os

FILE = "records.jsonl"
VERSION = 1


class RecordsError(ValueError):
    pass


def header(seed, players, shard, population, names, answers, sweep=None):
    return {"pacing": VERSION, "seed": seed, "players": players, "shard": list(shard), "population": population,
            "settings": [{"name": n, "answer": a} for n, a in zip(names, answers)], "sweep": sweep}


def _line(value):
    return json.dumps(value, sort_keys=True, separators=(",", ":")) + "\n"


def write(path, head, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write(_line(head))
        for row in rows:
            f.write(_line(row))


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f if line.strip()]
    except (OSError, json.JSONDecodeError) as error:
        raise RecordsError(f"cannot read {path}: {error}") from error
    if not lines or lines[0].get("pacing") != VERSION:
        raise RecordsError(f"{path} is not a pacing run's records (version {VERSION})")
    return lines[0], lines[1:]


def merge(folders):
    """The header and rows of the whole run from the records of its shards, each shard once."""
    parts = [read(os.path.join(folder, FILE)) for folder in folders]
    first = parts[0][0]
    count = first["shard"][1]
    seen = set()
    for (head, _), folder in zip(parts, folders):
        same = {k: v for k, v in head.items() if k != "shard"} == {k: v for k, v in first.items() if k != "shard"}
        if not same or head["shard"][1] != count:
            raise RecordsError(f"{folder} is a shard of another run (seed, players, population or settings differ)")
        if head["shard"][0] in seen:
            raise RecordsError(f"{folder}: shard {head['shard'][0]}/{count} is given twice")
        seen.add(head["shard"][0])
    missing = sorted(set(range(count)) - seen)
    if missing:
        raise RecordsError(f"shard {missing[0]}/{count} is missing")
    order = {s["name"]: i for i, s in enumerate(first["settings"])}
    rows = sorted((row for _, shard_rows in parts for row in shard_rows),
                  key=lambda row: (order[row["settings"]], row["player"]))
    return {**first, "shard": [0, 1]}, rows
