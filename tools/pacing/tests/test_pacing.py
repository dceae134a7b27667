"""The pacing simulator against the game itself: a player's figures are its own trace's, settings
that forbid interstitials give none, the defaults give the measured first ad, a seed repeats to
the byte (shards merged too), a sweep gives a row per value, and bad input is refused."""

import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
ROOT = os.path.dirname(os.path.dirname(TOOL))
GAME = os.environ.get("EGGSCEND_GAME", os.path.join(ROOT, "build", "default", "app", "eggscend"))
SETTINGS = os.path.join(TOOL, "settings")
DEFAULTS = os.path.join(SETTINGS, "defaults.json")
NO_INTERSTITIALS = os.path.join(SETTINGS, "no-interstitials.json")


def make_population(folder, **changes):
    """The shipped population with some assumptions changed, as a file in `folder`."""
    with open(os.path.join(TOOL, "population.json"), encoding="utf-8") as f:
        population = json.load(f)
    population.update(changes)
    path = os.path.join(folder, f"population-{len(os.listdir(folder))}.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(population, f)
    return path


def run_pacing(*args, expect=0):
    """The simulator run as a user runs it; its error stream (progress and messages)."""
    command = [sys.executable, "-m", "pacing", "--game", GAME, "--jobs", "4", *args]
    done = subprocess.run(command, cwd=TOOL, capture_output=True, text=True, env={**os.environ, "PYTHONPATH": TOOL})
    if done.returncode != expect:
        raise AssertionError(f"pacing exited with {done.returncode}, not {expect}:\n{done.stderr}")
    return done.stderr


def read_summary(out):
    with open(os.path.join(out, "summary.csv"), encoding="utf-8") as f:
        return {row["settings"]: row for row in csv.DictReader(f)}


class Run:
    """A folder of its own for each test."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pacing-test-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def population(self, **changes):
        return make_population(self.folder, **changes)

    def pacing(self, *args, expect=0):
        return run_pacing(*args, expect=expect)

    def summary(self, out):
        return read_summary(out)


def trace_lines(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f]


class OnePlayer(Run, unittest.TestCase):
    def test_its_figures_are_those_of_its_own_trace(self):
        population = self.population(returningShare=0, secondChanceTakerShare=1, diamondsTakerShare=1)
        out = os.path.join(self.folder, "out")
        self.pacing("--players", "1", "--sessions", "2", "--minutes", "5", "--population", population,
                    "--keep-traces", "--out", out, DEFAULTS)
        row = self.summary(out)["defaults"]
        folder = os.path.join(out, "traces", "defaults", "player-0")
        sessions = [trace_lines(os.path.join(folder, name)) for name in ("session-1.jsonl", "session-2.jsonl")]

        def shown(lines, kind):
            return [line["t"] for line in lines if line["event"] == "ad_show" and line["kind"] == kind]

        interstitials = [shown(lines, "interstitial") for lines in sessions]
        rewarded = [shown(lines, "rewarded") for lines in sessions]
        levels = [sum(1 for line in lines if line["event"] == "analytics_event" and line["name"] == "level_up")
                  for lines in sessions]
        play = sum(lines[-1]["t"] for lines in sessions)
        self.assertTrue(interstitials[0] and sum(map(len, rewarded)) > 0, "the player met both kinds of ad")
        expected = {
            "players": 1,
            "sessions": 2,
            "first_interstitial_s_median": interstitials[0][0],
            "interstitials_per_10_min": sum(map(len, interstitials)) * 600.0 / play,
            "levels_per_session_median": statistics.median(levels),
            "rewarded_per_session_mean": sum(map(len, rewarded)) / 2,
            "play_minutes": play / 60.0,
            "ads_per_completed_level": (sum(map(len, interstitials)) + sum(map(len, rewarded))) / sum(levels),
        }
        for column, value in expected.items():
            self.assertAlmostEqual(float(row[column]), value, delta=0.006, msg=column)


class DefaultsAndForbidden(unittest.TestCase):
    """One run of fresh installs under the defaults and under settings that forbid interstitials."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="pacing-test-")
        cls.out = os.path.join(cls.folder, "out")
        beyond = os.path.join(cls.folder, "beyond-any-int.json")  # saturated by the game, still forbidding
        with open(beyond, "w", encoding="utf-8") as f:
            json.dump({"assignmentId": "beyond", "settings": {"adsMinimalLevelsCompleted": 10**12}}, f)
        run_pacing("--players", "12", "--sessions", "1", "--minutes", "2.5", "--population",
                   make_population(cls.folder, returningShare=0), "--out", cls.out, DEFAULTS, NO_INTERSTITIALS, beyond)
        cls.rows = read_summary(cls.out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_defaults_show_the_first_interstitial_34_to_52_s_into_a_fresh_install(self):
        row = self.rows["defaults"]
        self.assertEqual(row["fresh_installs"], "12")
        self.assertEqual(row["first_session_without_interstitial_share"], "0.00")
        self.assertGreaterEqual(float(row["first_interstitial_s_median"]), 34.0)
        self.assertLessEqual(float(row["first_interstitial_s_median"]), 52.0)

    def test_settings_that_forbid_interstitials_give_none(self):
        for name in ("no-interstitials", "beyond-any-int"):
            row = self.rows[name]
            self.assertEqual(row["interstitials_per_10_min"], "0.00", name)
            self.assertEqual(row["sessions_without_interstitial_share"], "1.00", name)
            self.assertEqual(row["first_interstitial_s_median"], "", name)
        self.assertGreater(float(self.rows["defaults"]["interstitials_per_10_min"]), 0.0)
        for name in ("report.html", "side-by-side.png", "first-ad.png", "ads-over-time.png", "levels-over-time.png"):
            self.assertGreater(os.path.getsize(os.path.join(self.out, name)), 1000, name)


class Repeats(Run, unittest.TestCase):
    def test_a_seed_gives_the_same_bytes_and_its_shards_merge_to_them(self):
        common = ["--players", "4", "--sessions", "1", "--minutes", "1", DEFAULTS]
        runs = {}
        for name, extra in [("a", ["--seed", "5"]), ("b", ["--seed", "5"]), ("other", ["--seed", "6"]),
                            ("shard0", ["--seed", "5", "--shard", "0/2"]), ("shard1", ["--seed", "5", "--shard", "1/2"])]:
            runs[name] = os.path.join(self.folder, name)
            self.pacing(*extra, "--out", runs[name], *common)
        merged = os.path.join(self.folder, "merged")
        self.pacing("--merge", runs["shard0"], runs["shard1"], "--out", merged)

        def read(name, file):
            with open(os.path.join(runs.get(name, merged), file), "rb") as f:
                return f.read()

        for file in ("summary.csv", "records.jsonl"):
            self.assertEqual(read("a", file), read("b", file), file)
            self.assertEqual(read("a", file), read("merged", file), file)
        self.assertNotEqual(read("a", "records.jsonl"), read("other", "records.jsonl"))
        self.assertFalse(os.path.exists(os.path.join(runs["shard0"], "summary.csv")), "a shard writes records only")
        # A shard missing, or given twice, is refused.
        self.assertIn("missing", self.pacing("--merge", runs["shard0"], "--out", merged, expect=1))
        self.assertIn("twice", self.pacing("--merge", runs["shard0"], runs["shard0"], "--out", merged, expect=1))


class Sweep(Run, unittest.TestCase):
    def test_a_sweep_gives_a_row_per_value_in_order(self):
        out = os.path.join(self.folder, "out")
        self.pacing("--players", "4", "--sessions", "1", "--minutes", "2.5", "--population",
                    self.population(returningShare=0), "--sweep", "adsMinimalLevelsCompleted=2:4:1",
                    "--out", out, DEFAULTS)
        with open(os.path.join(out, "summary.csv"), encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([r["settings"] for r in rows], [f"adsMinimalLevelsCompleted={v}" for v in (2, 3, 4)])
        firsts = [float(r["first_interstitial_s_median"]) for r in rows]
        self.assertLess(firsts[0], firsts[1])  # a level more to complete before the first interstitial
        self.assertLess(firsts[1], firsts[2])
        with open(os.path.join(out, "settings", "adsMinimalLevelsCompleted=3.json"), encoding="utf-8") as f:
            answer = json.load(f)
        self.assertEqual(answer["settings"]["adsMinimalLevelsCompleted"], 3)
        self.assertEqual(answer["settings"]["adsTimeInterval_1"], 120)  # the rest as in the base file
        self.assertTrue(os.path.exists(os.path.join(out, "sweep.png")))


class LateSettings(unittest.TestCase):
    def test_a_session_counts_only_when_its_settings_landed_before_they_decide_anything(self):
        sys.path.insert(0, TOOL)
        from pacing import play
        cases = [
            ("in time", {"origin": "Remote", "t": 2.6, "decisive": 11.0}, None),
            ("nothing decided yet", {"origin": "Remote", "t": 2.6, "decisive": None}, None),
            ("late", {"origin": "Remote", "t": 12.0, "decisive": 11.0}, "after the first ad"),
            ("never", {"origin": None, "t": None, "decisive": 11.0}, "never arrived"),
            ("the cache, not the file", {"origin": "Cached", "t": 2.6, "decisive": 11.0}, "not read"),
            ("the built-in values", {"origin": "Default", "t": 2.6, "decisive": 11.0}, "not read"),
        ]
        for name, landing, said in cases:
            with self.subTest(name):
                problem = play.settings_problem(landing)
                if said is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIn(said, problem)


class BadInput(Run, unittest.TestCase):
    def test_bad_input_is_refused_saying_why(self):
        not_config = os.path.join(self.folder, "plain.json")
        with open(not_config, "w", encoding="utf-8") as f:
            json.dump({"adsMinimalLevelsCompleted": 3}, f)
        cases = [
            ("an unknown assumption", ["--population", self.population(patience=3), DEFAULTS], "patience"),
            ("a share above 1", ["--population", self.population(consentAcceptShare=1.5), DEFAULTS], "share"),
            ("a bot setting the bot lacks", ["--population", self.population(skill={"luck": 1}), DEFAULTS], "skill"),
            ("settings not in the server's format", [not_config], "settings"),
            ("a sweep of a key the game does not read", ["--sweep", "adsEvery=1:2:1", DEFAULTS], "adsEvery"),
            ("a shard past its count", ["--shard", "2/2", DEFAULTS], "shard"),
        ]
        for name, args, said in cases:
            with self.subTest(name):
                message = self.pacing("--players", "1", "--out", os.path.join(self.folder, "out"), *args, expect=2)
                self.assertIn(said, message)


if __name__ == "__main__":
    unittest.main()
